#pragma once
// Construction step lists as the tests write them, independent of the runtime: the
// construction sprite's save record, a definition-text tree "S" holding a step list, and
// the script arrays of one step, each with the fuzz entry's leading selector byte.
#include <cstdint>
#include <string>
#include <vector>

#include "testsupport/seeds/seed_corpus.h"

namespace testsupport::parts {

// What the construction fuzz entry's first byte selects (its value modulo 3).
enum class EConstructionInput : uint8_t { DefinitionText = 0, SaveRecord = 1, ScriptArrays = 2 };

// The arrays input: uint8 int count, int32s; uint8 float count, float32s; uint8 string
// count, strings each ending in one 0 byte.
std::vector<uint8_t> StepArraysInput(const std::vector<int32_t>& ints, const std::vector<float>& floats,
                                     const std::vector<std::string>& strings);

// Inputs of the construction fuzz entry; those named "good" load whole.
testsupport::seeds::SeedFiles ConstructionSeeds();

}  // namespace testsupport::parts
