#pragma once
// The fuzz seed corpora are made by the test-side writers and committed under
// fuzz/corpus/<target>. The write-fuzz-seeds tool writes them with WriteSeedCorpus; seed
// tests hand the same writer's files to CheckSeedCorpus, which compares them with the
// committed ones and never writes.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testsupport::seeds {

using SeedFiles = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

// The names whose committed file is missing or differs; empty when all match.
std::vector<std::string> CheckSeedCorpus(const std::string& target, const SeedFiles& seeds);

// Writes each seed into `folder` (made when missing), each through a temporary file
// renamed into place. False with `error` set on the first failure.
bool WriteSeedCorpus(const std::filesystem::path& folder, const SeedFiles& seeds, std::string& error);

inline std::vector<uint8_t> SeedBytes(std::string_view text) { return {text.begin(), text.end()}; }

}  // namespace testsupport::seeds
