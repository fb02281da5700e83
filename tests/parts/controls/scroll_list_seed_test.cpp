// The scroll bar's and list box's records as the test-side writer lays them out: they load
// into the models with the values the writer put in (a row height of 0 as 1, a count the
// record cannot hold refused), and the committed fuzz seeds are the writer's files.
#include <gtest/gtest.h>

#include "foundation/common/sjis.h"
#include "parts/controls/list_box_model.h"
#include "parts/controls/scrollbar_model.h"
#include "testsupport/parts/scroll_list_records.h"
#include "testsupport/seeds/seed_corpus.h"

namespace {

using namespace parts::controls;
namespace tp = testsupport::parts;

bool LoadBar(CGUIScrollbarModel& m, const std::vector<uint8_t>& bytes, int32_t version)
{
  fileimage::CFileImageAnalyser in(bytes.data(), static_cast<int>(bytes.size()));
  return m.Load(in, version) && in.IsEnd();
}

bool LoadList(CGUIListBoxModel& m, const std::vector<uint8_t>& bytes)
{
  fileimage::CFileImageAnalyser in(bytes.data(), static_cast<int>(bytes.size()));
  return m.Load(in) && in.IsEnd();
}

TEST(ScrollListRecords, TheWritersLayoutsLoad)
{
  for (int32_t version : {1, 2, 13}) {
    CGUIScrollbarModel bar;
    ASSERT_TRUE(LoadBar(bar, tp::ScrollbarRecord(version), version)) << version;
    EXPECT_EQ(bar.GetLength(), 300);
    EXPECT_EQ(bar.GetNextSize(), 12);
    EXPECT_EQ(bar.GetScrollPosition(), 7);
    EXPECT_EQ(bar.GetScrollRate(), 0.25f);
    EXPECT_EQ(bar.GetClickStep(), 3);
    EXPECT_EQ(bar.GetCGName(), "sb");
    EXPECT_EQ(bar.GetFlatName(), version >= 2 ? "fl" : "");
    EXPECT_EQ(bar.GetVisibleLink(), version >= 13 ? 41 : 0);
  }
  CGUIListBoxModel list;
  ASSERT_TRUE(LoadList(list, tp::ListBoxRecord(16, 3, {"a", "b", "c"})));
  EXPECT_EQ(list.GetRowHeight(), 16);
  EXPECT_EQ(list.GetHeight(), 90);
  EXPECT_EQ(list.GetMargin2(), 3);
  EXPECT_EQ(list.GetCharProperty().fontSize, 14);
  EXPECT_EQ(list.GetCharProperty().color[0], 1);  // stored blue, green, red
  EXPECT_EQ(list.GetItem(2), "c");
  EXPECT_EQ(list.GetSelectedIndex(), 2);
  EXPECT_EQ(list.GetCharSpacing(), 5);
  ASSERT_TRUE(LoadList(list, tp::ListBoxRecord(0, 1, {"a"})));
  EXPECT_EQ(list.GetRowHeight(), 1);
  EXPECT_FALSE(LoadList(list, tp::ListBoxRecord(16, 0x7FFFFFFF, {"a"})));
}

TEST(ScrollListRecords, TheCommittedSeedsAreTheWritersFiles)
{
  EXPECT_EQ(testsupport::seeds::CheckSeedCorpus("scroll_list_records", tp::ScrollListSeeds()),
            std::vector<std::string>{});
}

}  // namespace
