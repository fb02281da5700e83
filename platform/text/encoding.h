#pragma once
// Conversion between code page 932 (the system's inner text encoding) and UTF-8 (what
// Linux file names, the terminal and SDL speak). Bytes that cannot be converted become
// '?' so that a message is never lost whole.
#include <string>
#include <string_view>

namespace platform::text {

std::string Cp932ToUtf8(std::string_view cp932);
std::string Utf8ToCp932(std::string_view utf8);

}  // namespace platform::text
