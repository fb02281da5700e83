#include "parts/construction/text_layout.h"

#include <algorithm>

#include "graphics/textsurface/text_style.h"
#include "platform/text/encoding.h"

namespace parts::construction {

std::vector<std::string_view> SplitCharacters(std::string_view text)
{
  std::vector<std::string_view> out;
  for (size_t i = 0; i < text.size();) {
    // Shown text reads every lead byte of the set, 0xF0-0xFC included.
    const bool lead = platform::text::IsConverterLeadByte(static_cast<unsigned char>(text[i]));
    const size_t length = lead && i + 1 < text.size() ? 2 : 1;
    out.push_back(text.substr(i, length));
    i += length;
  }
  return out;
}

bool IsDash(std::string_view c) { return c == "\x81\x5C"; }

STextMetrics MeasureFont(const SStepFont& font)
{
  // Laid out in the size the characters are made in.
  const int32_t size = textsurface::ClampFontSize(font.size);
  STextMetrics m;
  m.even = size % 2 == 0 ? size : int64_t{size} + 1;
  m.margin = std::max(textsurface::WholePixels(font.weight, size), textsurface::WholePixels(font.edgeWeight, size));
  return m;
}

}  // namespace parts::construction
