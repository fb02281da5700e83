#pragma once
// The text style every character picture is made in, and the small rules about one
// character of code page 932 text that the renderer, the width query and the cache
// share.
#include <cstdint>
#include <string_view>

namespace textsurface {

// Font types from this value up select font (type - 256) of the game's font pack.
inline constexpr int kExternalFontBase = 256;

// The largest font size a character picture is made in: the rasterizer's largest em
// height. Sizes below 1 make no picture.
inline constexpr int kMaxFontSize = 0xFFFF;
// A font size from outside brought into 0..kMaxFontSize, so that sizes and the widths
// estimated from them stay far from the int range.
int ClampFontSize(int size);

class CTextSurfaceProperty {
public:
  virtual ~CTextSurfaceProperty() = default;

  int32_t m_fontType = 0;
  int32_t m_fontSize = 16;
  int32_t m_textColor[4] = {255, 255, 255, 255};
  float m_boldWeight = 0.0f;
  float m_edgeWeight = 0.0f;
  int32_t m_edgeColor[4] = {0, 0, 0, 255};
};

// The cache's strict weak order: type, size, text colour, bold, edge, edge colour; the
// first difference decides and floats compare exactly.
bool StyleLess(const CTextSurfaceProperty& a, const CTextSurfaceProperty& b);

// The face name of a font type (code page 932).
const char* GetFontName(int type);
// One byte: the byte; two bytes: first x 256 + second; anything else 0.
int GetCharCode(std::string_view text);
// 0 for an empty text, the font size for a double-byte character, else (size + 1) / 2,
// the size clamped first.
int EstimateCharWidth(const CTextSurfaceProperty& style, std::string_view text);
// A weight as whole pixels: ceil, 0 for a negative or not-a-number weight, at most
// `limit`.
int WholePixels(float weight, int limit);

}  // namespace textsurface
