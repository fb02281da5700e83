// The scroll bars: the children a fresh bar builds and places, the bar length from the
// visible share or a picture, the buttons' steps, jumping and dragging along the track
// (also without a free track), the Scroll events, the horizontal twin, and the stored
// forms.
#include "controls_fixture.h"
#include "datafiles/definitions/reader.h"
#include "parts/controls/button_view.h"
#include "parts/controls/scrollbar_view.h"

namespace controls_test {
namespace {

using namespace parts::core;
using parts::controls::CGUIButtonView;
using parts::controls::CGUIScrollbarModel;
using parts::controls::CGUIScrollbarView;
namespace pc = parts::construction;

// Drives a scroll bar part through its model, its child parts and a scripted cursor, then checks
// the placed children, the scroll values and the recorded Scroll events. SetUp hands the part two
// services that read fixture fields, so a test moves the cursor or supplies a picture by assigning
// a field. A test calls Make first, because Model() goes through the view it stores, then changes
// the model and runs Frame before it looks at placement or Scroll events. The last test takes a
// bare model through its record, dump and definition forms.
class Scrollbar : public ControlsTest {
protected:
  void SetUp() override
  {
    ControlsTest::SetUp();
    parts::controls::SControlServices services;
    services.cursor = [this](int32_t& x, int32_t& y) {
      x = cursorX;
      y = cursorY;
    };
    // Knows a single picture, 20 wide and 40 high. For another name it returns false and leaves
    // the sizes as they were.
    services.findFlat = [this](const std::string& name, int32_t& w, int32_t& h) {
      if (name != flatName) return false;
      w = 20;
      h = 40;
      return true;
    };
    m_controls = services;
  }
  void TearDown() override
  {
    // The part goes while the base fixture is still set up; view must not be used after this.
    part.Reset();
    ControlsTest::TearDown();
  }
  CGUIScrollbarView& Make(int32_t type)
  {
    part = MakePart(type);
    view = dynamic_cast<CGUIScrollbarView*>(part->GetView());
    EXPECT_NE(view, nullptr);
    return *view;
  }
  CGUIScrollbarModel& Model() { return view->GetModel(); }
  static std::pair<float, float> At(const CGUIComponent& child)
  {
    return {child.GetModel().Data().x, child.GetModel().Data().y};
  }
  std::vector<Event> Scrolls()
  {
    std::vector<Event> out;
    // Take empties the record, so a second call reports just what came since the first. Events of
    // other types are dropped with it.
    for (const Event& e : m_events.Take())
      if (e.type == kScroll) out.push_back(e);
    return out;
  }
  void Press(CGUIComponent& child, int32_t type)
  {
    // Calls the child's own handler with key 1, the left button. A type without a case of its own
    // is sent as a key up.
    switch (type) {
    case kKeyTrigger: child.OnEvent(nullptr, SKeyTriggerEventArgs(1)); break;
    case kKeyDown: child.OnEvent(nullptr, SKeyDownEventArgs(1)); break;
    case kKeyPress: child.OnEvent(nullptr, SKeyPressEventArgs(1)); break;
    default: child.OnEvent(nullptr, SKeyUpEventArgs(1)); break;
    }
  }

  common::CRef<CGUIComponent> part;
  CGUIScrollbarView* view = nullptr;
  int32_t cursorX = 0;
  int32_t cursorY = 0;
  std::string flatName;
};

// With a length of 256 and buttons of 24, the track is 256 - 24 - 24 = 208 long and the next
// button starts at 256 - 24 = 232. The bar's share of the track, trunc(2.08) = 2, is below the
// least length, so the bar is 16 long.
TEST_F(Scrollbar, AFreshVerticalBarBuildsAndPlacesItsChildren)
{
  CGUIScrollbarView& v = Make(2);
  Frame(*part.Get());
  EXPECT_EQ(v.GetViewType(), 2);
  EXPECT_EQ(v.GetWidth(1), 24);
  EXPECT_EQ(v.GetHeight(1), 256);
  EXPECT_EQ(Model().GetRange(), 99);
  EXPECT_EQ(v.GetBarLength(), 16);  // max(trunc(208 / 100 x 1), 16)
  EXPECT_EQ(At(v.GetPrevButtonPart()), std::make_pair(0.0f, 0.0f));
  EXPECT_EQ(At(v.GetNextButtonPart()), std::make_pair(0.0f, 232.0f));
  EXPECT_EQ(At(v.GetBarPart()), std::make_pair(0.0f, 24.0f));
  EXPECT_EQ(At(v.GetBackgroundPart()), std::make_pair(0.0f, 24.0f));
  EXPECT_EQ(v.GetBackgroundPart().GetView()->GetHeight(1), 208);
  EXPECT_TRUE(v.GetBackgroundPart().GetModel().Data().click);
  auto* prev = dynamic_cast<CGUIButtonView*>(v.GetPrevButtonPart().GetView());
  ASSERT_NE(prev, nullptr);
  EXPECT_TRUE(prev->GetModel().IsEnabled());
  EXPECT_EQ(prev->GetModel().GetHeight(), 24);
  EXPECT_EQ(prev->GetModel().GetCGName(), Sjis("／上ボタン"));
  EXPECT_NE(prev->GetModel().GetFaceOverride(3), nullptr);
  EXPECT_TRUE(v.GetBarPart().GetModel().Data().show);
  // A fresh bar raises no Scroll.
  EXPECT_TRUE(Scrolls().empty());
  Frame(*part.Get());
  EXPECT_TRUE(Scrolls().empty());
}

TEST_F(Scrollbar, AMoveRaisesScrollOnceAndPlacesTheBar)
{
  CGUIScrollbarView& v = Make(2);
  Frame(*part.Get());
  // trunc(99 x 0.5) = 49, and the rate stays at 0.5 instead of being recomputed from the position.
  Model().SetScrollRate(0.5f);
  Frame(*part.Get());
  EXPECT_EQ(Scrolls(), (std::vector<Event>{{kScroll, {49, 99}, part.Get()}}));
  // t = trunc((208 - 16) x 0.5)
  EXPECT_EQ(At(v.GetBarPart()), std::make_pair(0.0f, 24.0f + 96.0f));
  Frame(*part.Get());
  EXPECT_TRUE(Scrolls().empty());
  // The same position with another rate is a move too.
  Model().SetScrollPosition(49);
  Frame(*part.Get());
  EXPECT_EQ(Scrolls(), (std::vector<Event>{{kScroll, {49, 99}, part.Get()}}));
}

TEST_F(Scrollbar, ButtonsStepByTheClickStep)
{
  CGUIScrollbarView& v = Make(2);
  Frame(*part.Get());
  Model().SetClickStep(5);
  Press(v.GetNextButtonPart(), kKeyPress);
  Press(v.GetNextButtonPart(), kKeyPress);
  Press(v.GetPrevButtonPart(), kKeyPress);
  EXPECT_EQ(Model().GetScrollPosition(), 5);
  Press(v.GetPrevButtonPart(), kKeyPress);
  // A step from 0 would give -5 and is clamped to 0.
  Press(v.GetPrevButtonPart(), kKeyPress);
  EXPECT_EQ(Model().GetScrollPosition(), 0);
  // Only the left button steps; the key events go on to the part either way.
  v.GetNextButtonPart().OnEvent(nullptr, SKeyPressEventArgs(2));
  EXPECT_EQ(Model().GetScrollPosition(), 0);
  const std::vector<Event> events = m_events.Take();
  // Three presses, then two, then the right button's one; the press that could not move the bar
  // counts too.
  EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const Event& e) { return e.type == kKeyPress; }), 6);
}

TEST_F(Scrollbar, PressingTheTrackJumpsAndDraggingFollowsTheCursor)
{
  CGUIScrollbarView& v = Make(2);
  Frame(*part.Get());
  // The bar's centre under the cursor: (y - 24 - 8) / (208 - 16).
  cursorY = 24 + 8 + 96;
  // 128 - 24 - 8 = 96, and 96 / 192 = 0.5. A press on the track both jumps and takes hold of the
  // bar, which stays locked in its state until the key up.
  Press(v.GetBackgroundPart(), kKeyTrigger);
  EXPECT_EQ(Model().GetScrollRate(), 0.5f);
  EXPECT_EQ(Model().GetScrollPosition(), 49);
  EXPECT_TRUE(v.GetBarPart().GetModel().Data().stateLock);
  EXPECT_EQ(v.GetBarPart().GetView()->GetState(), 3);
  cursorY += 48;
  Press(v.GetBarPart(), kKeyDown);
  EXPECT_EQ(Model().GetScrollRate(), 0.75f);
  // Far past the end: a raw rate of about 5.04 is clamped to 1.0.
  cursorY = 1000;
  Press(v.GetBarPart(), kKeyDown);
  EXPECT_EQ(Model().GetScrollRate(), 1.0f);
  EXPECT_EQ(Model().GetScrollPosition(), 99);
  Press(v.GetBarPart(), kKeyUp);
  EXPECT_FALSE(v.GetBarPart().GetModel().Data().stateLock);
}

TEST_F(Scrollbar, WithoutAFreeTrackADragGoesToALimit)
{
  CGUIScrollbarView& v = Make(2);
  // 64 - 24 - 24 = 16 is also the least bar length, so the bar has 16 - 16 = 0 pixels to move in.
  Model().SetLength(64);  // a track of 16, all bar
  Frame(*part.Get());
  ASSERT_EQ(v.GetBarLength(), 16);
  cursorY = 10;
  Press(v.GetBarPart(), kKeyTrigger);
  // One pixel before the press point gives the start, and the press point itself gives the end.
  cursorY = 9;
  Press(v.GetBarPart(), kKeyDown);
  EXPECT_EQ(Model().GetScrollRate(), 0.0f);
  cursorY = 10;
  Press(v.GetBarPart(), kKeyDown);
  EXPECT_EQ(Model().GetScrollRate(), 1.0f);
  EXPECT_EQ(Model().GetScrollPosition(), 99);
}

TEST_F(Scrollbar, ANothingToScrollBarHidesItsBarAndIgnoresDrags)
{
  CGUIScrollbarView& v = Make(2);
  Model().SetTotal(10);
  // 10 - 20 is below 0, so the range is 0 and the rate 1.0, as the scroll rule gives for 0 / 0.
  Model().SetVisible(20);
  // Without a size the previous button is hidden and the track starts at 0 instead of 24.
  Model().SetPrevSize(0);
  Frame(*part.Get());
  EXPECT_EQ(Model().GetScrollRate(), 1.0f);
  EXPECT_EQ(v.GetBarLength(), 0);
  EXPECT_FALSE(v.GetBarPart().GetModel().Data().show);
  EXPECT_FALSE(v.GetPrevButtonPart().GetModel().Data().show);
  EXPECT_EQ(At(v.GetBackgroundPart()), std::make_pair(0.0f, 0.0f));
  auto* next = dynamic_cast<CGUIButtonView*>(v.GetNextButtonPart().GetView());
  ASSERT_NE(next, nullptr);
  EXPECT_FALSE(next->GetModel().IsEnabled());
  cursorY = 100;
  // With an empty range a track press neither takes hold of the bar nor changes the position or
  // rate.
  Press(v.GetBackgroundPart(), kKeyTrigger);
  EXPECT_FALSE(v.GetBarPart().GetModel().Data().stateLock);
  EXPECT_EQ(Model().GetScrollPosition(), 0);
  EXPECT_EQ(Model().GetScrollRate(), 1.0f);
}

TEST_F(Scrollbar, TheBarPictureSetsTheBarLength)
{
  CGUIScrollbarView& v = Make(2);
  Model().SetFlatName("sb");
  // The name is the flat name followed by the part and its state. The vertical bar takes the
  // picture's height, 40, in place of the computed 16.
  flatName = Sjis("sb／バー／通常");
  Frame(*part.Get());
  EXPECT_EQ(v.GetBarLength(), 40);
  auto* prev = dynamic_cast<CGUIButtonView*>(v.GetPrevButtonPart().GetView());
  ASSERT_NE(prev, nullptr);
  EXPECT_EQ(prev->GetModel().GetFlatName(), Sjis("sb／上ボタン"));
}

TEST_F(Scrollbar, TheHorizontalTwinLaysOutAlongX)
{
  CGUIScrollbarView& v = Make(3);
  Model().SetLength(300);
  Model().SetWidth(30);
  Model().SetScrollRate(1.0f);
  Frame(*part.Get());
  EXPECT_EQ(v.GetViewType(), 3);
  EXPECT_EQ(v.GetWidth(1), 300);
  EXPECT_EQ(v.GetHeight(1), 30);
  EXPECT_EQ(At(v.GetNextButtonPart()), std::make_pair(276.0f, 0.0f));
  // The track is 300 - 24 - 24 = 252 and the bar 16, so at rate 1.0 the bar starts at 24 + 236 =
  // 260.
  EXPECT_EQ(At(v.GetBarPart()), std::make_pair(24.0f + 252.0f - 16.0f, 0.0f));
  EXPECT_EQ(v.GetBackgroundPart().GetView()->GetWidth(1), 252);
  auto* next = dynamic_cast<CGUIButtonView*>(v.GetNextButtonPart().GetView());
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->GetModel().GetCGName(), Sjis("／右ボタン"));
  EXPECT_EQ(next->GetModel().GetWidth(), 24);
  EXPECT_EQ(next->GetModel().GetHeight(), 30);
}

TEST(ScrollbarModel, StoredForms)
{
  CGUIScrollbarModel m;
  m.SetLength(300);
  m.SetScrollRate(0.25f);
  m.SetClickStep(4);
  m.SetCGName("c");
  m.SetFlatName("f");
  m.SetTotalLink(12);
  fileimage::CFileImageMaker out;
  m.Save(out);
  const std::vector<uint8_t>& bytes = out.GetBytes();
  for (int32_t version : {1, 2, 13}) {
    // Older records end earlier: cut the fields the version does not have.
    const size_t size = bytes.size() - (version < 13 ? 8 : 0) - (version < 2 ? 2 : 0);
    // The cut is made from the end: 8 bytes for the two links and 2 for the flat name "f". A
    // longer name above would need a larger cut.
    fileimage::CFileImageAnalyser in(bytes.data(), static_cast<int>(size));
    CGUIScrollbarModel back;
    // Cleared so that the check below proves that Load itself marks the model as changed.
    back.SetChanged(false);
    ASSERT_TRUE(back.Load(in, version)) << version;
    EXPECT_TRUE(in.IsEnd());
    EXPECT_TRUE(back.IsChanged());
    EXPECT_EQ(back.GetLength(), 300);
    EXPECT_EQ(back.GetScrollPosition(), 24);
    EXPECT_EQ(back.GetScrollRate(), 0.25f);
    EXPECT_EQ(back.GetClickStep(), 4);
    EXPECT_EQ(back.GetDerivedCGName(parts::controls::kScrollBar), Sjis("c／バー"));
    EXPECT_EQ(back.GetFlatName(), version >= 2 ? "f" : "");
    EXPECT_EQ(back.GetTotalLink(), version >= 13 ? 12 : 0);
  }
  fileimage::CFileImageAnalyser cut(bytes.data(), static_cast<int>(bytes.size()) - 1);
  EXPECT_FALSE(CGUIScrollbarModel().Load(cut, 13));

  std::string text;
  // The links are numbers in the model and names in the text. This callback turns 12 into p12, and
  // the one given to LoadEX turns it back.
  m.Dump("", text, [](int32_t n) { return "p" + std::to_string(n); });
  EXPECT_EQ(common::ToUtf8(text),
            "長さ = 300\r\n幅 = 24\r\n前サイズ = 24\r\n次サイズ = 24\r\n全体スクロール量 = 100\r\n表示量 = 1\r\n"
            "スクロール位置 = 24\r\nスクロールレート = 0.250000\r\nボタンクリック移動量 = 4\r\nＣＧ名 = \"c\"\r\n"
            "フラット名 = \"f\"\r\n全体スクロール量サイズ連動 = \"p12\"\r\n表示量サイズ連動 = \"p0\"\r\n");
  // Values load as written, without the scroll rule.
  const std::string body = Sjis(
      "A\r\n*\t長さ = 300\r\n*\t全体スクロール量 = 100\r\n*\tスクロール位置 = 500\r\n"
      "*\t全体スクロール量サイズ連動 = \"p12\"\r\n");
  IEXReader* reader = exfile::CreateEXReaderFromTextMemory(reinterpret_cast<const uint8_t*>(body.data()), body.size());
  ASSERT_NE(reader, nullptr);
  CGUIScrollbarModel loaded;
  EXPECT_TRUE(loaded.LoadEX(reader->GetTree("A"), [](const std::string& name) { return name == "p12" ? 12 : 0; }));
  EXPECT_EQ(loaded.GetScrollPosition(), 500);
  // The definition has no entry for the visible amount, which then loads as 0 and not as the 1 of
  // a fresh model.
  EXPECT_EQ(loaded.GetVisible(), 0);
  EXPECT_EQ(loaded.GetTotalLink(), 12);
  // A new amount applies the scroll rule: the range becomes 100 - 1 = 99 and 500 is clamped to it.
  loaded.SetVisible(1);
  EXPECT_EQ(loaded.GetScrollPosition(), 99);
  reader->Release();
}

}  // namespace
}  // namespace controls_test
