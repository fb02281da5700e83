#include "testsupport/seeds/seed_corpus.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace testsupport {

std::vector<std::string> CheckSeedCorpus(const std::string& target, const SeedFiles& seeds)
{
  const std::filesystem::path folder = std::filesystem::path(BRENVIK_FUZZ_CORPUS) / target;
  const bool rewrite = std::getenv("BRENVIK_WRITE_SEEDS") != nullptr;
  if (rewrite) std::filesystem::create_directories(folder);
  std::vector<std::string> differing;
  for (const auto& [name, bytes] : seeds) {
    const std::filesystem::path path = folder / name;
    if (rewrite) {
      std::ofstream(path, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.is_open() || stored != bytes) differing.push_back(name);
  }
  return differing;
}

}  // namespace testsupport
