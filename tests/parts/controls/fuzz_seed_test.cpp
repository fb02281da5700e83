// The controls' records (buttons and boxes; layout box, panel and form) as the test-side
// writers lay them out: they load into the models with the values the writers put in, and
// the committed fuzz seeds are the writers' files.
#include <gtest/gtest.h>

#include "foundation/common/sjis.h"
#include "parts/controls/button_model.h"
#include "parts/controls/check_box_model.h"
#include "parts/controls/combo_box_model.h"
#include "parts/controls/form_model.h"
#include "parts/controls/layout_box_model.h"
#include "parts/controls/panel_model.h"
#include "parts/controls/radio_box_model.h"
#include "testsupport/parts/control_records.h"
#include "testsupport/parts/frame_control_records.h"
#include "testsupport/seeds/seed_corpus.h"

namespace {

using namespace parts::controls;
namespace tp = testsupport::parts;

// Loads records built by the test-side writers into the control models and compares the fields,
// then checks the committed seed files against the same writers. LoadInto is the shared path: it
// passes a version on only for models whose Load takes one, and succeeds only if the load ends
// exactly at the last byte. A writer and a model that disagree on a record's length therefore fail
// even when the fields read so far look right. The version lists include values on both sides of a
// layout change.
template <class Model, class... Version>
bool LoadInto(Model& m, const std::vector<uint8_t>& bytes, Version... version)
{
  fileimage::CFileImageAnalyser in(bytes.data(), static_cast<int>(bytes.size()));
  return m.Load(in, version...) && in.IsEnd();
}

TEST(ControlRecords, TheWritersLayoutsLoad)
{
  for (int32_t version : {1, 2, 18}) {
    CGUIButtonModel b;
    ASSERT_TRUE(LoadInto(b, tp::ButtonRecord(version), version)) << version;
    EXPECT_EQ(b.GetHeight(), 40);
    EXPECT_FALSE(b.IsEnabled());
    // 300 is above the usual 255 of a colour channel and comes back as stored; loading does not
    // clamp it.
    EXPECT_EQ(b.GetColorR(), 300);
    EXPECT_EQ(b.GetCharProperty().fontSize, 20);
    EXPECT_EQ(b.GetCharProperty().color[0], 1);  // stored blue, green, red
    EXPECT_EQ(b.GetCharProperty().edgeColor[2], 6);
    EXPECT_EQ(b.GetStateCGName(0), common::ToSjis("cg／通常"));
    // The flat name appears from version 2 on; a version 1 record leaves it empty.
    EXPECT_EQ(b.GetFlatName(), version > 1 ? "fl" : "");
    EXPECT_EQ(b.GetText(), "OK");
    EXPECT_EQ(b.GetLineSpacing(), 3);
  }
  for (int32_t version : {1, 15, 16}) {
    CGUICheckBoxModel c;
    ASSERT_TRUE(LoadInto(c, tp::CheckBoxRecord(version), version)) << version;
    // Version 15 is the last to load as enabled; the version 16 record gives a disabled box.
    EXPECT_EQ(c.IsEnabled(), version <= 15);
    EXPECT_TRUE(c.IsChecked());
    EXPECT_EQ(c.GetColorB(), 300);
    EXPECT_EQ(c.GetTextPosition(), 6);
    EXPECT_TRUE(c.IsButtonMode());
  }
  CGUIComboBoxModel combo;
  ASSERT_TRUE(LoadInto(combo, tp::ComboBoxRecord()));
  EXPECT_EQ(combo.GetMarginY(), 3);
  EXPECT_EQ(combo.GetText(), "item");
  EXPECT_EQ(combo.GetCharSpacing(), 2);
  CGUIRadioButtonBoxModel radio;
  ASSERT_TRUE(LoadInto(radio, tp::RadioBoxRecord(3, {40, 41, 40})));
  // A repeated number keeps its last place: 40, 41, 40 loads as 41, 40.
  EXPECT_EQ(radio.GetNumbers(), (std::vector<int32_t>{41, 40}));
  // The count claims far more numbers than the single one that follows, so the load must fail.
  EXPECT_FALSE(LoadInto(radio, tp::RadioBoxRecord(0x7FFFFFFF, {40})));
}

TEST(ControlRecords, TheCommittedSeedsAreTheWritersFiles)
{
  // The check returns a list of strings and passes when it is empty. A change to a writer's output
  // needs the committed files updated with it.
  EXPECT_EQ(testsupport::seeds::CheckSeedCorpus("control_records", tp::ControlRecordSeeds()),
            std::vector<std::string>{});
}

TEST(FrameControlRecords, TheWritersLayoutsLoad)
{
  for (int32_t version : {3, 4, 18}) {
    CGUILayoutBoxModel box;
    ASSERT_TRUE(LoadInto(box, tp::LayoutBoxRecord(version), version)) << version;
    // Version 3 gives a whole wrap size that is not a rate; from version 4 on the fraction and the
    // rate flag are kept.
    EXPECT_EQ(box.GetWrapSize(), version >= 4 ? 150.5f : 150.0f);
    EXPECT_EQ(box.IsWrapSizeAsRate(), version >= 4);
    EXPECT_EQ(box.GetAlignment(), 9);
    EXPECT_EQ(box.GetPadding(CGUILayoutBoxModel::kRight), 4);
  }
  CGUIPanelModel panel;
  ASSERT_TRUE(LoadInto(panel, tp::PanelRecord()));
  EXPECT_EQ(panel.GetColor(3), 200);
  EXPECT_EQ(panel.GetAlphaGradient(CGUIPanelModel::kLeft), -2);  // records are not clamped
  CGUIFormModel form;
  ASSERT_TRUE(LoadInto(form, tp::FormRecord("t")));
  EXPECT_EQ(form.GetCloseStep(), 1);
  EXPECT_EQ(form.GetIcon(), "ic");
  EXPECT_EQ(form.GetCaptionColor(2), 300);
}

TEST(FrameControlRecords, TheCommittedSeedsAreTheWritersFiles)
{
  EXPECT_EQ(testsupport::seeds::CheckSeedCorpus("frame_control_records", tp::FrameControlRecordSeeds()),
            std::vector<std::string>{});
}

}  // namespace
