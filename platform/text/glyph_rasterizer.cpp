#include "platform/text/glyph_rasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <iconv.h>

#include <algorithm>
#include <cmath>
#include <cstring>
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
  int ascent = 0;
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

// Each bit of a byte of a monochrome row as a byte of 255 (ink) or 0, leftmost bit first.
struct MonoSpread {
  uint8_t bytes[256][8];
  constexpr MonoSpread() : bytes{}
  {
    for (int b = 0; b < 256; ++b)
      for (int i = 0; i < 8; ++i) bytes[b][i] = (b & (0x80 >> i)) ? 255 : 0;
  }
};
constexpr MonoSpread kMonoSpread;

// Sets row[left + col] to 255 for each ink bit of columns first..end - 1 of a monochrome
// row, leaving the other bytes: eight columns at a time where a whole source byte lies
// inside.
void SpreadMonoRow(const unsigned char* src, uint8_t* row, int left, int first, int end)
{
  auto bit = [src](int col) { return (src[col >> 3] & (0x80 >> (col & 7))) != 0; };
  int col = first;
  for (; col < end && (col & 7) != 0; ++col)
    if (bit(col)) row[left + col] = 255;
  for (; col + 8 <= end; col += 8) {
    const unsigned char bits = src[col >> 3];
    if (bits == 0) continue;
    uint64_t ink, dst;
    std::memcpy(&ink, kMonoSpread.bytes[bits], 8);
    std::memcpy(&dst, row + (left + col), 8);
    dst |= ink;
    std::memcpy(row + (left + col), &dst, 8);
  }
  for (; col < end; ++col)
    if (bit(col)) row[left + col] = 255;
}

}  // namespace

CGlyphRasterizer::CGlyphRasterizer() : m_impl(std::make_unique<Impl>()) {}
CGlyphRasterizer::~CGlyphRasterizer() = default;

bool CGlyphRasterizer::SetFont(FaceKind kind, bool vertical, int emPixels)
{
  if (emPixels < 1 || !m_impl->Load(kind)) return false;
  m_impl->vertical = vertical;
  if (m_impl->em == emPixels) return true;
  if (FT_Set_Pixel_Sizes(m_impl->face, 0, FT_UInt(emPixels)) != 0) return false;
  m_impl->em = emPixels;
  // The system's cell puts the baseline at the Windows ascent; fonts without an OS/2
  // table fall back to the outline ascender.
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(m_impl->face, FT_SFNT_OS2));
  const double units = m_impl->face->units_per_EM > 0 ? m_impl->face->units_per_EM : 1000;
  const double ascent = os2 && os2->version != 0xFFFF ? os2->usWinAscent : m_impl->face->ascender;
  m_impl->ascent = int(std::lround(ascent * emPixels / units));
  return true;
}

int CGlyphRasterizer::Ascent() const { return m_impl->ascent; }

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
  if (FT_Load_Glyph(m.face, glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return false;
  const FT_Bitmap& bm = m.face->glyph->bitmap;
  if (bm.pixel_mode != FT_PIXEL_MODE_MONO && bm.pixel_mode != FT_PIXEL_MODE_GRAY) return false;

  // A vertical glyph is drawn upright into a scratch cell first, then turned.
  uint8_t* target = canvas;
  int targetPitch = pitch;
  if (m.vertical) {
    m.turned.assign(size_t(width) * size_t(height), 0);
    target = m.turned.data();
    targetPitch = width;
  }
  const int left = m.face->glyph->bitmap_left;
  const int top = m.ascent - m.face->glyph->bitmap_top;
  // The bitmap's columns that land inside the cell.
  const int first = std::max(0, -left);
  const int end = int(std::min<int64_t>(bm.width, int64_t(width) - left));
  for (unsigned row = 0; row < bm.rows && first < end; ++row) {
    const int y = top + int(row);
    if (y < 0 || y >= height) continue;
    const unsigned char* src = bm.buffer + std::ptrdiff_t(row) * bm.pitch;
    uint8_t* out = target + std::ptrdiff_t(y) * targetPitch;
    if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
      SpreadMonoRow(src, out, left, first, end);
    else
      for (int col = first; col < end; ++col)
        if (src[col] >= 128) out[left + col] = 255;
  }
  if (m.vertical) {
    // (x, y) -> (y, width - 1 - x): the top edge becomes the left edge.
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        if (!m.turned[size_t(y) * size_t(width) + size_t(x)]) continue;
        const int tx = y, ty = width - 1 - x;
        if (tx < width && ty < height) canvas[std::ptrdiff_t(ty) * pitch + tx] = 255;
      }
  }
  return true;
}

}  // namespace platform::text
