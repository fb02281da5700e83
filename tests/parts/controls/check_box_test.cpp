// The check box: its state changes and the order they are told in, the picture set of each
// (checked, enabled, button mode), the label beside the box, the size a normal CG gives, and
// its stored forms.
#include "controls_fixture.h"
#include "datafiles/definitions/reader.h"
#include "parts/controls/check_box_view.h"

namespace controls_test {
namespace {

using namespace parts::core;
using parts::construction::CConstructionSprite;
using parts::controls::CGUICheckBoxModel;
using parts::controls::CGUICheckBoxView;
namespace pc = parts::construction;

// Names the observer in a log shared by several.
class NamedLog final : public IEventObserver {
public:
  // The log is borrowed and shared: all observers append to one list, so its order is the order in
  // which they were told.
  NamedLog(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}
  void OnEvent(IEventSender*, const IEventArgs& args) override
  {
    // Other events are skipped, so each log entry stands for one change of the check, with the new
    // state taken from the first argument.
    if (args.GetType() != kChangedFlg) return;
    m_log.push_back(m_name + (args.GetArguments().at(0).boolValue ? " on" : " off"));
  }

private:
  std::string m_name;
  std::vector<std::string>& m_log;
};

// Works like the button's fixture, but the pictures sit in a box part and the text in a label part
// beside it. Tests set the model or call SetCheck, run Frame, and then read the steps of the box
// or the placing of the two parts.
class CheckBox : public ControlsTest {
protected:
  void SetUp() override
  {
    ControlsTest::SetUp();
    part = MakePart(1);
    view = dynamic_cast<CGUICheckBoxView*>(part->GetView());
    ASSERT_NE(view, nullptr);
  }
  // The part goes before the base fixture, and view is invalid from then on.
  void TearDown() override
  {
    part.Reset();
    ControlsTest::TearDown();
  }
  // Answers the sprite's own list, not a copy, or null when the slot holds no construction sprite.
  // Fetch it again after each Frame, as a rebuild may change what it points to.
  const std::vector<pc::CConstructionProcess>* BoxSteps(int32_t state) const
  {
    auto* box = dynamic_cast<parts::sprites::CGUIPartsView*>(view->GetBoxPart().GetView());
    auto* s = box ? dynamic_cast<CConstructionSprite*>(box->GetHolder().GetSprite(state)) : nullptr;
    return s ? &s->GetProcessList().steps : nullptr;
  }

  common::CRef<CGUIComponent> part;
  // Borrowed from part; valid until TearDown.
  CGUICheckBoxView* view = nullptr;
};

TEST_F(CheckBox, ChangesAreToldToTheCheckSubjectFirstThenThePart)
{
  std::vector<std::string> log;
  NamedLog check("check", log), main("part", log);
  view->AddCheckObserver(&check);
  part->AddObserver(&main);
  // Each real change adds two entries, the check subject's first. Five calls of SetCheck and
  // SetEnabled leave four entries, because the repeated value and the call on the disabled box
  // tell nobody.
  view->SetCheck(true);
  view->SetCheck(true);  // equal: nothing
  view->SetCheck(false);
  view->GetModel().SetEnabled(false);
  view->SetCheck(true);  // disabled: nothing
  EXPECT_EQ(log, (std::vector<std::string>{"check on", "part on", "check off", "part off"}));
  // The call on the disabled box was dropped altogether: the state is still the off set before it,
  // not merely unreported.
  EXPECT_FALSE(view->IsChecked());
  EXPECT_TRUE(view->IsCheckBox());
  part->RemoveObserver(&main);
}

TEST_F(CheckBox, EachStateSetHasItsFaces)
{
  struct Case {
    bool checked, enabled, buttonMode;
    int32_t tops[3];  // first gradient colour per state (colour 200)
    bool marked;      // a check mark in every state
  };
  // With colour 200 the usual tops are 210, 240 and 200. A checked box in button mode has no mark
  // and is told apart by its tops 200, 230 and 200 instead. Disabled, the top is 240 in each
  // state, and only the mark still shows the check outside button mode.
  const Case cases[] = {
      {false, true, false, {210, 240, 200}, false}, {false, false, false, {240, 240, 240}, false},
      {true, true, false, {210, 240, 200}, true},   {true, false, false, {240, 240, 240}, true},
      {true, true, true, {200, 230, 200}, false},   {true, false, true, {240, 240, 240}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.checked << c.enabled << c.buttonMode);
    CGUICheckBoxModel& m = view->GetModel();
    // Enabled first, because SetCheck does nothing on a disabled box and the state of the previous
    // row would remain. The row's own enabled value is set only after the check.
    m.SetEnabled(true);
    view->SetCheck(c.checked);
    m.SetEnabled(c.enabled);
    m.SetButtonMode(c.buttonMode);
    Frame(*part.Get());
    for (int32_t state = 1; state <= 3; ++state) {
      const auto* steps = BoxSteps(state);
      ASSERT_NE(steps, nullptr);
      // Guards the two fixed places read next: step 0 creates the surface and step 1 is the
      // gradient.
      ASSERT_GE(steps->size(), 2u);
      EXPECT_EQ((*steps)[0].dest.width, 16);
      EXPECT_EQ((*steps)[1].color1.r, c.tops[state - 1]) << state;
      // The mark is recognised as a line whose red is 0. Lines in other colours may be present and
      // do not count.
      const bool marked = std::any_of(steps->begin(), steps->end(), [](const pc::CConstructionProcess& s) {
        return s.command == pc::kLine && s.color1.r == 0;
      });
      EXPECT_EQ(marked, c.marked) << state;
    }
  }
}

TEST_F(CheckBox, LabelBesideTheBoxOrTextOnTheFaceInButtonMode)
{
  CGUICheckBoxModel& m = view->GetModel();
  // The label starts where the 16-pixel box ends, so the whole is 16 + 20 = 36 wide. The height is
  // the box's 30, as the text is only 16 high.
  m.SetText("AB");  // 20 x 16
  m.SetSize(16, 30);
  Frame(*part.Get());
  EXPECT_TRUE(view->GetLabelPart().GetModel().Data().show);
  EXPECT_EQ(view->GetWidth(1), 36);
  EXPECT_EQ(view->GetHeight(1), 30);
  EXPECT_EQ(view->GetBoxPart().GetModel().Data().x, 0.0f);
  EXPECT_EQ(view->GetLabelPart().GetModel().Data().x, 16.0f);
  auto* label = dynamic_cast<parts::sprites::CGUIPartsView*>(view->GetLabelPart().GetView());
  ASSERT_NE(label, nullptr);
  ASSERT_NE(label->GetTextSprite(1), nullptr);
  EXPECT_EQ(label->GetTextSprite(1)->GetText(), "AB");
  EXPECT_EQ(label->GetTextSprite(1)->GetCharProperty().color[0], 255);  // white by default
  // Outside button mode the label alone carries the text; a text step on the face would draw it
  // twice.
  for (const auto& step : *BoxSteps(1)) EXPECT_NE(step.command, pc::kTextBlend);

  // The same text moves from the label onto the face. The label is hidden and no longer counted,
  // so the width falls back to the box's 16.
  m.SetButtonMode(true);
  Frame(*part.Get());
  EXPECT_FALSE(view->GetLabelPart().GetModel().Data().show);
  EXPECT_EQ(view->GetWidth(1), 16);
  // Text position 4: middle-left; pressed 1 pixel further.
  const auto text = [&](int32_t state) {
    for (const auto& step : *BoxSteps(state))
      if (step.command == pc::kTextBlend) return std::vector<int>{step.dest.x, step.dest.y};
    // No text step gives an empty list, which fails the comparisons below.
    return std::vector<int>{};
  };
  // The text is set 3 pixels in from the left and centred in height: (30 - 16) / 2 = 7.
  EXPECT_EQ(text(1), (std::vector<int>{3, 7}));
  EXPECT_EQ(text(3), (std::vector<int>{4, 8}));
}

TEST_F(CheckBox, TheNormalCGSizesTheBox)
{
  CGUICheckBoxModel& m = view->GetModel();
  // The box takes the size of the 32 x 16 CG into its model, so the size set before is lost. The
  // button only reports the CG's size.
  m.SetCGName("btn");
  m.SetText("AB");
  Frame(*part.Get());
  EXPECT_EQ(m.GetWidth(), 32);
  EXPECT_EQ(m.GetHeight(), 16);
  EXPECT_TRUE(m.IsChanged());  // the adopted size asks for one more rebuild
  Frame(*part.Get());
  // The second rebuild finds the size already equal and marks nothing, so the rebuilding ends
  // here. The width is then 32 + 20 = 52.
  EXPECT_FALSE(m.IsChanged());
  EXPECT_EQ(view->GetWidth(1), 52);
  auto* box = dynamic_cast<parts::sprites::CGUIPartsView*>(view->GetBoxPart().GetView());
  EXPECT_EQ(box->GetHolder().GetKind(1), 15);
  EXPECT_EQ(box->GetCGName(2), Sjis("btn／オン"));
}

TEST(CheckBoxModel, RecordsOfEachVersion)
{
  CGUICheckBoxModel m;
  m.SetSize(20, 21);
  m.SetEnabled(false);
  m.SetChecked(true);
  m.SetColor(1, 2, 300);
  m.SetCGName("c");
  m.SetFlatName("f");
  m.SetText("t");
  m.SetTextPosition(6);
  m.SetButtonMode(true);
  m.SetCharSpacing(2);
  m.SetLineSpacing(3);
  fileimage::CFileImageMaker out;
  m.Save(out);
  const std::vector<uint8_t>& bytes = out.GetBytes();
  struct Case {
    int32_t version;
    bool enabledEntry, flatEntry;
  };
  // Version 16 has both entries, 15 lacks the enabled flag, and 1 lacks the flat name as well. The
  // older records are cut out of the newest one.
  for (const Case& c : {Case{16, true, true}, Case{15, false, true}, Case{1, false, false}}) {
    std::vector<uint8_t> record = bytes;
    // Ahead of the flat name lie 8 bytes of size, 2 flags, 12 of colour, 40 of font and the 2 of
    // "c" with its end zero, 64 in all; the flat name "f" takes the next 2. It is removed before
    // the enabled flag at byte 8, since the other order would shift it by one.
    if (!c.flatEntry) record.erase(record.begin() + 8 + 2 + 12 + 40 + 2, record.begin() + 8 + 2 + 12 + 40 + 4);
    if (!c.enabledEntry) record.erase(record.begin() + 8);
    fileimage::CFileImageAnalyser in(record.data(), static_cast<int>(record.size()));
    CGUICheckBoxModel back;
    ASSERT_TRUE(back.Load(in, c.version)) << c.version;
    // The record was saved disabled, so true can only be the default of the new model.
    EXPECT_EQ(back.IsEnabled(), !c.enabledEntry) << c.version;  // stays true without the entry
    EXPECT_TRUE(back.IsChecked());
    EXPECT_EQ(back.GetColorB(), 300);
    EXPECT_EQ(back.GetFlatName(), c.flatEntry ? "f" : "");
    EXPECT_EQ(back.GetStateCGName(7), Sjis("c／チェック／無効"));
    EXPECT_EQ(back.GetText(), "t");
    EXPECT_TRUE(back.IsButtonMode());
    EXPECT_EQ(back.GetLineSpacing(), 3);
    // One byte short cuts into the last field, and that alone must fail the load.
    fileimage::CFileImageAnalyser cut(record.data(), static_cast<int>(record.size()) - 1);
    EXPECT_FALSE(CGUICheckBoxModel().Load(cut, c.version));
  }
}

TEST(CheckBoxModel, DumpAndDefinitionDefaults)
{
  CGUICheckBoxModel m;
  m.SetChecked(true);
  m.SetText("a\"b");
  std::string text;
  m.Dump("", text);
  EXPECT_EQ(
      common::ToUtf8(text),
      "サイズ = [16, 16]\r\n有効状態 = 1\r\nチェック状態 = 1\r\nボタンの色 = [200, 200, 200]\r\nフォントタイプ = 0\r\n"
      "フォントサイズ = 16\r\nフォント色 = [255, 255, 255]\r\nフォント太さ = 0.000000\r\n"
      "フォント縁取り = 0.000000\r\nフォント縁取り色 = [0, 0, 0]\r\nＣＧ名 = \"\"\r\nフラット名 = \"\"\r\n"
      "テキスト = \"a\\\"b\"\r\nテキスト位置 = 4\r\nボタンモード = 0\r\n文字間隔 = 0\r\n行間隔 = 0\r\n");
  // Covers an incomplete definition: most keys are missing, the size has one element of two, and
  // the enabled state is neither 0 nor 1.
  const std::string body = Sjis("A\r\n*\tテキスト = \"x\"\r\n*\t有効状態 = 2\r\n*\tサイズ = [5]\r\n");
  IEXReader* reader = exfile::CreateEXReaderFromTextMemory(reinterpret_cast<const uint8_t*>(body.data()), body.size());
  ASSERT_NE(reader, nullptr);
  CGUICheckBoxModel a;
  // Set away from the default, so the 4 expected below shows that loading puts the default back
  // for a missing key and does not keep the old value. The button reads 0 in the same case.
  a.SetTextPosition(1);
  EXPECT_TRUE(a.LoadEX(reader->GetTree("A")));
  EXPECT_EQ(a.GetTextPosition(), 4);  // the constructor's default, not 0
  EXPECT_FALSE(a.IsEnabled());        // only 1 is true
  EXPECT_EQ(a.GetWidth(), 5);
  // Only the width was given, so the height falls back to its own default.
  EXPECT_EQ(a.GetHeight(), 16);
  EXPECT_EQ(a.GetCharProperty().fontSize, 16);
  EXPECT_EQ(a.GetCharProperty().color[1], 255);
  EXPECT_EQ(a.GetColorG(), 200);
  EXPECT_EQ(a.GetText(), "x");
  reader->Release();
}

}  // namespace
}  // namespace controls_test
