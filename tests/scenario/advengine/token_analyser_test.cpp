#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "scenario/advengine/token_analyser.h"

using namespace advengine;

namespace {

struct Tok {
  int kind;
  std::string text;
};

std::vector<Tok> Tokens(const std::string& text)
{
  CTokenAnalyser a(text.data(), text.data() + text.size());
  std::vector<Tok> out;
  for (int guard = 0; guard < 1000; ++guard) {
    CToken t = a.GetToken();
    if (t.kind == kTokenEnd) return out;
    out.push_back({t.kind, t.text});
  }
  ADD_FAILURE() << "no end token";
  return out;
}

std::string Show(const std::vector<Tok>& tokens)
{
  std::string s;
  for (const Tok& t : tokens) s += std::to_string(t.kind) + ":" + t.text + " ";
  return s;
}

struct Case {
  const char* name;
  std::string text;
  std::vector<Tok> expected;
};

TEST(TokenAnalyser, CutsTextIntoTokens)
{
  const Case cases[] = {
      {"call in a condition",
       "if(Foo()==1)",
       {{1, "if"}, {6, "("}, {1, "Foo"}, {6, "("}, {7, ")"}, {28, "="}, {28, "="}, {2, "1"}, {7, ")"}}},
      {"= and # are name bytes", "Foo==1 a#b", {{1, "Foo==1"}, {1, "a#b"}}},
      {"minus is its own token", "-5", {{18, "-"}, {2, "5"}}},
      {"f after a real", "1.5f 1.5fx 2f", {{3, "1.5"}, {3, "1.5"}, {1, "fx"}, {2, "2"}, {1, "f"}}},
      {"second point", "1.2.3", {{3, "1.2"}, {9, "."}, {2, "3"}}},
      {"message escapes", "'He said \\'no\\''", {{5, "He said 'no'"}}},
      {"string escapes", "\"a\\\"b\" \"C:\\dir\\x\" \"\\'\"", {{4, "a\"b"}, {4, "C:\\dir\\x"}, {4, "\\'"}}},
      {"string ends at its line", "\"open\nnext", {{4, "open"}, {1, "next"}}},
      {"the other quote is a plain byte", "'a\"b\\'c' \"d'e\\\"f\"", {{5, "a\"b'c"}, {4, "d'e\"f"}}},
      {"nested block comments", "/* a /* b */ c */ x", {{1, "x"}}},
      // Long runs inside comments and blanks, with what ends them at every kind of place:
      // a line break that is the second byte of a double-byte character ends no comment,
      // nor does a star that is.
      {"long comments",
       "a // 0123456789abcdef\x82\nstill comment\nb  // x\n\n           c /* 0123456789 * / 0123456789 /* "
       "nested 0123456789 */ 0123456789 */ x /*\x82*/ */ y                    z",
       {{1, "a"}, {1, "b"}, {1, "c"}, {1, "x"}, {1, "y"}, {1, "z"}}},
      {"/*/ opens once", "/*/ x */ y", {{1, "y"}}},
      {"unterminated block comment", "a /* b", {{1, "a"}}},
      {"line comments", "a // b\n## c\nd # e", {{1, "a"}, {1, "d"}, {1, "#"}, {1, "e"}}},
      {"dot lines", ".skip me\na.b\n.x", {{1, "a"}, {9, "."}, {1, "b"}}},
      {"dot after NUL", std::string("a\0.x\ny", 6), {{1, std::string("a\0", 2)}, {1, "y"}}},
      {"blanks only", " \t\r\n\x81\x40 /* c */ // d", {}},
      {"full-width space ends a name",
       "ab\x81\x40"
       "cd",
       {{1, "ab"}, {1, "cd"}}},
      {"double-byte names keep their trail bytes", "\x82\xA0\x81\x5C(", {{1, "\x82\xA0\x81\x5C"}, {6, "("}}},
      {"wide lead bytes", "\xFB\x5C;", {{1, "\xFB\x5C"}, {12, ";"}}},
      {"punctuation",
       "(),.;[]{}-=",
       {{6, "("},
        {7, ")"},
        {8, ","},
        {9, "."},
        {12, ";"},
        {13, "["},
        {14, "]"},
        {15, "{"},
        {16, "}"},
        {18, "-"},
        {28, "="}}},
      {"lone slash", "a/b", {{1, "a"}, {1, "/"}, {1, "b"}}},
      {"last byte is read", "Foo();", {{1, "Foo"}, {6, "("}, {7, ")"}, {12, ";"}}},
      {"lone lead byte at the end", "a \x82", {{1, "a"}, {1, "\x82"}}},
      {"backslash at the end of a string", "\"a\\", {{4, "a\\"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto got = Tokens(c.text);
    EXPECT_EQ(Show(got), Show(c.expected));
  }
}

TEST(TokenAnalyser, LinesAndColumnsCountCharacters)
{
  struct Case {
    std::string text;
    std::vector<std::pair<int, int>> expected;  // line and column of each token
  } cases[] = {
      {"ab cd\n\x81\x40\x81\x40x \x82\xA0y\n  /* \n */ z", {{1, 1}, {1, 4}, {2, 3}, {2, 5}, {4, 5}}},
      // Long runs of one-byte characters before a token, double-byte characters after
      // them, and a line break that is the second byte of a double-byte character (it
      // starts a line all the same).
      {"/* a long comment here */ abcdefghijklmnop q\n\x82\n r\n12345678901 \x82\xA0\x82\xA0 yy",
       {{1, 27}, {1, 44}, {2, 1}, {3, 2}, {4, 1}, {4, 13}, {4, 16}}},
      // Many line breaks close together, a break as the last byte before a token and as
      // the first of a long run, runs of blanks longer and shorter than eight bytes.
      {"a\n\n\r\n\n\n\n\n\nb\n        c\n1234567\nd\n\n\n\n\n\n\n\n\n          e  f\r\n\x82\n\x82\xA0 g",
       {{1, 1}, {9, 1}, {10, 9}, {11, 1}, {12, 1}, {21, 11}, {21, 14}, {22, 1}, {23, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CTokenAnalyser a(c.text.data(), c.text.data() + c.text.size());
    for (const auto& [line, column] : c.expected) {
      CToken t = a.GetToken();
      EXPECT_EQ(t.line, line) << t.text;
      EXPECT_EQ(t.column, column) << t.text;
    }
    EXPECT_EQ(a.GetToken().kind, kTokenEnd);
  }
}

TEST(TokenAnalyser, UngetReadsTheSameTokenAgain)
{
  const std::string text = "  a /* c */ b";
  CTokenAnalyser a(text.data(), text.data() + text.size());
  EXPECT_EQ(a.GetToken().text, "a");
  CToken b = a.GetToken();
  a.UngetToken();
  CToken again = a.GetToken();
  EXPECT_EQ(again.text, b.text);
  EXPECT_EQ(again.column, b.column);
  EXPECT_TRUE(a.IsEnd());
  EXPECT_EQ(a.GetToken().kind, kTokenEnd);
}

}  // namespace
