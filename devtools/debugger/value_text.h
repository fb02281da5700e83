#pragma once
// The texts that name a variable's type and show its value, as the debugger's windows
// and balloons print them (code page 932).
#include <string>

#include "devtools/debugger/token_result.h"

namespace debugger {

std::string TypeText(const STypeDesc& type);
// Structs and arrays deeper than `maxDepth` levels below `depth` show "{...}"; an array
// breaks its line after every tenth element.
std::string ValueText(const CTokenResult& value, int maxDepth, int depth);
// Kind, type, name and value in one text; members and elements one level deep.
std::string DescribeVariable(const CTokenResult& value);

}  // namespace debugger
