#pragma once
// TGA types 2 (true colour) and 10 (run-length true colour) of 24 or 32 bits, always
// read bottom-up from offset 18. Run-length packets may not cross a row.
#include <cstdint>
#include <span>

#include "graphics/decodecg/picture_limits.h"

namespace decodecg {

class CDecodeTGA {
public:
  explicit CDecodeTGA(ISurfaceFactory& factory) : m_factory(factory) {}
  bool Decode(std::span<const uint8_t> bytes, DecodedPicture& out);

private:
  ISurfaceFactory& m_factory;
};

}  // namespace decodecg
