// The text sprite: runs in rows, alignment, line breaks shown as spaces, the surface-area
// window, highlights over runs, appending, the settings' rebuild rules and the stored forms.
#include <gtest/gtest.h>

#include <vector>

#include "datafiles/definitions/reader.h"
#include "parts/sprites/sprite_kinds.h"
#include "text_fixture.h"

namespace text_test {
namespace {

// The tests call Layout after a change and before reading positions or alpha through G, since
// SetDrawState is what places the glyphs. m_state puts the part at 0,0, so a glyph's coordinates
// are its offsets within the text unless a test changes the state.
class TextSprite : public TextTest {
protected:
  void Layout(CTextSprite& s) { s.SetDrawState(m_state); }
  static const parts::sprites::CPlacedSurface& G(CTextSprite& s, size_t run, size_t glyph)
  {
    return s.Run(run).Glyph(glyph);
  }
  parts::core::SDrawState m_state = StateAt(0, 0);
};

TEST_F(TextSprite, IsKind17)
{
  // MakeSprite hands the caller a reference, so the test gives it back with Release.
  parts::sprites::CSprite* s = parts::sprites::MakeSprite(17, {});
  EXPECT_EQ(s->GetType(), 17);
  EXPECT_NE(dynamic_cast<CTextSprite*>(s), nullptr);
  s->Release();
}

TEST_F(TextSprite, LinesBecomeRunsInRowsRevealedOneAfterAnother)
{
  OwnedText s{m_services};
  s->SetMsPerChar(100);
  s->SetText("ab\ncd");
  ASSERT_EQ(s->RunCount(), 3u);
  EXPECT_TRUE(s->Run(1).IsLineBreak());
  // The first run's two characters take 100 ms each and the line break takes none, so the third
  // run starts at 200.
  EXPECT_EQ(s->Run(2).GetStartTime(), 200);
  // Characters here are 8 wide and 16 high: two columns make 16, two rows make 32.
  EXPECT_EQ(s->GetTextExtent().width, 16);
  EXPECT_EQ(s->GetTextExtent().height, 32);
  Layout(*s);
  // Glyph 1 of run 2 is the "d", in the second column of the second row.
  EXPECT_EQ(G(*s, 2, 1).at.x, 8);
  EXPECT_EQ(G(*s, 2, 1).at.y, 16);
  EXPECT_TRUE(s->IsExist());
  EXPECT_FALSE(s->IsDisplayComplete());
  s->CompleteDisplay();
  EXPECT_TRUE(s->IsDisplayComplete());
  // The earlier layout was made at time 0, before the reveal was completed, so the alpha is read
  // only after a new one.
  Layout(*s);
  EXPECT_EQ(G(*s, 2, 1).surface.GetDrawable()->GetAlpha(), 255);
}

TEST_F(TextSprite, PositionsShiftRowsAgainstTheWidest)
{
  const std::string text = std::string(15, 'a') + "\n" + std::string(10, 'a');  // rows 120 and 80 wide
  struct Case {
    int position, secondRowX;
  };
  // The second row is 40 narrower than the first. Position 9 moves it by the whole difference, 8
  // by half of it, 20, and 7 by nothing; 0 gives the same result as 7.
  for (const Case c : {Case{9, 40}, Case{8, 20}, Case{7, 0}, Case{0, 0}}) {
    OwnedText s{m_services};
    s->SetText(text);
    s->SetTextPosition(c.position);
    Layout(*s);
    EXPECT_EQ(G(*s, 0, 0).at.x, 0) << c.position;
    EXPECT_EQ(G(*s, 2, 0).at.x, c.secondRowX) << c.position;
  }
  // The origin mode moves the whole text: mode 5 centres it on the part's point.
  OwnedText s{m_services};
  s->SetText(text);
  m_state.SetOriginMode(5);
  Layout(*s);
  // The block is 120 wide and two rows, 32, high. Half of each gives -60 and -16 with the part at
  // 0,0.
  EXPECT_EQ(G(*s, 0, 0).at.x, -60);
  EXPECT_EQ(G(*s, 0, 0).at.y, -16);
}

TEST_F(TextSprite, LineBreaksShownAsSpacesAndATrailingLineFeed)
{
  OwnedText s{m_services};
  s->SetShowLineBreaks(true);
  s->SetText("a\n\nb");
  std::vector<std::string> texts;
  for (size_t i = 0; i < s->RunCount(); ++i) texts.push_back(s->Run(i).GetText());
  // Every line feed gets a run of one space in front of it, also on the empty middle line, so four
  // characters become six runs.
  EXPECT_EQ(texts, (std::vector<std::string>{"a", " ", "\n", " ", "\n", "b"}));
  // Two line feeds make three rows of 16, and the "b" starts the third at 32.
  EXPECT_EQ(s->GetTextExtent().height, 48);
  Layout(*s);
  EXPECT_EQ(G(*s, 5, 0).at.y, 32);

  OwnedText trailing{m_services};
  trailing->SetLineSpacing(3);
  trailing->SetText("a\n");
  // A line feed at the end opens an empty row that still counts its full height and the spacing
  // before it: 35 in all.
  EXPECT_EQ(trailing->GetTextExtent().height, 16 + 3 + 16);
}

TEST_F(TextSprite, TheSurfaceAreaIsAWindowOntoTheText)
{
  OwnedText s{m_services};
  s->SetFontSize(20);  // 10 x 20 per character
  const std::string row(30, 'a');
  s->SetText(row + "\n" + row + "\n" + row + "\n" + row);
  // Thirty characters of 10 make 300 and four rows of 20 make 80. With the area still all zero,
  // the size is that of the whole text.
  ASSERT_EQ(s->GetWidth(), 300);
  ASSERT_EQ(s->GetHeight(), 80);
  s->ClearUpdated();
  // The negative x must be refused, not stored: otherwise the next call, which gives the area the
  // sprite already has, would count as a change and set the flag.
  s->SetSurfaceArea(-1, 0, 10, 10);
  s->SetSurfaceArea(0, 0, 0, 0);  // unchanged
  EXPECT_FALSE(s->IsUpdated());
  s->SetSurfaceArea(0, 0, 100, 20);
  EXPECT_TRUE(s->IsUpdated());
  EXPECT_EQ(s->GetWidth(), 100);
  EXPECT_EQ(s->GetHeight(), 20);
  Layout(*s);
  EXPECT_EQ(s->GetVisibleWidth(), 100);
  // The window's right edge is exclusive. Glyph 9 covers x 90 to 100 and just fits; glyph 10
  // starts at 100 and is hidden.
  EXPECT_TRUE(G(*s, 0, 9).at.visible);
  EXPECT_FALSE(G(*s, 0, 10).at.visible);
  EXPECT_FALSE(G(*s, 2, 0).at.visible);
  s->Draw();
  // Hidden glyphs are not queued, so of 120 glyphs only the ten in the window reach the scene.
  EXPECT_EQ(m_scene.GetQueue().size(), 10u);

  // Scrolled by 5 and 20: the first glyph of the second row is cut and drawn at the origin.
  s->SetSurfaceArea(5, 20, 100, 20);
  Layout(*s);
  EXPECT_FALSE(G(*s, 0, 0).at.visible);
  const auto& cut = G(*s, 2, 0).at;
  EXPECT_TRUE(cut.visible);
  EXPECT_EQ(cut.x, 0);
  EXPECT_EQ(cut.y, 0);
  // The glyph covers x 0 to 10 and the window starts at 5, so the source skips 5 columns and keeps
  // 5. The next glyph, at 10 in the text, lands at 5.
  EXPECT_EQ(cut.source, (parts::sprites::SArea{5, 0, 5, 20}));
  EXPECT_EQ(G(*s, 2, 1).at.x, 5);
  // The area past the text's end is cut to the text.
  s->SetSurfaceArea(250, 70, 100, 20);
  Layout(*s);
  // From x 250 only 50 of the 300 remain, and from y 70 only 10 of the 80.
  EXPECT_EQ(s->GetVisibleWidth(), 50);
  EXPECT_EQ(s->GetVisibleHeight(), 10);
}

TEST_F(TextSprite, HighlightsAreSharedOutToTheRuns)
{
  OwnedText s{m_services};
  s->SetText("ab\ncdef");
  // Highlight positions don't count line feeds: in "ab\ncdef" position 2 is the "c", not the
  // break, so this range is "cde".
  s->AddHighlight(2, 3, 1, 2, 3);
  Layout(*s);
  EXPECT_TRUE(s->Run(0).GetHighlights().empty());
  ASSERT_EQ(s->Run(2).GetHighlights().size(), 1u);
  // The run gets the range in its own positions. The third value is the last position, start +
  // count - 1: 0 + 3 - 1 = 2.
  EXPECT_EQ(s->Run(2).GetHighlights()[0], (parts::sprites::CTextHighlightModel{0, 3, 2, 1, 2, 3}));
  // One rectangle for each highlighted character.
  EXPECT_EQ(s->Run(2).RectCount(), 3u);

  // A range over the end of one run and the start of the next, and one around a run.
  s->AddHighlight(1, 2, 4, 5, 6);
  Layout(*s);
  // Positions 1 and 2 are "b" and "c". The first run keeps its share, one character at 1, and the
  // third run gets the rest beside the highlight it already had.
  EXPECT_EQ(s->Run(0).GetHighlights(), (std::vector<parts::sprites::CTextHighlightModel>{{1, 1, 1, 4, 5, 6}}));
  EXPECT_EQ(s->Run(2).GetHighlights().size(), 2u);
  s->ClearHighlight();
  Layout(*s);
  EXPECT_EQ(s->Run(2).RectCount(), 0u);
}

TEST_F(TextSprite, AppendedTextFollowsWhatIsAlreadyShown)
{
  OwnedText s{m_services};
  s->SetMsPerChar(100);
  s->SetText("ab");
  s->AddTime(250);
  Layout(*s);
  EXPECT_EQ(G(*s, 0, 0).surface.GetDrawable()->GetAlpha(), 255);
  // BuildText adds to the text where SetText replaces it, and the clock stays at 250, so the
  // characters already shown don't fade in again.
  s->BuildText("c");
  EXPECT_EQ(s->GetText(), "abc");
  Layout(*s);
  EXPECT_EQ(G(*s, 0, 0).surface.GetDrawable()->GetAlpha(), 255);
  // The alphas fit a fade of 200 ms, twice the time per character. The "b" starts at 100 and is
  // 150 ms in: 255 * 150 / 200 = 191. The "c" is 50 ms in: 255 * 50 / 200 = 63.
  EXPECT_EQ(G(*s, 0, 1).surface.GetDrawable()->GetAlpha(), 191);
  EXPECT_EQ(G(*s, 0, 2).surface.GetDrawable()->GetAlpha(), 63);  // starts at 200
  // Without a line feed there is no first line to take off, so the text stays. With "x\ny\nz" the
  // line goes together with its line feed.
  s->RemoveFirstLine();
  EXPECT_EQ(s->GetText(), "abc");
  s->SetText("x\ny\nz");
  s->RemoveFirstLine();
  EXPECT_EQ(s->GetText(), "y\nz");
  EXPECT_EQ(s->GetElapsedTime(), 250);  // a text change keeps the clock
}

TEST_F(TextSprite, SettersChangeOnlyWhenTheValueDiffers)
{
  OwnedText s{m_services};
  s->SetText("ab");
  s->ClearUpdated();
  // The fixture counts the glyphs made, so an unchanged count shows that a setter did not rebuild
  // the runs.
  const int made = m_glyphs.glyphs;
  s->SetText("ab");
  s->SetFontColor(255, 300, 255);  // clamps to the colour it has
  // From here to the dash join, the values are those a new sprite starts with, so none of the
  // calls may mark it or make a glyph.
  s->SetCharProperty(CCharSpriteProperty());
  s->SetFontSize(16);
  s->SetTextPosition(7);
  s->SetTagProcessing(false);
  s->SetDashJoin(true);
  EXPECT_FALSE(s->IsUpdated());
  EXPECT_EQ(m_glyphs.glyphs, made);

  s->SetMsPerChar(50);  // stored, no rebuild
  EXPECT_TRUE(s->IsUpdated());
  EXPECT_EQ(m_glyphs.glyphs, made);
  // The run was built at speed 0 and keeps it until something else forces a rebuild.
  EXPECT_EQ(s->Run(0).GetMsPerChar(), 0);
  s->SetFontColor(-4, 10, 999);
  // A real colour change rebuilds both characters of "ab". The components are clamped to 0..255,
  // so -4 becomes 0 and 999 becomes 255.
  EXPECT_EQ(m_glyphs.glyphs, made + 2);
  EXPECT_EQ(std::vector<int>(s->GetCharProperty().color, s->GetCharProperty().color + 4),
            (std::vector<int>{0, 10, 255, 255}));
  EXPECT_EQ(s->Run(0).GetMsPerChar(), 50);  // the rebuild takes the new speed
  s->SetRubyCharProperty(CCharSpriteProperty(0, 12, 0, 0, 0, 0, 0, 0, 0, 0));
  EXPECT_EQ(s->GetRubyDecoration().property.fontSize, 12);
  // A new ruby property builds the runs again even though this text carries no ruby.
  EXPECT_EQ(m_glyphs.glyphs, made + 4);
  // The ruby spacing only marks the sprite; the next rebuild takes it.
  s->ClearUpdated();
  s->SetRubyCharSpacing(0);
  EXPECT_FALSE(s->IsUpdated());
  s->SetRubyCharSpacing(3);
  EXPECT_TRUE(s->IsUpdated());
  EXPECT_EQ(s->GetRubyDecoration().charSpacing, 3);
  EXPECT_EQ(m_glyphs.glyphs, made + 4);
  const auto& listed = s->GetDecoratedTexts();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].text, "ab");
  EXPECT_EQ(listed[0].decoration.property.color[0], 0);
}

TEST_F(TextSprite, ANewTextBuildsOnlyTheRunsItChanged)
{
  OwnedText s{m_services};
  s->SetText("ab\ncd");
  int made = m_glyphs.glyphs;
  s->SetText("ab\ncde");
  // Only the added "e" costs a glyph.
  EXPECT_EQ(m_glyphs.glyphs, made + 1) << "the first line is kept, and the start of the second";
  made = m_glyphs.glyphs;
  s->SetText("xb\ncde");
  // A change at the start of a run makes the whole run again: "xb" costs two glyphs, though the
  // "b" is the same.
  EXPECT_EQ(m_glyphs.glyphs, made + 2) << "the last line is kept";
  ASSERT_EQ(s->RunCount(), 3u);
  EXPECT_EQ(s->Run(0).GetText(), "xb");
  EXPECT_TRUE(s->Run(1).IsLineBreak());
  EXPECT_EQ(s->Run(2).GetText(), "cde");
  // A new decoration builds every run again.
  made = m_glyphs.glyphs;
  s->SetFontSize(20);
  // Two characters and three; the line break makes no glyph.
  EXPECT_EQ(m_glyphs.glyphs, made + 5);
}

// A frame that repeats the last one's placement skips the walk over the glyphs; after any
// change between frames the sprite must queue what a sprite laid out only once with the
// final settings queues.
TEST_F(TextSprite, RepeatedFramesQueueWhatOneFreshLayoutQueues)
{
  using Change = void (*)(CTextSprite&, parts::core::SDrawState&);
  const struct {
    const char* name;
    // A change gets the sprite and the draw state because some cases touch only one of them.
    Change change;
  } cases[] = {
      {"nothing", [](CTextSprite&, parts::core::SDrawState&) {}},
      {"highlight added", [](CTextSprite& s, parts::core::SDrawState&) { s.AddHighlight(1, 4, 9, 8, 7); }},
      {"highlight cleared", [](CTextSprite& s, parts::core::SDrawState&) { s.ClearHighlight(); }},
      {"character spacing", [](CTextSprite& s, parts::core::SDrawState&) { s.SetCharSpacing(3); }},
      {"line spacing", [](CTextSprite& s, parts::core::SDrawState&) { s.SetLineSpacing(5); }},
      {"text position", [](CTextSprite& s, parts::core::SDrawState&) { s.SetTextPosition(3); }},
      {"surface area", [](CTextSprite& s, parts::core::SDrawState&) { s.SetSurfaceArea(4, 2, 20, 18); }},
      {"new text", [](CTextSprite& s, parts::core::SDrawState&) { s.SetText("ab\nxyz"); }},
      {"part moved", [](CTextSprite&, parts::core::SDrawState& st) { st = StateAt(7, 3); }},
      {"part alpha", [](CTextSprite&, parts::core::SDrawState& st) { st.SetAlpha(90); }},
      {"reveal restarted",
       [](CTextSprite& s, parts::core::SDrawState&) {
         s.SetMsPerChar(40);
         s.ResetTime();
         s.AddTime(90);
       }},
  };
  for (const auto& c : cases) {
    // Both sprites get the same text and highlight. Only "played" has been drawn before the
    // change, so any difference in the queues comes from what it kept from earlier frames.
    OwnedText played{m_services}, fresh{m_services};
    parts::core::SDrawState state = StateAt(10, 20);
    for (CTextSprite* s : {played.p, fresh.p}) {
      s->SetText("ab\ncdef");
      s->AddHighlight(2, 3, 1, 2, 3);
    }
    // The first frame places the glyphs. The second repeats that placement, so the change meets a
    // sprite that was skipping the walk.
    Queued(*played, state);
    Queued(*played, state);  // the steady frame
    c.change(*played, state);
    c.change(*fresh, state);
    // This is the fresh sprite's first layout, so it has no earlier placement to reuse and can
    // serve as the reference.
    const std::vector<SQueued> want = Queued(*fresh, state);
    EXPECT_TRUE(Queued(*played, state) == want) << c.name;
    // The frame after the change may skip the walk again, and must then repeat the new placement,
    // not the old one.
    EXPECT_TRUE(Queued(*played, state) == want) << c.name << ", the frame after";
  }
}

TEST_F(TextSprite, HitTestUsesTheVisibleRectangleOrThePixels)
{
  OwnedText s{m_services};
  s->SetText("a?b");  // the middle character has no picture
  s->SetDrawState(m_state);
  EXPECT_TRUE(s->HitTest(10, 4, m_state, false));
  // The row is 16 high, so y 20 lies below the text.
  EXPECT_FALSE(s->HitTest(10, 20, m_state, false));
  EXPECT_TRUE(s->HitTest(4, 4, m_state, true));
  // The "b" answers here, not the character without a picture: once the "b" is gone, the same
  // point misses.
  EXPECT_TRUE(s->HitTest(10, 4, m_state, true));
  s->SetText("a?");
  EXPECT_FALSE(s->HitTest(10, 4, m_state, true));
}

TEST_F(TextSprite, TheRecordRoundTripsAndAShortOneChangesNothing)
{
  OwnedText s{m_services};
  s->SetCharProperty(CCharSpriteProperty(1, 20, 10, 20, 30, 1.5f, 2, 4, 5, 6));
  s->SetLineSpacing(3);
  s->SetShowLineBreaks(true);
  s->AddTime(77);
  s->SetMsPerChar(40);
  s->SetTextPosition(5);
  s->SetSurfaceArea(1, 2, 3, 4);
  s->AddHighlight(1, 2, 300, -1, 5);
  s->SetTagProcessing(true);
  s->SetDashJoin(false);
  s->SetText(S("漢字\nab"));
  fileimage::CFileImageMaker out;
  ASSERT_TRUE(s->Save(out));
  // 159 bytes. The 4 are the highlight count and the 20 one highlight's five integers. The 8 are
  // the text, 7 bytes in code page 932 (two characters of two bytes, the line feed, two letters)
  // and one more.
  ASSERT_EQ(out.GetSize(), 48u * 2 + 1 + 4 * 3 + 16 + 4 + 20 + 8 + 2);

  OwnedText loaded{m_services};
  fileimage::CFileImageAnalyser in(out.GetData(), out.GetSize());
  ASSERT_TRUE(loaded->Load(0, in));
  fileimage::CFileImageMaker again;
  loaded->Save(again);
  // Saving the loaded sprite again compares every stored field at once, without a getter for each.
  EXPECT_EQ(again.GetBytes(), out.GetBytes());
  EXPECT_EQ(loaded->RunCount(), s->RunCount());
  EXPECT_TRUE(loaded->IsUpdated());

  OwnedText kept{m_services};
  kept->SetText("keep");
  // The cuts fall inside the first 48-byte block, one byte before the end, and 3 bytes into the
  // first highlight. Load must therefore read the whole record before it changes the sprite.
  for (size_t cut : {size_t(10), out.GetSize() - 1, size_t(48 * 2 + 1 + 12 + 16 + 4 + 3)}) {
    fileimage::CFileImageAnalyser shortIn(out.GetData(), cut);
    EXPECT_FALSE(kept->Load(0, shortIn)) << cut;
    EXPECT_EQ(kept->GetText(), "keep");
    EXPECT_EQ(kept->RunCount(), 1u);
  }
  // A huge highlight count only reads what is there.
  std::vector<uint8_t> bytes = out.GetBytes();
  // This is the top byte of the little-endian count, which turns 1 into 0x7F000001. Load has to
  // fail when the data runs out, not trust the count for its memory.
  bytes[48 * 2 + 1 + 12 + 16 + 3] = 0x7F;
  fileimage::CFileImageAnalyser huge(bytes.data(), bytes.size());
  EXPECT_FALSE(kept->Load(0, huge));
}

TEST_F(TextSprite, DumpAndDefinitionText)
{
  OwnedText s{m_services};
  s->AddHighlight(1, 2, 3, 4, 5);
  // The long text shows that the dump doesn't cut a line, and the last three characters are those
  // that need escaping in a quoted string.
  const std::string longText = std::string(20000, 'x') + "\"\\\n";
  s->SetText(longText);
  std::string text;
  ASSERT_TRUE(s->Dump("P", text));
  // The dump is in code page 932; the literals below are UTF-8.
  const std::string utf8 = common::ToUtf8(text);
  EXPECT_EQ(utf8.substr(0, utf8.find("Pテキスト = ")),
            "P改行を表示する = 0\r\nP一文字辺りの表示時間 = 0\r\nPテキスト位置 = 7\r\nPサーフェイスエリア = [0, 0, 0, "
            "0]\r\n");
  EXPECT_NE(
      utf8.find("Pテキスト = \"" + std::string(20000, 'x') +
                "\\\"\\\\\\n\"\r\nPタグ処理有効 = 0\r\nPダッシュ結合有効 = 1\r\n"
                "Pハイライト\r\nP*\t要素0\r\nP*\t*\t開始位置 = 1\r\nP*\t*\t文字数 = 2\r\nP*\t*\t色 = [3, 4, 5]\r\n"
                "Pテキスト装飾\r\nP*\tフォントタイプ = 0\r\n"),
      std::string::npos);
  EXPECT_NE(utf8.find("Pルビ装飾\r\nP*\tフォントタイプ = 0\r\nP*\tフォントサイズ = 10\r\n"), std::string::npos);

  // The dump reads back; keys a definition leaves out read 0 (position 0, dash join off).
  const std::string body = common::ToSjis("A\r\n") + [&] {
    // With "*\t" as the prefix the dumped lines sit one level below the heading "A". "B" gets a
    // text and nothing else.
    std::string lines;
    OwnedText small{m_services};
    small->AddHighlight(1, 2, 3, 4, 5);
    small->SetText("a\"b\\c\nd");
    small->SetTextPosition(9);
    small->Dump("*\t", lines);
    return lines;
  }() + common::ToSjis("B\r\n*\tテキスト = \"ab\"\r\n");
  IEXReader* reader = exfile::CreateEXReaderFromTextMemory(reinterpret_cast<const uint8_t*>(body.data()), body.size());
  ASSERT_NE(reader, nullptr);
  OwnedText a{m_services};
  // This highlight must be gone after the load: LoadEX replaces the list and doesn't add to it.
  a->AddHighlight(9, 9, 9, 9, 9);
  EXPECT_TRUE(a->LoadEX(4, reader->GetTree("A")));
  EXPECT_EQ(a->GetText(), "a\"b\\c\nd");
  EXPECT_EQ(a->GetTextPosition(), 9);
  EXPECT_TRUE(a->GetDashJoin());
  EXPECT_EQ(a->GetHighlights(), (std::vector<parts::sprites::CTextHighlightModel>{{1, 2, 2, 3, 4, 5}}));
  EXPECT_EQ(a->GetRubyDecoration().property.fontSize, 10);
  OwnedText b{m_services};
  EXPECT_TRUE(b->LoadEX(4, reader->GetTree("B")));
  // A missing key reads as 0 and doesn't keep the sprite's starting value: position 7 becomes 0,
  // dash join turns off and the font size 16 becomes 0. The text still makes its run.
  EXPECT_EQ(b->GetTextPosition(), 0);
  EXPECT_FALSE(b->GetDashJoin());
  EXPECT_EQ(b->GetCharProperty().fontSize, 0);
  EXPECT_EQ(b->RunCount(), 1u);
  // The trees come from the reader, so it is released after the last load.
  reader->Release();
}

}  // namespace
}  // namespace text_test
