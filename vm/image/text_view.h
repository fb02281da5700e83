#pragma once
// A NUL-terminated text of outside bytes read as a view of them, for readers that keep
// or look up the text while the bytes live and need no string of its own. Fails as
// CByteReader::CString does.

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "foundation/fileimage/byte_reader.h"

namespace korv43vm {

inline bool ReadTextView(fileimage::CByteReader& in, std::string_view& out, std::string_view field)
{
  if (!in.Ok()) return false;
  const std::span<const uint8_t> rest = in.Rest();
  const uint8_t* bytes = rest.data();
  const size_t size = rest.size();
  // Most names are short: their first 16 bytes are looked at eight at a time in place, and
  // only a longer text (or the last few bytes of the data) goes to the library search.
  size_t length = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; length < 16 && size - length >= 8; length += 8) {
      uint64_t word;
      std::memcpy(&word, bytes + length, 8);
      // The lowest marked byte is the first 0 byte; marks above it may be false.
      const uint64_t zeroes = (word - 0x0101010101010101u) & ~word & 0x8080808080808080u;
      if (zeroes != 0) {
        out = std::string_view(reinterpret_cast<const char*>(bytes), length + std::countr_zero(zeroes) / 8);
        return in.Skip(out.size() + 1, field);
      }
    }
  }
  const void* zero = size > length ? std::memchr(bytes + length, 0, size - length) : nullptr;
  if (!zero) return in.Fail(field, "text without a terminating 0");
  length = static_cast<size_t>(static_cast<const uint8_t*>(zero) - bytes);
  out = std::string_view(reinterpret_cast<const char*>(bytes), length);
  return in.Skip(length + 1, field);
}

}  // namespace korv43vm
