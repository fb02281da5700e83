// The multi-line text box view: editing keys over lines, the clipboard's CR LF, scrolling
// the caret into view and with the wheel, the caret cut at the top, mouse placement, bars
// sized without pictures, and Changed without Fixed.
#include <algorithm>
#include <functional>

#include "controls_fixture.h"
#include "foundation/desktop/clipboard.h"
#include "parts/controls/multi_text_box_view.h"
#include "parts/sprites/parts_view.h"
#include "testsupport/parts/scripted_text_entry.h"

namespace controls_test {
namespace {

using namespace parts::core;
namespace ctl = parts::controls;
using ctl::CGUIMultiTextBoxModel;
using ctl::CGUIMultiTextBoxView;

// Virtual-key codes; the tests below also use 67 (C) and 86 (V) with Ctrl.
constexpr int32_t kCtrl = 17, kEnter = 13, kUp = 38, kDown = 40, kHome = 36, kEnd = 35, kShift = 16, kRight = 39;

// Ten lines "0".."9", one cell (16) each.
std::string TenLines()
{
  // The line feed goes before every digit except the first, so the text has nine line feeds, no
  // empty last line and a height of 160.
  std::string text;
  for (char c = '0'; c <= '9'; ++c) text += std::string(c == '0' ? "" : "\n") + c;
  return text;
}

// Drives one box through the notifications of its background part and reads the result from the
// editor, the scroll bars and the recorded events. The members are public because the step lambdas
// of the measuring test reach them through a MultiTextBox reference, which protected access would
// not allow.
class MultiTextBox : public ControlsTest {
public:
  void SetUp() override
  {
    ControlsTest::SetUp();
    ctl::SControlServices services;
    // Both lambdas read the fixture's members when called, so a test can change the typed text or
    // the cursor after the box exists. The services are stored before MakePart creates the box.
    services.textEntry = [this] { return &entry; };
    services.cursor = [this](int32_t& x, int32_t& y) {
      x = cursorX;
      y = cursorY;
    };
    m_controls = services;
    part = MakePart(ctl::kMultiTextBoxViewType);
    view = dynamic_cast<CGUIMultiTextBoxView*>(part->GetView());
    ASSERT_NE(view, nullptr);
    // Four lines show: 64 high without padding or a horizontal bar.
    Model().SetSize(200, 64);
    Model().SetPadding({0, 0, 0, 0});
    Model().SetHScrollShown(false);
    Frame(*part.Get());
  }
  void TearDown() override
  {
    // The part is a member and would otherwise live until the fixture's destructor, after the base
    // has torn down. From here on `view`, which points into it, is dangling.
    part.Reset();
    ControlsTest::TearDown();
  }

  CGUIMultiTextBoxModel& Model() { return view->GetModel(); }
  // Focused with `text` set from outside (the caret at its start).
  void Focus(const std::string& text)
  {
    // The text is set before the focus, and the events this causes are drained at the end, so a
    // test sees only those of its own actions.
    Model().SetText(text);
    view->SetFocus(true);
    view->BeginInput();
    Frame(*part.Get());
    m_events.Take();
  }
  void Send(const IEventArgs& args)
  {
    CGUIComponent& background = view->GetBackgroundPart();
    background.GetSubject().Notify(args, &background);
  }
  void Key(int32_t key)
  {
    // One full stroke sends four notifications, yet the box must act on it once: a single Enter
    // adds a single line feed.
    Send(SKeyTriggerEventArgs(key));
    Send(SKeyDownEventArgs(key));
    Send(SKeyPressEventArgs(key));
    Send(SKeyUpEventArgs(key));
  }
  // The modifier gets only its down and up, with the keys struck in between. Calls can sit inside
  // another held modifier, as the copy test does with Shift.
  void WithModifier(int32_t modifier, std::initializer_list<int32_t> keys)
  {
    Send(SKeyDownEventArgs(modifier));
    for (int32_t k : keys) Key(k);
    Send(SKeyUpEventArgs(modifier));
  }
  // The editor follows a key at once, so this needs no frame; the tests read the model's text only
  // after one.
  std::string Marked() const { return view->GetEditor().GetBefore() + "|" + view->GetEditor().GetAfter(); }
  int32_t VPos() const { return view->GetVScrollbar().GetModel().GetScrollPosition(); }
  // Take empties the record, so a second call reports only what came since the first. Events of
  // other types are dropped.
  std::vector<int32_t> TextEvents()
  {
    std::vector<int32_t> types;
    for (const Event& e : m_events.Take())
      if (e.type == kChanged || e.type == kFixed) types.push_back(e.type);
    return types;
  }

  // Text put into `typed` is picked up by the box during a frame, not at the assignment.
  testsupport::parts::ScriptedTextEntry entry;
  int32_t cursorX = 0;
  int32_t cursorY = 0;
  common::CRef<CGUIComponent> part;
  CGUIMultiTextBoxView* view = nullptr;
};

TEST_F(MultiTextBox, KeysMoveOverLinesAndEnterStopsAtTheMaximum)
{
  Focus("ab\ncdef");
  WithModifier(kCtrl, {kEnd});
  EXPECT_EQ(Marked(), "ab\ncdef|");
  Key(kUp);
  EXPECT_EQ(Marked(), "ab|\ncdef");
  // The column is not remembered over a short line: going up cut it from 4 to 2, so coming down
  // lands after "cd", not at the end.
  Key(kDown);
  EXPECT_EQ(Marked(), "ab\ncd|ef");
  Key(kHome);
  EXPECT_EQ(Marked(), "ab\n|cdef");
  Key(kEnd);
  EXPECT_EQ(Marked(), "ab\ncdef|");
  WithModifier(kCtrl, {kHome});
  EXPECT_EQ(Marked(), "|ab\ncdef");
  Key(kEnter);
  Frame(*part.Get());
  EXPECT_EQ(Model().GetText(), "\nab\ncdef");

  // The text is already 8 characters long, since its two line feeds count too, so another Enter
  // must add nothing.
  Model().SetMaxChars(8);
  Key(kEnter);
  Frame(*part.Get());
  EXPECT_EQ(Model().GetText(), "\nab\ncdef");
}

// The box measures an edited text from its first changed line and finds the caret once
// per edit; after each step the bars and the caret must be what a measure of the whole
// text and the caret's place give.
TEST_F(MultiTextBox, EditsMeasureTheTextAndPlaceTheCaretAsAFreshMeasureDoes)
{
  constexpr int32_t kBack = 8, kLeft = 37;
  // The steps build on each other: each one edits the text and caret left by the one before, so
  // their order matters.
  const struct {
    const char* name;
    std::function<void(MultiTextBox&)> act;
  } steps[] = {
      {"typed at the end", [](MultiTextBox& t) { t.entry.typed = "abc"; }},
      {"a line feed typed", [](MultiTextBox& t) { t.Key(kEnter); }},
      {"typed on the new line", [](MultiTextBox& t) { t.entry.typed = "wxyz1234"; }},
      {"backspace", [](MultiTextBox& t) { t.Key(kBack); }},
      {"typed at a line's start",
       [](MultiTextBox& t) {
         t.Key(kUp);
         t.Key(kHome);
         t.entry.typed = "0123456789";
       }},
      {"a line joined", [](MultiTextBox& t) { t.Key(kBack); }},
      {"typed at the start",
       [](MultiTextBox& t) {
         t.WithModifier(kCtrl, {kHome});
         t.entry.typed = "\x82\xA0\x82\xA0";
       }},
      {"moved left", [](MultiTextBox& t) { t.Key(kLeft); }},
      {"set from outside", [](MultiTextBox& t) { t.Model().SetText("long line\nx"); }},
      {"emptied", [](MultiTextBox& t) { t.Model().SetText(""); }},
      {"typed into nothing", [](MultiTextBox& t) { t.entry.typed = "q"; }},
  };
  Focus(TenLines());
  WithModifier(kCtrl, {kEnd});
  Frame(*part.Get());
  for (const auto& step : steps) {
    step.act(*this);
    Frame(*part.Get());
    Frame(*part.Get());
    const std::string& text = Model().GetText();
    int32_t width = 0, height = 0;
    view->MeasureTextExtent(text, width, height);
    EXPECT_EQ(view->GetHScrollbar().GetModel().GetTotal(), width) << step.name;
    EXPECT_EQ(view->GetVScrollbar().GetModel().GetTotal(), height) << step.name;
    const std::string& before = view->GetEditor().GetBefore();
    // Only the part of the caret's line that lies before the caret is measured; with no line feed
    // before it, the caret is on the first line.
    const size_t lineFeed = before.rfind('\n');
    const std::string line = lineFeed == std::string::npos ? before : before.substr(lineFeed + 1);
    int32_t lineWidth = 0, lines = 0;
    view->MeasureTextExtent(line, lineWidth, lines);
    int32_t x = 0, y = 0;
    view->GetCaretPosition(x, y);
    // The caret position is relative to the visible area, so adding the scroll position gives its
    // place in the text: nine line feeds before the caret put it at 144, whatever the scroll.
    EXPECT_EQ(y + VPos(), int32_t(std::count(before.begin(), before.end(), '\n')) * 16) << step.name;
    EXPECT_EQ(x + view->GetHScrollbar().GetModel().GetScrollPosition(), lineWidth) << step.name;
  }
}

TEST_F(MultiTextBox, CopyWritesCarriageReturnsAndPasteDropsThem)
{
  Focus("a\nb");
  // Shift stays down around Ctrl+End, which turns the caret move into a selection from the start
  // to the end.
  Send(SKeyDownEventArgs(kShift));
  WithModifier(kCtrl, {kEnd});
  Send(SKeyUpEventArgs(kShift));
  WithModifier(kCtrl, {67});
  EXPECT_EQ(desktop::CClipboard::GetText(), "a\r\nb");
  // The highlight leaves the line feed out: the text sprite does not count it.
  Frame(*part.Get());
  auto* sprites = dynamic_cast<parts::sprites::CGUIPartsView*>(view->GetTextPart().GetView());
  ASSERT_NE(sprites, nullptr);
  const auto& highlights = sprites->GetTextSprite(1)->GetHighlights();
  ASSERT_EQ(highlights.size(), 1u);
  EXPECT_EQ(highlights[0].start, 0);
  EXPECT_EQ(highlights[0].count, 2);
  // With the selection still there the paste would replace it; without it the text goes in at the
  // end, giving "a\nb" twice in a row.
  Key(kRight);  // drops the selection
  WithModifier(kCtrl, {86});
  Frame(*part.Get());
  EXPECT_EQ(Model().GetText(), "a\nba\nb");
}

TEST_F(MultiTextBox, CtrlEndBringsTheLastLineToTheBottomAndTheWheelScrollsThreeCells)
{
  Focus(TenLines());
  WithModifier(kCtrl, {kEnd});
  Frame(*part.Get());
  // The last line's cell (144..160) ends at the visible bottom (64).
  EXPECT_EQ(VPos(), 160 - 64);
  EXPECT_EQ(Model().GetVScrollPosition(), 96);

  WithModifier(kCtrl, {kHome});
  // Read without a frame in between: the key itself scrolls the caret back into view.
  EXPECT_EQ(VPos(), 0);
  Send(SMouseWheelEventArgs(0, 1));
  EXPECT_EQ(VPos(), 3 * 16);
  // Two more notches would reach 48 + 96 = 144, beyond the last position of 160 - 64 = 96.
  Send(SMouseWheelEventArgs(0, 2));
  EXPECT_EQ(VPos(), 96);  // clamped at the end
}

TEST_F(MultiTextBox, TheCaretOnAHalfScrolledLineIsCutAtTheTop)
{
  Focus(TenLines());
  Frame(*part.Get(), 0);
  // Moving the bar directly leaves the caret on the first line, now at -8, and does not pull the
  // view back to it.
  view->GetVScrollbar().GetModel().SetScrollPosition(8);
  Frame(*part.Get(), 0);
  // The caret's line starts 8 above the visible top; its part starts at the top.
  EXPECT_FLOAT_EQ(view->GetCaretPart().GetModel().Data().x, 0.0f);
  EXPECT_FLOAT_EQ(view->GetCaretPart().GetModel().Data().y, 0.0f);
  EXPECT_TRUE(view->GetCaretPart().GetModel().Data().show);
}

TEST_F(MultiTextBox, AClickRightOfALineEndStopsAtThatEnd)
{
  Focus("ab\ncd\nef");
  // With that shift the second line covers 20 to 36, so 24 falls on it, and the far x stops before
  // its line feed.
  view->PlaceCaretAt(500, 24);  // a line reaches a quarter cell (4) below its cell
  EXPECT_EQ(Marked(), "ab\ncd|\nef");
  view->PlaceCaretAt(13, 0);  // past "a" by more than a quarter cell
  EXPECT_EQ(Marked(), "a|b\ncd\nef");
  // Below the last line the caret goes to the end of the text, even though x is 0.
  view->PlaceCaretAt(0, 500);
  EXPECT_EQ(Marked(), "ab\ncd\nef|");
}

TEST_F(MultiTextBox, AZeroWideBoxBuildsNoPicturesButSizesItsBars)
{
  common::CRef<CGUIComponent> narrow = MakePart(ctl::kMultiTextBoxViewType);
  auto* box = dynamic_cast<CGUIMultiTextBoxView*>(narrow->GetView());
  ASSERT_NE(box, nullptr);
  box->GetModel().SetSize(0, 64);
  box->GetModel().SetPadding({0, 0, 0, 0});
  box->GetModel().SetHScrollShown(false);
  box->GetModel().SetText(TenLines());
  Frame(*narrow.Get());
  const CGUIView* background = box->GetBackgroundPart().GetView();
  // No view at all and a view without a picture both count as nothing built.
  EXPECT_EQ(background ? background->GetWidth(1) : 0, 0);
  const ctl::CGUIScrollbarModel& bar = box->GetVScrollbar().GetModel();
  // The bar still gets its range from the ten lines of 16, and its thickness from the default, as
  // no picture gives one.
  EXPECT_EQ(bar.GetTotal(), 160);
  EXPECT_EQ(bar.GetVisible(), 64);
  EXPECT_EQ(bar.GetWidth(), CGUIMultiTextBoxView::kDefaultBarThickness);
}

TEST_F(MultiTextBox, ChangedComesEvenWhileHiddenAndNoFixedEver)
{
  Focus("ab");
  Key(kEnter);
  // Updated directly instead of through Frame, because the state has to be a hidden one.
  part->Update(
      16, false,
      [] {
        SDrawState hidden(1280, 720);
        hidden.SetShown(false);
        return hidden;
      }(),
      0.0f, 0.0f);
  EXPECT_EQ(TextEvents(), std::vector<int32_t>{kChanged});
  // The Changed event was taken above, so anything found after this would come from ending the
  // input.
  view->EndInput();
  Frame(*part.Get());
  EXPECT_TRUE(TextEvents().empty());
}

}  // namespace
}  // namespace controls_test
