/*
 * Turns a surface into a QNT file image: a 68-byte header, the deflated colour planes, then the
 * deflated alpha plane. Encode checks the surface, predicts each channel into a padded plane and
 * compresses the result. Only then does it allocate the output, because the header and the total
 * need both packed sizes. A failure on the way returns null, and the local owners free what was
 * made so far.
 */
#include "graphics/encodecg/encode_cg.h"

#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>

#include "foundation/common/memory.h"
#include "foundation/feldor/compressor.h"
#include "graphics/decodecg/picture_limits.h"
#include "graphics/decodecg/qnt_format.h"

namespace encodecg {
namespace {

namespace qnt = decodecg::qnt;

// The deflated stream of `size` bytes, or null.
common::CRef<IMemory> Deflate(const uint8_t* data, size_t size)
{
  ICompressor* compressor = feldor::CreateZlibCompressor(9);
  if (!compressor) return {};
  // The largest input is three planes of 2^28 bytes, 805306368 in all, so the cast to int keeps
  // the size.
  auto packed = common::CRef<IMemory>::Adopt(compressor->Compress(data, static_cast<int>(size)));
  compressor->Release();
  return packed;
}

void PutInt32(uint8_t* at, int32_t v)
{
  // Unsigned shifts give the same low-byte-first order on any machine: 68 is stored as 68, 0, 0,
  // 0.
  const uint32_t u = static_cast<uint32_t>(v);
  at[0] = static_cast<uint8_t>(u);
  at[1] = static_cast<uint8_t>(u >> 8);
  at[2] = static_cast<uint8_t>(u >> 16);
  at[3] = static_cast<uint8_t>(u >> 24);
}

}  // namespace

IMemory* CApp::Encode(ISurface* surface, int)
{
  if (!surface || surface->GetBitsPerPixel() != 32) return nullptr;
  const int width = surface->GetWidth();
  const int height = surface->GetHeight();
  if (width < 1 || height < 1 || !decodecg::IsPictureSizeAllowed(width, height)) return nullptr;
  const int w2 = qnt::RoundUpEven(width);
  const int h2 = qnt::RoundUpEven(height);
  const size_t planeSize = static_cast<size_t>(w2) * static_cast<size_t>(h2);
  const uint8_t* pixels = surface->GetPixelAddress(0, 0);
  const size_t pitch = static_cast<size_t>(surface->GetPitch());

  common::CRef<IMemory> colorData, alphaData;
  if (surface->HasColor()) {
    std::unique_ptr<uint8_t[]> plane(new (std::nothrow) uint8_t[planeSize]);
    std::unique_ptr<uint8_t[]> stream(new (std::nothrow) uint8_t[planeSize * 3]);
    if (!plane || !stream) return nullptr;
    // Planes in the order B, G, R: bytes 2, 1, 0 of each pixel.
    for (int c = 0; c < 3; ++c) {
      // One plane buffer serves all three channels, as BlockPlane has copied it into the stream
      // before the next pass overwrites it.
      qnt::PredictPlane(pixels + (2 - c), 4, pitch, width, height, plane.get());
      qnt::BlockPlane(plane.get(), w2, h2, stream.get() + planeSize * static_cast<size_t>(c));
    }
    if (!(colorData = Deflate(stream.get(), planeSize * 3))) return nullptr;
  }
  if (surface->HasAlpha()) {
    std::unique_ptr<uint8_t[]> plane(new (std::nothrow) uint8_t[planeSize]);
    if (!plane) return nullptr;
    // Alpha goes to the compressor in plain row order, padding included, without the 2 x 2 blocks
    // of the colour planes.
    qnt::PredictPlane(pixels + 3, 4, pitch, width, height, plane.get());
    if (!(alphaData = Deflate(plane.get(), planeSize))) return nullptr;
  }

  // A missing stream here means the surface lacks that kind, as a failed Deflate has already
  // returned; its size is written as 0.
  const int colorSize = colorData ? colorData->GetSize() : 0;
  const int alphaSize = alphaData ? alphaData->GetSize() : 0;
  const int64_t total = int64_t{qnt::kWrittenHeaderSize} + colorSize + alphaSize;
  if (total > INT32_MAX) return nullptr;
  auto out = common::CRef<IMemory>::Adopt(common::CIMemory::Create());
  if (!out->Alloc(static_cast<int>(total))) return nullptr;
  auto* bytes = static_cast<uint8_t*>(out->GetData());
  std::memcpy(bytes, qnt::kSignature, 4);
  const int32_t fields[] = {
      qnt::kWrittenVersion, qnt::kWrittenHeaderSize, 0, 0, width, height, 24, 1, colorSize, alphaSize};
  // Field i lands at byte 4 + 4 * i: width, the fifth, at 20 and alphaSize, the last, at 40.
  for (size_t i = 0; i < std::size(fields); ++i) PutInt32(bytes + 4 + 4 * i, fields[i]);
  // Bytes 44..67 stay zero from Alloc.
  if (colorSize) std::memcpy(bytes + qnt::kWrittenHeaderSize, colorData->GetData(), static_cast<size_t>(colorSize));
  if (alphaSize)
    std::memcpy(bytes + qnt::kWrittenHeaderSize + colorSize, alphaData->GetData(), static_cast<size_t>(alphaSize));
  return out.Detach();
}

}  // namespace encodecg

IEncodeCG* CreateEncodeCG() { return new encodecg::CApp; }
