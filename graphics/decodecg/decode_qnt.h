#pragma once
// QNT versions 0, 1 and 2: zlib-packed colour planes (B, G, R in 2 x 2 blocks) and an
// alpha plane, both predicted from their neighbours.
#include <cstdint>
#include <span>

#include "graphics/decodecg/picture_limits.h"

namespace decodecg {

class CDecodeQNT {
public:
  explicit CDecodeQNT(ISurfaceFactory& factory) : m_factory(factory) {}
  bool Decode(std::span<const uint8_t> bytes, DecodedPicture& out);

private:
  ISurfaceFactory& m_factory;
};

}  // namespace decodecg
