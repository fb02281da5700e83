#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/common/sjis.h"
#include "scenario/advengine/function_names.h"
#include "scenario/advengine/function_syntax.h"

using namespace advengine;

namespace {

// Loads function `name` of the text and builds its statements.
struct Parsed {
  bool found = false;
  bool built = false;
  std::string error;
  CToken failing;
  CFunctionSyntax function;
};

void Parse(Parsed& p, const std::string& text, const std::string& name = "F")
{
  p.found = p.function.ParseText(text, name);
  if (p.found) p.built = p.function.ParseStatements(p.failing, p.error);
}

std::string Lines(const CFunctionSyntax& f)
{
  std::string s;
  for (int i = 0; i < f.GetLineCount(); ++i) s += std::to_string(f.GetLineType(i)) + "|" + f.GetLineText(i) + "\n";
  return s;
}

TEST(Parser, BuildsTheStatementsOfEachForm)
{
  struct Case {
    const char* body;
    const char* lines;
  } cases[] = {
      {"'Hello.'", "2|'Hello.'\n"},
      {"'a' { 'b' }", "2|'a'\n4|{\n2|'b'\n5|}\n"},
      {"Wait;", "1|Wait();\n"},
      {"Foo(1,,3);", "1|Foo(1, , 3);\n"},
      {"Foo(,);", "1|Foo(, );\n"},
      {"Foo();", "1|Foo();\n"},
      {"Foo(\"a\", -x, , 2.5);", "1|Foo(a, -x, , 2.5);\n"},
      {"if(IsFlag(\"door\")==1)", "3|if (IsFlag(door) == 1)\n"},
      {"if ( Ready ( ) == 0 ) { Wait; }", "3|if (Ready() == 0)\n4|{\n1|Wait();\n5|}\n"},
      // Token texts: an escaped quote is the quote, any other backslash stays with the
      // character after it, a double-byte character's second byte is never a backslash, a
      // line break ends a quoted text, and an "f" after a real is no part of it.
      {"'It\\'s' Say(\"\\\"hi\\\"\");", "2|'It's'\n1|Say(\"hi\");\n"},
      {"'a\\nb\\\\' '\\\nc'", "2|'a\\nb\\\\'\n2|'\\\nc'\n"},
      {"'\x95\x5C' '\x95\x5C\\''", "2|'\x95\x5C'\n2|'\x95\x5C''\n"},
      {"'open\r\n'shut\n", "2|'open'\n2|'shut'\n"},
      {"Foo(1.5f, 2.f);", "1|Foo(1.5, 2.);\n"},
      {"Foo(\"a\\\"b\", \"c\\\"d\");", "1|Foo(a\"b, c\"d);\n"},
      {"'a\"b' Say(\"c'd\");", "2|'a\"b'\n1|Say(c'd);\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    Parsed p;
    Parse(p, std::string("void F {") + c.body + "}\n");
    ASSERT_TRUE(p.found);
    EXPECT_TRUE(p.built) << common::ToUtf8(p.error);
    EXPECT_EQ(Lines(p.function), c.lines);
  }
}

TEST(Parser, FillsTheCharacterMapInTheOrderOfEachStatementsFieldsThenItsText)
{
  // A call pools its arguments, its name, then its text; an if its name, its argument,
  // then its text; a message its text inside quotes. The map's entries (and so every
  // compiled index) follow that order, the texts of statements included.
  Parsed p;
  Parse(p, "void F { Go(-1, , x); if (G(\"k\") == 07) 'm' { } }");
  ASSERT_TRUE(p.built);
  std::string map;
  for (const uint8_t stored : p.function.Chars().Stored()) map += char(stored ^ kCharMapKey);
  EXPECT_EQ(map, "1xGo(-, );kif=07m'{}");
  EXPECT_EQ(Lines(p.function), "1|Go(-1, , x);\n3|if (G(k) == 07)\n2|'m'\n4|{\n5|}\n");
  EXPECT_EQ(p.function.GetIfValue(1), 7);
}

TEST(Parser, StatementTextsAddTheirBytesToTheMapWhateverTheTextsBeforeHeld)
{
  // A message first holds every byte a statement's text adds but one; the statements
  // after it must still add that one.
  const std::string added = "'{}if ()=,-;";
  for (const char missing : added) {
    SCOPED_TRACE(std::string(1, missing));
    std::string message;
    for (const char c : added) {
      if (c != missing) message += c == '\'' ? std::string("\\'") : std::string(1, c);
    }
    Parsed p;
    Parse(p, "void F { '" + message + "' if (G() == 1) { } Go(-x, y); }");
    ASSERT_TRUE(p.built) << common::ToUtf8(p.error);
    std::string map;
    for (const uint8_t stored : p.function.Chars().Stored()) map += char(stored ^ kCharMapKey);
    EXPECT_NE(map.find(missing), std::string::npos) << map;
    EXPECT_EQ(Lines(p.function).substr(Lines(p.function).find('\n') + 1),
              "3|if (G() == 1)\n4|{\n5|}\n1|Go(-x, y);\n");
  }
}

TEST(Parser, ReadsStatementsOfManyTokens)
{
  // A call of 150 arguments is some 300 tokens kept at once, then a statement after it.
  std::string arguments, shown;
  for (int i = 0; i < 150; ++i) {
    arguments += (i ? "," : "") + std::to_string(i);
    shown += (i ? ", " : "") + std::to_string(i);
  }
  Parsed p;
  Parse(p, "void F { Go(" + arguments + "); 'end' }");
  ASSERT_TRUE(p.built) << common::ToUtf8(p.error);
  EXPECT_EQ(Lines(p.function), "1|Go(" + shown + ");\n2|'end'\n");
  EXPECT_EQ(p.function.GetColumnNumber(1), int(std::string("void F { Go(").size() + arguments.size() + 4));
}

TEST(Parser, KeepsArgumentsWithTheirKinds)
{
  Parsed p;
  Parse(p, "void F { Foo(\"a\", -x, , 2.5, -7, true, -false); }");
  ASSERT_TRUE(p.built);
  const CFunctionCallSyntax* call = p.function.GetCall(0);
  ASSERT_NE(call, nullptr);
  const struct {
    bool minus;
    const char* text;
    int kind;
  } expected[] = {{false, "a", 4}, {true, "x", 5},     {false, "", 0},    {false, "2.5", 2},
                  {true, "7", 1},  {false, "true", 3}, {true, "false", 3}};
  ASSERT_EQ(call->arguments.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(call->arguments[i].minus, expected[i].minus);
    EXPECT_EQ(p.function.Chars().Decode(call->arguments[i].text), expected[i].text);
    EXPECT_EQ(call->arguments[i].kind, expected[i].kind);
  }
  EXPECT_EQ(p.function.GetCallName(0), "Foo");
}

TEST(Parser, StopsAtTheFirstBadStatementWithItsMessage)
{
  struct Case {
    const char* body;
    const char* message;  // UTF-8
    int line, column;     // of the failing statement's first token
  } cases[] = {
      {"'ok'\n  if Foo", "ifの後に(が存在しませんでした。", 2, 3},
      {"if (1", "if条件に関数名が存在しませんでした。", 1, 1},
      {"if (Foo)", "if条件の関数の後に(が存在しませんでした。", 1, 1},
      {"if (Foo(1", "if条件の関数の後に)が存在しませんでした。", 1, 1},
      {"if (Foo() = 1)", "if条件は==のみ有効です。", 1, 1},
      {"if (Foo() 1)", "if条件は==のみ有効です。", 1, 1},
      {"if (Foo() == -1)", "if条件は関数の戻り値と数値の比較のみ有効です。", 1, 1},
      {"if (Foo() == 1", "if条件の後に)が存在しませんでした。", 1, 1},
      {"Foo 1;", "関数名の後に(が存在しませんでした。", 1, 1},
      {"Foo(1)", "関数呼び出しの末尾にセミコロンが存在しませんでした。", 1, 1},
      {"Foo(1) Bar;", "関数呼び出しの末尾にセミコロンが存在しませんでした。", 1, 1},
      {"Foo(-\"a\");",
       "値に使える書式は「数値／実数値／変数名／文字列／true／false」です。「数値／実数値／変数名」の先頭にマイナスが使"
       "用できます。",
       1, 1},
      {"Foo(1, -\"a\");", "関数呼び出しの引数の後がカンマでも)でもありませんでした。", 1, 1},
      {"Wait; 12;",
       "非対応の書式です。対応している書式は「メッセージ【'～～'】／ブロック【{}】／if【if(関数()){}"
       "】／関数呼び出し【関数();】」です。",
       1, 7},
      {"\"text\";",
       "非対応の書式です。対応している書式は「メッセージ【'～～'】／ブロック【{}】／if【if(関数()){}"
       "】／関数呼び出し【関数();】」です。",
       1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    Parsed p;
    Parse(p, std::string("void F {") + c.body + "}");
    ASSERT_TRUE(p.found);
    EXPECT_FALSE(p.built);
    EXPECT_EQ(common::ToUtf8(p.error), c.message);
    EXPECT_EQ(p.failing.line, c.line);
    EXPECT_EQ(p.failing.column, c.line == 1 ? c.column + 8 : c.column);
    EXPECT_EQ(p.function.GetLineCount(), 0);
    // The flag stays set: a second call does nothing and succeeds.
    EXPECT_TRUE(p.function.IsParsed());
    std::string again;
    EXPECT_TRUE(p.function.ParseStatements(p.failing, again));
    EXPECT_EQ(again, "");
  }
}

TEST(Parser, FindsTheNamedFunctionAndItsAttributes)
{
  Parsed p;
  Parse(p,
        "void Skip { 'x' { } }\nvoid Opening [\"bgm\", \"Theme1\"] [\"broken\"] [\"bgm\", \"Theme2\"] { 'Hello.' }\n",
        "Opening");
  ASSERT_TRUE(p.built);
  EXPECT_EQ(Lines(p.function), "2|'Hello.'\n");
  EXPECT_EQ(p.function.GetAttribute("bgm"), "Theme2");  // a later key replaces the value
  EXPECT_EQ(p.function.GetAttribute("broken"), "");
  EXPECT_EQ(p.function.Attributes().size(), 1u);

  for (const char* text : {"stray void F { }", "void A { } stray void F { }", "void F", "void A { 'open"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(CFunctionSyntax().ParseText(std::string(text), "F"));
  }
  // A body the text ends in is accepted.
  Parsed open;
  Parse(open, "void F { 'a' { 'b'");
  EXPECT_TRUE(open.built);
  EXPECT_EQ(open.function.GetLineCount(), 3);
}

TEST(Parser, ListsFunctionNamesUpToTheFirstStrayToken)
{
  EXPECT_EQ(GetFunctionNamesOfText(std::string("void A { x; } void B [\"k\", \"v\"] { { } } stray void C { }")),
            (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(GetFunctionNamesOfText(std::string("stray void A { }")), std::vector<std::string>{});
  EXPECT_EQ(GetFunctionNamesOfText(std::string("void A { } void")), (std::vector<std::string>{"A", ""}));
  EXPECT_EQ(GetFunctionNames("/no/such/file.txt"), std::vector<std::string>{});
}

TEST(Parser, AttributeLookUpsNeedEveryKeyByte)
{
  Parsed p;
  Parse(p, "void F [\"ab\", \"value\"] { }");
  ASSERT_TRUE(p.found);
  EXPECT_EQ(p.function.GetAttribute("ab"), "value");
  // "X" occurs nowhere in the function: the key cannot name an attribute.
  EXPECT_EQ(p.function.GetAttribute("aXb"), "");
  EXPECT_EQ(p.function.GetAttribute(""), "");
}

TEST(Parser, HasIfLooksAtTokensBeforeTheStatementsExist)
{
  Parsed p;
  ASSERT_TRUE(p.function.ParseText(std::string("void F { 'a' if (A() == 1) }"), "F"));
  EXPECT_TRUE(p.function.HasIf());
  ASSERT_TRUE(p.function.ParseStatements(p.failing, p.error));
  EXPECT_TRUE(p.function.HasIf());
  ASSERT_TRUE(p.function.ParseText(std::string("void F { 'if' }"), "F"));
  EXPECT_FALSE(p.function.HasIf());
}

// Each statement's line and column are those of its first token, whatever stands between
// the statements: line breaks of both kinds, tabs, comments over lines, double-byte text.
TEST(Parser, StatementsTakeTheLineAndColumnOfTheirFirstToken)
{
  Parsed p;
  Parse(p, "void F {\n  'a' Wait; '\x82\xA0\x82\xA0' /* x\r\n y */ Go(1);\n\t{ }\r\n  'b\\'c'  End;\n}");
  ASSERT_TRUE(p.built) << common::ToUtf8(p.error);
  const int expected[][2] = {{2, 3}, {2, 7}, {2, 13}, {3, 7}, {4, 2}, {4, 4}, {5, 3}, {5, 11}};
  ASSERT_EQ(p.function.GetLineCount(), 8);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(p.function.GetLineNumber(i), expected[i][0]);
    EXPECT_EQ(p.function.GetColumnNumber(i), expected[i][1]);
  }
}

TEST(Parser, QueriesOutsideTheStatementsGiveDefaults)
{
  Parsed p;
  Parse(p, "void F {\n  'a'\n  if (G(\"s\") == 4294967297)\n}");
  ASSERT_TRUE(p.built);
  EXPECT_EQ(p.function.GetIfValue(1), 1);  // the literal wraps modulo 2^32
  EXPECT_EQ(p.function.GetIfCallName(1), "G");
  EXPECT_EQ(p.function.GetIfStringArgument(1), "s");
  EXPECT_EQ(p.function.GetLineNumber(1), 3);
  EXPECT_EQ(p.function.GetColumnNumber(1), 3);
  EXPECT_EQ(p.function.GetCallName(0), "");
  EXPECT_EQ(p.function.GetIfValue(0), 0);
  EXPECT_EQ(p.function.GetMessageText(1), "");
  for (int i : {-1, 2}) {
    EXPECT_EQ(p.function.GetLineType(i), 0);
    EXPECT_EQ(p.function.GetLineText(i), "");
    EXPECT_EQ(p.function.GetLineNumber(i), 1);
    EXPECT_EQ(p.function.GetColumnNumber(i), 1);
  }
}

}  // namespace
