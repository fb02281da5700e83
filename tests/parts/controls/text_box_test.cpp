// The text box: editing through keys, the clipboard and the main window's collected
// characters (code page 932 counted in characters), the selection highlight, scrolling,
// the Changed and Fixed events, its pictures and its stored forms.
#include <optional>

#include "controls_fixture.h"
#include "datafiles/definitions/reader.h"
#include "foundation/desktop/clipboard.h"
#include "parts/controls/line_edit.h"
#include "parts/controls/text_box_view.h"
#include "testsupport/parts/scripted_text_entry.h"

namespace controls_test {
namespace {

using namespace parts::core;
using parts::construction::CConstructionSprite;
using parts::controls::CGUITextBoxModel;
using parts::controls::CGUITextBoxView;
namespace pc = parts::construction;
namespace ctl = parts::controls;

using ScriptedEntry = testsupport::parts::ScriptedTextEntry;

// Plays keystrokes, mouse presses, clipboard contents and typed characters into a text box part
// and checks the editor's state, the model's text and the raised events. Keys reach the view as
// events of its background part, while typed characters wait in the scripted entry until a Frame
// collects them. The editor changes with the key; the model's text and the events are checked
// after a Frame, except for the Fixed that EndInput raises at once. Editing tests call Focus
// first, which leaves the whole text selected with the caret at its end. The constants are Windows
// virtual key codes.
constexpr int32_t kShift = 16, kCtrl = 17, kEnter = 13, kBack = 8, kDel = 46, kLeft = 37, kRight = 39, kHome = 36;

// The members are public because the case table's lambdas use a TextBox& from inside a derived
// test class, where protected members cannot be reached through a base reference.
class TextBox : public ControlsTest {
public:
  void SetUp() override
  {
    ControlsTest::SetUp();
    ctl::SControlServices services;
    services.textEntry = [this] { return &entry; };
    services.cursor = [this](int32_t& x, int32_t& y) {
      x = cursorX;
      y = 0;
    };
    m_controls = services;
    part = MakePart(4);
    view = dynamic_cast<CGUITextBoxView*>(part->GetView());
    ASSERT_NE(view, nullptr);
    Frame(*part.Get());
  }
  void TearDown() override
  {
    part.Reset();
    ControlsTest::TearDown();
  }

  CGUITextBoxModel& Model() { return view->GetModel(); }
  // Focused with `text` set from outside and the caret moved to its end.
  void Focus(const std::string& text = "")
  {
    Model().SetText(text);
    view->SetFocus(true);
    view->BeginInput();
    Frame(*part.Get());
    // The reload takes the model's text into the editor while the box has the focus. The events up
    // to the end of the next frame are dropped, so a test sees just its own.
    view->ReloadText();
    Frame(*part.Get());
    m_events.Take();
  }
  void Send(const IEventArgs& args)
  {
    CGUIComponent& background = view->GetBackgroundPart();
    background.GetSubject().Notify(args, &background);
  }
  // A key pressed once and released.
  void Key(int32_t key)
  {
    Send(SKeyTriggerEventArgs(key));
    Send(SKeyDownEventArgs(key));
    Send(SKeyPressEventArgs(key));
    Send(SKeyUpEventArgs(key));
  }
  void WithModifier(int32_t modifier, std::initializer_list<int32_t> keys)
  {
    // The modifier gets no key up until the keys are done, so the editor sees it as held.
    Send(SKeyDownEventArgs(modifier));
    for (int32_t k : keys) Key(k);
    Send(SKeyUpEventArgs(modifier));
  }
  std::vector<int32_t> Types()
  {
    std::vector<int32_t> types;
    for (const Event& e : m_events.Take())
      if (e.type == kChanged || e.type == kFixed) types.push_back(e.type);
    return types;
  }
  // The editor's text, which shows a key's effect before a frame has run.
  std::string Text() const { return view->GetEditor().GetText(); }

  ScriptedEntry entry;
  int32_t cursorX = 0;
  common::CRef<CGUIComponent> part;
  CGUITextBoxView* view = nullptr;
};

const std::string kA = "\x82\xA0";    // あ
const std::string kI = "\x82\xA2";    // い
const std::string kU = "\x82\xA4";    // う
// The second byte, 0x40, is also the ASCII code of @, so counting byte by byte would see two
// characters.
const std::string kIbm = "\xFA\x40";  // a lead byte of the IBM rows

TEST(LineEdit, CharactersCountLeadBytesAsOneAndALoneLeadByteAtTheEnd)
{
  struct Case {
    std::string text;
    int32_t count;
    int32_t cut;
    std::string kept;
  };
  // The first text has 6 bytes but 4 characters; cut to 3 it keeps 4 bytes and no half character.
  // A negative limit keeps nothing, like 0.
  const Case cases[] = {
      {"ab" + kA + kI, 4, 3, "ab" + kA},
      {kIbm + "x", 2, 1, kIbm},
      {"a\x82", 2, 2, "a\x82"},
      {"abc", 3, 0, ""},
      {"abc", 3, -4, ""},
      {"", 0, 5, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ctl::CountSjisChars(c.text), c.count) << c.text;
    EXPECT_EQ(ctl::TruncateSjisChars(c.text, c.cut), c.kept) << c.text;
  }
  std::string lone = "a\x82";
  EXPECT_EQ(ctl::PopLastSjisChar(lone), "\x82");
  EXPECT_EQ(lone, "a");
  // The tab and the line break become one space each, while 0x7F and 0x01 vanish.
  EXPECT_EQ(ctl::FilterPastedText("a\tb\r\nc\x7F\x01" + kA), "a b c" + kA);
}

TEST_F(TextBox, EditingKeysTypedTextAndPastesKeepTheMaximumInCharacters)
{
  struct Case {
    const char* name;
    std::string text;  // reloaded: the caret at its end
    int32_t maxChars;
    std::function<void(TextBox&)> act;
    std::string expected;
  };
  const Case cases[] = {
      {"typing into a full box", "abc", 3, [](TextBox& t) { t.entry.typed = "d"; }, "abc"},
      {"a double-byte character counts as one", "a" + kA, 3, [](TextBox& t) { t.entry.typed = kI + kU; },
       "a" + kA + kI},
      {"paste one short of the maximum", "abcd", 5,
       [](TextBox& t) {
         // One character is free, so "1" goes in and "2345" is dropped.
         desktop::CClipboard().SetText("12345");
         t.Key(kRight);
         // Letters are sent as their key codes: 86 is V, 88 is X, 67 is C and 65 is A.
         t.WithModifier(kCtrl, {86});
       },
       "abcd1"},
      {"paste drops and replaces control bytes", "", 2000,
       [](TextBox& t) {
         desktop::CClipboard().SetText("a\tb\r\nc");
         t.WithModifier(kCtrl, {86});
       },
       "a b c"},
      {"backspace at the start", "ab", 2000,
       [](TextBox& t) {
         t.Key(kHome);
         t.Key(kBack);
       },
       "ab"},
      {"delete at the end", "ab", 2000,
       [](TextBox& t) {
         t.Key(kLeft);
         t.Key(kRight);
         t.Key(kDel);
       },
       "ab"},
      {"backspace over a double-byte character", "a" + kA + "b", 2000,
       [](TextBox& t) {
         // The caret moves before the b, and Backspace takes both bytes of the character to its
         // left.
         t.Key(kLeft);
         t.Key(kBack);
       },
       "ab"},
      {"delete in the middle", "a" + kA + "b", 2000,
       [](TextBox& t) {
         t.Key(kHome);
         t.Key(kDel);
       },
       kA + "b"},
      {"typed line feeds are dropped", "", 2000, [](TextBox& t) { t.entry.typed = "x\ny"; }, "xy"},
      {"cut takes the selection", "abcd", 2000,
       [](TextBox& t) {
         // Two steps left with Shift select "cd", which Ctrl+X removes.
         t.WithModifier(kShift, {kLeft, kLeft});
         t.WithModifier(kCtrl, {88});
       },
       "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the text, so that the limit of the previous case is not in force for this one.
    Model().SetMaxChars(c.maxChars);
    Focus(c.text);
    Key(kRight);  // the reloaded selection dropped
    c.act(*this);
    Frame(*part.Get());
    EXPECT_EQ(Model().GetText(), c.expected);
    EXPECT_EQ(Text(), c.expected);
    // Input is ended and the box emptied so that the next case starts afresh; Focus drops the
    // events this raises.
    view->EndInput();
    view->SetFocus(false);
    Model().SetText("");
    Frame(*part.Get());
  }
}

TEST_F(TextBox, ShiftSelectsInCharactersAndAPlainMoveDropsTheSelection)
{
  Focus("ab" + kA + kI + "cd");
  Key(kHome);
  Key(kRight);
  Key(kRight);
  // Home and two moves put the caret at 2. Three moves with Shift take it to 5 while the anchor
  // stays at 2, so the selection is three characters in 5 bytes.
  Send(SKeyDownEventArgs(kShift));
  Key(kRight);
  Key(kRight);
  Key(kRight);
  Send(SKeyUpEventArgs(kShift));
  Frame(*part.Get());
  EXPECT_EQ(view->GetEditor().GetAnchor(), 2);
  EXPECT_EQ(view->GetEditor().GetCaret(), 5);
  EXPECT_EQ(view->GetEditor().GetSelectedText(), kA + kI + "c");
  // Kept for the check after Backspace, where the same sprite must lose its highlight along with
  // the selection.
  auto* text = dynamic_cast<parts::sprites::CGUIPartsView*>(view->GetTextPart().GetView())->GetTextSprite(1);
  ASSERT_EQ(text->GetHighlights().size(), 1u);

  // Copy works on it; Backspace deletes exactly it.
  WithModifier(kCtrl, {67});
  EXPECT_EQ(desktop::CClipboard::GetText(), kA + kI + "c");
  Key(kBack);
  Frame(*part.Get());
  EXPECT_EQ(Model().GetText(), "abd");
  EXPECT_EQ(view->GetEditor().GetAnchor(), -1);
  EXPECT_TRUE(text->GetHighlights().empty());

  Send(SKeyDownEventArgs(kShift));
  Key(kLeft);
  Send(SKeyUpEventArgs(kShift));
  Key(kLeft);
  EXPECT_EQ(view->GetEditor().GetAnchor(), -1);
}

TEST_F(TextBox, SelectAllThenBackspaceEmptiesTheBoxWithOneChanged)
{
  Focus("hello");
  WithModifier(kCtrl, {65});
  Key(kBack);
  Frame(*part.Get());
  // A second frame, so that a repeated Changed would show up too.
  Frame(*part.Get());
  EXPECT_EQ(Model().GetText(), "");
  EXPECT_EQ(Types(), std::vector<int32_t>{kChanged});
}

TEST_F(TextBox, ClicksPlaceTheCaretByAQuarterCellAndAPlainClickSelectsNothing)
{
  Focus("abcd");  // 10 pixels a character; the cell is 24, a quarter 6
  struct Case {
    int32_t x;  // local to the text area
    int32_t caret;
  };
  // The caret goes past character n, counted from 0, once x is above 10n + 6: 6 stays at 0, 7
  // gives 1, 16 is not above 16 and stays at 1, and 17 gives 2. Beyond the text it stops at 4.
  for (const Case c : {Case{0, 0}, Case{6, 0}, Case{7, 1}, Case{16, 1}, Case{17, 2}, Case{500, 4}}) {
    cursorX = c.x + 3;
    Key(1);
    EXPECT_EQ(view->GetEditor().GetCaret(), c.caret) << c.x;
    EXPECT_EQ(view->GetEditor().GetAnchor(), -1) << c.x;
  }
  // A drag selects from the press.
  cursorX = 3 + 7;
  Send(SKeyTriggerEventArgs(1));
  // 27 is above 6, 16 and 26, so the caret goes to 3, while the anchor stays at 1 from the press
  // at 7.
  cursorX = 3 + 27;
  Send(SKeyDownEventArgs(1));
  Send(SKeyUpEventArgs(1));
  EXPECT_EQ(view->GetEditor().GetAnchor(), 1);
  EXPECT_EQ(view->GetEditor().GetCaret(), 3);
}

TEST_F(TextBox, ReadOnlyIgnoresEditsButCopies)
{
  Model().SetReadOnly(true);
  Focus("abc");
  entry.typed = "x";
  Key(kBack);
  // Moves still work in a read-only box. The caret goes to 2, which is why Shift+Home selects "ab"
  // below.
  Key(kLeft);
  Key(kDel);
  desktop::CClipboard().SetText("zz");
  WithModifier(kShift, {kHome});
  WithModifier(kCtrl, {88, 86});
  Frame(*part.Get());
  EXPECT_EQ(Model().GetText(), "abc");
  EXPECT_EQ(entry.typed, "");  // the collection is emptied all the same
  WithModifier(kCtrl, {67});
  EXPECT_EQ(desktop::CClipboard::GetText(), "ab");
}

TEST_F(TextBox, FixedFollowsEnterOrComesAtOnceOnFocusLoss)
{
  Focus("ab");
  Key(kEnter);
  EXPECT_EQ(Types(), std::vector<int32_t>{});
  Frame(*part.Get());
  EXPECT_EQ(Types(), std::vector<int32_t>{kFixed});

  // A Changed in the same frame delays it by one.
  Send(SKeyTriggerEventArgs(kEnter));
  entry.typed = "c";
  Send(SKeyUpEventArgs(kEnter));
  Frame(*part.Get());
  EXPECT_EQ(Types(), std::vector<int32_t>{kChanged});
  Frame(*part.Get());
  EXPECT_EQ(Types(), std::vector<int32_t>{kFixed});

  // Leaving the box needs no frame: Fixed is there when EndInput returns, and the entry is closed
  // and no longer collecting.
  view->EndInput();
  EXPECT_EQ(Types(), std::vector<int32_t>{kFixed});
  EXPECT_FALSE(entry.open);
  EXPECT_FALSE(entry.collecting);
}

TEST_F(TextBox, TheInputMethodOpensByTheInputStateAndBlocksKeysWhileBusy)
{
  Model().SetInputState(false);
  Focus("ab");
  EXPECT_FALSE(entry.open);
  // With the input state off the input method stays closed, but characters are still collected.
  EXPECT_TRUE(entry.collecting);
  EXPECT_EQ(entry.fontHeight, 24);
  EXPECT_EQ(entry.faceName, Sjis("ＭＳ ゴシック"));
  // x is the margin of 3 pixels plus 2 characters of 10.
  EXPECT_EQ(entry.pos, std::make_pair(3 + 20, 3));
  Model().SetInputState(true);
  view->BeginInput();
  EXPECT_TRUE(entry.open);
  entry.composing = true;
  Key(kBack);
  EXPECT_EQ(Text(), "ab");
  entry.composing = false;
  // One Backspace empties the box because the reloaded text is still selected as a whole.
  Key(kBack);
  EXPECT_EQ(Text(), "");
}

TEST_F(TextBox, TheCaretStaysInsideANarrowBoxWhileItWalks)
{
  Model().SetSize(100, 30);
  // 40 characters of 10 make 400 pixels, far wider than the box, so the text must scroll to keep
  // the caret between 0 and 93.
  Focus(std::string(40, 'w'));
  const auto caretX = [&] { return view->GetCaretPart().GetModel().Data().x - 3.0f; };
  for (int32_t i = 0; i < 40; ++i) {
    Key(kLeft);
    Frame(*part.Get());
    EXPECT_GE(caretX(), 0.0f);
    EXPECT_LE(caretX(), 93.0f);
  }
  EXPECT_EQ(view->GetEditor().GetScroll(), 0);
  for (int32_t i = 0; i < 40; ++i) {
    Key(kRight);
    Frame(*part.Get());
    EXPECT_GE(caretX(), 0.0f);
    EXPECT_LE(caretX(), 93.0f);
  }
  EXPECT_EQ(caretX(), 93.0f);
  // The caret stands at 400 in the text and is shown at 93, hence a scroll of -307.
  EXPECT_EQ(view->GetEditor().GetScroll(), 93 - 400);
}

TEST_F(TextBox, PicturesFrameTheBoxAndACGRaisesTheSize)
{
  Model().SetSize(60, 20);
  Frame(*part.Get());
  auto* back = dynamic_cast<CConstructionSprite*>(
      dynamic_cast<parts::sprites::CGUIPartsView*>(view->GetBackgroundPart().GetView())->GetHolder().GetSprite(1));
  ASSERT_NE(back, nullptr);
  // A reference into the sprite's own list, read before the size and the picture change below.
  const auto& steps = back->GetProcessList().steps;
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_EQ(steps[0].command, pc::kCreatePixelSurface);
  EXPECT_EQ(steps[1].command, pc::kFill);
  EXPECT_EQ(steps[2].command, pc::kRectangle);
  EXPECT_EQ(steps[3].command, pc::kRectangle);
  EXPECT_TRUE(view->GetBackgroundPart().GetModel().Data().click);

  // Smaller than the picture set next, which raises the box to 32 by 16.
  Model().SetSize(10, 10);
  Model().SetCGName(Sjis("btn／通常"));
  EXPECT_EQ(view->GetWidth(1), 32);
  EXPECT_EQ(view->GetHeight(1), 16);
}

TEST_F(TextBox, RecordsDumpsAndDefinitionsKeepEveryField)
{
  CGUITextBoxModel& m = Model();
  m.SetText("say \"hi\"\\");
  m.SetCharProperty(parts::sprites::CCharSpriteProperty(1, 20, 1, 2, 3, 1.5f, 0.5f, 4, 5, 6));
  // 300 does not fit a byte; the compared dumps show that the record and the model agree on it.
  m.SetBackColor({1, 2, 300});
  // The opposite of a fresh model's state, so that a load that skips the field can be told from
  // one that reads it.
  m.SetInputState(false);
  fileimage::CFileImageMaker out;
  m.Save(out);
  std::string dump;
  m.Dump("", dump);
  EXPECT_NE(dump.find(Sjis("テキスト = \"say \\\"hi\\\"\\\\\"")), std::string::npos);
  EXPECT_NE(dump.find(Sjis("入力状態 = 0")), std::string::npos);

  // Version 5 reads the input state; version 4 keeps the model's.
  const std::vector<uint8_t>& bytes = out.GetBytes();
  for (int32_t version : {5, 4}) {
    CGUITextBoxModel back;
    // Both versions get the same bytes. Version 4 does not read the input state, so reaching the
    // end is not checked here.
    fileimage::CFileImageAnalyser in(bytes.data(), static_cast<int>(bytes.size()));
    ASSERT_TRUE(back.Load(in, version));
    EXPECT_EQ(back.GetInputState(), version == 4);
    std::string again;
    back.Dump("", again);
    if (version == 5) {
      EXPECT_EQ(again, dump);
    }
  }
  CGUITextBoxModel shortOne;
  fileimage::CFileImageAnalyser truncated(bytes.data(), static_cast<int>(bytes.size()) - 2);
  EXPECT_FALSE(shortOne.Load(truncated, 5));

  const std::string body = Sjis(
      "A\r\n*\tサイズ = [80]\r\n*\tテキスト = \"abcdef\"\r\n*\t最大文字数 = 4\r\n*\t背景色 = [1]\r\n*\t入力状態 = "
      "2\r\n");
  IEXReader* reader = exfile::CreateEXReaderFromTextMemory(reinterpret_cast<const uint8_t*>(body.data()), body.size());
  ASSERT_NE(reader, nullptr);
  CGUITextBoxModel fromText;
  // Short lists leave the rest at the defaults: [80] sets the width alone and [1] the first colour
  // part. The text is cut to 4 characters although the maximum comes after it, and an input state
  // of 2 reads as off.
  ASSERT_TRUE(fromText.LoadEX(reader->GetTree("A")));
  reader->Release();
  EXPECT_EQ(fromText.GetWidth(), 80);
  EXPECT_EQ(fromText.GetHeight(), 30);
  EXPECT_EQ(fromText.GetCharProperty().fontSize, 24);
  EXPECT_EQ(fromText.GetText(), "abcd");
  EXPECT_EQ(fromText.GetBackColor(), (ctl::SColor3{1, 255, 255}));
  EXPECT_FALSE(fromText.GetInputState());
}

}  // namespace
}  // namespace controls_test
