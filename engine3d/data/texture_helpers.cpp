// Texture names, checksums and reduction.
#include "engine3d/data/texture_helpers.h"

#include <bit>

#include "foundation/common/path_text.h"
#include "foundation/feldor/compressor.h"

namespace engine3d::data {

std::string MakeNumberedTextureName(int n, std::string_view name)
{
  // Without this test an empty name would turn into a bare "[2]." for frame 2.
  if (name.empty()) return {};
  std::string out = common::RemoveFileExtension(name);
  out += '[';
  out += std::to_string(n);
  out += "].";
  out += common::GetFileExtension(name);
  return out;
}

uint32_t TextureNameCrc(std::string_view name) { return name.empty() ? 0 : feldor::Crc32(name.data(), name.size()); }

bool IsPowerOfTwoSize(ISurface* surface)
{
  // A power of two has exactly one bit set: 256 passes, 96 (64 + 32) fails, and 0 has no bit set
  // and fails too.
  return surface && std::popcount(static_cast<unsigned>(surface->GetWidth())) == 1 &&
         std::popcount(static_cast<unsigned>(surface->GetHeight())) == 1;
}

bool ShrinkAreaAverage(IGraph* graph, ISurface* destination, int dw, int dh, ISurface* source, int sx, int sy, int sw,
                       int sh)
{
  // Pointers and depths are checked here; the rectangles go to the graph as given.
  if (!graph || !destination || !source || destination->GetBitsPerPixel() != 32 || source->GetBitsPerPixel() != 32)
    return false;
  return graph->ShrinkColorAlpha(destination, 0, 0, dw, dh, source, sx, sy, sw, sh);
}

}  // namespace engine3d::data
