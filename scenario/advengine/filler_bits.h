#pragma once
// The filler bits before each element of a counted sequence of a compiled function (an
// index list or the character map). A 521-word generator seeded with the element count
// gives two words per element: the first sets the run length, 1 to 4 bits; the second
// is drawn only to stay in step (the bits' values are ignored; writers put 0 there).
#include <cstdint>
#include <vector>

namespace advengine::sf {

struct Filler {
  uint8_t bits;  // 1 to 4
};

// The fillers of a sequence of `count` elements. Seeding is the costly part, so short
// counts are kept per thread once made; the reference stays valid until the next call.
const std::vector<Filler>& FillersFor(uint32_t count);

}  // namespace advengine::sf
