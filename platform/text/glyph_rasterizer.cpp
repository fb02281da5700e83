#include "platform/text/glyph_rasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <iconv.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/text/encoding.h"
#include "platform/text/vertical_forms.h"

namespace platform::text {

struct CGlyphRasterizer::Impl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  bool loaded = false;
  FaceKind kind = FaceKind::Gothic;
  bool vertical = false;
  int em = 0;
  int baseline64 = 0;  // below the cell top, in 64ths of a pixel
  CVerticalForms verticalForms;
  std::vector<uint8_t> turned;
  // Opening a converter costs more than drawing a small glyph: one is kept.
  iconv_t toUnicode = iconv_open("UTF-32LE", "CP932");

  ~Impl()
  {
    if (toUnicode != reinterpret_cast<iconv_t>(-1)) iconv_close(toUnicode);
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }

  bool Load(FaceKind wanted)
  {
    if (loaded && kind == wanted) return true;
    if (face) FT_Done_Face(std::exchange(face, nullptr));
    loaded = false;
    if (!library && FT_Init_FreeType(&library) != 0) return false;
    std::string path;
    int index = 0;
    if (!FindFaceFile(wanted, path, index)) return false;
    if (FT_New_Face(library, path.c_str(), index, &face) != 0) {
      face = nullptr;
      return false;
    }
    FT_ULong length = 0;
    std::vector<uint8_t> gsub;
    if (FT_Load_Sfnt_Table(face, TTAG_GSUB, 0, nullptr, &length) == 0 && length > 0) {
      gsub.resize(length);
      if (FT_Load_Sfnt_Table(face, TTAG_GSUB, 0, gsub.data(), &length) != 0) gsub.clear();
    }
    verticalForms.Load(gsub);
    kind = wanted;
    loaded = true;
    em = 0;
    return true;
  }
};

namespace {

// The code point of one code page 932 character, or -1.
long CodePoint(iconv_t cd, std::string_view cp932)
{
  if (cd == reinterpret_cast<iconv_t>(-1)) return -1;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char in[2] = {cp932[0], cp932.size() > 1 ? cp932[1] : '\0'};
  unsigned char out[8] = {};
  char* src = in;
  char* dst = reinterpret_cast<char*>(out);
  size_t srcLeft = cp932.size(), dstLeft = sizeof out;
  if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1) || srcLeft != 0 || dstLeft != sizeof out - 4)
    return -1;
  return long(out[0] | out[1] << 8 | out[2] << 16 | uint32_t(out[3]) << 24);
}

}  // namespace

CGlyphRasterizer::CGlyphRasterizer() : m_impl(std::make_unique<Impl>()) {}
CGlyphRasterizer::~CGlyphRasterizer() = default;

bool CGlyphRasterizer::SetFont(FaceKind kind, bool vertical, int emPixels)
{
  // FreeType takes em heights up to 65535 pixels.
  if (emPixels < 1 || emPixels > 0xFFFF || !m_impl->Load(kind)) return false;
  m_impl->vertical = vertical;
  if (m_impl->em == emPixels) return true;
  if (FT_Set_Pixel_Sizes(m_impl->face, 0, FT_UInt(emPixels)) != 0) return false;
  m_impl->em = emPixels;
  // The system's cell puts the baseline at the Windows ascent; fonts without an OS/2
  // table fall back to the outline ascender.
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(m_impl->face, FT_SFNT_OS2));
  const double units = m_impl->face->units_per_EM > 0 ? m_impl->face->units_per_EM : 1000;
  const double ascent = os2 && os2->version != 0xFFFF ? os2->usWinAscent : m_impl->face->ascender;
  m_impl->baseline64 = int(std::lround(ascent * 64.0 * emPixels / units));
  return true;
}

int CGlyphRasterizer::Ascent() const { return (m_impl->baseline64 + 32) >> 6; }

bool CGlyphRasterizer::Draw(std::string_view cp932, uint8_t* canvas, int pitch, int width, int height)
{
  Impl& m = *m_impl;
  if (!m.loaded || m.em == 0 || !canvas || width < 1 || height < 1) return false;
  // One single-byte character, or a lead byte and its trail byte.
  const bool one =
      cp932.size() == 1 ? !IsSjisLeadByte(uint8_t(cp932[0])) : cp932.size() == 2 && IsSjisLeadByte(uint8_t(cp932[0]));
  if (!one) return false;
  const long cp = CodePoint(m.toUnicode, cp932);
  if (cp < 0) return false;
  FT_UInt glyph = FT_Get_Char_Index(m.face, FT_ULong(cp));
  if (glyph == 0) return true;
  if (m.vertical) glyph = m.verticalForms.Substitute(glyph);
  // Unhinted: the outline as designed, so that a glyph keeps its shape and place at
  // every size.
  if (FT_Load_Glyph(m.face, glyph, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0 ||
      m.face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
    return false;

  // A vertical glyph is drawn upright into a scratch cell first, then turned.
  uint8_t* target = canvas;
  int targetPitch = pitch;
  if (m.vertical) {
    m.turned.assign(size_t(width) * size_t(height), 0);
    target = m.turned.data();
    targetPitch = width;
  }
  // The outline's origin is the pen on the baseline and its y grows upwards; the bitmap's
  // origin is its lower left corner, and its first row in memory is the top one. The
  // rasterizer clips to the bitmap.
  FT_Outline* outline = &m.face->glyph->outline;
  FT_Outline_Translate(outline, 0, FT_Pos(height) * 64 - m.baseline64);
  FT_Bitmap bitmap{};
  bitmap.rows = unsigned(height);
  bitmap.width = unsigned(width);
  bitmap.pitch = targetPitch;
  bitmap.buffer = target;
  bitmap.num_grays = 256;
  bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
  if (FT_Outline_Get_Bitmap(m.library, outline, &bitmap) != 0) return false;
  if (m.vertical) {
    // (x, y) -> (y, width - 1 - x): the top edge becomes the left edge.
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const uint8_t coverage = m.turned[size_t(y) * size_t(width) + size_t(x)];
        const int tx = y, ty = width - 1 - x;
        if (coverage && tx < width && ty < height) canvas[std::ptrdiff_t(ty) * pitch + tx] = coverage;
      }
  }
  return true;
}

}  // namespace platform::text
