/*
 * Works out, from an element count alone, how many filler bits precede each element of a sequence,
 * and keeps the results for counts below 1024 per thread.
 */
#include "scenario/advengine/filler_bits.h"

#include <memory>

#include "foundation/math/rand521.h"

namespace advengine::sf {

namespace {

constexpr uint32_t kKeptCounts = detail::kKeptFillerCounts;

std::vector<Filler> Make(uint32_t count)
{
  std::vector<Filler> out(count);
  math::CRand521 r;
  r.Seed(count);
  uint32_t end = 0;
  for (Filler& f : out) {
    f.bits = uint8_t((r.Next() & 3) + 1);
    // Running total: runs of 3, 1 and 4 bits give ends 3, 4 and 8.
    end += f.bits;
    f.end = end;
    r.Next();
  }
  return out;
}

}  // namespace

thread_local const std::vector<Filler>* detail::t_keptFillers[kKeptCounts] = {};

const std::vector<Filler>& FillersFor(uint32_t count)
{
  thread_local std::vector<std::unique_ptr<std::vector<Filler>>> kept(kKeptCounts);
  thread_local std::vector<Filler> scratch;
  if (count >= kKeptCounts) {
    scratch = Make(count);
    return scratch;
  }
  auto& slot = kept[count];
  if (!slot) {
    slot = std::make_unique<std::vector<Filler>>(Make(count));
    // Published so that KeptFillersFor finds it next time without calling here.
    detail::t_keptFillers[count] = slot.get();
  }
  return *slot;
}

}  // namespace advengine::sf
