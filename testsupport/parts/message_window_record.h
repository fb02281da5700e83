#pragma once
// The message window's record in the parts save data as the tests write it, byte by byte
// from its layout and independent of the runtime's writer, and the fuzz seeds made of it.
#include <cstdint>
#include <vector>

#include "testsupport/seeds/seed_corpus.h"

namespace testsupport::parts {

// An active window with inactive colour (300, -1, 7), CG "win", flat "fl", mark CG "mk",
// mark flat "mf", loop (1, 4, 100), mark at (5, 6, 7), text "hi\n", area (8, 9, 10, 11),
// text position 5, the font type 1 size 20 colour (1, 2, 3) weight 1.5 edge 2.0 edge colour
// (4, 5, 6), speed 30, spacings 2 and 4, read.
std::vector<uint8_t> MessageWindowRecord();

// Fuzz inputs: the record as the view reads it. Inputs whose names begin "good" load.
testsupport::seeds::SeedFiles MessageWindowRecordSeeds();

}  // namespace testsupport::parts
