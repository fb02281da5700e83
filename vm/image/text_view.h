#pragma once
// A NUL-terminated text of outside bytes read as a view of them, for readers that keep
// or look up the text while the bytes live and need no string of its own. Fails as
// CByteReader::CString does.

#include <cstdint>
#include <span>
#include <string_view>

#include "foundation/fileimage/byte_reader.h"
#include "foundation/fileimage/word_bytes.h"

namespace korv43vm {

inline bool ReadTextView(fileimage::CByteReader& in, std::string_view& out, std::string_view field)
{
  if (!in.Ok()) return false;
  const std::span<const uint8_t> rest = in.Rest();
  const size_t length = fileimage::UpToNul(rest);
  if (length == rest.size()) return in.Fail(field, "text without a terminating 0");
  out = std::string_view(reinterpret_cast<const char*>(rest.data()), length);
  return in.Skip(length + 1, field);
}

}  // namespace korv43vm
