// The combo box: its three children as a fresh one builds and places them, the focus tint,
// the drop button's arrow faces and events, and its stored forms.
#include "controls_fixture.h"
#include "datafiles/definitions/reader.h"
#include "parts/controls/button_view.h"
#include "parts/controls/combo_box_view.h"

namespace controls_test {
namespace {

using namespace parts::core;
using parts::construction::CConstructionSprite;
using parts::controls::CGUIButtonView;
using parts::controls::CGUIComboBoxModel;
using parts::controls::CGUIComboBoxView;
namespace pc = parts::construction;

// A combo box is built from three child parts: a background, a text and a drop button, which is a
// full button with a face part of its own. Tests set the combo's model, run Frame, and look at
// what reached the children, or send an event to the innermost face and see it arrive at the
// combo's part.
class ComboBox : public ControlsTest {
protected:
  void SetUp() override
  {
    ControlsTest::SetUp();
    part = MakePart(6);
    view = dynamic_cast<CGUIComboBoxView*>(part->GetView());
    ASSERT_NE(view, nullptr);
  }
  // The children are reached through view, so neither it nor they may be used once the part is
  // released.
  void TearDown() override
  {
    part.Reset();
    ControlsTest::TearDown();
  }
  // For children that show a plain picture or text, including the face inside the drop button. The
  // drop button itself needs a cast to its own view.
  static parts::sprites::CGUIPartsView* Plain(CGUIComponent& child)
  {
    return dynamic_cast<parts::sprites::CGUIPartsView*>(child.GetView());
  }

  common::CRef<CGUIComponent> part;
  CGUIComboBoxView* view = nullptr;
};

TEST_F(ComboBox, AFreshComboBoxBuildsAndPlacesItsChildren)
{
  view->GetModel().SetText("abc");
  Frame(*part.Get());
  auto* background = dynamic_cast<CConstructionSprite*>(Plain(view->GetBackgroundPart())->GetHolder().GetSprite(1));
  ASSERT_NE(background, nullptr);
  const auto& steps = background->GetProcessList().steps;
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].command, pc::kCreatePixelSurface);
  // The background leaves room for the 16-pixel button at the right: 200 - 16 = 184. The button
  // then starts at x 184, and together they fill the 200.
  EXPECT_EQ(std::vector<int>({steps[0].dest.width, steps[0].dest.height}), (std::vector<int>{184, 16}));
  EXPECT_EQ(steps[1].command, pc::kFillBlend);
  EXPECT_EQ(background->GetWidth(), 184);

  parts::sprites::CTextSprite* text = Plain(view->GetTextPart())->GetTextSprite(1);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetText(), "abc");
  // The drawn size comes from the height less both margins, 16 - 2 * 2 = 12. The text is placed at
  // the margins, 8 and 2.
  EXPECT_EQ(text->GetCharProperty().fontSize, 12);
  EXPECT_EQ(text->GetCharProperty().color[0], 0);
  EXPECT_EQ(view->GetTextPart().GetModel().Data().x, 8.0f);
  EXPECT_EQ(view->GetTextPart().GetModel().Data().y, 2.0f);
  EXPECT_TRUE(view->GetTextPart().GetModel().Data().passCursor);

  auto* button = dynamic_cast<CGUIButtonView*>(view->GetButtonPart().GetView());
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(view->GetButtonPart().GetModel().Data().x, 184.0f);
  EXPECT_EQ(button->GetWidth(1), 16);
  EXPECT_EQ(button->GetHeight(1), 16);
  // Its faces carry the down arrow; the disabled face is the button's own.
  EXPECT_NE(button->GetModel().GetFaceOverride(2), nullptr);
  // Overrides are indexed from 0, so 3 is the disabled face, while the slots read below count from
  // 1.
  EXPECT_EQ(button->GetModel().GetFaceOverride(3), nullptr);
  auto* face = dynamic_cast<CConstructionSprite*>(Plain(button->GetFacePart())->GetHolder().GetSprite(1));
  ASSERT_NE(face, nullptr);
  const auto& faceSteps = face->GetProcessList().steps;
  EXPECT_TRUE(std::any_of(faceSteps.begin(), faceSteps.end(),
                          [](const pc::CConstructionProcess& s) { return s.command == pc::kLine && s.color1.r == 0; }));
  // The combo reports its model's whole size, here asked for another state than the height.
  EXPECT_EQ(view->GetWidth(3), 200);
  EXPECT_EQ(view->GetHeight(1), 16);
}

TEST_F(ComboBox, TheFontFollowsTheHeightAndMargins)
{
  struct Case {
    int32_t height, marginY, size;
    float weight;
    int32_t expected;
  };
  // The height decides, not the size in the font: 30 - 2 * 2 = 26 although 16 is set. The size 15
  // gives 21, one below 30 - 2 * 4 = 22, and a weight of 1.5 takes 4 off the 26.
  const Case cases[] = {{16, 2, 16, 0.0f, 12}, {30, 2, 16, 0.0f, 26}, {30, 4, 15, 0.0f, 21}, {30, 2, 16, 1.5f, 22}};
  for (const Case& c : cases) {
    view->GetModel().SetSize(200, c.height);
    view->GetModel().SetMargin(8, c.marginY);
    view->GetModel().SetCharProperty({0, c.size, 0, 0, 0, c.weight, 0.0f, 0, 0, 0});
    // Worked out from the model on each call, so no Frame is needed between the rows.
    EXPECT_EQ(view->GetDrawnFont().fontSize, c.expected) << c.height << " " << c.marginY << " " << c.size;
  }
}

TEST_F(ComboBox, FocusTintsTheBackgroundAndButtonEventsPassOn)
{
  Frame(*part.Get());
  EXPECT_EQ(std::vector<int>(view->GetBackgroundPart().GetModel().Data().mulColor,
                             view->GetBackgroundPart().GetModel().Data().mulColor + 3),
            (std::vector<int>{255, 255, 255}));
  // The tint is a multiply colour on the background part: 255 leaves a channel as it is, so 200,
  // 200, 255 dims red and green and turns the background bluish. Losing the focus has to bring
  // back 255.
  view->SetFocus(true);
  Frame(*part.Get());
  EXPECT_EQ(std::vector<int>(view->GetBackgroundPart().GetModel().Data().mulColor,
                             view->GetBackgroundPart().GetModel().Data().mulColor + 3),
            (std::vector<int>{200, 200, 255}));
  view->SetFocus(false);
  Frame(*part.Get());
  EXPECT_EQ(view->GetBackgroundPart().GetModel().Data().mulColor[0], 255);

  // Drops what the frames above may have logged.
  m_events.Take();
  auto* button = dynamic_cast<CGUIButtonView*>(view->GetButtonPart().GetView());
  // The click climbs two levels, from the face to the drop button and on to the combo. It arrives
  // once, with its arguments unchanged and the combo's part as the source.
  button->GetFacePart().OnEvent(nullptr, SMouseClickEventArgs(190, 5, 1));
  EXPECT_EQ(m_events.Take(), (std::vector<Event>{{kMouseClick, {190, 5, 1}, part.Get()}}));
  // The same text again asks for no rebuild.
  view->GetModel().SetText("");
  // The last Frame cleared the flag and the text was empty already, so an equal value must leave
  // the flag down.
  EXPECT_FALSE(view->GetModel().IsChanged());
}

TEST(ComboBoxModel, StoredForms)
{
  CGUIComboBoxModel m;
  m.SetSize(120, 20);
  m.SetMargin(4, 3);
  m.SetCGName("bg");
  m.SetText(Sjis("選択\n"));
  m.SetCharProperty({1, 14, 1, 2, 3, 0.5f, 1.0f, 4, 5, 6});
  m.SetCharSpacing(2);
  fileimage::CFileImageMaker out;
  m.Save(out);
  const std::vector<uint8_t>& bytes = out.GetBytes();
  fileimage::CFileImageAnalyser in(bytes.data(), static_cast<int>(bytes.size()));
  CGUIComboBoxModel back;
  // Lowered so that only Load can have raised it. This record takes no version, unlike those of
  // the button and the check box.
  back.SetChanged(false);
  ASSERT_TRUE(back.Load(in));
  EXPECT_TRUE(back.IsChanged());
  EXPECT_EQ(back.GetMarginY(), 3);
  EXPECT_EQ(back.GetText(), m.GetText());
  EXPECT_TRUE(back.GetCharProperty().Equals(m.GetCharProperty()));
  EXPECT_EQ(back.GetCharSpacing(), 2);
  fileimage::CFileImageAnalyser cut(bytes.data(), static_cast<int>(bytes.size()) - 1);
  EXPECT_FALSE(CGUIComboBoxModel().Load(cut));

  std::string text;
  m.Dump("", text);
  EXPECT_EQ(
      common::ToUtf8(text),
      "サイズ = [120, 20]\r\nマージン = [4, 3]\r\nＣＧ名 = \"bg\"\r\nテキスト = \"選択\\n\"\r\nフォントタイプ = 1\r\n"
      "フォントサイズ = 14\r\nフォント色 = [1, 2, 3]\r\nフォント太さ = 0.500000\r\nフォント縁取り = 1.000000\r\n"
      "フォント縁取り色 = [4, 5, 6]\r\n文字間隔 = 2\r\n");
  // Dumped a second time, now with the list prefix that makes the lines entries of tree A. The
  // line feed in the text has to survive being escaped and read back.
  const std::string body = Sjis("A\r\n") + [&] {
    std::string lines;
    m.Dump("*\t", lines);
    return lines;
  }();
  IEXReader* reader = exfile::CreateEXReaderFromTextMemory(reinterpret_cast<const uint8_t*>(body.data()), body.size());
  ASSERT_NE(reader, nullptr);
  CGUIComboBoxModel loaded;
  EXPECT_TRUE(loaded.LoadEX(reader->GetTree("A")));
  EXPECT_EQ(loaded.GetWidth(), 120);
  EXPECT_EQ(loaded.GetMarginX(), 4);
  EXPECT_EQ(loaded.GetCGName(), "bg");
  EXPECT_EQ(loaded.GetText(), m.GetText());
  EXPECT_TRUE(loaded.GetCharProperty().Equals(m.GetCharProperty()));
  // Released only after the last load, as the tree comes from the reader.
  reader->Release();
}

}  // namespace
}  // namespace controls_test
