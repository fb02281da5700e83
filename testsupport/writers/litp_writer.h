#pragma once
// Test-side writer of light-parameter files ("LITP") and the fuzz seeds made with it.
#include <cstdint>
#include <vector>

#include "testsupport/seeds/seed_corpus.h"

namespace testsupport::writers {

// "LITP", the version, then the values as f32 (as many as given).
std::vector<uint8_t> LitpFile(uint32_t version, const std::vector<float>& values);

seeds::SeedFiles LitpSeeds();

}  // namespace testsupport::writers
