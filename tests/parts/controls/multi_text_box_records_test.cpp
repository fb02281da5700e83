// The multi-line text box's record as the test-side writer lays it out: every version
// loads into the model with the values the writer put in (the bars' flags from 13, the
// padding from 9), and the committed fuzz seeds are the writer's files.
#include <gtest/gtest.h>

#include "parts/controls/multi_text_box_model.h"
#include "testsupport/parts/multi_text_box_records.h"
#include "testsupport/seeds/seed_corpus.h"

namespace {

using parts::controls::CGUIMultiTextBoxModel;
namespace tp = testsupport::parts;

TEST(MultiTextBoxRecords, EveryVersionOfTheWritersLayoutLoads)
{
  for (int32_t version = 1; version <= 18; ++version) {
    const std::vector<uint8_t> bytes = tp::MultiTextBoxRecord(version);
    fileimage::CFileImageAnalyser in(bytes.data(), static_cast<int>(bytes.size()));
    CGUIMultiTextBoxModel m;
    ASSERT_TRUE(m.Load(in, version) && in.IsEnd()) << version;
    EXPECT_EQ(m.GetWidth(), 300);
    EXPECT_EQ(m.GetCharProperty().color[0], 1);  // stored blue, green, red
    EXPECT_EQ(m.GetText(), "one\ntwo");
    EXPECT_EQ(m.GetVScrollPosition(), 12);
    EXPECT_EQ(m.GetHScrollPosition(), 5);
    EXPECT_EQ(m.IsVScrollShown(), version < 13) << version;
    EXPECT_TRUE(m.IsHScrollShown());
    EXPECT_EQ(m.GetLineSpacing(), 4);
    EXPECT_EQ(m.GetPadding()[3], version < 9 ? 3 : 4) << version;
  }
  const std::vector<uint8_t> longer = tp::MultiTextBoxRecord(18, "0123456789");
  fileimage::CFileImageAnalyser in(longer.data(), static_cast<int>(longer.size()));
  CGUIMultiTextBoxModel m;
  ASSERT_TRUE(m.Load(in, 18));
  EXPECT_EQ(m.GetText(), "0123456789");  // whole until the next edit
}

TEST(MultiTextBoxRecords, TheCommittedSeedsAreTheWritersFiles)
{
  EXPECT_EQ(testsupport::seeds::CheckSeedCorpus("multi_text_box_records", tp::MultiTextBoxRecordSeeds()),
            std::vector<std::string>{});
}

}  // namespace
