#pragma once
// The parser's messages for a statement it cannot read (code page 932).
namespace advengine::messages {

const char* IfWithoutOpenParen();
const char* IfWithoutFunctionName();
const char* IfFunctionWithoutOpenParen();
const char* IfFunctionWithoutCloseParen();
const char* IfOnlyEquals();
const char* IfOnlyNumberCompare();
const char* IfWithoutCloseParen();
const char* CallWithoutOpenParen();
const char* CallWithoutSemicolon();
const char* BadValue();
const char* ArgumentNotFollowed();
const char* UnknownStatement();

}  // namespace advengine::messages
