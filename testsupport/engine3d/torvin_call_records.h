#pragma once
// "TorvinEngine" call records for the library's fuzz entry point, in the record format of
// testsupport/parts/library_call_records.h.
#include "testsupport/seeds/seed_corpus.h"

namespace testsupport::engine3d {

// Instances made, typed, moved and read; models built from arrays; motions and bones;
// collision shapes; numbers and indexes outside their ranges.
testsupport::seeds::SeedFiles TorvinLibraryCallSeeds();

}  // namespace testsupport::engine3d
