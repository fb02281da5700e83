#pragma once
// A picture decoder over a surface factory of its own (the decoder holds it), for tests
// that read pictures.
#include "foundation/common/interface.h"
#include "graphics/decodecg/decode_cg.h"
#include "graphics/surfacefactory/surface_factory.h"

namespace graphics_test {

inline common::CRef<IDecodeCG2> NewDecoder()
{
  const auto factory = common::CRef<ISurfaceFactory>::Adopt(new surfacefactory::CSurfaceFactory);
  return common::CRef<IDecodeCG2>::Adopt(new decodecg::CDecodeCG(factory.Get()));
}

}  // namespace graphics_test
