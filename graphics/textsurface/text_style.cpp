/*
 * Orders text styles, names their fonts and turns sizes, weights and character bytes into numbers,
 * through plain functions whose results depend on their arguments alone, so that separate callers
 * get the same answers for the same style.
 */
#include "graphics/textsurface/text_style.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "foundation/common/sjis.h"
#include "platform/text/encoding.h"

namespace textsurface {

bool StyleLess(const CTextSurfaceProperty& a, const CTextSurfaceProperty& b)
{
  auto key = [](const CTextSurfaceProperty& s) {
    return std::tie(s.m_fontType, s.m_fontSize, s.m_textColor[0], s.m_textColor[1], s.m_textColor[2], s.m_textColor[3]);
  };
  if (key(a) != key(b)) return key(a) < key(b);
  if (a.m_boldWeight < b.m_boldWeight) return true;
  if (b.m_boldWeight < a.m_boldWeight) return false;
  if (a.m_edgeWeight < b.m_edgeWeight) return true;
  if (b.m_edgeWeight < a.m_edgeWeight) return false;
  return std::lexicographical_compare(a.m_edgeColor, a.m_edgeColor + 4, b.m_edgeColor, b.m_edgeColor + 4);
}

const char* GetFontName(int type)
{
  if (type >= kExternalFontBase) return common::SJIS("外部フォント");
  switch (type) {
  case 1: return common::SJIS("ＭＳ 明朝");
  case 2: return common::SJIS("@ＭＳ ゴシック");
  case 3: return common::SJIS("@ＭＳ 明朝");
  default: return common::SJIS("ＭＳ ゴシック");
  }
}

int GetCharCode(std::string_view text)
{
  if (text.size() == 1) return uint8_t(text[0]);
  // The bytes go through uint8_t first because char may be signed; the pair 0x82 0xA0 gives 130 *
  // 256 + 160 = 33440.
  if (text.size() == 2) return uint8_t(text[0]) * 256 + uint8_t(text[1]);
  return 0;
}

int ClampFontSize(int size) { return std::clamp(size, 0, kMaxFontSize); }

int EstimateCharWidth(const CTextSurfaceProperty& style, std::string_view text)
{
  if (text.empty()) return 0;
  const int size = ClampFontSize(style.m_fontSize);
  if (platform::text::IsSjisLeadByte(uint8_t(text[0]))) return size;
  return (size + 1) / 2;
}

int WholePixels(float weight, int limit)
{
  // Weights come straight from the program; a NaN or a huge value must not reach an
  // integer conversion.
  if (!(weight > 0.0f)) return 0;
  const float up = std::ceil(weight);
  // The limit is compared while the value is still a float, so an infinite weight ends here; 1.2
  // becomes 2, and with a limit of 16 a weight of 40 becomes 16.
  if (up >= float(limit)) return std::max(limit, 0);
  return int(up);
}

}  // namespace textsurface
