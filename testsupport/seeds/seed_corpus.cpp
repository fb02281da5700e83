/*
 * Compares named seeds with the committed corpus files, or writes them to a folder. The check
 * reads below the compile-time path BRENVIK_FUZZ_CORPUS, while the writer uses the folder it is
 * given.
 */
#include "testsupport/seeds/seed_corpus.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace testsupport::seeds {

std::vector<std::string> CheckSeedCorpus(const std::string& target, const SeedFiles& seeds)
{
  const std::filesystem::path folder = std::filesystem::path(BRENVIK_FUZZ_CORPUS) / target;
  std::vector<std::string> differing;
  // Only the given names are looked at; extra files in the folder go unreported.
  for (const auto& [name, bytes] : seeds) {
    std::ifstream in(folder / name, std::ios::binary);
    const std::vector<uint8_t> stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A missing file reads as no bytes and would otherwise match an empty seed.
    if (!in.is_open() || stored != bytes) differing.push_back(name);
  }
  return differing;
}

bool WriteSeedCorpus(const std::filesystem::path& folder, const SeedFiles& seeds, std::string& error)
{
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    error = folder.string() + ": " + ec.message();
    return false;
  }
  for (const auto& [name, bytes] : seeds) {
    const std::filesystem::path path = folder / name;
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    {
      std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      // Closing flushes, so a late write error shows before the rename.
      out.close();
      if (!out) {
        std::filesystem::remove(temporary, ec);
        error = temporary.string() + ": cannot be written";
        return false;
      }
    }
    // Seeds renamed earlier stay in place if a later one fails.
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
      std::filesystem::remove(temporary, ec);
      error = path.string() + ": " + ec.message();
      return false;
    }
  }
  return true;
}

}  // namespace testsupport::seeds
