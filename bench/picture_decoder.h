#pragma once
// The picture decoder the benchmarks read flats with, made once with its surface factory.
#include "graphics/decodecg/decode_cg.h"
#include "graphics/surfacefactory/surface_factory.h"

namespace bench {

inline IDecodeCG* PictureDecoder()
{
  static IDecodeCG* decoder = [] {
    const auto factory = common::CRef<ISurfaceFactory>::Adopt(new surfacefactory::CSurfaceFactory);
    return static_cast<IDecodeCG*>(new decodecg::CDecodeCG(factory.Get()));
  }();
  return decoder;
}

}  // namespace bench
