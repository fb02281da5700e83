#pragma once
// Uncompressed BMP of 8, 24 or 32 bits per pixel, rows bottom-up. 8-bit pictures become
// a white mask with the index as alpha (the palette is not used).
#include <cstdint>
#include <span>

#include "graphics/decodecg/picture_limits.h"

namespace decodecg {

class CDecodeBMP {
public:
  explicit CDecodeBMP(ISurfaceFactory& factory) : m_factory(factory) {}
  bool Decode(std::span<const uint8_t> bytes, DecodedPicture& out);

private:
  ISurfaceFactory& m_factory;
};

}  // namespace decodecg
