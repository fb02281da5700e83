// The fuzz seed corpora are archives made by the test-side writer. This test checks the
// committed seeds against the writer, and rewrites them when BRENVIK_WRITE_SEEDS is set.
#include "testsupport/archive/opk_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using testsupport::archive::SArchiveLayout;
using testsupport::archive::SEntryLayout;

std::vector<uint8_t> Bytes(std::string_view s)
{
  return {s.begin(), s.end()};
}

std::vector<std::pair<std::string, SArchiveLayout>> SeedLayouts()
{
  SArchiveLayout basic({{"bg\\room01.png", Bytes("room one"), 1, 2},
                      {"BG/Room010.qnt", Bytes("ten")},
                      {"\x95\x5C\\sys.bmp", Bytes("sjis")},
                      {"se/click.ogg", Bytes("")}});
  SArchiveLayout duplicates({{"a.qnt", Bytes("1")}, {"A.png", Bytes("2")}}, 0);
  SArchiveLayout pastEnd({{"pad", Bytes("0123456789")}, {"late", {}, 0, 0, 8, 50}});
  SArchiveLayout badCount({{"x", Bytes("1")}});
  badCount.entryCount = 1000;
  return {{"basic", basic}, {"empty", SArchiveLayout()}, {"duplicates", duplicates},
          {"past_end", pastEnd}, {"bad_count", badCount}};
}

void CheckCorpus(const std::string& name, std::vector<uint8_t> (*write)(const SArchiveLayout&))
{
  const auto folder = std::filesystem::path(BRENVIK_FUZZ_CORPUS) / name;
  const bool rewrite = std::getenv("BRENVIK_WRITE_SEEDS") != nullptr;
  if (rewrite) std::filesystem::create_directories(folder);
  for (const auto& [seed, layout] : SeedLayouts()) {
    const std::vector<uint8_t> bytes = write(layout);
    const auto path = folder / (seed + ".opk");
    if (rewrite) {
      std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                  static_cast<std::streamsize>(bytes.size()));
    }
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(stored, bytes) << path;
  }
}

TEST(FuzzSeeds, MatchTheWriter)
{
  CheckCorpus("archive_v2", testsupport::archive::WriteArchiveV2);
  CheckCorpus("archive_v3", testsupport::archive::WriteArchiveV3);
}

}  // namespace
