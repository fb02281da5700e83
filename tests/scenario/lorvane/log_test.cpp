// The message log's writing rules and queries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenario/lorvane/adv_log.h"

namespace {

using lorvane::CADVLog;
using lorvane::CADVLogList;

// Entry returns null for an index past the newest entry, and this helper dereferences the result
// unchecked, so callers must name an entry that exists.
std::vector<std::string> Lines(const CADVLogList& log, int entry) { return log.Entry(entry)->lines; }

// AddText appends to the last line of the current entry, so "a" and "b" join into "ab"; NewLine
// opens an empty line that "c" then fills. The change of name to "Rin" commits those two lines and
// puts "d" in a second entry.
TEST(MessageLog, SameNameGrowsOneLineAndANewNameStartsAnEntry)
{
  CADVLogList log;
  log.AddText("a", "");  // the first name is the initial empty one: nothing committed
  log.AddText("b", "");
  EXPECT_EQ(log.EntryCount(), 1u);
  EXPECT_EQ(Lines(log, 0), std::vector<std::string>{"ab"});
  log.NewLine();
  log.AddText("c", "");
  log.AddText("d", "Rin");
  EXPECT_EQ(log.EntryCount(), 2u);
  EXPECT_EQ(Lines(log, 0), (std::vector<std::string>{"ab", "c"}));
  EXPECT_EQ(Lines(log, 1), std::vector<std::string>{"d"});
  EXPECT_EQ(log.LastName(), "Rin");
  EXPECT_EQ(log.GetCount(), 2);
}

TEST(MessageLog, ANewNameAfterOnlyEmptyLinesReusesTheEntry)
{
  CADVLogList log;
  log.AddText("", "A");
  log.NewLine();
  log.NewLine();
  // The name changes, but three empty lines hold no text to commit, so the entry stays current and
  // "x" lands on its last line.
  log.AddText("x", "B");
  EXPECT_EQ(log.EntryCount(), 1u);
  EXPECT_EQ(Lines(log, 0), (std::vector<std::string>{"", "", "x"}));
}

TEST(MessageLog, CountsLeaveOutATrailingEmptyLineAndAnEmptyCurrentEntry)
{
  CADVLog entry;
  EXPECT_EQ(entry.EffectiveLineCount(), 0);
  entry.lines = {"Hello", ""};
  EXPECT_EQ(entry.EffectiveLineCount(), 1);
  // Only a trailing empty line is left out. A leading one counts, which gives 2.
  entry.lines = {"", "Hello"};
  EXPECT_EQ(entry.EffectiveLineCount(), 2);
  entry.lines.clear();
  EXPECT_EQ(entry.EffectiveLineCount(), 0);

  CADVLogList log;
  log.AddText("Hello", "A");
  log.NewLine();
  EXPECT_EQ(log.GetCount(), 1);
  log.Commit();
  EXPECT_EQ(log.EntryCount(), 2u);
  EXPECT_EQ(log.GetCount(), 1);  // the new current entry is still empty
  EXPECT_EQ(log.Entry(0)->EffectiveLineCount(), 1);
}

TEST(MessageLog, DisabledLogIgnoresEveryWriteButNotClear)
{
  CADVLogList log;
  log.AddText("kept", "A");
  log.SetEnabled(false);
  // Copied after disabling, so the comparison below sees only what the ignored writes could have
  // changed.
  const CADVLogList before = log;
  log.AddText("x", "B");
  log.NewLine();
  log.AddSecondText("voice");
  log.Commit();
  EXPECT_EQ(log, before);
  EXPECT_EQ(log.LastName(), "A");

  log.Clear();
  EXPECT_TRUE(log.IsEnabled());
  EXPECT_EQ(log.GetCount(), 0);
  EXPECT_EQ(log.EntryCount(), 1u);
  EXPECT_EQ(log.LastName(), "A");  // clear keeps the last name
}

TEST(MessageLog, CommitOfNothingMakesNoEntry)
{
  CADVLogList log;
  log.Commit();
  log.NewLine();  // lines "" and "": one counted line without a byte
  log.Commit();
  EXPECT_EQ(log.EntryCount(), 1u);
  // Second text alone does not make an entry worth committing; it stays with the current one.
  log.AddSecondText("voice only");
  log.Commit();
  EXPECT_EQ(log.EntryCount(), 1u);
  EXPECT_EQ(log.Current().seconds, std::vector<std::string>{"voice only"});
}

TEST(MessageLog, AThousandEntriesAtMostTheCurrentOneIncluded)
{
  CADVLogList log;
  // Each round commits one entry and leaves an empty current one, so 999 rounds give 999 + 1 =
  // 1000 entries.
  for (int i = 0; i < 999; ++i) {
    log.AddText(std::to_string(i), "");
    log.Commit();
  }
  EXPECT_EQ(log.EntryCount(), 1000u);
  EXPECT_EQ(Lines(log, 0), std::vector<std::string>{"0"});
  // Another commit would make 1001 entries, so the oldest, "0", is dropped and the indexes move
  // down by one: "1" is at 0, "999" at 998 and the empty current entry at 999.
  log.AddText("999", "");
  log.Commit();
  EXPECT_EQ(log.EntryCount(), 1000u);
  EXPECT_EQ(Lines(log, 0), std::vector<std::string>{"1"});
  EXPECT_EQ(Lines(log, 998), std::vector<std::string>{"999"});
  EXPECT_EQ(log.GetCount(), 999);
}

TEST(MessageLog, EntryIndexesFromTheOldest)
{
  CADVLogList log;
  log.AddText("first", "A");
  log.AddText("second", "B");
  // A negative index is clamped to the oldest entry, while one past the end gives null.
  EXPECT_EQ(log.Entry(-5), log.Entry(0));
  EXPECT_EQ(Lines(log, 1), std::vector<std::string>{"second"});
  EXPECT_EQ(log.Entry(2), nullptr);
}

TEST(MessageLog, TextGoesToANewLineOfAnEntryWithoutLines)
{
  // A loaded image can hold an entry without lines.
  CADVLogList log;
  ASSERT_TRUE(log.LoadImage(std::vector<uint8_t>{'A', 'D', 'L', 0, 1, 0, 0, 0, 1, 0, 0, 0,  //
                                                 0,   0,   0,   0, 0, 0, 0, 0, 1, 0, 0, 0}));
  EXPECT_TRUE(log.Current().lines.empty());
  log.AddText("text", "");
  EXPECT_EQ(log.Current().lines, std::vector<std::string>{"text"});
}

}  // namespace
