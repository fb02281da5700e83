#pragma once
// Seed inputs of the scenario fuzz entries, with whether each is meant to load: scenario
// texts (code page 932 bytes) and compiled functions from the SF writer.
#include <cstdint>
#include <string>
#include <vector>

#include "testsupport/seeds/seed_corpus.h"

namespace testsupport::scenario {

struct SeedScenario {
  std::string name;
  std::vector<uint8_t> bytes;
  bool loads;  // text: function "Opening" parses into statements; compiled: the entry reads
};

std::vector<SeedScenario> SeedScenarioTexts();
std::vector<SeedScenario> SeedCompiledScenarios();
seeds::SeedFiles AsSeedFiles(const std::vector<SeedScenario>& seeds);

// A scenario text of the language's every form (ASCII plus a few double-byte names and
// messages), function "Opening".
std::string SampleScenarioText();

}  // namespace testsupport::scenario
