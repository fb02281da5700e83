/*
 * Decodes a PNG in two stages: the platform reader unpacks the rows into a temporary buffer, then
 * they are converted to a 32-bit surface. The sink lambda joins the stages, since it sees the
 * header first, decides whether the picture is wanted and supplies the buffer. The header it keeps
 * then steers the conversion.
 */
#include "graphics/decodecg/decode_png.h"

#include <memory>
#include <new>

#include "foundation/feldor/compressor.h"
#include "platform/image/png_codec.h"

namespace decodecg {
namespace {

// The values are the colour type codes of the PNG format itself; grey with alpha (4) is left out
// and so refused.
enum PngColorType { kGrey = 0, kRGB = 2, kPalette = 3, kRGBA = 6 };

bool IsAccepted(int colorType, int bitDepth)
{
  switch (colorType) {
  case kGrey: return bitDepth == 8 || bitDepth == 16;
  case kPalette: return bitDepth == 8;
  case kRGB: return bitDepth == 8 || bitDepth == 16;
  case kRGBA: return bitDepth == 8;
  default: return false;
  }
}

}  // namespace

bool CDecodePNG::Decode(std::span<const uint8_t> bytes, DecodedPicture& out)
{
  platform::image::PngHeader header;
  std::unique_ptr<uint8_t[]> rows;
  const auto sink = [&](const platform::image::PngHeader& h) -> uint8_t* {
    if (!IsAccepted(h.colorType, h.bitDepth) || !IsPictureSizeAllowed(h.width, h.height)) return nullptr;
    // The rows come out of one zlib stream inside the file, so the file bounds them.
    const long long total = static_cast<long long>(h.rowBytes) * h.height;
    // Tested before the allocation, so a small file cannot claim a huge picture and have memory
    // set aside for it.
    if (total > MaxInflatedSize(static_cast<long long>(bytes.size()))) return nullptr;
    header = h;
    // With nothrow a failed allocation gives null, which goes back to the reader as a refusal
    // instead of an exception.
    rows.reset(new (std::nothrow) uint8_t[static_cast<size_t>(total)]);
    return rows.get();
  };
  if (!platform::image::DecodePng(bytes.data(), bytes.size(), static_cast<uint32_t>(kMaxPictureSide), sink))
    return false;

  const int width = static_cast<int>(header.width);
  const int height = static_cast<int>(header.height);
  const SurfaceKind kind = header.colorType == kRGBA  ? SurfaceKind::ColorAlpha
                           : header.colorType == kRGB ? SurfaceKind::Color
                                                      : SurfaceKind::Alpha;
  common::CRef<ISurface> surface = MakeSurface(m_factory, kind, width, height);
  if (!surface) return false;
  // Bytes per sample: 1 or 2. The conversion keeps the first byte of a sample, so 16-bit values
  // are cut to their high 8 bits: 0xABCD becomes 0xAB.
  const int sampleBytes = header.bitDepth / 8;
  for (int y = 0; y < height; ++y) {
    const uint8_t* s = rows.get() + static_cast<size_t>(y) * header.rowBytes;
    uint8_t* d = surface->GetPixelAddress(0, y);
    switch (header.colorType) {
    case kGrey:
    case kPalette:
      // For 16-bit grey the first byte is the most significant one.
      for (int x = 0; x < width; ++x, d += 4, s += sampleBytes) {
        d[0] = d[1] = d[2] = 255;
        d[3] = s[0];
      }
      break;
    case kRGB:
      for (int x = 0; x < width; ++x, d += 4, s += 3 * sampleBytes) {
        // With 16-bit samples red, green and blue start at bytes 0, 2 and 4 and a pixel takes 6;
        // with 8-bit ones at 0, 1 and 2 of 3.
        d[0] = s[2 * sampleBytes];
        d[1] = s[sampleBytes];
        d[2] = s[0];
        d[3] = 255;
      }
      break;
    case kRGBA:
      for (int x = 0; x < width; ++x, d += 4, s += 4) {
        d[0] = s[2];
        d[1] = s[1];
        d[2] = s[0];
        d[3] = s[3];
      }
      break;
    }
  }
  out.surface = std::move(surface);
  return true;
}

}  // namespace decodecg
