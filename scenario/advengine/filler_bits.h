#pragma once
// The filler bits before each element of a counted sequence of a compiled function (an
// index list or the character map). A 521-word generator seeded with the element count
// gives two words per element: the first sets the run length, 1 to 4 bits; the second
// is drawn only to stay in step (the bits' values are ignored; writers put 0 there).
#include <cstdint>
#include <vector>

namespace advengine::sf {

struct Filler {
  // The filler bits of this element and of those before it: element i's payload of P bits
  // starts `end` + i * P bits after the sequence's first element. (A body below 2 GiB
  // holds fewer than 2^30 elements, so this stays below 2^32.)
  uint32_t end;
  uint8_t bits;  // 1 to 4
};

// The fillers of a sequence of `count` elements. Seeding is the costly part, so short
// counts are kept per thread once made; the reference stays valid until the next call.
const std::vector<Filler>& FillersFor(uint32_t count);

namespace detail {
inline constexpr uint32_t kKeptFillerCounts = 1024;
// The kept fillers by count, null until made (owned by FillersFor's store).
extern thread_local const std::vector<Filler>* t_keptFillers[kKeptFillerCounts];
}  // namespace detail

// FillersFor, without a call for counts already kept.
inline const std::vector<Filler>& KeptFillersFor(uint32_t count)
{
  if (count < detail::kKeptFillerCounts) {
    if (const std::vector<Filler>* kept = detail::t_keptFillers[count]) return *kept;
  }
  return FillersFor(count);
}

}  // namespace advengine::sf
