/*
 * Owns the two shared generators and seeds them on request from the clock. Until it is seeded, a
 * new CRand521 holds zero words and yields only 0, while CMTRand seeds itself.
 */
#include "foundation/math/random.h"

#include "platform/system/clock.h"

#include <memory>

namespace math {

namespace {
std::unique_ptr<CRand521> g_rand521;
std::unique_ptr<CMTRand> g_mtRand;

uint32_t ClockSeed() { return static_cast<uint32_t>(platform::system::MonotonicMilliseconds()); }
}  // namespace

bool CreateRandomGenerators()
{
  // Destroys the previous generator, so pointers fetched earlier become invalid.
  g_rand521 = std::make_unique<CRand521>();
  g_mtRand = std::make_unique<CMTRand>();
  return true;
}

CRand521* GetRand521() { return g_rand521.get(); }
CMTRand* GetMTRand() { return g_mtRand.get(); }

void SeedRand521ByTime()
{
  if (g_rand521) g_rand521->Seed(ClockSeed());
}

void SeedMTRandByTime()
{
  if (g_mtRand) g_mtRand->Seed(ClockSeed());
}

float GetRand521Float()
{
  if (!g_rand521) return 0.0f;
  // Rounding to float can reach exactly 1.0, as for the output 4294967295.
  return static_cast<float>(static_cast<double>(g_rand521->Next()) * (1.0 / 4294967296.0));
}

}  // namespace math
