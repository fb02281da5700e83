/*
 * Decodes QNT pictures: the header gives the sizes of a colour and an alpha stream, either of
 * which may be absent. Decode checks both against the picture before inflating them into planes
 * padded to even sides. WriteColor then rebuilds the colour rows pair by pair, and the alpha plane
 * is laid over the result. The surface and offsets are handed out only once this has succeeded.
 */
#include "graphics/decodecg/decode_qnt.h"

#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "foundation/feldor/compressor.h"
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
  if (!reader.Bytes(signature, 4, "signature")) return false;
  if (std::memcmp(signature, qnt::kSignature, 4) != 0) return reader.Fail("signature", "not QNT");
  if (!reader.I32(h.version, "version")) return false;
  // Version 0 stores no header size, so the next field is already the x offset; the fixed size
  // stands in for it.
  if (h.version == 0) {
    h.headerSize = qnt::kVersion0HeaderSize;
  } else if (h.version == 1 || h.version == 2) {
    reader.I32(h.headerSize, "header size");
  } else {
    return reader.Fail("version", "unknown");
  }
  // Read only to move past the field; the value is dropped.
  int32_t reserved = 0;
  reader.I32(h.offsetX, "offset x") && reader.I32(h.offsetY, "offset y") && reader.I32(h.width, "width") &&
      reader.I32(h.height, "height") && reader.I32(h.bitsPerPixel, "bits per pixel") &&
      reader.I32(reserved, "reserved") && reader.I32(h.colorSize, "colour size") &&
      reader.I32(h.alphaSize, "alpha size");
  if (!reader.Ok()) return false;
  // The data may not start inside the fields just read.
  if (h.headerSize < static_cast<int64_t>(reader.Position())) return reader.Fail("header size", "too small");
  // Refused here because Decode casts both sizes to size_t, where a negative one would become
  // enormous.
  if (h.colorSize < 0 || h.alphaSize < 0) return reader.Fail("data size", "negative");
  return true;
}

// Whether a stream of this many bytes could inflate to `size` bytes at all.
bool CanFill(std::span<const uint8_t> packed, size_t size)
{
  return static_cast<long long>(size) <= MaxInflatedSize(static_cast<long long>(packed.size()));
}

// Inflates exactly `size` bytes: a stream that ends early or runs on is damaged.
std::unique_ptr<uint8_t[]> InflatePlanes(std::span<const uint8_t> packed, size_t size)
{
  std::unique_ptr<uint8_t[]> out(new (std::nothrow) uint8_t[size]);
  if (!out) return nullptr;
  IDecompressor* inflater = feldor::CreateZlibDecompressor();
  const bool ok =
      DecompressExact(*inflater, out.get(), static_cast<int>(size), packed.data(), static_cast<int>(packed.size()));
  // Released before the result is looked at, so success and failure both give the decompressor
  // back.
  inflater->Release();
  if (!ok) out.reset();
  return out;
}

// Two picture rows at a time: the block row of each plane is spread into two interleaved
// B, G, R rows, their prediction undone while they are in cache, and the rows inside the
// picture written out. Gives the same bytes as doing each step over whole planes.
bool WriteColor(const uint8_t* stream, int w2, int h2, ISurface& surface)
{
  const size_t width2 = static_cast<size_t>(w2);
  const size_t planeSize = width2 * static_cast<size_t>(h2);
  const size_t rowBytes = width2 * 3;
  // Three rows are enough: the current pair and the lower row of the pair before it.
  std::unique_ptr<uint8_t[]> rows(new (std::nothrow) uint8_t[rowBytes * 3]);
  if (!rows) return false;
  uint8_t* above = rows.get();  // the lower row of the previous pair
  uint8_t* top = above + rowBytes;
  uint8_t* bottom = top + rowBytes;
  const int width = surface.GetWidth(), height = surface.GetHeight();
  for (int y = 0; y < h2; y += 2) {
    for (int c = 0; c < 3; ++c) {
      // A row pair takes 2 * width2 bytes of a plane, so y * width2 finds it. With width2 = 4 the
      // pair at y = 2 starts at byte 8 and fills bytes 8 to 15, two blocks of four.
      const uint8_t* block = stream + planeSize * static_cast<size_t>(c) + static_cast<size_t>(y) * width2;
      for (size_t x = 0; x < width2; x += 2, block += 4) {
        // A block runs down its left column, then down its right one: top left, bottom left, top
        // right, bottom right.
        top[x * 3 + c] = block[0];
        bottom[x * 3 + c] = block[1];
        top[x * 3 + 3 + c] = block[2];
        bottom[x * 3 + 3 + c] = block[3];
      }
    }
    // The first pair has no row above it and passes null. Later pairs need the finished row before
    // them, so pairs must be handled from the top down.
    qnt::UnpredictRowPair(top, bottom, y > 0 ? above : nullptr, width2);
    // For an odd height the last bottom row is padding and is skipped; the width loop drops a
    // padding column in the same way.
    for (int r = 0; r < 2 && y + r < height; ++r) {
      const uint8_t* s = r == 0 ? top : bottom;
      uint8_t* d = surface.GetPixelAddress(0, y + r);
      for (int x = 0; x < width; ++x, d += 4, s += 3) {
        d[0] = s[2];
        d[1] = s[1];
        d[2] = s[0];
        d[3] = 255;
      }
    }
    // Keeps the lower row as the next pair's above without copying; the old above buffer is
    // overwritten as the next bottom.
    std::swap(above, bottom);
  }
  return true;
}

}  // namespace

bool CDecodeQNT::Decode(std::span<const uint8_t> bytes, DecodedPicture& out)
{
  fileimage::CByteReader reader(bytes, "QNT");
  const CReadErrorHandOff handOff(reader, out);
  Header h;
  if (!ReadHeader(reader, h)) return false;
  const bool hasColor = h.colorSize > 0;
  const bool hasAlpha = h.alphaSize > 0;
  // The depth is checked unless the file has alpha alone; a file with neither stream counts as
  // colour.
  if ((hasColor || !hasAlpha) && h.bitsPerPixel != 24) return reader.Fail("bits per pixel", "not supported");
  if (!IsPictureSizeAllowed(h.width, h.height)) return reader.Fail("width and height", "outside the limits");

  std::span<const uint8_t> colorData, alphaData;
  // Seeking to the stated header size skips extra header bytes. The alpha stream follows the
  // colour stream directly, so the order of the two Take calls matters.
  if (!reader.Seek(static_cast<size_t>(h.headerSize), "colour data") ||
      !reader.Take(static_cast<size_t>(h.colorSize), colorData, "colour data") ||
      !reader.Take(static_cast<size_t>(h.alphaSize), alphaData, "alpha data"))
    return false;

  // The 2 x 2 blocks need even sides: a 5 x 3 picture is stored as 6 x 4, so planeSize is 24 and
  // the colour stream must give 72 bytes.
  const int w2 = qnt::RoundUpEven(h.width);
  const int h2 = qnt::RoundUpEven(h.height);
  const size_t planeSize = static_cast<size_t>(w2) * static_cast<size_t>(h2);
  // Both streams must be able to fill their planes before anything is allocated.
  if (hasColor && !CanFill(colorData, planeSize * 3)) return reader.Fail("colour data", "too short for the picture");
  if (hasAlpha && !CanFill(alphaData, planeSize)) return reader.Fail("alpha data", "too short for the picture");

  std::unique_ptr<uint8_t[]> colorPlanes, alphaPlane;
  if (hasColor && !(colorPlanes = InflatePlanes(colorData, planeSize * 3)))
    return reader.Fail("colour data", "not a stream of the picture's size");
  if (hasAlpha && !(alphaPlane = InflatePlanes(alphaData, planeSize)))
    return reader.Fail("alpha data", "not a stream of the picture's size");

  const SurfaceKind kind =
      hasColor || !hasAlpha ? (hasAlpha ? SurfaceKind::ColorAlpha : SurfaceKind::Color) : SurfaceKind::Alpha;
  common::CRef<ISurface> surface = MakeSurface(m_factory, kind, h.width, h.height);
  if (!surface) return false;

  // Colour goes first because it sets each alpha byte to 255; run after the alpha loop it would
  // wipe out the real values.
  if (hasColor && !WriteColor(colorPlanes.get(), w2, h2, *surface.Get())) return false;
  if (hasAlpha) {
    // Works in place on the whole padded plane and must finish before the copy. The copy steps
    // through the plane by w2, not by the picture's width.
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
