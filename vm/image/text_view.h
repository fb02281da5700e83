#pragma once
// A NUL-terminated text of outside bytes read as a view of them, for readers that keep
// or look up the text while the bytes live and need no string of its own. Fails as
// CByteReader::CString does.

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
  const void* zero = rest.empty() ? nullptr : std::memchr(rest.data(), 0, rest.size());
  if (!zero) return in.Fail(field, "text without a terminating 0");
  const size_t length = static_cast<size_t>(static_cast<const uint8_t*>(zero) - rest.data());
  out = std::string_view(reinterpret_cast<const char*>(rest.data()), length);
  return in.Skip(length + 1, field);
}

}  // namespace korv43vm
