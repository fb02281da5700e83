#pragma once
// Text form of test programs, so tests read like listings. One statement per line;
// ';' starts a comment outside quotes. Names resolve when the image is built, so any
// order works.
//
//   version 8                 image version (default 8; "version none" omits VERS)
//   main NAME                 function whose number goes to MAIN (default "main")
//   msgfunc NAME | gameversion N | keycode N
//   nospecial                 do not add the three message functions
//   group NAME                a global group name ("OBJG")
//   string "text" | message "text" | file "name"
//   global NAME: TYPE [= VALUE] [group NAME]
//   struct NAME               members follow, one "NAME: TYPE [= VALUE]" per line,
//     x: int                  up to "end"
//   end
//   library NAME              functions follow, one "RESULT NAME(TYPE, ...)" per line
//     int Abs(int)
//   end
//   functype NAME RESULT(ARGS) | delegate NAME RESULT(ARGS)
//   switch NAME int|string [default LABEL]
//     case KEY LABEL          KEY is a number, or a "text" for string tables
//   end
//   function NAME RESULT(ARGS) [crc N]
//     local NAME: TYPE [= VALUE]   the value is set by code at this line
//   label:
//     OPCODE OPERAND...
//     op N [WORD...]          any opcode number, defined or not, with raw words
//   end
//
// ARGS: "name: TYPE, ..." (empty or absent for none). TYPE: int float string bool
// void delegate or a struct name, with "[]" for arrays and "ref " for references, or
// a type-code number. Operands: numbers (decimal, 0x hex, negative), floats (1.5),
// @label, "text" (a string constant; a message for MESSAGE, a file for FILE_END_MARK)
// or a bare name (a local, a member of the method's struct or "Struct.member", a
// global, function, struct, switch table, library, library function, delegate or
// function type,
// as the instruction expects).

#include <string_view>

#include "testsupport/wex/assembler.h"

namespace testsupport::wex {

// Adds the program in `text` to `assembler`; throws AsmError naming the line.
void AssembleListing(Assembler& assembler, std::string_view text);

// Image file (header and compressed body) of a listing.
Bytes AssembleImage(std::string_view text);

}  // namespace testsupport::wex
