#pragma once
// The parser of breakpoint conditions: bytes of code page 932 text up to a terminator
// byte (or the end), merged token by token into one tree. Brackets nested more than 64
// deep, or more than 64 prefix operators in a row, fail the parse.
#include <string_view>

#include "devtools/debugger/condition_tokens.h"

namespace debugger {

// Bytes consumed (which may pass the end by one when a closing bracket is missing at the
// very end), 0 on failure with `root` left empty. An empty text gives 0 and no tree.
size_t ParseConditionExpression(TokenPtr& root, std::string_view text, char terminator);

// The whole text as one condition: null unless every byte was consumed.
TokenPtr ParseCondition(std::string_view text);

}  // namespace debugger
