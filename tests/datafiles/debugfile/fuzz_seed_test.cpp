// The fuzz seeds are files made by the test-side writer. This test checks the committed
// seeds against the writer, and rewrites them when BRENVIK_WRITE_SEEDS is set.
#include "datafiles/debugfile/debug_file.h"
#include "testsupport/debuginfo/debug_file_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

TEST(DebugFileSeeds, TheCommittedSeedsAreTheWritersFiles)
{
  const auto folder = std::filesystem::path(BRENVIK_FUZZ_CORPUS) / "debug_file";
  const bool rewrite = std::getenv("BRENVIK_WRITE_SEEDS") != nullptr;
  if (rewrite) std::filesystem::create_directories(folder);
  for (const auto& [name, bytes] : testsupport::debuginfo::SeedFiles()) {
    const auto path = folder / name;
    if (rewrite) {
      std::ofstream(path, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(stored, bytes) << path;
  }
}

TEST(DebugFileSeeds, TheGoodSeedsLoadAndTheBentOnesFail)
{
  for (const auto& [name, bytes] : testsupport::debuginfo::SeedFiles()) {
    debugfile::CDebugFile file;
    const bool good = name == "sample.DebugA" || name == "version3.DebugA" || name == "empty.DebugA";
    EXPECT_EQ(file.LoadBytes(bytes), good) << name;
  }
}

}  // namespace
