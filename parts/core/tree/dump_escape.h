#pragma once
// The one escaping of strings in definition text written by the parts' dumps: what the
// definition reader unescapes, so a dumped string reads back byte for byte.
#include <string>

namespace parts::core {

// Backslash, line feed and double quote written as "\\", "\n" and "\"" (code page 932
// aware: the trail byte of a double-byte character is never taken for a backslash).
std::string EscapeDumpString(const std::string& text);
// "\"" + the escaped text + "\"".
std::string QuoteDumpString(const std::string& text);

}  // namespace parts::core
