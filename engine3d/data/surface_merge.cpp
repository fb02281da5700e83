// Alpha maps and normal maps.
#include "engine3d/data/surface_merge.h"

#include "foundation/common/interface.h"
#include "foundation/common/sjis.h"
#include "foundation/format/format.h"

namespace engine3d::data {
namespace {

// Compares the sizes alone; depth and channels may differ. It dereferences both pointers, so
// callers test for null first.
bool SameSize(ISurface* a, ISurface* b) { return a->GetWidth() == b->GetWidth() && a->GetHeight() == b->GetHeight(); }

// Null gives false, so callers can test a destination for presence and format in one call.
bool IsColor32(ISurface* s) { return s && s->HasColor() && s->GetBitsPerPixel() == 32; }

// Calls f(destination pixel, source pixel) for every pixel; the source's pixels are
// `step` bytes apart.
template <class F>
void EachPixel(ISurface* destination, ISurface* source, int step, F f)
{
  // The loop bounds come from the destination alone, so the source must be at least as large; the
  // public functions check SameSize before they get here. Both row addresses are fetched again for
  // each y, so padding at the end of a row is skipped whatever the pitch.
  const int width = destination->GetWidth();
  const int height = destination->GetHeight();
  for (int y = 0; y < height; ++y) {
    uint8_t* d = destination->GetPixelAddress(0, y);
    const uint8_t* s = source->GetPixelAddress(0, y);
    for (int x = 0; x < width; ++x, d += 4, s += step) f(d, s);
  }
}

void FillAlpha(ISurface* surface, uint8_t value)
{
  // The surface stands in as its own source because EachPixel needs one; the lambda ignores the
  // source pixel.
  EachPixel(surface, surface, 4, [value](uint8_t* d, const uint8_t*) { d[3] = value; });
}

// Alpha from one byte of each source pixel, optionally inverted.
void AlphaFromByte(ISurface* destination, ISurface* map, int step, int byte, bool inverted)
{
  // With `inverted`, a byte of 200 becomes 55. Bytes 0-2 of the destination keep the colour
  // written earlier.
  EachPixel(destination, map, step, [byte, inverted](uint8_t* d, const uint8_t* s) {
    d[3] = inverted ? static_cast<uint8_t>(255 - s[byte]) : s[byte];
  });
}

// Callers have already checked that the pointers are set and the sizes match. Colour has to go in
// before alpha: a whole 32-bit copy also writes byte 3, which the alpha step then replaces. On
// failure the CRef releases the half-made surface.
ISurface* MergeWith(ISurfaceFactory* factory, IGraph* graph, ISurface* image, ISurface* map, bool inverted)
{
  auto merged =
      common::CRef<ISurface>::Adopt(factory->CreateColorAlphaSurface(image->GetWidth(), image->GetHeight(), 32));
  if (!merged || !CopyColorChannels(graph, merged.Get(), image)) return nullptr;
  if (!(inverted ? CopyInvertedAlphaFromMap(merged.Get(), map) : CopyAlphaFromMap(merged.Get(), map))) return nullptr;
  return merged.Detach();
}

}  // namespace

bool CopyColorChannels(IGraph* graph, ISurface* destination, ISurface* source)
{
  if (!destination || !source || !SameSize(destination, source) || !IsColor32(destination)) return false;
  const int width = destination->GetWidth();
  const int height = destination->GetHeight();
  // This fill and the 32-bit copy go through the graph, so a null graph fails them; the 24-bit and
  // 8-bit loops work without one.
  if (!source->HasColor()) return graph && graph->FillColorAlpha(destination, 0, 0, width, height, 255, 255, 255, 255);
  switch (source->GetBitsPerPixel()) {
  case 32: return graph && graph->Copy(destination, 0, 0, source, 0, 0, width, height);
  case 24:
    EachPixel(destination, source, 3, [](uint8_t* d, const uint8_t* s) {
      d[0] = s[0];
      d[1] = s[1];
      d[2] = s[2];
    });
    return true;
  case 8:
    EachPixel(destination, source, 1, [](uint8_t* d, const uint8_t* s) { d[0] = d[1] = d[2] = s[0]; });
    return true;
  default: return true;
  }
}

bool FillAlphaChannel(ISurface* surface, int value)
{
  if (!IsColor32(surface)) return false;
  FillAlpha(surface, static_cast<uint8_t>(value));
  return true;
}

bool CopyAlphaFromMap(ISurface* destination, ISurface* map)
{
  if (!IsColor32(destination) || !map || !SameSize(destination, map)) return false;
  const int bits = map->GetBitsPerPixel();
  // For a colour map without alpha, bits / 8 is the distance between pixels: 24 bits gives 3, so
  // pixel 5 takes its alpha from byte 15 of the row.
  if (map->HasAlpha())
    AlphaFromByte(destination, map, 4, 3, false);
  else if (!map->HasColor())
    FillAlpha(destination, 255);
  else if (bits == 32 || bits == 24)
    AlphaFromByte(destination, map, bits / 8, 0, false);
  else if (bits == 8)
    AlphaFromByte(destination, map, 1, 0, false);
  return true;
}

bool CopyInvertedAlphaFromMap(ISurface* destination, ISurface* map)
{
  if (!IsColor32(destination) || !map || !SameSize(destination, map)) return false;
  const int bits = map->GetBitsPerPixel();
  // A 32-bit map that has both colour and alpha is read from byte 0. With a red of 200 and an
  // alpha of 255 the result is 55; testing alpha first would give 0.
  if (map->HasColor() && bits == 32)
    AlphaFromByte(destination, map, 4, 0, true);
  else if (map->HasAlpha())
    AlphaFromByte(destination, map, 4, 3, true);
  else if (!map->HasColor())
    FillAlpha(destination, 0);
  else if (bits == 24)
    AlphaFromByte(destination, map, 3, 0, true);
  else if (bits == 8)
    AlphaFromByte(destination, map, 1, 0, true);
  return true;
}

ISurface* MergeAlphaMap(ISurfaceFactory* factory, IGraph* graph, ISurface* image, ISurface* map, std::string* error)
{
  // These failures leave `error` untouched, so a caller that wants to tell them from a size
  // mismatch must pass in an empty string.
  if (!factory || !image || !map || !image->HasColor()) return nullptr;
  if (!SameSize(image, map)) {
    if (error)
      *error = Format(common::SJIS("統合されるテクスチャのサイズが一致しません。%d x %d != %d x %d"), image->GetWidth(),
                      image->GetHeight(), map->GetWidth(), map->GetHeight());
    return nullptr;
  }
  return MergeWith(factory, graph, image, map, false);
}

ISurface* MergeNormalAlphaMap(ISurfaceFactory* factory, IGraph* graph, ISurface* image, ISurface* map)
{
  if (!factory || !image || !map || !image->HasColor() || !SameSize(image, map)) return nullptr;
  return MergeWith(factory, graph, image, map, true);
}

ISurface* MakeNormalSurface(ISurfaceFactory* factory, IGraph* graph, ISurface* image)
{
  if (!factory || !image || !image->HasColor()) return nullptr;
  auto normal = common::CRef<ISurface>::Adopt(factory->CreateColorSurface(image->GetWidth(), image->GetHeight(), 32));
  if (!normal || !CopyColorChannels(graph, normal.Get(), image)) return nullptr;
  // HasAlpha decides whether a value is taken, not where from: the image has colour here, so a
  // 32-bit one with alpha gives 255 minus its red byte, not its inverted alpha.
  if (image->HasAlpha() ? !CopyInvertedAlphaFromMap(normal.Get(), image) : !FillAlphaChannel(normal.Get(), 0))
    return nullptr;
  // Detach hands the caller the single reference; returning Get() would leave a released surface.
  return normal.Detach();
}

}  // namespace engine3d::data
