/*
 * Walks a text by character length, so that a two-byte character is neither split nor searched for
 * a line feed in its second byte. Splitting and counting step alike and therefore agree.
 */
#include "parts/sprites/text_chars.h"

#include <cstdint>

#include "platform/text/encoding.h"

namespace parts::sprites {

bool IsDisplayLeadByte(unsigned char c) { return platform::text::IsConverterLeadByte(c); }

size_t DisplayCharLength(std::string_view text, size_t at)
{
  if (at >= text.size()) return 0;
  return IsDisplayLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
}

// The views point into the caller's text, which must outlive them.
std::vector<std::string_view> SplitDisplayChars(std::string_view text)
{
  std::vector<std::string_view> out;
  for (size_t i = 0; i < text.size();) {
    const size_t n = DisplayCharLength(text, i);
    if (text[i] != '\n') out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

int32_t CountDisplayChars(std::string_view text)
{
  int32_t count = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t n = DisplayCharLength(text, i);
    if (text[i] != '\n') ++count;
    i += n;
  }
  return count;
}

}  // namespace parts::sprites
