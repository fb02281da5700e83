#pragma once
// The fuzz seed corpora are made by the tests' writers and committed under
// fuzz/corpus/<target>. A seed test hands its writer's files to CheckSeedCorpus, which
// compares them with the committed ones; with BRENVIK_WRITE_SEEDS set it writes them
// first, which is how the corpus is made or renewed.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testsupport {

using SeedFiles = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

// The names whose committed file is missing or differs; empty when all match.
std::vector<std::string> CheckSeedCorpus(const std::string& target, const SeedFiles& seeds);

inline std::vector<uint8_t> SeedBytes(std::string_view text)
{
  return {text.begin(), text.end()};
}

}  // namespace testsupport
