/*
 * Builds variable group files in memory and checks how a table reads them and how a path yields
 * its group. The group is the text between the first two separators of a path, and groups are
 * numbered from 0 with "System" and the root group in front. Several tests call Read repeatedly on
 * one table, so they also pin what a good read replaces and what a failed one leaves alone.
 */
#include <gtest/gtest.h>

#include "devtools/variable_viewer/group_file.h"
#include "foundation/common/sjis.h"
#include "group_file_writer.h"

using namespace variable_viewer;
using viewer_test::GroupFileBytes;

namespace {

std::string Root() { return common::SJIS("ルート"); }

TEST(VariableGroupFile, GroupsInOrderOfFirstAppearanceAfterTheTwoFixedOnes)
{
  CGroupTable table;
  ASSERT_TRUE(table.Read(GroupFileBytes({})));
  EXPECT_EQ(table.Groups(), (std::vector<std::string>{"System", Root()}));
  EXPECT_TRUE(table.Globals().empty());

  ASSERT_TRUE(table.Read(
      GroupFileBytes({{"a", "x\\A\\y"}, {"b", "x\\B"}, {"c", "p\\B\\q\\r"}, {"d", "x\\System\\z"}, {"a", "x\\C\\y"}})));
  // "A" keeps number 2 although the later record moves "a" to "C", and the path through "System"
  // adds no second entry of that name.
  EXPECT_EQ(table.Groups(), (std::vector<std::string>{"System", Root(), "A", "B", "C"}));
  EXPECT_EQ(table.GroupOf("b"), 1);  // fewer than two separators: the root group
  EXPECT_EQ(table.GroupOf("c"), 3);
  EXPECT_EQ(table.GroupOf("d"), 0);
  EXPECT_EQ(table.GroupOf("a"), 4);  // the later record wins
  EXPECT_EQ(table.GroupOf("zz"), -1);
}

TEST(VariableGroupFile, PathsAreScannedByCharacter)
{
  // "表" is 0x95 0x5C in code page 932: its trail byte is no separator.
  const std::string wide = common::SJIS("表示");
  ASSERT_EQ(wide[1], '\\');
  EXPECT_EQ(GroupOfPath("x\\" + wide + "\\y"), wide);
  // This holds one real separator. A byte scan would count two, the first inside "表", and return
  // the second character instead of the root group.
  EXPECT_EQ(GroupOfPath(wide + "\\y"), Root());
  EXPECT_EQ(GroupOfPath("x\\\\y"), "");
  EXPECT_EQ(GroupOfPath(""), Root());
}

TEST(VariableGroupFile, FaultyFilesFailAndKeepTheTable)
{
  CGroupTable table;
  ASSERT_TRUE(table.Read(GroupFileBytes({{"a", "x\\A\\y"}})));
  std::vector<uint8_t> wrongSignature = GroupFileBytes({});
  wrongSignature[3] = '2';
  std::vector<uint8_t> truncatedRecord = GroupFileBytes({{"b", "x\\B\\y"}});
  truncatedRecord.pop_back();
  const std::vector<std::vector<uint8_t>> faulty = {
      {},
      {'W', 'D', 'G', '3', 1, 0, 0, 0},
      wrongSignature,
      GroupFileBytes({}, 2),
      truncatedRecord,
      GroupFileBytes({{"b", "x\\B\\y"}}, 1, 2),           // more records counted than present
      GroupFileBytes({{"b", "x\\B\\y"}}, 1, 0x7FFFFFFF),  // a count no file can hold
  };
  for (size_t i = 0; i < faulty.size(); ++i) {
    EXPECT_FALSE(table.Read(faulty[i])) << i;
    // "System", the root and "A" make three; the same table meets every faulty input in turn.
    EXPECT_EQ(table.GroupCount(), 3) << i;
    EXPECT_EQ(table.GroupOf("a"), 2) << i;
  }
  EXPECT_FALSE(table.ReadFile(::testing::TempDir() + "/no_such.DebugV"));
}

}  // namespace
