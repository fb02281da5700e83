#pragma once
// PNG through the platform's libpng reader: grey 8/16 and palette 8 become a white mask
// with the sample (the palette index itself) as alpha; RGB 8/16 and RGBA 8 keep colour.
#include <cstdint>
#include <span>

#include "graphics/decodecg/picture_limits.h"

namespace decodecg {

class CDecodePNG {
public:
  explicit CDecodePNG(ISurfaceFactory& factory) : m_factory(factory) {}
  bool Decode(std::span<const uint8_t> bytes, DecodedPicture& out);

private:
  ISurfaceFactory& m_factory;
};

}  // namespace decodecg
