// The "${...}" markup: tokens, tag names and values, and the runs the tags make.
#include <gtest/gtest.h>

#include "parts/sprites/text_markup.h"
#include "text_fixture.h"

namespace text_test {
namespace {

using namespace parts::sprites;

class Markup : public TextTest {
protected:
  void SetUp() override
  {
    TextTest::SetUp();
    m_sprite->SetTagProcessing(true);
  }
  std::vector<std::string> Texts()
  {
    std::vector<std::string> out;
    for (size_t i = 0; i < m_sprite->RunCount(); ++i) out.push_back(m_sprite->Run(i).GetText());
    return out;
  }
  const CTextLineSprite& Run(size_t i) { return m_sprite->Run(i); }

  OwnedText m_sprite{m_services};
};

std::vector<std::string> Tokens(const std::string& text, bool tags, int* reports = nullptr)
{
  std::vector<std::string> out;
  std::string_view rest = text;
  while (!rest.empty())
    out.push_back(NextMarkupToken(rest, tags, [&](const std::string& m) {
      EXPECT_EQ(m, UnclosedTagMessage());
      if (reports) ++*reports;
    }));
  return out;
}

TEST_F(Markup, Tokens)
{
  struct Case {
    std::string text;
    bool tags;
    std::vector<std::string> tokens;
    int reports;
  };
  const std::string ma = "\x83\x7D";  // the katakana ma: its second byte is a closing brace
  const Case cases[] = {
      {"ab\ncd\n", true, {"ab", "\n", "cd", "\n"}, 0},
      {"a${font size=2}b${/font}", true, {"a", "${font size=2}", "b", "${/font}"}, 0},
      {"a${font size=2}b", false, {"a${font size=2}b"}, 0},
      {"${ruby text=\"}\"}x", true, {"${ruby text=\"}\"}", "x"}, 0},  // a quoted brace does not close
      {"${ruby text=\"" + ma + "\"}x", true, {"${ruby text=\"" + ma + "\"}", "x"}, 0},
      {"${a " + ma + "}", true, {"${a " + ma + "}"}, 0},
      {"abc${def", true, {"abc", "${def"}, 1},
      {"${a${b}", true, {"${a${b}"}, 0},
      {"$${x\n${", true, {"$", "${x", "\n", "${"}, 2},
      {"\x81${}", true, {"\x81${}"}, 0},  // a lead byte takes the dollar sign with it
  };
  for (const Case& c : cases) {
    int reports = 0;
    EXPECT_EQ(Tokens(c.text, c.tags, &reports), c.tokens) << c.text;
    EXPECT_EQ(reports, c.reports) << c.text;
  }
}

TEST_F(Markup, TagNamesWordsAndValues)
{
  EXPECT_EQ(GetMarkupTagName("${font size=1}", true), "font");
  EXPECT_EQ(GetMarkupTagName("${/ruby}", true), "/ruby");
  EXPECT_EQ(GetMarkupTagName("${/ruby}", false), "");
  EXPECT_EQ(GetMarkupTagName("${}", true), "");
  EXPECT_EQ(GetMarkupTagName("text", true), "");
  EXPECT_EQ(SplitMarkupWords(" a  \"b c\"d e ", " "), (std::vector<std::string>{"a", "\"b c\"d", "e"}));
  EXPECT_EQ(SplitMarkupWords("x\x81\x40y@z", "@"), (std::vector<std::string>{"x\x81\x40y", "z"}));

  struct PosCase {
    const char* utf8;
    int32_t position;
  };
  for (const PosCase& c : {PosCase{"${pos 右上}", 3}, PosCase{"${pos 中中}", 5}, PosCase{"${pos 左下}", 7},
                           PosCase{"${pos 右上 x}", 7}, PosCase{"${pos}", 7}, PosCase{"${pos 上}", 7}})
    EXPECT_EQ(ParsePosTagValue(S(c.utf8)), c.position) << c.utf8;
  struct TimeCase {
    const char* token;
    int32_t ms;
  };
  for (const TimeCase& c :
       {TimeCase{"${time 50}", 50}, TimeCase{"${time@25}", 25}, TimeCase{"${time 5 6}", 0}, TimeCase{"${time x}", 0},
        TimeCase{"${time}", 0}, TimeCase{"${time 99999999999}", INT32_MAX}})
    EXPECT_EQ(ParseTimeTagValue(c.token), c.ms) << c.token;

  CTextDecoration d;
  d.property.color[2] = 7;
  ApplyFontAttributes("${font size=20 r=300 g=0 bold=1.5 edge=x tracking=3 leading=-2 type=1 size=22 er=9 zz=1 eb}", d);
  EXPECT_EQ(d.property.fontSize, 22);
  EXPECT_EQ(std::vector<int>(d.property.color, d.property.color + 4), (std::vector<int>{255, 0, 7, 255}));
  EXPECT_EQ(d.property.weight, 1.5f);
  EXPECT_EQ(d.property.edge, 0.0f);  // not a number: unchanged
  EXPECT_EQ(d.property.edgeColor[0], 9);
  EXPECT_EQ(d.property.fontType, 1);
  EXPECT_EQ(d.charSpacing, 3);
  EXPECT_EQ(d.lineSpacing, -2);
}

TEST_F(Markup, FontTagsMakeRunsOnOneBottomLine)
{
  m_sprite->SetText("abc${font size=32}DEF${/font}ghi");
  EXPECT_EQ(Texts(), (std::vector<std::string>{"abc", "DEF", "ghi"}));
  EXPECT_EQ(Run(1).Decoration().property.fontSize, 32);
  EXPECT_EQ(Run(2).Decoration().property.fontSize, 16);
  m_sprite->SetDrawState(StateAt(0, 0));
  EXPECT_EQ(Run(0).Glyph(0).at.y, 16);  // on the 32-pixel run's bottom line
  EXPECT_EQ(Run(1).Glyph(0).at.y, 0);
  EXPECT_EQ(Run(1).Glyph(0).at.x, 24);
  EXPECT_EQ(Run(2).Glyph(0).at.x, 24 + 48);

  m_sprite->SetTagProcessing(false);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"abc${font size=32}DEF${/font}ghi"}));

  // Colour changes keep what the tag leaves out; the closing tag restores; an extra one is nothing.
  m_sprite->SetTagProcessing(true);
  m_sprite->SetFontColor(1, 2, 3);
  m_sprite->SetText("${font size=20 r=255 g=0}x${/font}y${/font}z");
  EXPECT_EQ(std::vector<int>(Run(0).Decoration().property.color, Run(0).Decoration().property.color + 3),
            (std::vector<int>{255, 0, 3}));
  EXPECT_EQ(Run(1).Decoration().property.fontSize, 16);
  EXPECT_EQ(Run(2).Decoration().property.color[0], 1);
}

TEST_F(Markup, PosTagsChangingTheColumnStartANewRow)
{
  m_sprite->SetText(S("A${pos 右上}B"));
  ASSERT_EQ(Texts(), (std::vector<std::string>{"A", "\n", "B"}));
  EXPECT_EQ(Run(2).GetPosition(), 3);
  m_sprite->SetText(S("A${pos 左下}B"));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"A", "B"}));
  // A line feed already there needs no extra break; the closing tag goes back.
  m_sprite->SetText(S("A\n${pos 中上}B${/pos}C"));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"A", "\n", "B", "\n", "C"}));
  EXPECT_EQ(Run(4).GetPosition(), 7);
}

TEST_F(Markup, TimeTagsSetTheRevealSpeed)
{
  m_sprite->SetMsPerChar(100);
  m_sprite->SetText("${time 50}abcd${/time}ef${time 0}gh");
  ASSERT_EQ(Texts(), (std::vector<std::string>{"abcd", "ef", "gh"}));
  EXPECT_EQ(Run(0).GetStartTime(), 0);
  EXPECT_EQ(Run(1).GetStartTime(), 200);
  EXPECT_EQ(Run(1).GetMsPerChar(), 100);
  // Characters after ${time 0} show at once, before the slower text ahead of them.
  m_sprite->SetDrawState(StateAt(0, 0));
  EXPECT_EQ(Run(2).Glyph(1).surface.GetDrawable()->GetAlpha(), 255);
  EXPECT_EQ(Run(1).Glyph(0).surface.GetDrawable()->GetAlpha(), 0);
}

TEST_F(Markup, RubyCollectsItsBaseIntoOneRun)
{
  m_sprite->SetText(S("${ruby text=\"かんじ\" size=12}漢字${/ruby}x"));
  ASSERT_EQ(Texts(), (std::vector<std::string>{S("漢字"), "x"}));
  EXPECT_EQ(Run(0).GetRubyText(), S("かんじ"));
  EXPECT_EQ(Run(0).RubyDecoration().property.fontSize, 12);
  EXPECT_EQ(Run(0).RubyCount(), 3u);
  EXPECT_EQ(Run(1).GetRubyText(), "");

  // A ruby text with a closing-brace trail byte stays whole.
  m_sprite->SetText(S("${ruby text=\"マリア\"}a${/ruby}"));
  ASSERT_EQ(Texts(), (std::vector<std::string>{"a"}));
  EXPECT_EQ(Run(0).GetRubyText(), S("マリア"));

  // The run takes the decoration current at "/ruby"; a line feed in the base is dropped
  // from the glyphs but ends the run's row.
  m_sprite->SetText("${ruby text=r}a\n${font size=30}b${/ruby}${pos x}c");
  ASSERT_EQ(Texts(), (std::vector<std::string>{"a\nb", "c"}));
  EXPECT_EQ(Run(0).Decoration().property.fontSize, 30);
  EXPECT_EQ(Run(0).GlyphCount(), 2u);

  // "/ruby" outside a ruby makes an empty run; an open ruby at the end is dropped.
  m_sprite->SetText("a${/ruby}b${ruby text=x}hidden");
  EXPECT_EQ(Texts(), (std::vector<std::string>{"a", "", "b"}));
}

TEST_F(Markup, AnUnclosedTagIsReportedOnceAndShown)
{
  m_sprite->SetText("abc${def");
  EXPECT_EQ(Texts(), (std::vector<std::string>{"abc", "${def"}));
  EXPECT_EQ(m_reports, std::vector<std::string>{"${ に対応する } がありません\n"});
  // Unknown tags are text.
  m_reports.clear();
  m_sprite->SetText("${what}x");
  EXPECT_EQ(Texts(), (std::vector<std::string>{"${what}", "x"}));
  EXPECT_TRUE(m_reports.empty());
}

}  // namespace
}  // namespace text_test
