/*
 * Renders a character by one of two routes and lets the base class finish it. CreateTextSurface
 * picks the route by font type, the route fills the shared canvas and reports the glyph's size in
 * final pixels, then Thicken and MakePicture work from that canvas, so this order is fixed.
 * GetTextWidth computes its answer without touching the canvas. The selected font and the opened
 * pack are kept between calls.
 */
#include "graphics/textsurface/text_surface_creater.h"

#include <algorithm>
#include <climits>

#include "graphics/textsurface/font_pack_format.h"
#include "platform/text/glyph_rasterizer.h"

namespace textsurface {

CTextSurfaceCreater::CTextSurfaceCreater() : m_rasterizer(std::make_unique<platform::text::CGlyphRasterizer>()) {}
CTextSurfaceCreater::~CTextSurfaceCreater() { ReleaseResources(); }

void CTextSurfaceCreater::ReleaseResources()
{
  m_rasterizer = std::make_unique<platform::text::CGlyphRasterizer>();
  // The new rasterizer has not been given a font here, so the remembered selection has to go too;
  // otherwise SelectFont would take its early return for the same style and skip SetFont.
  m_fontType = -1;
  m_fontHeight = 0;
  m_fontPack.Close();
  m_glyphBits.clear();
  ReleaseComposer();
}

bool CTextSurfaceCreater::EnsureFontPack()
{
  if (m_fontPack.IsOpen()) return true;
  m_fontPack.Open(m_fontPackPath);
  return m_fontPack.IsOpen();
}

bool CTextSurfaceCreater::SelectFont(const CTextSurfaceProperty& style)
{
  const int height = style.m_fontSize;
  if (m_fontType == style.m_fontType && m_fontHeight == height) return true;
  const int type = style.m_fontType;
  const bool mincho = type == 1 || type == 3;
  const bool vertical = type == 2 || type == 3;
  // Forgotten before the attempt, so that a failed SetFont leaves no match behind and the next
  // call tries again.
  m_fontType = -1;
  m_fontHeight = 0;
  using platform::text::FaceKind;
  if (!m_rasterizer->SetFont(mincho ? FaceKind::Mincho : FaceKind::Gothic, vertical, height)) return false;
  m_fontType = type;
  m_fontHeight = height;
  return true;
}

bool CTextSurfaceCreater::RenderOutlineGlyph(const CTextSurfaceProperty& style, std::string_view text, int& w, int& h)
{
  w = EstimateCharWidth(style, text);
  h = text.empty() ? 0 : style.m_fontSize;
  if (!PrepareCanvas(w, h, 1) || !SelectFont(style)) return false;
  // A text that is not one character draws nothing: its picture stays transparent.
  m_rasterizer->Draw(text, m_canvas.Row(0), m_canvas.Pitch(), m_usedWidth, m_usedHeight);
  return true;
}

bool CTextSurfaceCreater::ExpandGlyphBits(int glyphWidth, int w, int h, const std::vector<uint8_t>& bits)
{
  const int rowBytes = GlyphRowBytes(glyphWidth);
  const int rows = kSupersample * h;
  if (int64_t(bits.size()) != int64_t(rows) * rowBytes) return false;
  const int columns = std::min(glyphWidth, m_usedWidth);
  for (int k = 0; k < rows && k < m_usedHeight; ++k) {
    // Stored rows run upwards while the canvas runs downwards: with h = 2 there are 8 rows, and
    // stored row 0 lands in canvas row 7.
    uint8_t* out = m_canvas.Row(rows - 1 - k);
    const uint8_t* in = bits.data() + size_t(k) * size_t(rowBytes);
    // The leftmost pixel is the highest bit of its byte: column 10 reads byte 1 with mask 0x20.
    for (int j = 0; j < columns; ++j) out[j] = (in[j / 8] & (0x80 >> (j % 8))) ? 255 : 0;
  }
  return true;
}

bool CTextSurfaceCreater::RenderExternalGlyph(const CTextSurfaceProperty& style, std::string_view text, int& w, int& h)
{
  if (!EnsureFontPack()) return false;
  const int code = GetCharCode(text);
  if (code == 0) return false;
  const int size = style.m_fontSize;
  if (size < 1 || size > INT_MAX / kSupersample) return false;
  int glyphWidth = 0;
  if (!m_fontPack.GetGlyphBits(style.m_fontType - kExternalFontBase, kSupersample * size, code, glyphWidth,
                               m_glyphBits))
    return false;
  // Rounded up to whole final pixels: a 45-wide glyph gives w = 12 and 48 canvas columns, of which
  // the last 3 keep the cleared value.
  w = (glyphWidth + 3) / 4;
  h = size;
  return PrepareCanvas(kSupersample * w, kSupersample * h, kSupersample) && ExpandGlyphBits(glyphWidth, w, h, m_glyphBits);
}

ISurface* CTextSurfaceCreater::CreateTextSurface(const CTextSurfaceProperty& style, std::string_view text)
{
  int w = 0, h = 0;
  if (style.m_fontType >= kExternalFontBase) {
    if (!RenderExternalGlyph(style, text, w, h)) {
      w = EstimateCharWidth(style, text);
      h = text.empty() ? 0 : style.m_fontSize;
      if (!PrepareCanvas(kSupersample * w, kSupersample * h, kSupersample)) return nullptr;
    }
  } else if (!RenderOutlineGlyph(style, text, w, h)) {
    return nullptr;
  }
  const int size = style.m_fontSize;
  const int bold = WholePixels(style.m_boldWeight, size);
  const int edge = WholePixels(style.m_edgeWeight, size);
  // The radius keeps the fraction that rounding up loses: weight 1.5 gives bold 2 and radius 1.5,
  // while weight 50 at size 16 gives 16 for both.
  const float boldRadius = std::min(float(bold), style.m_boldWeight);
  const float edgeRadius = std::min(float(edge), style.m_edgeWeight);
  if (!Thicken(w, h, bold, boldRadius, edge, edgeRadius)) return nullptr;
  return MakePicture(w, h, style, bold, edge);
}

bool CTextSurfaceCreater::GetTextWidth(const CTextSurfaceProperty& style, std::string_view text, int& width)
{
  const int size = style.m_fontSize;
  const int margin = 2 * std::max(WholePixels(style.m_boldWeight, size), WholePixels(style.m_edgeWeight, size));
  const int estimate = margin + EstimateCharWidth(style, text);
  width = estimate;
  if (style.m_fontType < kExternalFontBase) return true;
  if (!EnsureFontPack()) return false;
  const int font = style.m_fontType - kExternalFontBase;
  const int wanted = size > INT_MAX / kSupersample ? INT_MAX : kSupersample * size;
  const int nearest = m_fontPack.GetNearestSize(font, wanted);
  int glyphWidth = 0;
  if (nearest <= 0 || !m_fontPack.GetGlyphWidth(font, nearest, GetCharCode(text), glyphWidth)) return false;
  // Kept in int range: a pack with a tiny size and a huge request must not overflow.
  const float exact = float(wanted) / float(nearest) * float(glyphWidth);
  const int scaled = exact < 2.0e9f ? int(exact) : 2000000000;
  // At size 20 wanted is 80; a nearest size of 64 with a 50-wide glyph gives 62.5, cut to 62, then
  // (62 + 3) / 4 = 16 pixels plus the margin.
  width = margin + (scaled + 3) / 4;
  return true;
}

}  // namespace textsurface
