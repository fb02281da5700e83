/*
 * Works out the size and place of a control's text, fits a font to a height, and derives state
 * picture names. A caller measures the text with MeasureControlText and hands that size to
 * GetTextPos together with the size of the face. Sizes are computed in 64 bits and saturated to 32
 * at the end.
 */
#include "parts/controls/control_text.h"

#include <algorithm>
#include <string_view>

#include "foundation/common/saturate.h"
#include "foundation/common/sjis.h"
#include "parts/sprites/glyph_source.h"
#include "parts/sprites/sprite_services.h"
#include "parts/sprites/text_chars.h"

namespace parts::controls {
namespace {

// Thirds of the face: the start of the text along one side for a column (or row) 0..2.
int32_t Place(int32_t size, int32_t textSize, int32_t column)
{
  // For a side of 100 and a text of 40 the starts are 3, 30 and 57. A text longer than the side
  // gets a negative start in the middle and last thirds.
  switch (column) {
  case 0: return 3;
  case 1: return (size - textSize - 6) / 2 + 3;
  default: return size - textSize - 3;
  }
}

}  // namespace

void MeasureControlText(const sprites::SSpriteServices* services, const sprites::CCharSpriteProperty& font,
                        const std::string& text, int32_t& width, int32_t& height, int32_t charSpacing,
                        int32_t lineSpacing)
{
  width = 0;
  height = 0;
  if (text.empty()) return;
  const int64_t lineHeight = sprites::CellHeight(font);
  sprites::IGlyphSource& glyphs = sprites::GlyphsOf(services);
  int64_t widest = 0;
  int64_t line = 0;
  int64_t lines = 1;
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<uint8_t>(text[i]);
    // A line break ends the line without adding width or spacing; one at the end of the text still
    // counts as opening another line.
    if (c == '\n') {
      widest = std::max(widest, line);
      line = 0;
      ++lines;
      ++i;
      continue;
    }
    const size_t length = sprites::DisplayCharLength(text, i);
    int glyph = 0;
    line += charSpacing;
    if (glyphs.GetWidth(font, std::string_view(text).substr(i, length), glyph)) line += glyph;
    i += length;
  }
  widest = std::max(widest, line);
  // Spacing was added after every character, including the last, so one is taken off: three glyphs
  // of 10 with spacing 2 sum to 36 and measure 34.
  const int64_t w = widest - charSpacing;
  // Line spacing lies only between lines: two lines of 20 with spacing 4 are 44 high.
  const int64_t h = lines * lineHeight + (lines - 1) * lineSpacing;
  width = common::SaturateToInt32(w);
  height = common::SaturateToInt32(h);
}

sprites::CCharSpriteProperty FitFontToHeight(const sprites::CCharSpriteProperty& font, int32_t height, int32_t margin)
{
  sprites::CCharSpriteProperty fitted = font;
  // Recovers the edge thickness from the cell height, which rounds an odd size up to even. Size 21
  // in a cell of 26 gives (26 - 21 - 1) / 2 = 2; for height 40 and margin 3 the fitted size is
  // then 40 - 10 - 1 = 29.
  const int64_t thickness = (int64_t{sprites::CellHeight(font)} - font.fontSize - (font.fontSize & 1)) / 2;
  const int64_t size = int64_t{height} - 2 * (int64_t{margin} + thickness) - (font.fontSize & 1 ? 1 : 0);
  fitted.fontSize = common::SaturateToInt32(size);
  return fitted;
}

STextPos GetTextPos(int32_t w, int32_t h, int32_t tw, int32_t th, int32_t position)
{
  if (position < 1 || position > 9) return {};
  // Positions run row by row: 6 gives column 2 and row 1, the right edge at mid height.
  const int32_t column = (position - 1) % 3;
  const int32_t row = (position - 1) / 3;
  return {Place(w, tw, column), Place(h, th, row)};
}

std::string DeriveStateName(const std::string& base, EStateName state)
{
  // Indexed by EStateName, so the order here must follow that enum.
  static const char* const kSuffixes[kStateNameCount] = {
      "／通常",           "／オン",           "／ダウン",           "／無効",
      "／チェック／通常", "／チェック／オン", "／チェック／ダウン", "／チェック／無効",
  };
  if (state < 0 || state >= kStateNameCount) return base;
  return base + common::SJIS(kSuffixes[state]);
}

}  // namespace parts::controls
