/*
 * Turns an uncompressed BMP into a 32-bit surface. Decode reads the few header fields it needs at
 * fixed offsets, refuses unsupported forms, works out where the rows start and how long they are,
 * and takes them as one block before it makes the surface. The picture reaches the output only
 * after the last row is converted.
 */
#include "graphics/decodecg/decode_bmp.h"

#include "foundation/fileimage/byte_reader.h"

namespace decodecg {
namespace {

// The 14-byte file header plus the 40-byte info header.
constexpr uint32_t kFileAndInfoHeader = 54;

}  // namespace

bool CDecodeBMP::Decode(std::span<const uint8_t> bytes, DecodedPicture& out)
{
  fileimage::CByteReader reader(bytes, "BMP");
  const CReadErrorHandOff handOff(reader, out);
  uint32_t dataOffset = 0, compression = 0;
  int32_t width = 0, height = 0, colorsUsed = 0;
  uint16_t bitsPerPixel = 0;
  if (reader.Size() < kFileAndInfoHeader) return reader.Fail("header", "truncated");
  reader.Seek(10, "data offset") && reader.U32(dataOffset, "data offset");
  reader.Seek(18, "width") && reader.I32(width, "width") && reader.I32(height, "height");
  reader.Seek(28, "bits per pixel") && reader.U16(bitsPerPixel, "bits per pixel") &&
      reader.U32(compression, "compression");
  reader.Seek(46, "colours used") && reader.I32(colorsUsed, "colours used");
  // One test covers the chains above, whose own results are dropped; values from a failed read
  // must not be used below.
  if (!reader.Ok()) return false;
  // Run-length and bit-field pictures would read as garbage through the plain row loop.
  if (compression != 0) return reader.Fail("compression", "not supported");
  if (bitsPerPixel != 8 && bitsPerPixel != 24 && bitsPerPixel != 32)
    return reader.Fail("bits per pixel", "not supported");
  // A negative (top-down) height is refused like any other size outside the limits.
  if (!IsPictureSizeAllowed(width, height)) return reader.Fail("width and height", "outside the limits");

  // The header's offset when it is plausible (larger info headers put the rows later);
  // otherwise where a 40-byte info header and its palette end.
  int64_t rowsStart = kFileAndInfoHeader;
  // A zero colour count means the full palette of 256 four-byte entries: 54 + 1024 = 1078. With 16
  // colours the rows start at 54 + 64 = 118.
  if (bitsPerPixel == 8) rowsStart = colorsUsed == 0 ? 1078 : kFileAndInfoHeader + int64_t{4} * colorsUsed;
  if (dataOffset >= kFileAndInfoHeader && dataOffset < reader.Size()) rowsStart = dataOffset;
  const int bytesPerPixel = bitsPerPixel / 8;
  // Stored rows are padded to a multiple of four bytes: a 24-bit row of 5 pixels has 15 bytes and
  // takes 16. The 64-bit type keeps the product from overflowing.
  const int64_t rowLength = (int64_t{bytesPerPixel} * width + 3) & ~int64_t{3};
  if (rowsStart < 0 || rowsStart > static_cast<int64_t>(reader.Size()))
    return reader.Fail("pixel rows", "start outside the file");
  if (!reader.Seek(static_cast<size_t>(rowsStart), "pixel rows")) return false;
  std::span<const uint8_t> rows;
  if (!reader.CheckCount(static_cast<uint64_t>(height), static_cast<size_t>(rowLength), "pixel rows") ||
      !reader.Take(static_cast<size_t>(rowLength * height), rows, "pixel rows"))
    return false;

  const SurfaceKind kind = bitsPerPixel == 8    ? SurfaceKind::Alpha
                           : bitsPerPixel == 24 ? SurfaceKind::Color
                                                : SurfaceKind::ColorAlpha;
  common::CRef<ISurface> surface = MakeSurface(m_factory, kind, width, height);
  if (!surface) return false;
  for (int y = 0; y < height; ++y) {
    // The file's last row is the top of the picture, so surface row 0 comes from stored row height
    // - 1.
    const uint8_t* s = rows.data() + static_cast<size_t>(height - 1 - y) * static_cast<size_t>(rowLength);
    uint8_t* d = surface->GetPixelAddress(0, y);
    if (bitsPerPixel == 8) {
      for (int x = 0; x < width; ++x, d += 4) {
        d[0] = d[1] = d[2] = 255;
        d[3] = s[x];
      }
    } else {
      for (int x = 0; x < width; ++x, d += 4, s += bytesPerPixel) {
        // The file stores blue, green, red; the surface wants red first.
        d[0] = s[2];
        d[1] = s[1];
        d[2] = s[0];
        d[3] = 255;
      }
    }
  }
  out.surface = std::move(surface);
  return true;
}

}  // namespace decodecg
