/*
 * Exercises one archive set with the same layouts in both archive versions: lookup by normalised
 * name, the three collecting searches, duplicates, and damaged or replaced files. AddArchive reads
 * only the entry table and remembers it, while Load goes back to the file for the data, and
 * several tests depend on that split. The helpers turn results into plain strings so that one
 * comparison serves both versions. Two tests at the end look at a single version: where reading a
 * broken version 2 table stops, and how version 3 builds names from a character map.
 */
#include "archive_fixture.h"

#include "datafiles/opkfactory/archive_source.h"
#include "datafiles/opkfactory/archive_table.h"
#include "datafiles/opkfactory/opkfile.h"
#include "foundation/common/sjis.h"

#include <cstring>

namespace opkfactory_test {
namespace {

class OPKFileTest : public ArchiveFolder, public ::testing::WithParamInterface<EVersion> {
protected:
  // The member reference owns the set; the pointer is for convenience and ends with the next
  // NewSet or the fixture.
  opkfactory::COPKFile* NewSet()
  {
    m_set = common::CRef<opkfactory::COPKFile>::Adopt(new opkfactory::COPKFile());
    return m_set.Get();
  }
  // Adopt takes over the reference that Load returns, so the memory is released on return.
  // "<null>" keeps a failed load apart from an entry with no data, which gives an empty string.
  std::string Loaded(const char* name)
  {
    auto memory = common::CRef<IMemory>::Adopt(m_set->Load(name));
    if (!memory) return "<null>";
    return std::string(static_cast<const char*>(memory->GetData()), static_cast<size_t>(memory->GetSize()));
  }
  std::string NameOf(int index)
  {
    CStringOut out;
    m_set->GetName(&out, index);
    return out.m_text;
  }
  std::vector<std::string> Collected()
  {
    std::vector<std::string> names;
    for (int i = 0; i < m_set->GetCollectedCount(); ++i) {
      CStringOut out;
      m_set->GetCollectedName(&out, i);
      names.push_back(out.m_text);
    }
    return names;
  }

  common::CRef<opkfactory::COPKFile> m_set;
};

// Mixes what normalisation has to cope with: both separators, upper case, a dot inside a name, an
// empty entry, and a Shift-JIS character whose second byte is 0x5C, the same as a backslash.
const SArchiveLayout& RoomArchive()
{
  static const SArchiveLayout layout{{
      {"bg\\room01.png", Bytes("room one"), 7, 9},
      {"BG/Room010.qnt", Bytes("room ten")},
      {"voice.v1.ogg", Bytes("")},
      {"\x95\x5C\\Sys.bmp", Bytes("table")},
  }};
  return layout;
}

TEST_P(OPKFileTest, EntriesAreFoundByNormalisedName)
{
  Put("rooms.opk", Write(GetParam(), RoomArchive()));
  auto* set = NewSet();
  ASSERT_TRUE(set->AddArchive("rooms.dat"));  // the given extension is replaced
  EXPECT_EQ(set->GetCount(), 4);
  // Case, separator and extension all differ from the stored "bg\room01.png", yet both names
  // reduce to the key "bg\room01".
  EXPECT_EQ(Loaded("BG/Room01.qnt"), "room one");
  EXPECT_EQ(Loaded("bg\\room010"), "room ten");
  EXPECT_EQ(Loaded("\x95\x5C\\SYS.png"), "table");
  EXPECT_EQ(Loaded("voice.v1.wav"), "");  // an empty entry still loads
  // The whole key has to match; a common beginning is not enough.
  EXPECT_EQ(Loaded("bg\\room0"), "<null>");
  EXPECT_TRUE(set->Exists("BG\\ROOM01"));
  // The folder is part of the key, so the bare file name finds nothing.
  EXPECT_FALSE(set->Exists("room01"));
  EXPECT_EQ(NameOf(0), "bg\\room01");
  EXPECT_EQ(NameOf(1), "bg\\room010");
  EXPECT_EQ(NameOf(3), "\x95\x5C\\sys");
  // Four entries have the indexes 0 to 3. Both 4 and -1 give an empty name, and since the output
  // starts as "untouched", the empty text must have been set.
  EXPECT_EQ(NameOf(4), "");
  EXPECT_EQ(NameOf(-1), "");
  set->GetName(nullptr, 0);  // a null out does nothing
  EXPECT_TRUE(set->IsRebuilt());
  EXPECT_TRUE(Reports().empty());
}

TEST_P(OPKFileTest, CollectOperations)
{
  Put("rooms.opk", Write(GetParam(), RoomArchive()));
  auto* set = NewSet();
  ASSERT_TRUE(set->AddArchive("rooms"));
  using Names = std::vector<std::string>;
  struct {
    // A member pointer lets one loop run the suffix, prefix and containing searches over the same
    // set.
    int (opkfactory::COPKFile::*op)(const char*);
    const char* text;
    Names expected;
  } const cases[] = {
      {&opkfactory::COPKFile::CollectSuffix, "01", {"bg\\room01"}},
      {&opkfactory::COPKFile::CollectSuffix, "", {"bg\\room01", "bg\\room010", "voice.v1", "\x95\x5C\\sys"}},
      {&opkfactory::COPKFile::CollectPrefix, "BG/ROOM", {"bg\\room01", "bg\\room010"}},
      {&opkfactory::COPKFile::CollectContaining, "oom01", {"bg\\room01", "bg\\room010"}},
      {&opkfactory::COPKFile::CollectContaining, "\\", {"bg\\room01", "bg\\room010", "\x95\x5C\\sys"}},
      // Keys are normalised once more, so "voice.v1" is compared as "voice".
      {&opkfactory::COPKFile::CollectSuffix, "v1", {}},
      {&opkfactory::COPKFile::CollectPrefix, "voice", {"voice.v1"}},
      {&opkfactory::COPKFile::CollectPrefix, "bg\\room01\\longer", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ((set->*c.op)(c.text), static_cast<int>(c.expected.size())) << c.text;
    // Checked after each search on one shared set, so names left over from the search before would
    // show up here.
    EXPECT_EQ(Collected(), c.expected) << c.text;
  }
  CStringOut out;
  // The last search matched nothing, so index 5 is out of range and the text is emptied.
  set->GetCollectedName(&out, 5);
  EXPECT_EQ(out.m_text, "");
}

TEST_P(OPKFileTest, DuplicateKeysKeepTheFirst)
{
  Put("dup.opk", Write(GetParam(), {{{"a.qnt", Bytes("first")}, {"A.png", Bytes("second")}}}));
  auto* set = NewSet();
  ASSERT_TRUE(set->AddArchive("dup"));
  // Both entries count, although their names reduce to the same key "a". Lookup by name reaches
  // only the first.
  EXPECT_EQ(set->GetCount(), 2);
  EXPECT_TRUE(set->Exists("a.bmp"));
  EXPECT_EQ(Loaded("A"), "first");
}

TEST_P(OPKFileTest, EntriesPastTheEndOfTheFileGiveNull)
{
  // The one real entry makes the data area 120 bytes long. The entries added below carry an
  // explicit offset and size into it instead of data of their own.
  SArchiveLayout layout{{{"pad", std::vector<uint8_t>(120, 'x')}}};
  layout.entries.push_back({"late", {}, 0, 0, 100, 50});   // 100 + 50 > 120
  layout.entries.push_back({"exact", {}, 0, 0, 100, 20});  // ends at the end
  // In 32 bits this offset plus this size wraps round to 0x10, which would look like a place
  // inside the file.
  layout.entries.push_back({"wrap", {}, 0, 0, 0xFFFFFFF0u, 0x20});
  Put("short.opk", Write(GetParam(), layout));
  auto* set = NewSet();
  // Entry ranges are not checked when the table is read; a bad one shows only when that entry is
  // loaded.
  ASSERT_TRUE(set->AddArchive("short"));
  EXPECT_TRUE(set->Exists("late"));
  EXPECT_EQ(Loaded("late"), "<null>");
  EXPECT_EQ(Loaded("wrap"), "<null>");
  EXPECT_EQ(Loaded("exact"), std::string(20, 'x'));
}

TEST_P(OPKFileTest, ArchivesAreAddedOnceAndReadAgainOnEveryLoad)
{
  Put("one.opk", Write(GetParam(), {{{"a", Bytes("1")}}}));
  Put("two.opk", Write(GetParam(), {{{"b", Bytes("2")}, {"a", Bytes("shadowed")}}}));
  auto* set = NewSet();
  ASSERT_TRUE(set->AddArchive("one"));
  ASSERT_TRUE(set->AddArchive("one"));
  ASSERT_TRUE(set->AddArchive("two"));
  // One entry from "one" and two from "two". The repeated add of "one" contributes nothing, and
  // archives keep the order in which they were added.
  EXPECT_EQ(set->GetCount(), 3);
  EXPECT_EQ(NameOf(1), "b");
  // Both archives have an "a"; the one added first wins.
  EXPECT_EQ(Loaded("a"), "1");
  EXPECT_EQ(Loaded("b"), "2");

  // The data is read from disk on every load: an archive replaced by one of the same
  // layout gives its new bytes.
  Put("two.opk", Write(GetParam(), {{{"b", Bytes("3")}, {"a", Bytes("SHADOWED")}}}));
  // The offsets come from the table read earlier, so this works only because the new entries have
  // the same lengths as the old.
  EXPECT_EQ(Loaded("b"), "3");
  std::filesystem::remove(m_folder / "two.opk");
  // With the file gone the load gives null, and the check for empty reports at the end shows that
  // this is not reported.
  EXPECT_EQ(Loaded("b"), "<null>");
  EXPECT_TRUE(set->AddArchive("two"));  // remembered: not read again
  EXPECT_TRUE(Reports().empty());
}

TEST_P(OPKFileTest, RebuiltFlagFollowsTheLastHeader)
{
  // The value after the entries is the rebuilt mark in the header: 0 here and 1 in the next
  // archive. The set follows the archive added last, not a combination of both.
  Put("old.opk", Write(GetParam(), {{{"a", Bytes("1")}}, 0}));
  Put("new.opk", Write(GetParam(), {{{"b", Bytes("1")}}, 1}));
  auto* set = NewSet();
  ASSERT_TRUE(set->AddArchive("old"));
  EXPECT_FALSE(set->IsRebuilt());
  ASSERT_TRUE(set->AddArchive("new"));
  EXPECT_TRUE(set->IsRebuilt());
}

TEST_P(OPKFileTest, TruncatedTableKeepsTheEntriesBeforeTheFault)
{
  SArchiveLayout layout{{{"a", Bytes("1")}, {"b", Bytes("2")}}};
  // Overrides the stored count while the table still holds two entries, so reading runs off its
  // end.
  layout.entryCount = 0xFFFFFFFFu;
  Put("many.opk", Write(GetParam(), layout));
  auto* set = NewSet();
  // AddArchive answers false here, but the two entries read before the fault stay in the set and
  // can be loaded.
  EXPECT_FALSE(set->AddArchive("many"));
  EXPECT_EQ(set->GetCount(), 2);
  EXPECT_EQ(Loaded("b"), "2");
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports()[0], std::string(common::SJIS("OPKファイルのファイルインフォ解析に失敗しました。【")) +
                              (m_folder / "many.opk").string() + common::SJIS("】") + "\n");
}

// The version-2 table says where it broke: after the two whole entries, at the third
// entry's name length (each entry: two length words, the name padded to 4, four words).
TEST(ArchiveTable, BrokenV2EntryTableNamesTheFieldAndOffset)
{
  SArchiveLayout layout{{{"a", Bytes("1")}, {"b", Bytes("2")}}};
  // The count promises one entry more than the table holds, so reading stops at the first field of
  // the third.
  layout.entryCount = 3;
  const std::vector<uint8_t> bytes = Write(EVersion::V2, layout);
  opkfactory::CMemorySource source(bytes);
  opkfactory::SArchiveTable table;
  EXPECT_EQ(opkfactory::ReadArchiveTable(source, table), opkfactory::EArchiveError::Info);
  EXPECT_EQ(table.entries.size(), 2u);
  EXPECT_EQ(table.readError.source, "entry table");
  EXPECT_EQ(table.readError.field, "name length");
  // Each entry takes 28 bytes, so the third one begins at offset 56.
  EXPECT_EQ(table.readError.offset, 2u * (4 + 4 + 4 + 16));
}

// The lambda makes the test names end in V2 or V3 instead of a plain index.
INSTANTIATE_TEST_SUITE_P(Versions, OPKFileTest, ::testing::Values(EVersion::V2, EVersion::V3),
                         [](const auto& info) { return info.param == EVersion::V2 ? "V2" : "V3"; });

// Version 3 specifics: char-map indexes outside the map add nothing.
TEST_F(ArchiveFolder, V3IndexesOutsideTheCharMapAreSkipped)
{
  SArchiveLayout layout{{{"ab", Bytes("x")}}};
  layout.entries.push_back({"", Bytes("y")});
  // Index 0 is "a" and 1 is "b". The list therefore gives b, nothing, nothing, a, nothing, b,
  // which is "bab". If 0x0100 were cut to its low byte it would read as 0 and add another "a".
  layout.entries.back().rawIndexes = std::vector<uint16_t>{1, 2, 0x0100, 0, 0xFFFF, 1};  // map is "ab"
  Put("map.opk", testsupport::archive::WriteArchiveV3(layout));
  auto set = common::CRef<opkfactory::COPKFile>::Adopt(new opkfactory::COPKFile());
  ASSERT_TRUE(set->AddArchive("map"));
  CStringOut out;
  set->GetName(&out, 1);
  EXPECT_EQ(out.m_text, "bab");
}

}  // namespace
}  // namespace opkfactory_test
