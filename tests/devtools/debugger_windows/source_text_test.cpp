#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devtools/debugger_windows/source_text.h"
#include "foundation/common/sjis.h"

using namespace debugger_windows;

namespace {

CSourceInfo Loaded(const std::string& text)
{
  CSourceInfo info;
  EXPECT_TRUE(info.Load("a.txt", text.data(), text.size()));
  return info;
}

std::vector<std::string> Lines(const CSourceInfo& info)
{
  std::vector<std::string> lines;
  for (int i = 0; i < info.LineCount(); ++i) lines.emplace_back(info.Line(i));
  return lines;
}

TEST(SourceText, SplitsLinesOnLfAndHidesTextAfterALoneCr)
{
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"one\rhidden\ntwo\n", {"one", "two"}},
      {"\n\nx", {"", "", "x"}},
      // A double-byte character whose second byte is "\n" (0x0A is no trail byte, but a
      // lead byte swallows whatever follows).
      {std::string("\x82\xA0z\n", 4), {std::string("\x82\xA0z", 3)}},
  };
  for (const Case& c : cases) {
    const CSourceInfo info = Loaded(c.text);
    EXPECT_EQ(Lines(info), c.lines) << c.text;
    EXPECT_EQ(info.Original(), c.text);
  }
}

TEST(SourceText, LoadFailsOnlyForAGivenEmptyText)
{
  CSourceInfo info;
  EXPECT_TRUE(info.Load("none", nullptr, 0));
  EXPECT_EQ(info.LineCount(), 0);
  EXPECT_FALSE(info.Load("empty", "", 0));
}

TEST(SourceText, MeasureColumnsCountsDoubleByteAndTabs)
{
  struct Case {
    std::string line;
    int columns;
  } cases[] = {
      {"abc", 3},
      {"ab\t", 4},    // a tab at column 2 goes to 4
      {"abcd\t", 8},  // at 4 it goes to 8
      {"\t\t", 8},
      {common::SJIS("あ") + std::string("a"), 3},
      {std::string("ab\0cd", 5), 2},  // NUL ends the line
  };
  for (const Case& c : cases) EXPECT_EQ(MeasureColumns(c.line), c.columns) << c.line;
  const CSourceInfo info = Loaded("ab\n\tabcde\nx\n");
  EXPECT_EQ(info.Columns(), 9);
}

TEST(SourceText, CommentAreasAndAnUnclosedBlockEndsTheSearch)
{
  struct Case {
    std::string text;
    std::vector<std::pair<size_t, size_t>> areas;
  } cases[] = {
      {"int a; // int b\nint c;\n", {{7, 16}}},
      {"a /* x\ny\nz */ b\n", {{2, 13}}},
      {"/* open\n// later\n", {}},                 // nothing after an unclosed block
      {"x // no line end", {}},                    // a line comment needs its NUL
      {"s = \"//\";\n", {{5, 10}}},                // quotes are not known
      {std::string("\x81/ // c\n", 8), {{3, 8}}},  // "/" as a trail byte starts nothing
  };
  for (const Case& c : cases) {
    const CSourceInfo info = Loaded(c.text);
    std::vector<std::pair<size_t, size_t>> areas;
    for (const SCommentArea& a : info.Comments()) areas.emplace_back(a.start, a.end);
    EXPECT_EQ(areas, c.areas) << c.text;
  }
  const CSourceInfo info = Loaded("a /* x\ny\nz */ b\n");
  EXPECT_FALSE(info.InComment(1));
  EXPECT_TRUE(info.InComment(2));
  EXPECT_TRUE(info.InComment(12));
  EXPECT_FALSE(info.InComment(13));
}

TEST(SourceText, TokenSpansColourKeywordsAndComments)
{
  using C = ETextColour;
  // "int2" is the keyword token "int" and the one-byte token "2".
  EXPECT_EQ(TokenSpans("int2", nullptr, 0), (std::vector<STextSpan>{{0, 3, 0, C::Keyword}, {3, 1, 3, C::Normal}}));
  EXPECT_EQ(TokenSpans("Int integer", nullptr, 0), (std::vector<STextSpan>{{0, 11, 0, C::Normal}}));
  // A tab at column 2 makes the next token start at column 4.
  EXPECT_EQ(TokenSpans("ab\tif", nullptr, 0), (std::vector<STextSpan>{{0, 3, 0, C::Normal}, {3, 2, 4, C::Keyword}}));
  // The keyword in front of the comment is blue, the one inside it green.
  const CSourceInfo info = Loaded("x\nint a; // int\n");
  const std::vector<STextSpan> spans = TokenSpans(info.Line(1), &info, info.LineStart(1));
  EXPECT_EQ(spans, (std::vector<STextSpan>{{0, 3, 0, C::Keyword}, {3, 4, 3, C::Normal}, {7, 6, 7, C::Comment}}));
  // Double-byte characters belong to word tokens and take two columns.
  const std::string wide = common::SJIS("あ") + std::string("_b(");
  EXPECT_EQ(TokenSpans(wide, nullptr, 0), (std::vector<STextSpan>{{0, 5, 0, C::Normal}}));
  EXPECT_EQ(MeasureColumns(wide), 5);
}

TEST(SourceText, KeywordSetIsExactAndCaseSensitive)
{
  for (const char* word : {"void", "objectgroup", "functype", "default", "goto", "this"})
    EXPECT_TRUE(IsSourceKeyword(word));
  for (const char* word : {"Void", "in", "integer", "", "null", "true"}) EXPECT_FALSE(IsSourceKeyword(word)) << word;
}

}  // namespace
