#pragma once
// Japanese texts of the system are kept in the source as UTF-8 and used inside the
// system as code page 932 bytes. SJIS("...") converts a string literal once and keeps
// the converted bytes for the life of the process.
#include <string>
#include <string_view>

namespace common {

// The CP932 form of a UTF-8 string literal (the pointer must stay valid forever).
const char* SJIS(const char* utf8Literal);

// Conversions of arbitrary text.
std::string ToSjis(std::string_view utf8);
std::string ToUtf8(std::string_view sjis);

}  // namespace common
