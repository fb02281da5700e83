// The multi-line text box: line-wise caret moves by byte column, the clipboard forms of
// line feeds, and the model's derived names, records of every version, dumps and
// definitions.
#include "controls_fixture.h"
#include "datafiles/definitions/reader.h"
#include "parts/controls/multi_line_edit.h"
#include "parts/controls/multi_text_box_model.h"

namespace controls_test {
namespace {

namespace ctl = parts::controls;
using ctl::CGUIMultiTextBoxModel;

// Two Shift_JIS bytes for one character, so a byte column can fall between them.
const std::string kA = "\x82\xA0";  // あ

// "|" marks the caret.
ctl::CLineEditor EditorAt(const std::string& marked)
{
  // The marked text must hold a bar: without one, npos + 1 wraps to 0 and both halves would
  // receive the whole text.
  const size_t bar = marked.find('|');
  ctl::CLineEditor editor;
  editor.Split(marked.substr(0, bar), marked.substr(bar + 1));
  return editor;
}

// The inverse of EditorAt, so a case states its start and its expected result in the same
// notation.
std::string Marked(const ctl::CLineEditor& editor) { return editor.GetBefore() + "|" + editor.GetAfter(); }

TEST(MultiLineEdit, MovesKeepTheByteColumnAndStepOverHalfCharacters)
{
  using Move = void (*)(ctl::CLineEditor&);
  struct Case {
    const char* name;
    Move move;
    std::string from;
    std::string to;
  };
  // The column is the caret's byte offset in its line, cut to the length of the target line:
  // column 4 of "cdef" lands at 2 in "ab". A column inside a double-byte character moves on past
  // it: column 2 of "a" + kA + "b" is kA's second byte, so the caret goes to 3. With no line to go
  // to, the caret stays, and neither home nor end crosses a line feed.
  const Case cases[] = {
      {"up to a shorter line", ctl::MoveCaretUp, "ab\ncdef|", "ab|\ncdef"},
      {"up keeps the column", ctl::MoveCaretUp, "abc\nd|e", "a|bc\nde"},
      {"up to an empty line", ctl::MoveCaretUp, "x\n\nab|", "x\n|\nab"},
      {"up on the first line", ctl::MoveCaretUp, "ab|c\nd", "ab|c\nd"},
      {"up into a double-byte character", ctl::MoveCaretUp, "a" + kA + "b\nxx|", "a" + kA + "|b\nxx"},
      {"down keeps the column", ctl::MoveCaretDown, "a|bc\nde", "abc\nd|e"},
      {"down to a shorter line", ctl::MoveCaretDown, "abc|\nde", "abc\nde|"},
      {"down from a line start", ctl::MoveCaretDown, "x\n|ab\ncd", "x\nab\n|cd"},
      {"down on the last line", ctl::MoveCaretDown, "a\nb|c", "a\nb|c"},
      {"down into a double-byte character", ctl::MoveCaretDown, "xx|\na" + kA, "xx\na" + kA + "|"},
      {"home", ctl::MoveToLineStart, "ab\ncd|e", "ab\n|cde"},
      {"home on the first line", ctl::MoveToLineStart, "ab|", "|ab"},
      {"home at a line start", ctl::MoveToLineStart, "ab\n|cd", "ab\n|cd"},
      {"end", ctl::MoveToLineEnd, "a|b\ncd", "ab|\ncd"},
      {"end on the last line", ctl::MoveToLineEnd, "a\n|cd", "a\ncd|"},
      {"end at a line end", ctl::MoveToLineEnd, "ab|\ncd", "ab|\ncd"},
  };
  for (const Case& c : cases) {
    ctl::CLineEditor editor = EditorAt(c.from);
    c.move(editor);
    EXPECT_EQ(Marked(editor), c.to) << c.name;
  }
}

TEST(MultiLineEdit, LineFeedsAreCountedAndTheTextComparedInItsTwoHalves)
{
  // The comparison has to span the caret: "ba" has the right length but the wrong order, and "ab"
  // is only the front of "abc". Line feeds on both sides of the caret count.
  const struct {
    std::string marked, text;
    int64_t lineFeeds;
    bool holds;
  } cases[] = {
      {"|", "", 0, true},
      {"\nab|\n", "\nab\n", 2, true},
      {"a|b", "ba", 0, false},
      {"ab|", "abc", 0, false},
      {"|" + kA + "\n\n", kA + "\n\n", 2, true},
  };
  for (const auto& c : cases) {
    const ctl::CLineEditor editor = EditorAt(c.marked);
    EXPECT_EQ(ctl::CountLineFeeds(editor.GetText()), c.lineFeeds) << c.marked;
    EXPECT_EQ(ctl::HoldsText(editor, c.text), c.holds) << c.marked;
  }
}

TEST(MultiLineEdit, CopiesWithCarriageReturnsAndPastesWithoutThem)
{
  EXPECT_EQ(ctl::AddCarriageReturns("a\nb"), "a\r\nb");
  // A line feed already preceded by a carriage return gets no second one; those at the very start
  // and end are treated like the rest.
  EXPECT_EQ(ctl::AddCarriageReturns("\na\r\nb\n"), "\r\na\r\nb\r\n");
  EXPECT_EQ(ctl::FilterPastedMultiLineText(ctl::AddCarriageReturns("a\nb")), "a\nb");
  // The tab becomes a space, the two control bytes and the carriage return go, and the line feed
  // and the double-byte character stay.
  EXPECT_EQ(ctl::FilterPastedMultiLineText("a\tb\x01\x7F\r\n" + kA), "a b\n" + kA);
}

TEST(MultiTextBoxModel, SettingTheCGNameDerivesThePictureNames)
{
  CGUIMultiTextBoxModel m;
  EXPECT_EQ(m.GetVScrollCGName(), "");
  m.SetCGName("x");
  EXPECT_EQ(m.GetVScrollCGName(), "x" + Sjis("／縦スクロール"));
  // An empty name is still a name once set: the derived names are then the bare suffixes, not
  // empty as before the first call.
  m.SetCGName("");
  EXPECT_EQ(m.GetHScrollCGName(), Sjis("／横スクロール"));
  EXPECT_EQ(m.GetVScrollCGName(), Sjis("／縦スクロール"));
  EXPECT_EQ(m.GetBackCGName(), Sjis("／背景"));
}

TEST(MultiTextBoxModel, RecordsOfEveryVersionDumpsAndDefinitions)
{
  CGUIMultiTextBoxModel m;
  m.SetText("a\nb\"");
  m.SetCGName("box");
  m.SetScrollPosition(7, 9);
  // Hidden here because older records load as shown, so the check after loading can tell a stored
  // flag from the default.
  m.SetVScrollShown(false);
  m.SetLineSpacing(2);
  m.SetCharSpacing(1);
  m.SetPadding({1, 2, 3, 4});
  fileimage::CFileImageMaker out;
  m.Save(out);
  std::string dump;
  m.Dump("", dump);
  for (const char* line : {"テキスト = \"a\\nb\\\"\"", "スクロール位置 = [7, 9]", "スクロールバー表示 = [0, 1]",
                           "行間隔 = 2", "パディング = [1, 2, 3, 4]"})
    EXPECT_NE(dump.find(Sjis(line)), std::string::npos) << line;

  // Older versions lack the bars' flags (both shown) and, before 9, the padding (3 each):
  // their records are the current one without those fields.
  const std::vector<uint8_t>& bytes = out.GetBytes();
  // 28 bytes in all, so the two one-byte flags start 30 bytes before the end of the record.
  const size_t afterFlags = 4 + 4 + 4 + 16;  // "box" with its NUL, both spacings, the padding
  const size_t flagsAt = bytes.size() - afterFlags - 2;
  struct Case {
    int32_t version;
    bool dropFlags;
    bool dropPadding;
  };
  for (const Case c : {Case{13, false, false}, Case{12, true, false}, Case{8, true, true}}) {
    std::vector<uint8_t> record = bytes;
    // The padding is the last field, so cutting the tail removes it. flagsAt counts from the front
    // and still points at the flags afterwards.
    if (c.dropPadding) record.resize(record.size() - 16);
    if (c.dropFlags)
      record.erase(record.begin() + static_cast<ptrdiff_t>(flagsAt),
                   record.begin() + static_cast<ptrdiff_t>(flagsAt) + 2);
    CGUIMultiTextBoxModel back;
    // Cleared first so that the check below shows Load itself marking the model as changed.
    back.SetChanged(false);
    fileimage::CFileImageAnalyser in(record.data(), static_cast<int>(record.size()));
    ASSERT_TRUE(back.Load(in, c.version)) << c.version;
    EXPECT_TRUE(back.IsChanged());
    EXPECT_EQ(back.IsVScrollShown(), c.dropFlags) << c.version;  // saved hidden
    EXPECT_TRUE(back.IsHScrollShown());
    EXPECT_EQ(back.GetPadding(), c.dropPadding ? (CGUIMultiTextBoxModel::SPadding{3, 3, 3, 3})
                                               : (CGUIMultiTextBoxModel::SPadding{1, 2, 3, 4}))
        << c.version;
    EXPECT_EQ(back.GetBackCGName(), "box" + Sjis("／背景"));
    EXPECT_EQ(back.GetLineSpacing(), 2);
    // Only version 13 keeps both flags and padding; the shorter records come back with the
    // vertical bar shown, so their dumps differ.
    if (c.version == 13) {
      std::string again;
      back.Dump("", again);
      EXPECT_EQ(again, dump);
    }
  }
  CGUIMultiTextBoxModel shortOne;
  // The cut falls inside the last padding value, and Load must report failure instead of accepting
  // a partial field.
  fileimage::CFileImageAnalyser truncated(bytes.data(), static_cast<int>(bytes.size()) - 2);
  EXPECT_FALSE(shortOne.Load(truncated, 13));

  // Each list is given short on purpose: the missing height, horizontal flag and last two paddings
  // must keep their defaults. The flag value 2 counts as hidden, just as 0 does.
  const std::string body = Sjis(
      "A\r\n*\tサイズ = [80]\r\n*\tテキスト = \"abcdef\"\r\n*\t最大文字数 = 4\r\n*\tスクロールバー表示 = [2]\r\n*\t"
      "パディング = [5, 6]\r\n");
  IEXReader* reader = exfile::CreateEXReaderFromTextMemory(reinterpret_cast<const uint8_t*>(body.data()), body.size());
  ASSERT_NE(reader, nullptr);
  CGUIMultiTextBoxModel fromText;
  ASSERT_TRUE(fromText.LoadEX(reader->GetTree("A")));
  reader->Release();
  EXPECT_EQ(fromText.GetWidth(), 80);
  EXPECT_EQ(fromText.GetHeight(), 256);
  EXPECT_EQ(fromText.GetCharProperty().fontSize, 16);
  EXPECT_EQ(fromText.GetText(), "abcdef");  // whole until the next edit
  EXPECT_FALSE(fromText.IsVScrollShown());
  EXPECT_TRUE(fromText.IsHScrollShown());
  EXPECT_EQ(fromText.GetPadding(), (CGUIMultiTextBoxModel::SPadding{5, 6, 3, 3}));
  fromText.SetMaxChars(3);
  // Setting the maximum cuts the text at once, unlike loading, which left six characters under a
  // maximum of 4.
  EXPECT_EQ(fromText.GetText(), "abc");
  fromText.SetText(kA + kA + "x");  // more bytes than the maximum, as many characters
  EXPECT_EQ(fromText.GetText(), kA + kA + "x");
  // Four characters against a maximum of 3: the last one goes, and the cut counts characters, so
  // no double-byte pair is split.
  fromText.SetText(kA + kA + "xy");
  EXPECT_EQ(fromText.GetText(), kA + kA + "x");
}

}  // namespace
}  // namespace controls_test
