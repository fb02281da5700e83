// The text box's and spin box's records as the test-side writer lays them out: every
// version loads into the models with the values the writer put in, and the committed fuzz
// seeds are the writer's files.
#include <gtest/gtest.h>

#include "parts/controls/spin_box_model.h"
#include "parts/controls/text_box_model.h"
#include "testsupport/parts/text_entry_records.h"
#include "testsupport/seeds/seed_corpus.h"

namespace {

using namespace parts::controls;
namespace tp = testsupport::parts;

bool LoadTextBox(CGUITextBoxModel& m, const std::vector<uint8_t>& bytes, int32_t version)
{
  fileimage::CFileImageAnalyser in(bytes.data(), static_cast<int>(bytes.size()));
  return m.Load(in, version) && in.IsEnd();
}

TEST(TextEntryRecords, EveryVersionOfTheWritersLayoutsLoads)
{
  for (int32_t version = 1; version <= 18; ++version) {
    CGUITextBoxModel m;
    ASSERT_TRUE(LoadTextBox(m, tp::TextBoxRecord(version), version)) << version;
    EXPECT_EQ(m.GetWidth(), 160);
    EXPECT_EQ(m.GetCharProperty().color[0], 1);  // stored blue, green, red
    EXPECT_TRUE(m.IsReadOnly());
    EXPECT_EQ(m.GetText(), "typed");
    EXPECT_EQ(m.GetMaxChars(), 8);
    EXPECT_EQ(m.GetSelectColor(), (SColor3{10, 11, 300}));
    EXPECT_EQ(m.GetCGName(), "tb");
    EXPECT_EQ(m.GetInputState(), version < 5) << version;
  }
  CGUITextBoxModel cut;
  ASSERT_TRUE(LoadTextBox(cut, tp::TextBoxRecord(18, "ab\x82\xA0\x82\xA2xyzuvw\x82"), 18));
  EXPECT_EQ(cut.GetText(), "ab\x82\xA0\x82\xA2xyzu");

  const std::vector<uint8_t> bytes = tp::SpinBoxRecord();
  fileimage::CFileImageAnalyser in(bytes.data(), static_cast<int>(bytes.size()));
  CGUISpinBoxModel spin;
  ASSERT_TRUE(spin.Load(in));
  EXPECT_TRUE(in.IsEnd());
  EXPECT_EQ(spin.GetValue(), 2.5f);
  EXPECT_EQ(spin.GetMinValue(), -10.0f);
  EXPECT_EQ(spin.GetStep(), 0.5f);
  EXPECT_EQ(spin.GetDecimals(), 1);
  EXPECT_EQ(spin.GetCGName(), "sp");
}

TEST(TextEntryRecords, TheCommittedSeedsAreTheWritersFiles)
{
  EXPECT_EQ(testsupport::seeds::CheckSeedCorpus("text_entry_records", tp::TextEntryRecordSeeds()),
            std::vector<std::string>{});
}

}  // namespace
