#include "graphics/decodecg/decode_qnt.h"

#include <cstring>
#include <memory>
#include <new>

#include "foundation/compress/compressor.h"
#include "foundation/fileimage/byte_reader.h"
#include "graphics/decodecg/qnt_format.h"

namespace decodecg {
namespace {

struct Header {
  int32_t version = 0;
  int32_t headerSize = 0;
  int32_t offsetX = 0, offsetY = 0;
  int32_t width = 0, height = 0;
  int32_t bitsPerPixel = 0;
  int32_t colorSize = 0, alphaSize = 0;
};

bool ReadHeader(fileimage::CByteReader& reader, Header& h)
{
  uint8_t signature[4] = {};
  if (!reader.Bytes(signature, 4, "signature") || std::memcmp(signature, qnt::kSignature, 4) != 0) return false;
  if (!reader.I32(h.version, "version")) return false;
  if (h.version == 0) {
    h.headerSize = qnt::kVersion0HeaderSize;
  } else if (h.version == 1 || h.version == 2) {
    reader.I32(h.headerSize, "header size");
  } else {
    return reader.Fail("version", "unknown");
  }
  int32_t reserved = 0;
  reader.I32(h.offsetX, "offset x") && reader.I32(h.offsetY, "offset y") && reader.I32(h.width, "width") &&
      reader.I32(h.height, "height") && reader.I32(h.bitsPerPixel, "bits per pixel") &&
      reader.I32(reserved, "reserved") && reader.I32(h.colorSize, "colour size") &&
      reader.I32(h.alphaSize, "alpha size");
  if (!reader.Ok()) return false;
  // The data may not start inside the fields just read.
  if (h.headerSize < static_cast<int64_t>(reader.Position())) return reader.Fail("header size", "too small");
  if (h.colorSize < 0 || h.alphaSize < 0) return reader.Fail("data size", "negative");
  return true;
}

// Inflates exactly `size` bytes: a stream that ends early or runs on is damaged.
std::unique_ptr<uint8_t[]> InflatePlanes(std::span<const uint8_t> packed, size_t size)
{
  if (static_cast<long long>(size) > MaxInflatedSize(static_cast<long long>(packed.size()))) return nullptr;
  std::unique_ptr<uint8_t[]> out(new (std::nothrow) uint8_t[size]);
  if (!out) return nullptr;
  IDecompressor* inflater = feldor::CreateZlibDecompressor();
  const bool ok = DecompressExact(*inflater, out.get(), static_cast<int>(size), packed.data(),
                                  static_cast<int>(packed.size()));
  inflater->Release();
  if (!ok) out.reset();
  return out;
}

}  // namespace

bool CDecodeQNT::Decode(std::span<const uint8_t> bytes, DecodedPicture& out)
{
  fileimage::CByteReader reader(bytes, "QNT");
  Header h;
  if (!ReadHeader(reader, h)) return false;
  const bool hasColor = h.colorSize > 0;
  const bool hasAlpha = h.alphaSize > 0;
  if ((hasColor || !hasAlpha) && h.bitsPerPixel != 24) return false;
  if (!IsPictureSizeAllowed(h.width, h.height)) return false;

  std::span<const uint8_t> colorData, alphaData;
  if (!reader.Seek(static_cast<size_t>(h.headerSize), "colour data") ||
      !reader.Take(static_cast<size_t>(h.colorSize), colorData, "colour data") ||
      !reader.Take(static_cast<size_t>(h.alphaSize), alphaData, "alpha data"))
    return false;

  const int w2 = qnt::RoundUpEven(h.width);
  const int h2 = qnt::RoundUpEven(h.height);
  const size_t planeSize = static_cast<size_t>(w2) * static_cast<size_t>(h2);
  // Both streams must be able to fill their planes before anything is allocated.
  const auto canFill = [](std::span<const uint8_t> packed, size_t size) {
    return static_cast<long long>(size) <= MaxInflatedSize(static_cast<long long>(packed.size()));
  };
  if ((hasColor && !canFill(colorData, planeSize * 3)) || (hasAlpha && !canFill(alphaData, planeSize))) return false;

  std::unique_ptr<uint8_t[]> colorPlanes, alphaPlane;
  if (hasColor && !(colorPlanes = InflatePlanes(colorData, planeSize * 3))) return false;
  if (hasAlpha && !(alphaPlane = InflatePlanes(alphaData, planeSize))) return false;

  const SurfaceKind kind = hasColor || !hasAlpha ? (hasAlpha ? SurfaceKind::ColorAlpha : SurfaceKind::Color)
                                                 : SurfaceKind::Alpha;
  common::CRef<ISurface> surface = MakeSurface(m_factory, kind, h.width, h.height);
  if (!surface) return false;

  if (hasColor) {
    std::unique_ptr<uint8_t[]> planes(new (std::nothrow) uint8_t[planeSize * 3]);
    if (!planes) return false;
    for (int c = 0; c < 3; ++c) {
      uint8_t* plane = planes.get() + planeSize * static_cast<size_t>(c);
      qnt::UnblockPlane(colorPlanes.get() + planeSize * static_cast<size_t>(c), w2, h2, plane);
      qnt::UnpredictPlane(plane, w2, h2);
    }
    const uint8_t* blue = planes.get();
    const uint8_t* green = blue + planeSize;
    const uint8_t* red = green + planeSize;
    for (int y = 0; y < h.height; ++y) {
      uint8_t* d = surface->GetPixelAddress(0, y);
      const size_t row = static_cast<size_t>(y) * static_cast<size_t>(w2);
      for (int x = 0; x < h.width; ++x, d += 4) {
        d[0] = red[row + x];
        d[1] = green[row + x];
        d[2] = blue[row + x];
        d[3] = 255;
      }
    }
  }
  if (hasAlpha) {
    qnt::UnpredictPlane(alphaPlane.get(), w2, h2);
    for (int y = 0; y < h.height; ++y) {
      uint8_t* d = surface->GetPixelAddress(0, y) + 3;
      const uint8_t* a = alphaPlane.get() + static_cast<size_t>(y) * static_cast<size_t>(w2);
      for (int x = 0; x < h.width; ++x, d += 4) *d = a[x];
    }
  }
  out.surface = std::move(surface);
  out.offsetX = h.offsetX;
  out.offsetY = h.offsetY;
  return true;
}

}  // namespace decodecg
