// The control framework through a control of two children: the child set's routing and
// hover, the per-frame update order, layout by origin mode, settings passed down, and the
// shared text rules.
#include "controls_fixture.h"
#include "parts/controls/control_text.h"
#include "parts/controls/control_view.h"

namespace controls_test {
namespace {

using namespace parts::core;
using parts::controls::CControlView;

// Two children placed side by side, 100 x 40 in all; counts its rebuilds and layouts.
class TwoChildControl final : public CControlView {
public:
  explicit TwoChildControl(CGUIComponent& part) : CControlView(part, 12, {kScroll}), a(CreateChild()), b(CreateChild())
  {
  }
  bool Save(fileimage::CFileImageMaker&) const override { return true; }
  bool Load(fileimage::CFileImageAnalyser&, int32_t) override { return true; }
  bool Dump(const std::string&, std::string&, const PartNamer&) const override { return true; }
  bool LoadEX(IEXTreeReader*, int32_t, const PartResolver&) override { return true; }

  void Change() { changed = true; }

  CGUIComponent& a;
  CGUIComponent& b;
  bool changed = true;
  int rebuilds = 0;
  int layouts = 0;
  int width = 100;

protected:
  void GetSize(int32_t& w, int32_t& h) const override
  {
    w = width;
    h = 40;
  }
  void Resize(int32_t dw, int32_t) override { width += dw; }
  bool IsModelChanged() const override { return changed; }
  void Rebuild() override
  {
    changed = false;
    ++rebuilds;
  }
  void Layout(int32_t ox, int32_t oy) override
  {
    ++layouts;
    Place(a, ox, oy);
    Place(b, ox + 50, oy);
    PassDown(a, {.mipmap = true, .pixelDecide = false, .click = true});
    PassDown(b, {});
  }
};

class Framework : public ControlsTest {
protected:
  void SetUp() override
  {
    ControlsTest::SetUp();
    part = MakePart(kPlainViewType);
    control = new TwoChildControl(*part.Get());
    part->AdoptView(control);
  }
  void TearDown() override
  {
    part.Reset();
    ControlsTest::TearDown();
  }

  common::CRef<CGUIComponent> part;
  TwoChildControl* control = nullptr;
};

TEST_F(Framework, ChildrenArePartsOfTheControlOutsideTheTable)
{
  EXPECT_EQ(control->a.GetNumber(), 1);
  EXPECT_EQ(control->a.GetOwner(), part.Get());
  EXPECT_EQ(control->a.GetTable(), nullptr);
  EXPECT_EQ(control->GetChildren().IndexOf(&control->b), 1);
  EXPECT_EQ(control->GetChildren().IndexOf(part.Get()), -1);
}

TEST_F(Framework, HoverOfTheWholeControlFrameByFrame)
{
  using Raise = void (*)(TwoChildControl&);
  struct Step {
    Raise raise;  // the children's events before the frame
    std::vector<Event> expected;
  };
  const CGUIComponent* p = part.Get();
  const Step steps[] = {
      // The cursor enters child a.
      {[](TwoChildControl& c) {
         c.a.OnEvent(nullptr, SMouseEnterEventArgs(10, 11));
         c.a.OnEvent(nullptr, SMouseOnCursorEventArgs(10, 11, 0));
       },
       {{kMouseEnter, {10, 11}, p}, {kMouseOnCursor, {10, 11, 0}, p}}},
      {[](TwoChildControl& c) { c.a.OnEvent(nullptr, SMouseOnCursorEventArgs(12, 11, 16)); },
       {{kMouseOnCursor, {12, 11, 16}, p}}},
      // From a to b in one frame: no leave, a's time carried over.
      {[](TwoChildControl& c) {
         c.a.OnEvent(nullptr, SMouseLeaveEventArgs(60, 11));
         c.b.OnEvent(nullptr, SMouseEnterEventArgs(60, 11));
         c.b.OnEvent(nullptr, SMouseOnCursorEventArgs(60, 11, 0));
       },
       {{kMouseOnCursor, {60, 11, 16}, p}}},
      {[](TwoChildControl& c) { c.b.OnEvent(nullptr, SMouseOnCursorEventArgs(61, 11, 16)); },
       {{kMouseOnCursor, {61, 11, 32}, p}}},
      {[](TwoChildControl& c) { c.b.OnEvent(nullptr, SMouseLeaveEventArgs(200, 11)); }, {{kMouseLeave, {200, 11}, p}}},
      {[](TwoChildControl&) {}, {}},
      // In again: a fresh enter and a time from 0.
      {[](TwoChildControl& c) { c.b.OnEvent(nullptr, SMouseOnCursorEventArgs(70, 12, 0)); },
       {{kMouseEnter, {70, 12}, p}, {kMouseOnCursor, {70, 12, 0}, p}}},
  };
  Frame(*part.Get());
  m_events.Take();
  int frame = 0;
  for (const Step& step : steps) {
    step.raise(*control);
    Frame(*part.Get());
    EXPECT_EQ(m_events.Take(), step.expected) << "frame " << frame;
    ++frame;
  }
}

TEST_F(Framework, ALeaveBeforeTheControlWasEnteredDoesNotLeaveIt)
{
  Frame(*part.Get());
  m_events.Take();
  // In and out between two frames: the control never counted as entered.
  control->a.OnEvent(nullptr, SMouseOnCursorEventArgs(5, 5, 8));
  control->a.OnEvent(nullptr, SMouseLeaveEventArgs(5, 5));
  Frame(*part.Get());
  Frame(*part.Get());
  EXPECT_TRUE(m_events.Take().empty());
}

TEST_F(Framework, ChildEventsReachThePartAsSentByIt)
{
  Frame(*part.Get());
  EXPECT_EQ(m_events.Take(), (std::vector<Event>{{kCreated, {}, part.Get()}}));
  control->b.OnEvent(nullptr, SMouseClickEventArgs(3, 4, 1));
  control->a.OnEvent(nullptr, SFocusEventArgs());
  control->a.OnEvent(nullptr, SLostFocusEventArgs());
  control->a.OnEvent(nullptr, SCreatedEventArgs());
  control->a.OnEvent(nullptr, SKeyDownEventArgs(13));
  control->a.OnEvent(nullptr, SScrollEventArgs(1, 2));  // muted by this control
  EXPECT_EQ(m_events.Take(), (std::vector<Event>{{kMouseClick, {3, 4, 1}, part.Get()}, {kKeyDown, {13}, part.Get()}}));
  Frame(*part.Get());
  EXPECT_TRUE(m_events.Take().empty());  // Created once in the view's life
}

TEST_F(Framework, ChangesOfOneFrameCostOneRebuild)
{
  Frame(*part.Get());
  EXPECT_EQ(control->rebuilds, 1);
  control->Change();
  control->Change();
  Frame(*part.Get());
  Frame(*part.Get());
  EXPECT_EQ(control->rebuilds, 2);
}

TEST_F(Framework, LayoutFollowsTheOriginModeAndPassesSettingsDown)
{
  struct Case {
    int32_t originMode;
    float ax, ay;
  };
  const Case cases[] = {{1, 0, 0}, {2, -50, 0}, {3, -100, 0}, {4, 0, -20}, {5, -50, -20}, {9, -100, -40}, {0, 0, 0}};
  for (const Case& c : cases) {
    part->GetModel().Set(&SModelData::originMode, c.originMode);
    Frame(*part.Get());
    EXPECT_EQ(control->a.GetModel().Data().x, c.ax) << c.originMode;
    EXPECT_EQ(control->a.GetModel().Data().y, c.ay) << c.originMode;
    EXPECT_EQ(control->b.GetModel().Data().x, c.ax + 50) << c.originMode;
  }
  part->GetModel().Set(&SModelData::skipRate, 9);
  part->GetModel().Set(&SModelData::mipmap, true);
  part->GetModel().Set(&SModelData::pixelDecide, true);
  part->GetModel().SetSoundName("on", 2);
  part->GetModel().SetSoundName("click", 3);
  Frame(*part.Get());
  for (CGUIComponent* child : {&control->a, &control->b}) {
    const SModelData& d = child->GetModel().Data();
    EXPECT_EQ(d.skipRate, 9);
    EXPECT_EQ(d.soundNames[2], "on");
    EXPECT_EQ(d.soundNames[3], "click");
    EXPECT_FALSE(d.pixelDecide);
  }
  EXPECT_TRUE(control->a.GetModel().Data().mipmap);
  EXPECT_TRUE(control->a.GetModel().Data().click);
  EXPECT_FALSE(control->b.GetModel().Data().mipmap);
  EXPECT_FALSE(control->b.GetModel().Data().click);
  // An unchanged layout marks no child changed.
  control->a.GetModel().SetChanged(false);
  Frame(*part.Get());
  EXPECT_FALSE(control->a.GetModel().IsChanged());
}

TEST_F(Framework, AHiddenControlKeepsItsLayoutButUpdatesAndRebuilds)
{
  Frame(*part.Get());
  const int layouts = control->layouts;
  part->GetModel().Set(&SModelData::show, false);
  part->GetModel().Set(&SModelData::originMode, 5);
  control->Change();
  Frame(*part.Get());
  EXPECT_EQ(control->layouts, layouts);
  EXPECT_EQ(control->a.GetModel().Data().x, 0.0f);
  EXPECT_EQ(control->rebuilds, 2);
  EXPECT_FALSE(control->a.GetDrawState().IsShown());  // the child's update ran with the hidden state
}

TEST_F(Framework, SizeStateAndFocus)
{
  EXPECT_EQ(control->GetWidth(3), 100);
  EXPECT_EQ(control->GetHeight(2), 40);
  control->SetState(3);
  EXPECT_EQ(control->GetState(), 1);
  EXPECT_EQ(control->GetType(2), 12);
  control->SetFocus(true);
  EXPECT_TRUE(control->a.GetView()->HasFocus());
  EXPECT_FALSE(control->b.GetView()->HasFocus());
  EXPECT_TRUE(control->HasFocus());
  control->SetFocus(false);
  EXPECT_FALSE(control->HasFocus());
  // A container's change of size reaches the control's size.
  float dx = 20.0f, dy = 0.0f;
  control->Update(16, false, SDrawState(1280, 720), dx, dy);
  EXPECT_EQ(control->GetWidth(1), 120);
}

TEST(ControlText, TextPositionsOnAFace)
{
  struct Case {
    int32_t position;
    int32_t x, y;
  };
  // A 40 x 18 text on a 200 x 30 face.
  const Case cases[] = {{1, 3, 3}, {2, 80, 3}, {3, 157, 3}, {4, 3, 6}, {5, 80, 6}, {6, 157, 6},
                        {7, 3, 9}, {8, 80, 9}, {9, 157, 9}, {0, 0, 0}, {10, 0, 0}, {-1, 0, 0}};
  for (const Case& c : cases) {
    const auto at = parts::controls::GetTextPos(200, 30, 40, 18, c.position);
    EXPECT_EQ(at.x, c.x) << c.position;
    EXPECT_EQ(at.y, c.y) << c.position;
  }
  // Integer division towards zero when the text is wider than the face.
  EXPECT_EQ(parts::controls::GetTextPos(10, 10, 15, 4, 5).x, (10 - 15 - 6) / 2 + 3);
}

TEST_F(ControlsTest, MeasureControlText)
{
  struct Case {
    const char* text;  // UTF-8
    int32_t charSpacing, lineSpacing;
    int32_t width, height;
  };
  // Size 16 without weights: lines of 16.
  const Case cases[] = {
      {"", 2, 3, 0, 0},           {"abc", 0, 0, 30, 16}, {"abc", 2, 0, 34, 16},  // 3 glyphs + 2 per character - 2
      {"ab\nabcd", 0, 5, 40, 37},  // the widest line; 2 lines + one spacing
      {"aあ", 1, 0, 31, 16},       // a two-byte character is one
      {"a?b", 0, 0, 20, 16},       // unmeasurable: spacing only
  };
  const parts::sprites::CCharSpriteProperty font(0, 16, 0, 0, 0, 0.0f, 0.0f, 0, 0, 0);
  for (const Case& c : cases) {
    int32_t w = -1, h = -1;
    parts::controls::MeasureControlText(&m_services, font, Sjis(c.text), w, h, c.charSpacing, c.lineSpacing);
    EXPECT_EQ(w, c.width) << c.text;
    EXPECT_EQ(h, c.height) << c.text;
  }
  // Bold text: the cell grows by twice the whole-pixel weight.
  const parts::sprites::CCharSpriteProperty bold(0, 15, 0, 0, 0, 1.5f, 0.0f, 0, 0, 0);
  int32_t w = 0, h = 0;
  parts::controls::MeasureControlText(&m_services, bold, "a", w, h, 0, 0);
  EXPECT_EQ(h, 16 + 4);
  // The user rows' lead bytes (0xF0-0xFC) start two-byte characters as well: one spacing.
  int32_t user = 0, kana = 0;
  parts::controls::MeasureControlText(&m_services, font, "\xFB\xFC", user, h, 5, 0);
  parts::controls::MeasureControlText(&m_services, font, Sjis("あ"), kana, h, 5, 0);
  EXPECT_EQ(user, kana);
  // Without services (or without glyphs) nothing is measured: the spacing only.
  parts::sprites::SSpriteServices noGlyphs = m_services;
  noGlyphs.glyphs = nullptr;
  const parts::sprites::SSpriteServices* const without[] = {&noGlyphs, nullptr};
  for (const parts::sprites::SSpriteServices* services : without) {
    parts::controls::MeasureControlText(services, font, "abc", w, h, 2, 0);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 16);
  }
}

TEST(ControlText, StateNamesAreDerivedOnChange)
{
  parts::controls::SStateNames names;
  EXPECT_FALSE(names.Set(""));
  EXPECT_TRUE(names.states[0].empty());
  EXPECT_TRUE(names.Set("b"));
  EXPECT_EQ(names.states[0], Sjis("b／通常"));
  EXPECT_EQ(names.states[3], Sjis("b／無効"));
  EXPECT_TRUE(names.Set(""));
  EXPECT_EQ(names.states[1], Sjis("／オン"));
  EXPECT_EQ(parts::controls::DeriveStateName("c", parts::controls::kNameCheckedPressed), Sjis("c／チェック／ダウン"));
}

}  // namespace
}  // namespace controls_test
