// The button: its pictures from the model (default faces with text, CG faces, disabled),
// its size, the clicks it drops, and its stored forms.
#include <cstring>

#include "controls_fixture.h"
#include "datafiles/definitions/reader.h"
#include "parts/controls/button_view.h"

namespace controls_test {
namespace {

using namespace parts::core;
using parts::construction::CConstructionSprite;
using parts::controls::CGUIButtonModel;
using parts::controls::CGUIButtonView;
namespace pc = parts::construction;

// Each test sets the button's model, runs Frame to rebuild the pictures, then reads the
// construction steps left in the slots of the face part. Slots 1, 2 and 3 hold the normal, the
// highlighted and the pressed picture. Without a Frame after a setter the slots still hold the
// former picture, whereas events and the change flag can be checked at once.
class Button : public ControlsTest {
protected:
  void SetUp() override
  {
    ControlsTest::SetUp();
    part = MakePart(0);
    view = dynamic_cast<CGUIButtonView*>(part->GetView());
    ASSERT_NE(view, nullptr);
  }
  // The part is released before the base fixture is torn down, and view must not be used after
  // this, since it points into the part.
  void TearDown() override
  {
    part.Reset();
    ControlsTest::TearDown();
  }

  // Goes from the face part to its view and on to the sprite held for the state. Answers null when
  // the slot holds something other than a construction sprite, so tests can use null to mean that
  // no steps were built.
  CConstructionSprite* Slot(int32_t state) const
  {
    auto* face = dynamic_cast<parts::sprites::CGUIPartsView*>(view->GetFacePart().GetView());
    return face ? dynamic_cast<CConstructionSprite*>(face->GetHolder().GetSprite(state)) : nullptr;
  }
  // The slot's steps of one command.
  std::vector<pc::CConstructionProcess> Steps(int32_t state, int32_t command) const
  {
    // The steps are copied, so a result stays valid over a later Frame. A slot without a
    // construction sprite gives an empty list, and the callers' at(0) then throws instead of
    // reading past the end.
    std::vector<pc::CConstructionProcess> out;
    if (CConstructionSprite* s = Slot(state))
      for (const auto& step : s->GetProcessList().steps)
        if (step.command == command) out.push_back(step);
    return out;
  }

  common::CRef<CGUIComponent> part;
  // Borrowed from part, which must outlive it.
  CGUIButtonView* view = nullptr;
};

TEST_F(Button, FreshButtonShowsDefaultFacesWithBlackCentredText)
{
  view->GetModel().SetText("AB");  // 20 x 16 with the test's glyphs
  Frame(*part.Get());
  struct Case {
    int32_t state;
    int32_t top;  // first gradient colour of colour 200
    int32_t textX, textY;
  };
  // The default button is 200 x 30, so the text starts at (200 - 20) / 2 = 90 and (30 - 16) / 2 =
  // 7. Pressed, it moves by one pixel each way to 91, 8. The gradient tops are 210, 240 and 200
  // for the three states.
  const Case cases[] = {{1, 210, 90, 7}, {2, 240, 90, 7}, {3, 200, 91, 8}};
  for (const Case& c : cases) {
    ASSERT_NE(Slot(c.state), nullptr) << c.state;
    const auto& steps = Slot(c.state)->GetProcessList().steps;
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps[0].command, pc::kCreateSurface);
    EXPECT_EQ(steps[0].dest.width, 200);
    EXPECT_EQ(steps[0].dest.height, 30);
    EXPECT_EQ(Steps(c.state, pc::kGradient).at(0).color1.r, c.top) << c.state;
    const auto text = Steps(c.state, pc::kTextBlend);
    // Exactly one text step: a rebuild that appended to the old list instead of replacing it would
    // show here.
    ASSERT_EQ(text.size(), 1u);
    EXPECT_EQ(text[0].text, "AB");
    EXPECT_EQ(text[0].dest.x, c.textX) << c.state;
    EXPECT_EQ(text[0].dest.y, c.textY) << c.state;
    EXPECT_EQ(std::vector<int>(text[0].font.color, text[0].font.color + 4), (std::vector<int>{0, 0, 0, 255}));
    EXPECT_EQ(Slot(c.state)->GetWidth(), 200);  // built
  }
  // The size comes from the model while neither a flat name nor a CG name is set.
  EXPECT_EQ(view->GetWidth(1), 200);
  EXPECT_EQ(view->GetHeight(1), 30);
  // The face takes clicks; the button's part reports its size through the face.
  EXPECT_TRUE(view->GetFacePart().GetModel().Data().click);
}

TEST_F(Button, DisabledButtonShowsTheDisabledFaceEverywhereAndDropsClicks)
{
  view->GetModel().SetText("A");
  view->GetModel().SetEnabled(false);
  Frame(*part.Get());
  for (int32_t state = 1; state <= 3; ++state) {
    // The disabled face is made of two gradients, and its first colour is 240 in every state, so
    // neither the highlighted nor the pressed look remains.
    const auto gradients = Steps(state, pc::kGradient);
    ASSERT_EQ(gradients.size(), 2u) << state;
    EXPECT_EQ(gradients[0].color1.r, 240);
    EXPECT_EQ(Steps(state, pc::kTextBlend).at(0).dest.x, Steps(1, pc::kTextBlend).at(0).dest.x);  // no offset
  }
  // Empties the event log, so that the comparison below sees only what is sent from here on.
  m_events.Take();
  CGUIComponent& face = view->GetFacePart();
  // Events are sent to the face, as the face is the part that takes clicks, and are expected with
  // the button's own part as their source. Of these four only the click is dropped; key, drag and
  // move pass on.
  face.OnEvent(nullptr, SMouseClickEventArgs(1, 2, 1));
  face.OnEvent(nullptr, SKeyDownEventArgs(1));
  face.OnEvent(nullptr, SDragBeginEventArgs());
  face.OnEvent(nullptr, SMouseMoveEventArgs(1, 2));
  EXPECT_EQ(m_events.Take(),
            (std::vector<Event>{
                {kKeyDown, {1}, part.Get()}, {kDragBegin, {}, part.Get()}, {kMouseMove, {1, 2}, part.Get()}}));
  // No Frame runs between enabling and the click: whether a click passes depends on the model at
  // that moment, not on the picture last built.
  view->GetModel().SetEnabled(true);
  face.OnEvent(nullptr, SMouseClickEventArgs(1, 2, 1));
  EXPECT_EQ(m_events.Take(), (std::vector<Event>{{kMouseClick, {1, 2, 1}, part.Get()}}));
}

TEST_F(Button, PicturesComeFromTheStateCGsWhenThereAreSome)
{
  view->GetModel().SetText("A");
  // The test CG is 32 x 16, and this size replaces the model's 200 x 30 in what the view reports.
  view->GetModel().SetCGName("btn");
  Frame(*part.Get());
  EXPECT_EQ(view->GetWidth(1), 32);
  EXPECT_EQ(view->GetHeight(1), 16);
  for (int32_t state = 1; state <= 3; ++state) {
    const auto create = Steps(state, pc::kCreateCGSurface);
    ASSERT_EQ(create.size(), 1u) << state;
    // Slots count from 1 but the model's state names from 0, hence state - 1.
    EXPECT_EQ(create[0].cgName, view->GetModel().GetStateCGName(state - 1));
    // 10 x 16 text centred on 32 x 16, without the pressed offset.
    EXPECT_EQ(Steps(state, pc::kTextBlend).at(0).dest.x, 11);
    EXPECT_EQ(Steps(state, pc::kTextBlend).at(0).dest.y, 0);
    EXPECT_EQ(Slot(state)->GetWidth(), 32);
  }
  // No disabled CG: the disabled default face of the model's size.
  view->GetModel().SetEnabled(false);
  // The faces are chosen anew in this rebuild. The width of 200 expected below shows that the CG's
  // size was never written into the model, unlike in the check box.
  Frame(*part.Get());
  EXPECT_TRUE(Steps(1, pc::kCreateCGSurface).empty());
  EXPECT_EQ(Steps(1, pc::kCreateSurface).at(0).dest.width, 200);
}

TEST_F(Button, ACGNameWithoutNormalPictureKeepsDefaultFacesButSizeZero)
{
  // No CG exists under this name. The faces fall back to the default ones, but the size is still
  // asked of the named CG, which gives 0 x 0 and not the model's 200 x 30.
  view->GetModel().SetCGName("none");
  Frame(*part.Get());
  EXPECT_EQ(Steps(1, pc::kCreateSurface).size(), 1u);
  EXPECT_EQ(view->GetWidth(1), 0);
  EXPECT_EQ(view->GetHeight(1), 0);
}

TEST_F(Button, FlatsComeFirstAndGiveTheSize)
{
  parts::controls::SControlServices services;
  // Knows the normal state's flat only, and hands its size back through w and h. The other states
  // find no flat and fall through to the CG.
  services.findFlat = [](const std::string& name, int32_t& w, int32_t& h) {
    if (name != Sjis("f／通常")) return false;
    w = 64;
    h = 24;
    return true;
  };
  // Replaces the whole set of services, and has to come before the Frame that looks the pictures
  // up.
  m_controls = services;
  view->GetModel().SetFlatName("f");
  view->GetModel().SetCGName("btn");
  Frame(*part.Get());
  auto* face = dynamic_cast<parts::sprites::CGUIPartsView*>(view->GetFacePart().GetView());
  ASSERT_NE(face, nullptr);
  // The choice is made for each state by itself: state 1 has a flat and state 2 has none, so their
  // slots hold different kinds. The size follows the normal state, 64 x 24, and not the CG's 32 x
  // 16.
  EXPECT_EQ(face->GetHolder().GetKind(1), 24);
  EXPECT_EQ(face->GetHolder().GetKind(2), 22);  // no "f／オン": the CG face
  EXPECT_EQ(view->GetWidth(1), 64);
  EXPECT_EQ(view->GetHeight(1), 24);
}

TEST_F(Button, FaceIsNotBuiltWithoutASize)
{
  // One zero side is enough to stop the build, although the height is still 30.
  view->GetModel().SetSize(0, 30);
  Frame(*part.Get());
  EXPECT_EQ(Slot(1), nullptr);  // the slot keeps the picture it had
}

TEST_F(Button, ModelSettersMarkOnlyChanges)
{
  using Set = void (*)(CGUIButtonModel&);
  // One row per setter: same passes the value a fresh model already has, differ passes another.
  // The rows therefore also pin the defaults, and a changed default makes its row fail. The
  // lambdas capture nothing, so they convert to plain function pointers.
  struct Case {
    const char* what;
    Set same;
    Set differ;
  };
  const Case cases[] = {
      {"size", [](CGUIButtonModel& m) { m.SetSize(200, 30); }, [](CGUIButtonModel& m) { m.SetSize(201, 30); }},
      {"enabled", [](CGUIButtonModel& m) { m.SetEnabled(true); }, [](CGUIButtonModel& m) { m.SetEnabled(false); }},
      {"colour", [](CGUIButtonModel& m) { m.SetColor(200, 200, 200); },
       [](CGUIButtonModel& m) { m.SetColor(999, 200, 200); }},
      {"font",
       [](CGUIButtonModel& m) {
         m.SetCharProperty({0, 16, 0, 0, 0, 0.0f, 0.0f, 0, 0, 0});
       },
       [](CGUIButtonModel& m) {
         // Differs from the row above in the red of the font colour alone, so the comparison has
         // to cover the single fields.
         m.SetCharProperty({0, 16, 1, 0, 0, 0.0f, 0.0f, 0, 0, 0});
       }},
      {"cg", [](CGUIButtonModel& m) { m.SetCGName(""); }, [](CGUIButtonModel& m) { m.SetCGName("x"); }},
      {"flat", [](CGUIButtonModel& m) { m.SetFlatName(""); }, [](CGUIButtonModel& m) { m.SetFlatName("x"); }},
      {"text", [](CGUIButtonModel& m) { m.SetText(""); }, [](CGUIButtonModel& m) { m.SetText("x"); }},
      {"position", [](CGUIButtonModel& m) { m.SetTextPosition(5); }, [](CGUIButtonModel& m) { m.SetTextPosition(0); }},
      {"char spacing", [](CGUIButtonModel& m) { m.SetCharSpacing(0); },
       [](CGUIButtonModel& m) { m.SetCharSpacing(1); }},
      {"line spacing", [](CGUIButtonModel& m) { m.SetLineSpacing(0); },
       [](CGUIButtonModel& m) { m.SetLineSpacing(-1); }},
  };
  for (const Case& c : cases) {
    CGUIButtonModel m;
    // A new model starts out changed, which makes its first frame build it. The flag has to be
    // cleared before the setters can be judged.
    EXPECT_TRUE(m.IsChanged());
    m.SetChanged(false);
    c.same(m);
    EXPECT_FALSE(m.IsChanged()) << c.what;
    c.differ(m);
    EXPECT_TRUE(m.IsChanged()) << c.what;
  }
  // A fresh model derives no state names from the empty name; a set one goes back to the
  // bare suffixes.
  CGUIButtonModel m;
  // Equal to the current name, so the setter returns before deriving anything and the state names
  // stay empty. After "n" the same call is a real change, and deriving from the empty name leaves
  // the suffix alone.
  m.SetCGName("");
  EXPECT_TRUE(m.GetStateCGName(0).empty());
  m.SetCGName("n");
  EXPECT_EQ(m.GetStateCGName(2), Sjis("n／ダウン"));
  m.SetCGName("");
  EXPECT_EQ(m.GetStateCGName(0), Sjis("／通常"));
}

TEST_F(Button, TwoChangesInOneFrameRebuildOnce)
{
  Frame(*part.Get());
  // Kept to compare addresses: the rebuild must refill this sprite, not put a new one in the slot.
  CConstructionSprite* before = Slot(1);
  view->GetModel().SetText("A");
  view->GetModel().SetText("AB");
  Frame(*part.Get());
  EXPECT_EQ(Slot(1), before);  // the same sprite, rebuilt
  EXPECT_EQ(Steps(1, pc::kTextBlend).at(0).text, "AB");
  EXPECT_FALSE(view->GetModel().IsChanged());
}

// Gives every stored field a value other than its default, so a field that Save, Load or Dump
// leaves out shows up. The colours 300 and -1 show that nothing is clamped, and the text holds a
// backslash, a quote and a line feed to exercise the escaping. The flat name can be left out for
// the version 1 record.
CGUIButtonModel Filled(bool withFlat = true)
{
  CGUIButtonModel m;
  m.SetSize(120, 40);
  m.SetEnabled(false);
  m.SetColor(300, -1, 7);
  m.SetCharProperty({1, 20, 1, 2, 3, 1.5f, 2.0f, 4, 5, 6});
  m.SetCGName(Sjis("ボタン"));
  if (withFlat) m.SetFlatName("fl");
  m.SetText(Sjis("押す\\\"\n"));
  m.SetTextPosition(9);
  m.SetCharSpacing(2);
  m.SetLineSpacing(3);
  return m;
}

// Also compares one derived state name of each set, so a load that stores the base names without
// deriving the others fails. The change flag is not compared; tests check it separately.
bool SameFields(const CGUIButtonModel& a, const CGUIButtonModel& b)
{
  return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() && a.IsEnabled() == b.IsEnabled() &&
         a.GetColorR() == b.GetColorR() && a.GetColorG() == b.GetColorG() && a.GetColorB() == b.GetColorB() &&
         a.GetCharProperty().Equals(b.GetCharProperty()) && a.GetCGName() == b.GetCGName() &&
         a.GetStateCGName(3) == b.GetStateCGName(3) && a.GetFlatName() == b.GetFlatName() &&
         a.GetStateFlatName(1) == b.GetStateFlatName(1) && a.GetText() == b.GetText() &&
         a.GetTextPosition() == b.GetTextPosition() && a.GetCharSpacing() == b.GetCharSpacing() &&
         a.GetLineSpacing() == b.GetLineSpacing();
}

TEST(ButtonModel, RecordRoundTripsAndVersionOneHasNoFlatName)
{
  const CGUIButtonModel m = Filled();
  fileimage::CFileImageMaker out;
  m.Save(out);
  const std::vector<uint8_t> bytes = out.GetBytes();
  {
    fileimage::CFileImageAnalyser in(bytes.data(), static_cast<int>(bytes.size()));
    CGUIButtonModel back;
    // Cleared first, so that the flag seen after Load was raised by Load.
    back.SetChanged(false);
    ASSERT_TRUE(back.Load(in, 2));
    EXPECT_TRUE(SameFields(back, m));
    EXPECT_TRUE(back.IsChanged());
  }
  // Version 1: the same record without the flat name.
  const CGUIButtonModel noFlat = Filled(false);
  fileimage::CFileImageMaker old;
  noFlat.Save(old);
  std::vector<uint8_t> v1 = old.GetBytes();
  // Bytes ahead of the flat name: two sizes, the one-byte enabled flag, three colours, ten font
  // fields, then the CG name and its end zero. That is 8 + 1 + 12 + 40 + 6 + 1 = 68. An empty flat
  // name is a single zero byte there, and erasing it gives the version 1 layout.
  const size_t flatAt = 4 * 2 + 1 + 4 * 3 + 4 * 10 + Sjis("ボタン").size() + 1;
  ASSERT_EQ(v1[flatAt], 0);
  v1.erase(v1.begin() + static_cast<std::ptrdiff_t>(flatAt));
  fileimage::CFileImageAnalyser in(v1.data(), static_cast<int>(v1.size()));
  CGUIButtonModel back;
  ASSERT_TRUE(back.Load(in, 1));
  EXPECT_TRUE(SameFields(back, noFlat));
  EXPECT_TRUE(back.GetFlatName().empty());
  // Every cut of the record fails.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    // Every length from 0 to one byte short is tried, which places the cut inside each field and
    // on each border between fields.
    fileimage::CFileImageAnalyser shortIn(bytes.data(), static_cast<int>(cut));
    CGUIButtonModel partial;
    EXPECT_FALSE(partial.Load(shortIn, 2)) << cut;
  }
}

TEST(ButtonModel, DumpAndDefinitionText)
{
  std::string text;
  Filled().Dump("*\t", text);
  EXPECT_EQ(common::ToUtf8(text),
            "*\tサイズ = [120, 40]\r\n*\t有効 = 0\r\n*\tボタンの色 = [300, -1, 7]\r\n*\tフォントタイプ = 1\r\n"
            "*\tフォントサイズ = 20\r\n*\tフォント色 = [1, 2, 3]\r\n*\tフォント太さ = 1.500000\r\n"
            "*\tフォント縁取り = 2.000000\r\n*\tフォント縁取り色 = [4, 5, 6]\r\n*\tＣＧ名 = \"ボタン\"\r\n"
            "*\tフラット名 = \"fl\"\r\n*\tテキスト = \"押す\\\\\\\"\\n\"\r\n*\tテキスト位置 = 9\r\n*\t文字間隔 = 2\r\n"
            "*\t行間隔 = 3\r\n");

  // The dumped lines become the body of tree A, which is why they were dumped with the list
  // prefix. Tree B holds a text and nothing else.
  const std::string body = Sjis("A\r\n") + text + Sjis("B\r\n*\tテキスト = \"x\"\r\n");
  IEXReader* reader = exfile::CreateEXReaderFromTextMemory(reinterpret_cast<const uint8_t*>(body.data()), body.size());
  ASSERT_NE(reader, nullptr);
  CGUIButtonModel a;
  // Makes sure that the false expected afterwards was read from the tree.
  a.SetEnabled(true);
  EXPECT_TRUE(a.LoadEX(reader->GetTree("A")));
  EXPECT_TRUE(SameFields(a, Filled()));
  // Missing keys read 0: a disabled button of 0 x 0, font size 0, text position 0.
  CGUIButtonModel b;
  EXPECT_TRUE(b.LoadEX(reader->GetTree("B")));
  EXPECT_FALSE(b.IsEnabled());
  EXPECT_EQ(b.GetWidth(), 0);
  EXPECT_EQ(b.GetColorR(), 0);
  EXPECT_EQ(b.GetCharProperty().fontSize, 0);
  EXPECT_EQ(b.GetTextPosition(), 0);
  EXPECT_EQ(b.GetText(), "x");
  // The reader is released by hand, after the last use of its trees.
  reader->Release();
}

}  // namespace
}  // namespace controls_test
