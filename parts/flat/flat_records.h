#pragma once
// The small pieces every flat record is made of: padded strings and scrambled bytes.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/fileimage/byte_reader.h"

namespace parts::flat {

// u32 length n, then pad4(n) bytes; the text is what stands before the first 0 among them.
bool ReadPaddedString(fileimage::CByteReader& in, std::string& out, std::string_view field);

// The stored bytes with the format's scramble byte taken off (or put on: it is its own
// inverse).
std::string Unscrambled(std::span<const uint8_t> bytes);
std::vector<uint8_t> UnscrambledBytes(std::span<const uint8_t> bytes);

// The lookup form of an item name: every "/" outside a double-byte character becomes
// "\"; nothing else changes (no case folding). Stored names are kept as written.
std::string NormalizeFlatName(std::string_view name);

}  // namespace parts::flat
