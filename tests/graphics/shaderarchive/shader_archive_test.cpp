/*
 * Checks the archive reader against containers that the test writer builds in memory: lookup by
 * key, the key list, header rules and damaged tables. The parameterised tests pass their bytes
 * through the fixture's Open, which hands them over directly or by way of a temporary file, and
 * then query the archive. Archives that fail to open are queried as well and must behave as empty
 * ones. A last test ties the committed seed files to the writer's present output.
 */
#include "graphics/shaderarchive/shader_archive.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "testsupport/seeds/seed_corpus.h"
#include "testsupport/writers/shader_archive_writer.h"

namespace {

using shaderarchive::CShaderArchive;
using testsupport::writers::ShaderArchive;
using Bytes = std::vector<uint8_t>;

const Bytes kSource = {'v', 'o', 'i', 'd', ' ', 'm', 'a', 'i', 'n', '(', ')', ' ', '{', '}', '\n'};

// Every case runs from memory and from a file: both modes must agree.
class ShaderArchiveTest : public ::testing::TestWithParam<bool> {
protected:
  void SetUp() override
  {
    // The process id keeps test processes that run side by side from sharing a file.
    m_path = std::filesystem::temp_directory_path() / ("brenvik_slk_" + std::to_string(::getpid()) + ".slk");
  }
  // Removing a file that was never written is no error, so the memory runs need no special case.
  void TearDown() override { std::filesystem::remove(m_path); }
  bool Open(CShaderArchive& archive, const Bytes& bytes)
  {
    if (!GetParam()) return archive.OpenMemory(bytes);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the archive opens it. Each write replaces the previous case's file.
    std::ofstream(m_path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return archive.Open(m_path.string());
  }
  std::filesystem::path m_path;
};

TEST_P(ShaderArchiveTest, EntriesByKeyRawAndInflatedLaterDuplicatesWin)
{
  const Bytes big(5000, 'x');
  const Bytes bytes = ShaderArchive({{7, kSource, false}, {3, big, true}, {7, {9, 9}, true}, {12, {}, false}});
  CShaderArchive archive;
  ASSERT_TRUE(Open(archive, bytes));
  Bytes out;
  ASSERT_TRUE(archive.Get(3, out));
  EXPECT_EQ(out, big);
  ASSERT_TRUE(archive.Get(7, out));
  EXPECT_EQ(out, (Bytes{9, 9}));
  EXPECT_FALSE(archive.Get(12, out));  // stored size 0 counts as absent
  EXPECT_FALSE(archive.Get(4, out));
  // Keys come in ascending order and without repeats, although 7 was written first and twice. Key
  // 12 is listed even though Get refuses it.
  EXPECT_EQ(archive.GetKeys(), (std::vector<uint32_t>{3, 7, 12}));
  archive.Close();
  EXPECT_FALSE(archive.Get(3, out));
}

TEST_P(ShaderArchiveTest, HeadersAndEmptyTables)
{
  // This and the negative count overwrite one header field of an archive that does hold key 1, so
  // finding nothing shows that the header field decides.
  Bytes zeroTable = ShaderArchive({{1, kSource, false}});
  testsupport::writers::PutInt32(zeroTable, 8, 0);
  Bytes zeroCount = ShaderArchive({{1, kSource, false}});
  testsupport::writers::PutInt32(zeroCount, 12, -1);
  Bytes version3 = ShaderArchive({});
  version3[4] = 3;
  Bytes signature = ShaderArchive({});
  signature[3] = '!';
  const struct {
    const char* name;
    Bytes bytes;
    bool opens;
  } cases[] = {{"no entries", ShaderArchive({}), true},   {"table size 0", zeroTable, true},
               {"negative count", zeroCount, true},       {"version 3", version3, false},
               {"no terminating zero", signature, false}, {"header cut", Bytes{'S', 'L', 'K', 0, 2}, false}};
  for (const auto& c : cases) {
    CShaderArchive archive;
    EXPECT_EQ(Open(archive, c.bytes), c.opens) << c.name;
    Bytes out;
    EXPECT_FALSE(archive.Get(1, out)) << c.name;
    EXPECT_TRUE(archive.GetKeys().empty()) << c.name;
  }
}

// The bent seeds: a table that runs out fails the open; an entry whose offset or sizes
// do not fit fails only its own read.
TEST_P(ShaderArchiveTest, BentContainersFailWithoutReadingOutside)
{
  // For each seed: whether it opens, then which of the keys 0, 4 and 256 can still be read. The
  // lists are ascending because the loop below tries the keys in that order.
  const std::map<std::string, std::pair<bool, std::vector<uint32_t>>> expected = {
      {"good.slk", {true, {0, 4, 256}}},
      {"empty_table.slk", {true, {}}},
      {"truncated_table.slk", {false, {}}},
      {"count_huge.slk", {false, {}}},
      {"negative_offset.slk", {true, {4, 256}}},
      {"past_end.slk", {true, {0, 4}}},
      {"inflated_size_wrong.slk", {true, {0, 256}}}};
  for (const auto& [name, bytes] : testsupport::writers::ShaderArchiveSeeds()) {
    ASSERT_TRUE(expected.count(name)) << name;
    const auto& [opens, readable] = expected.at(name);
    CShaderArchive archive;
    EXPECT_EQ(Open(archive, bytes), opens) << name;
    std::vector<uint32_t> read;
    Bytes out;
    for (uint32_t key : {0u, 4u, 256u})
      if (archive.Get(key, out)) read.push_back(key);
    EXPECT_EQ(read, readable) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(MemoryAndFile, ShaderArchiveTest, ::testing::Bool());

// An empty list means no differences, so a change to the writer's seeds also needs the committed
// files to be renewed.
TEST(ShaderArchiveSeeds, TheCommittedSeedsAreTheWritersFiles)
{
  EXPECT_EQ(testsupport::seeds::CheckSeedCorpus("shader_archive", testsupport::writers::ShaderArchiveSeeds()),
            std::vector<std::string>{});
}

}  // namespace
