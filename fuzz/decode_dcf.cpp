// Difference pictures through the reader, then composed over a base of the picture's own
// size and kind, so that every flagged tile is copied under the sanitizers.
#include <cstddef>
#include <cstdint>

#include "foundation/feldor/compressor.h"
#include "graphics/cgmanager/dcf_decoder.h"
#include "graphics/decodecg/decode_cg.h"
#include "graphics/surfacefactory/surface_factory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  // Kept for the run.
  static ISurfaceFactory* factory = new surfacefactory::CSurfaceFactory;
  static IDecodeCG* decoder = new decodecg::CDecodeCG(factory);
  auto inflater = common::CRef<IDecompressor>::Adopt(feldor::CreateZlibDecompressor());
  cgmanager::CDCFDecoder reader(inflater.Get());
  cgmanager::DCFContents contents;
  if (!reader.Read({data, size}, *decoder, contents)) return 0;
  ISurface* picture = contents.picture.Get();
  if (!picture) __builtin_trap();
  ISurface* base = picture->HasColor() && picture->HasAlpha()
                       ? factory->CreateColorAlphaSurface(picture->GetWidth(), picture->GetHeight(), 32)
                   : picture->HasColor() ? factory->CreateColorSurface(picture->GetWidth(), picture->GetHeight(), 32)
                                         : factory->CreateAlphaSurface(picture->GetWidth(), picture->GetHeight());
  if (!cgmanager::CDCFDecoder::Compose(base, picture, contents.flags)) __builtin_trap();
  base->Release();
  return 0;
}
