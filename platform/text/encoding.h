#pragma once
// Conversion between code page 932 (the system's inner text encoding) and UTF-8 (what
// Linux file names, the terminal and SDL speak). Bytes that cannot be converted become
// '?' so that a message is never lost whole.
#include <string>
#include <string_view>

namespace platform::text {

// True for a code page 932 lead byte as the system's scans treat it (0x81-0x9F,
// 0xE0-0xEF): the byte after it belongs to the same character.
constexpr bool IsSjisLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEF); }

// The wider lead-byte range of the converter, which also reads the user-defined rows
// 0xF0-0xFC as double-byte characters. Only code that hands runs to the converter uses it.
constexpr bool IsConverterLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

std::string Cp932ToUtf8(std::string_view cp932);
std::string Utf8ToCp932(std::string_view utf8);

}  // namespace platform::text
