#pragma once
// The process-wide generators. They exist from CreateRandomGenerators (called in the
// component order, and again on every reset) until the process ends; the Get
// functions return null before the first creation. Used on the machine's thread only.
#include "foundation/math/mtrand.h"
#include "foundation/math/rand521.h"

namespace math {

// Replaces both process-wide generators by new unseeded ones; true.
bool CreateRandomGenerators();

CRand521* GetRand521();
CMTRand* GetMTRand();

// Seed the process-wide generators with the monotonic millisecond clock.
void SeedRand521ByTime();
void SeedMTRandByTime();

// The next output of the process-wide CRand521 times 2^-32, rounded to float (0 when
// there is none yet).
float GetRand521Float();

}  // namespace math
