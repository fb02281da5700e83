/*
 * Decodes true-colour TGA pictures, raw or run-length packed, into a 32-bit surface. Decode checks
 * the header and the least amount of data the picture could need, then fills the surface from the
 * bottom row up while the reader moves forward through the file. Packed rows go through
 * ReadRunLengthRow, and both forms write their pixels with PutPixel.
 */
#include "graphics/decodecg/decode_tga.h"

#include "foundation/fileimage/byte_reader.h"

namespace decodecg {
namespace {

constexpr size_t kHeaderSize = 18;

// Swaps the stored blue, green, red order to red first; 24-bit pixels have no fourth byte and
// become opaque.
inline void PutPixel(uint8_t* d, const uint8_t* s, int bytesPerPixel)
{
  d[0] = s[2];
  d[1] = s[1];
  d[2] = s[0];
  d[3] = bytesPerPixel == 4 ? s[3] : 255;
}

// One row of packets; false when a packet runs past the row or the data end.
bool ReadRunLengthRow(fileimage::CByteReader& reader, uint8_t* d, int width, int bytesPerPixel)
{
  int x = 0;
  while (x < width) {
    uint8_t head = 0;
    if (!reader.U8(head, "packet header")) return false;
    // The low seven bits hold the count less one, so a packet covers 1 to 128 pixels. A head of
    // 0x83 repeats one value 4 times; 0x02 is followed by 3 separate pixels.
    const int count = (head & 0x7F) + 1;
    // Checked before writing, because d points straight into the surface and a longer packet would
    // run past the row.
    if (count > width - x) return reader.Fail("packet", "crosses the row");
    std::span<const uint8_t> values;
    if (head & 0x80) {
      if (!reader.Take(static_cast<size_t>(bytesPerPixel), values, "run value")) return false;
      for (int i = 0; i < count; ++i, d += 4) PutPixel(d, values.data(), bytesPerPixel);
    } else {
      if (!reader.Take(static_cast<size_t>(count) * bytesPerPixel, values, "raw values")) return false;
      for (int i = 0; i < count; ++i, d += 4) PutPixel(d, values.data() + i * bytesPerPixel, bytesPerPixel);
    }
    x += count;
  }
  return true;
}

}  // namespace

bool CDecodeTGA::Decode(std::span<const uint8_t> bytes, DecodedPicture& out)
{
  fileimage::CByteReader reader(bytes, "TGA");
  const CReadErrorHandOff handOff(reader, out);
  uint8_t imageType = 0, depth = 0;
  uint16_t width = 0, height = 0;
  if (reader.Size() < kHeaderSize) return reader.Fail("header", "truncated");
  reader.Seek(2, "image type") && reader.U8(imageType, "image type");
  reader.Seek(12, "width") && reader.U16(width, "width") && reader.U16(height, "height") && reader.U8(depth, "depth");
  if (!reader.Ok()) return false;
  // Type 2 is raw true colour and type 10 its run-length form; palette and grey pictures are
  // refused.
  if (imageType != 2 && imageType != 10) return reader.Fail("image type", "not supported");
  if (depth != 24 && depth != 32) return reader.Fail("depth", "not supported");
  if (!IsPictureSizeAllowed(width, height)) return reader.Fail("width and height", "outside the limits");
  const int bytesPerPixel = depth / 8;
  reader.Seek(kHeaderSize, "pixel data");

  // The data present must be able to cover the picture before the surface exists: raw
  // pixels byte for byte, packets at least one header and one value per 128 pixels.
  const uint64_t rowMinimum =
      imageType == 2 ? uint64_t{width} * bytesPerPixel : (uint64_t{width} + 127) / 128 * (1 + bytesPerPixel);
  if (!reader.CheckCount(height, static_cast<size_t>(rowMinimum), "pixel data")) return false;

  common::CRef<ISurface> surface =
      MakeSurface(m_factory, depth == 32 ? SurfaceKind::ColorAlpha : SurfaceKind::Color, width, height);
  if (!surface) return false;
  // Rows are stored bottom first. Their packed lengths vary, so they can only be read in file
  // order, and the loop counts the surface row down instead.
  for (int y = height - 1; y >= 0; --y) {
    uint8_t* d = surface->GetPixelAddress(0, y);
    if (imageType == 10) {
      // Leaving here drops the half-filled surface, since out.surface is set only after the last
      // row.
      if (!ReadRunLengthRow(reader, d, width, bytesPerPixel)) return false;
      continue;
    }
    std::span<const uint8_t> row;
    if (!reader.Take(static_cast<size_t>(width) * bytesPerPixel, row, "pixel row")) return false;
    for (int x = 0; x < width; ++x, d += 4) PutPixel(d, row.data() + x * bytesPerPixel, bytesPerPixel);
  }
  out.surface = std::move(surface);
  return true;
}

}  // namespace decodecg
