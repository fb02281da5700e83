// The scenario fuzz seeds (written by write-fuzz-seeds) load, or fail, as meant.
#include <gtest/gtest.h>

#include "scenario/advengine/function_syntax.h"
#include "testsupport/scenario/seed_scenarios.h"

namespace {

using namespace testsupport::scenario;

TEST(ScenarioSeeds, TextsLoadAsMeantAndMatchTheCorpus)
{
  const auto seeds = SeedScenarioTexts();
  for (const SeedScenario& s : seeds) {
    advengine::CFunctionSyntax f;
    advengine::CToken failing;
    std::string error;
    // A seed counts as loading just when the function "Opening" is found and its statements then
    // build. The && skips ParseStatements for a text without that function, so either step's
    // failure must be what the seed's own flag foretells.
    const bool loads =
        f.ParseText(std::span(reinterpret_cast<const char*>(s.bytes.data()), s.bytes.size()), "Opening") &&
        f.ParseStatements(failing, error);
    EXPECT_EQ(loads, s.loads) << s.name;
  }
  // CheckSeedCorpus gives back a list of strings, and an empty one is the pass.
  EXPECT_EQ(testsupport::seeds::CheckSeedCorpus("scenario_text", AsSeedFiles(seeds)), std::vector<std::string>{});
}

TEST(ScenarioSeeds, CompiledEntriesReadAsMeantAndMatchTheCorpus)
{
  const auto seeds = SeedCompiledScenarios();
  for (const SeedScenario& s : seeds) {
    advengine::CFunctionSyntax f;
    // ReadCompiled alone decides here, with no statement step after it.
    EXPECT_EQ(f.ReadCompiled(s.bytes), s.loads) << s.name;
  }
  EXPECT_EQ(testsupport::seeds::CheckSeedCorpus("scenario_compiled", AsSeedFiles(seeds)), std::vector<std::string>{});
}

}  // namespace
