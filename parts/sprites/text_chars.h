#pragma once
// How shown text is cut into characters: a code page 932 lead byte (0x81-0x9F and
// 0xE0-0xFC, the user rows included, so that 0xFB 0xFC is one character) takes the byte
// after it; a lead byte in the last position stands alone; every other byte is one
// character.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace parts::sprites {

bool IsDisplayLeadByte(unsigned char c);
// The length of the character at `at` (1 or 2; 0 at the end).
size_t DisplayCharLength(std::string_view text, size_t at);
// The characters of a text with its line feeds dropped.
std::vector<std::string_view> SplitDisplayChars(std::string_view text);
// Their number.
int32_t CountDisplayChars(std::string_view text);

}  // namespace parts::sprites
