// The 3D archive loader over archives made by the test-side writer: every version and
// entry kind, names and aliases, and damaged archives that must be refused or give null.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine3d/data/oqr_loader.h"
#include "foundation/common/interface.h"
#include "platform/fs/path.h"
#include "testsupport/seeds/seed_corpus.h"
#include "testsupport/writers/oqr_writer.h"
#include "testsupport/writers/shader_archive_writer.h"

namespace {

using engine3d::data::COQRLoader;
using testsupport::writers::OQRArchive;
using testsupport::writers::OQREntry;
using testsupport::writers::OQRLayout;
using testsupport::writers::PutInt32;
using Bytes = std::vector<uint8_t>;

// Exercises the archive loader on files written to a temporary folder, from sound archives to ones
// with a single damaged number. A test describes its entries, the test-side writer turns them into
// bytes and reports where records and blocks lie, and the fixture stores the file and reads
// entries back through the loader. Damage to the header or index must make Open fail, while damage
// to one entry shows up when that entry is read. Contents are made from a size and a seed, so
// entries differ and mixed-up data is noticed.
Bytes Pattern(size_t n, uint8_t seed)
{
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i * 7 + (i >> 5));
  return b;
}

class OQRLoaderTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test name and process id keep tests that run at the same time in separate processes out
    // of each other's folders.
    m_folder = std::filesystem::temp_directory_path() /
               (std::string("brenvik-oqr-") + info->name() + "-" + std::to_string(::getpid()));
    // A run that was killed never reached TearDown, and a later process can get the same id, so
    // leftovers are cleared first.
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
  }
  void TearDown() override { std::filesystem::remove_all(m_folder); }

  // Writes the archive and answers its path as the game would give it.
  std::string Put(const Bytes& bytes, const std::string& name = "3DData.red")
  {
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before its path is handed to the loader.
    std::ofstream(m_folder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return platform::fs::FromNative((m_folder / name).string());
  }

  // The entry's bytes, or nullopt for a null read.
  static std::optional<Bytes> ReadBytes(COQRLoader& loader, const std::string& name)
  {
    // Read hands over a reference that the caller must release. The bytes are copied out first,
    // because the memory may not be touched after the Release below.
    IMemory* memory = loader.Read(name);
    if (!memory) return std::nullopt;
    const auto* data = static_cast<const uint8_t*>(memory->GetData());
    Bytes bytes(data, data + memory->GetSize());
    EXPECT_EQ(memory->Release(), 0) << name << ": the caller holds the only reference";
    return bytes;
  }

  std::filesystem::path m_folder;
};

TEST_F(OQRLoaderTest, EveryVersionReadsStoredAndZlibEntries)
{
  // Each entry gives name, contents, type and alias. Type 0 goes through a zlib block and type 1
  // is stored as it is. The empty entries must read as zero bytes rather than null, which
  // ReadBytes keeps apart as an empty vector and nullopt.
  const std::vector<OQREntry> entries = {
      {"model\\chair.pol", Pattern(5000, 1), 0, ""},
      {"texture\\wood.png", Pattern(300, 2), 1, ""},
      {"light\\room.litp", Pattern(172, 3), 2, ""},
      {"empty\\zlib.bin", {}, 0, ""},
      {"empty\\stored.bin", {}, 1, ""},
      {"one\\byte.bin", {0xFD}, 0, ""},
  };
  for (uint32_t version : {0u, 1u, 2u}) {
    SCOPED_TRACE("version " + std::to_string(version));
    COQRLoader loader;
    ASSERT_TRUE(loader.Open(Put(OQRArchive(version, entries))));
    for (const OQREntry& e : entries) {
      EXPECT_TRUE(loader.IsExist(e.name)) << e.name;
      EXPECT_FALSE(loader.IsAlias(e.name)) << e.name;
      EXPECT_EQ(loader.GetAlias(e.name), "") << e.name;
      EXPECT_EQ(ReadBytes(loader, e.name), e.bytes) << e.name;
    }
    EXPECT_FALSE(loader.IsExist("model\\table.pol"));
    EXPECT_EQ(ReadBytes(loader, "model\\table.pol"), std::nullopt);
  }
}

TEST_F(OQRLoaderTest, NamesScrambleFromVersionOneOn)
{
  const std::vector<OQREntry> entries = {{"abc", {1}, 1, ""}};
  const Bytes v0 = OQRArchive(0, entries);
  const Bytes v1 = OQRArchive(1, entries);
  // Header 12 bytes, then offset, size, type, then the name.
  EXPECT_EQ(Bytes(v0.begin() + 24, v0.begin() + 28), (Bytes{'a', 'b', 'c', 0}));
  // From version 1 each name byte is raised by 3, and so is the terminator, which becomes 3. A
  // plain zero then follows, so the name takes 5 bytes here instead of 4. Both names start at 24,
  // after the 12-byte header and three 4-byte numbers.
  EXPECT_EQ(Bytes(v1.begin() + 24, v1.begin() + 29), (Bytes{'a' + 3, 'b' + 3, 'c' + 3, 3, 0}));
}

TEST_F(OQRLoaderTest, NamesCompareWithOnlyAToZLowerCased)
{
  // 0x83 0x41 is one double-byte character whose trail byte is an "A".
  const std::vector<OQREntry> entries = {
      {"Model\\Chair.POL", {1}, 1, ""},
      {"texture\\wood.png", {2}, 1, ""},
      {"\x83\x41\\Tex.png", {3}, 1, ""},
      {"\x83\x61\\tex.png", {4}, 1, ""},
  };
  COQRLoader loader;
  ASSERT_TRUE(loader.Open(Put(OQRArchive(1, entries))));
  struct Case {
    const char* name;
    std::optional<Bytes> bytes;
  };
  // Lower-casing must step over double-byte characters as a whole. If the trail byte 0x41 were
  // treated as a letter it would become 0x61, and the third and fourth entries would fall together
  // under one name.
  const Case cases[] = {
      {"model\\chair.pol", Bytes{1}},    {"MODEL\\CHAIR.pol", Bytes{1}},  {"TEXTURE\\WOOD.PNG", Bytes{2}},
      {"\x83\x41\\tex.png", Bytes{3}},   {"\x83\x41\\TEX.PNG", Bytes{3}}, {"\x83\x61\\TEX.png", Bytes{4}},
      {"model\\chair.po", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(loader.IsExist(c.name), c.bytes.has_value()) << c.name;
    EXPECT_EQ(ReadBytes(loader, c.name), c.bytes) << c.name;
  }
}

TEST_F(OQRLoaderTest, TheFirstRecordOfANameStays)
{
  COQRLoader loader;
  // The two names are equal once lower-cased, so the second record meets a name already taken and
  // must not replace its contents.
  ASSERT_TRUE(loader.Open(Put(OQRArchive(2, {{"a.bin", {1}, 1, ""}, {"A.BIN", {2}, 1, ""}}))));
  EXPECT_EQ(ReadBytes(loader, "a.bin"), Bytes{1});
}

TEST_F(OQRLoaderTest, AliasesAreFollowedOneStep)
{
  // A read looks at the alias of the requested name once and then takes the target's own block.
  // Bench read directly gives chair's bytes, but sofa leads to bench and stops there, giving 7, 7,
  // 7. Lost has a block of its own, yet its alias has no target, so it reads as null.
  const std::vector<OQREntry> entries = {
      {"model\\chair.pol", Pattern(800, 9), 0, ""},
      {"model\\stool.pol", {}, 0, "MODEL\\Chair.pol"},
      // Has its own block and an alias; read through another alias, its own block counts.
      {"model\\bench.pol", {7, 7, 7}, 1, "model\\chair.pol"},
      {"model\\sofa.pol", {}, 1, "model\\bench.pol"},
      {"model\\lost.pol", {9}, 1, "model\\missing.pol"},
  };
  COQRLoader loader;
  ASSERT_TRUE(loader.Open(Put(OQRArchive(2, entries))));
  struct Case {
    const char* name;
    const char* alias;
    std::optional<Bytes> bytes;
  };
  const Case cases[] = {
      {"model\\chair.pol", "", Pattern(800, 9)},
      {"model\\stool.pol", "MODEL\\Chair.pol", Pattern(800, 9)},
      {"model\\bench.pol", "model\\chair.pol", Pattern(800, 9)},
      {"model\\sofa.pol", "model\\bench.pol", Bytes{7, 7, 7}},
      {"model\\lost.pol", "model\\missing.pol", std::nullopt},
  };
  for (const Case& c : cases) {
    // Existence depends on the record alone, so even an entry whose alias leads nowhere exists.
    EXPECT_TRUE(loader.IsExist(c.name)) << c.name;
    EXPECT_EQ(loader.IsAlias(c.name), *c.alias != 0) << c.name;
    // The alias comes back spelled as it was stored, as stool's upper-case folder shows, although
    // the lookup of the target ignores case.
    EXPECT_EQ(loader.GetAlias(c.name), c.alias) << c.name;
    EXPECT_EQ(ReadBytes(loader, c.name), c.bytes) << c.name;
  }
  EXPECT_FALSE(loader.IsAlias("model\\missing.pol"));
  EXPECT_EQ(loader.GetAlias("model\\missing.pol"), "");
}

TEST_F(OQRLoaderTest, AnIndexLongerThanTheFirstPartIsReadWhole)
{
  std::vector<OQREntry> entries;
  // The index number is split over two content bytes, so entries differ beyond 255: 2999 is 0x0BB7
  // and gives B7, 0B. Odd entries are stored and even ones go through zlib.
  for (int i = 0; i < 3000; ++i)
    entries.push_back({"model\\a_rather_long_folder_name\\entry" + std::to_string(i) + ".pol",
                       Bytes{static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8)}, i % 2 ? 1 : 0, ""});
  OQRLayout layout;
  const Bytes bytes = OQRArchive(1, entries, &layout);
  // The first block starts where the index ends. A record takes about 59 bytes with its scrambled
  // name, so 3000 of them reach roughly 177,000 bytes, above the 131,072 required here. Shortening
  // the names or the list could make this assertion fail.
  ASSERT_GT(layout.blocks.front(), 2u * 64 * 1024);  // the front part is read three times
  COQRLoader loader;
  ASSERT_TRUE(loader.Open(Put(bytes)));
  // Takes the first, second, middle and last entries, which covers both entry types and records
  // from different parts of the index.
  for (int i : {0, 1, 1500, 2999})
    EXPECT_EQ(ReadBytes(loader, entries[static_cast<size_t>(i)].name), entries[static_cast<size_t>(i)].bytes);
}

TEST_F(OQRLoaderTest, OpenReplacesAndCloseEmpties)
{
  COQRLoader loader;
  EXPECT_FALSE(loader.IsOpen());
  EXPECT_EQ(ReadBytes(loader, "a.bin"), std::nullopt);
  ASSERT_TRUE(loader.Open(Put(OQRArchive(0, {{"a.bin", {1}, 1, ""}}), "first.red")));
  // Opened without a Close in between: the names of the first archive must be gone and not merge
  // with the second's.
  ASSERT_TRUE(loader.Open(Put(OQRArchive(0, {{"b.bin", {2}, 0, ""}}), "second.red")));
  EXPECT_FALSE(loader.IsExist("a.bin"));
  EXPECT_EQ(ReadBytes(loader, "b.bin"), Bytes{2});
  loader.Close();
  EXPECT_FALSE(loader.IsOpen());
  EXPECT_FALSE(loader.IsExist("b.bin"));
  EXPECT_EQ(ReadBytes(loader, "b.bin"), std::nullopt);
  // Opening a file that does not exist fails and leaves the loader closed.
  EXPECT_FALSE(loader.Open(platform::fs::FromNative((m_folder / "absent.red").string())));
  EXPECT_FALSE(loader.IsOpen());
}

// Archives whose header or index is damaged do not open at all.
TEST_F(OQRLoaderTest, DamagedIndexesAreRefused)
{
  const std::vector<OQREntry> entries = {{"a.bin", {1, 2}, 1, ""}, {"b.bin", {3}, 0, "a.bin"}};
  OQRLayout layout;
  const Bytes good = OQRArchive(2, entries, &layout);
  // Returns a copy of the sound archive with one 32-bit number replaced. In the header, the
  // signature is at 0, the version at 4 and the entry count at 8.
  auto bent = [&](size_t at, int32_t value) {
    Bytes b = good;
    PutInt32(b, at, value);
    return b;
  };
  struct Case {
    const char* what;
    Bytes bytes;
  };
  // Version -1 has all bits set, so read as unsigned it is far above 2. A record's three numbers
  // take 12 bytes, so a cut at 5 falls among them and a cut at 14 falls two bytes into the name.
  const Case cases[] = {
      {"version 3", bent(4, 3)},
      {"version far above", bent(4, -1)},
      {"wrong signature", bent(0, 0x00525150)},  // "PQR"
      {"header cut short", Bytes(good.begin(), good.begin() + 10)},
      {"index cut inside a record", Bytes(good.begin(), good.begin() + static_cast<long>(layout.records[1] + 5))},
      {"index cut inside a name", Bytes(good.begin(), good.begin() + static_cast<long>(layout.records[1] + 14))},
      {"count above the records, no data after them",
       [&] {
         // The count claims three entries while two were written, and cutting the file at the
         // first block leaves no bytes that could pass for a third record.
         Bytes b = bent(8, 3);
         b.resize(layout.blocks[0]);
         return b;
       }()},
      {"count huge", bent(8, 0x7FFFFFFF)},
      {"empty file", Bytes{}},
  };
  for (const Case& c : cases) {
    COQRLoader loader;
    EXPECT_FALSE(loader.Open(Put(c.bytes))) << c.what;
    // A refused Open must not leave behind the entries it had already gathered.
    EXPECT_FALSE(loader.IsExist("a.bin")) << c.what;
  }
  // A count of zero or below is an archive with no entries.
  for (int32_t count : {0, -1, INT32_MIN}) {
    // The records are still in the file, but a count that is not positive means none of them is
    // taken up.
    COQRLoader loader;
    EXPECT_TRUE(loader.Open(Put(bent(8, count)))) << count;
    EXPECT_FALSE(loader.IsExist("a.bin")) << count;
  }
}

// Damage in one entry's record or block makes that entry read as null and leaves the
// others readable.
TEST_F(OQRLoaderTest, DamagedEntriesReadAsNull)
{
  const std::vector<OQREntry> entries = {
      {"zlib.bin", Pattern(4000, 5), 0, ""},
      {"stored.bin", Pattern(100, 6), 1, ""},
      {"other.bin", {1, 2, 3}, 2, ""},
  };
  OQRLayout layout;
  const Bytes good = OQRArchive(1, entries, &layout);
  // Within a record the offset comes first, the size at 4 and the type at 8, which is what the
  // additions in the table refer to.
  const size_t zlibRecord = layout.records[0];
  const size_t storedRecord = layout.records[1];
  const size_t block = layout.blocks[0];
  using namespace testsupport::writers;
  struct Case {
    const char* what;
    size_t at;
    int32_t value;
    const char* entry;
  };
  // The size limits follow from the file's end. A zlib stream begins 16 bytes into its block, so
  // at most end - block - 16 bytes can be stored, and the row with - 15 asks for one more. A
  // stored entry has no such header, so its limit is end minus the block's start.
  const int32_t end = static_cast<int32_t>(good.size());
  const Case cases[] = {
      {"zlib offset at the end", zlibRecord, end, "zlib.bin"},
      {"zlib offset negative", zlibRecord, -16, "zlib.bin"},
      {"zlib offset too near the end for a block header", zlibRecord, end - 8, "zlib.bin"},
      {"block tag wrong", block + kOQRBlockTag, 0x00424C58, "zlib.bin"},  // "XLB"
      {"block version 1", block + kOQRBlockVersion, 1, "zlib.bin"},
      {"inflated size negative", block + kOQRInflatedSize, -5, "zlib.bin"},
      {"inflated size too small for the stream", block + kOQRInflatedSize, 100, "zlib.bin"},
      {"stored size past the end", block + kOQRStoredSize, 0x7FFFFFF0, "zlib.bin"},
      {"stored size one past the end", block + kOQRStoredSize, end - static_cast<int32_t>(block) - 15, "zlib.bin"},
      {"stream damaged", block + 16, 0x12345678, "zlib.bin"},
      {"unknown type", zlibRecord + 8, 5, "zlib.bin"},
      {"stored offset at the end", storedRecord, end, "stored.bin"},
      {"stored offset negative", storedRecord, INT32_MIN, "stored.bin"},
      {"stored size negative", storedRecord + 4, -1, "stored.bin"},
      {"stored size huge", storedRecord + 4, 0x7FFFFFF0, "stored.bin"},
      {"stored size one past the end", storedRecord + 4, end - static_cast<int32_t>(layout.blocks[1]) + 1,
       "stored.bin"},
  };
  for (const Case& c : cases) {
    // Each case starts from the sound bytes again, so one row's damage never carries over into the
    // next.
    Bytes bytes = good;
    PutInt32(bytes, c.at, c.value);
    COQRLoader loader;
    // The index itself is still well formed, so Open succeeds and the entry is listed. The fault
    // comes out when the entry is read, as null instead of partial data.
    ASSERT_TRUE(loader.Open(Put(bytes))) << c.what;
    EXPECT_TRUE(loader.IsExist(c.entry)) << c.what;
    EXPECT_EQ(ReadBytes(loader, c.entry), std::nullopt) << c.what;
    EXPECT_EQ(ReadBytes(loader, "other.bin"), (Bytes{1, 2, 3})) << c.what;
  }
}

TEST_F(OQRLoaderTest, AZlibBlockGivesWhatItsStreamYields)
{
  OQRLayout layout;
  // Contrast with the damaged entries above: an inflated size below what the stream gives makes
  // the read null, while one far above it is accepted and the result keeps its real 3000 bytes.
  Bytes bytes = OQRArchive(0, {{"a.bin", Pattern(3000, 4), 0, ""}, {"b.bin", Pattern(10, 1), 0, ""}}, &layout);
  // A stored inflated size far above what the stream gives asks for no more than the
  // stream can fill, and the result holds only what it gave.
  PutInt32(bytes, layout.blocks[0] + testsupport::writers::kOQRInflatedSize, 0x7FFFFFF0);
  // A stored size of zero or below is an empty entry whatever follows.
  PutInt32(bytes, layout.blocks[1] + testsupport::writers::kOQRStoredSize, -3);
  COQRLoader loader;
  ASSERT_TRUE(loader.Open(Put(bytes)));
  EXPECT_EQ(ReadBytes(loader, "a.bin"), Pattern(3000, 4));
  EXPECT_EQ(ReadBytes(loader, "b.bin"), Bytes{});
}

TEST_F(OQRLoaderTest, TwoThreadsReadAtOnce)
{
  std::vector<OQREntry> entries;
  // Types alternate and each size and pattern is different, so bytes handed to the wrong thread
  // would not compare equal.
  for (int i = 0; i < 8; ++i)
    entries.push_back(
        {"e" + std::to_string(i), Pattern(2000 + static_cast<size_t>(i), static_cast<uint8_t>(i)), i % 2, ""});
  COQRLoader loader;
  ASSERT_TRUE(loader.Open(Put(OQRArchive(2, entries))));
  // Each thread counts into its own variable, so the counters need no lock. The loader is the one
  // object both threads work on, with 20 rounds of 8 entries each.
  auto readAll = [&](int& wrong) {
    for (int round = 0; round < 20; ++round)
      for (const OQREntry& e : entries)
        if (ReadBytes(loader, e.name) != e.bytes) ++wrong;
  };
  int wrongA = 0;
  int wrongB = 0;
  // std::thread copies its arguments, so the counter is passed through std::ref to reach the
  // variable here. The sum is taken after the join, when the worker no longer writes.
  std::thread worker(readAll, std::ref(wrongB));
  readAll(wrongA);
  worker.join();
  EXPECT_EQ(wrongA + wrongB, 0);
}

// The fuzz seeds: each opens or is refused without harm, and the committed corpus is the
// writer's.
TEST_F(OQRLoaderTest, SeedsReadWithoutHarm)
{
  for (const auto& [name, bytes] : testsupport::writers::OQRSeeds()) {
    COQRLoader loader;
    // Some seeds are damaged on purpose, so a refusal is a valid outcome and the loop moves on.
    if (!loader.Open(Put(bytes))) continue;
    for (const char* entry :
         {"model\\chair.pol", "texture\\wood.png", "light\\room.litp", "model\\chair2.pol", "model\\lost.pol"})
      ReadBytes(loader, entry);
  }
  // The check returns a list of strings, and an empty one means the committed files agree with the
  // writer.
  EXPECT_EQ(testsupport::seeds::CheckSeedCorpus("oqr_archive", testsupport::writers::OQRSeeds()),
            std::vector<std::string>{});
}

}  // namespace
