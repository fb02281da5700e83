#pragma once
// The arguments of a function-call statement as the program asks for them. An argument
// written in the statement (not empty, and for a variable naming a global of a usable
// type) is converted; otherwise the default that the called script function declares for
// that parameter, of exactly the asked type, is the value. A conversion that fails gives
// false without falling back to the default. Outputs are written only on success.
#include <cstdint>
#include <string>

#include "scenario/advengine/adv_program.h"
#include "scenario/advengine/function_syntax.h"

namespace advengine {

bool GetCallArgumentInt(const CFunctionSyntax& f, IADVProgram& program, int line, int argument, int32_t& out);
bool GetCallArgumentFloat(const CFunctionSyntax& f, IADVProgram& program, int line, int argument, float& out);
bool GetCallArgumentBool(const CFunctionSyntax& f, IADVProgram& program, int line, int argument, bool& out);
bool GetCallArgumentString(const CFunctionSyntax& f, IADVProgram& program, int line, int argument, std::string& out);

// The called function's parameter types folded into one code, three bits per parameter
// (int 1, float 2, bool 3, string 4, anything else 0), the first parameter highest; bits
// above 32 fall away. 0 when the statement is no call or the program has no such function.
int32_t GetArgumentTypeCode(const CFunctionSyntax& f, IADVProgram& program, int line);

}  // namespace advengine
