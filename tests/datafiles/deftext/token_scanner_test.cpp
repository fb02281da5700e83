/*
 * Checks how raw text is cut into tokens, before any grammar applies. The scanner gets a byte
 * range and fills a token vector; the tests flatten that vector into one string of kinds and
 * texts, so a whole scan is compared at once. Errors are read from the log, and line numbers from
 * the tokens themselves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafiles/definitions/error_log.h"
#include "datafiles/deftext/token_scanner.h"
#include "test_support.h"

using namespace exfile;
using deftext_test::Sjis;

namespace {

struct Scan {
  bool ok;
  std::string tokens;  // "KIND:text" joined by spaces, kinds by number
  std::string log;     // UTF-8
};

// Takes the bytes as they are, so a caller with Japanese text must convert it first. Tokens are
// listed even when the scan fails.
Scan ScanText(const std::string& sjis)
{
  CDebugOutputWrapper log;
  CTokenScanner scanner(&log);
  scanner.Init(sjis.data(), sjis.data() + sjis.size());
  std::vector<CToken> tokens;
  Scan s;
  s.ok = scanner.Tokenize(tokens);
  for (const CToken& t : tokens) {
    if (!s.tokens.empty()) s.tokens += ' ';
    s.tokens += std::to_string(t.GetKind()) + ":" + t.GetText();
  }
  s.log = common::ToUtf8(log.Text());
  return s;
}

struct TokenCase {
  const char* text;  // bytes as given
  const char* tokens;
};

}  // namespace

TEST(TokenScanner, CutsTextIntoTokens)
{
  // Signs are separate tokens, so -5 is a minus and a 5. A trailing f is dropped only after a
  // number with a dot and when no name goes on: 1.5f gives 1.5, but 5f and 1.5fx leave a name
  // behind. Comments nest, and an unclosed comment or string ends with the text without an error.
  // The escape \t keeps its backslash, unlike \n.
  const TokenCase cases[] = {
      {"x=1", "19:x 12:= 17:1"},
      {"-5", "16:- 17:5"},
      {"1.5f", "17:1.5"},
      {"5f", "17:5 19:f"},
      {"1.5fx", "17:1.5 19:fx"},
      {"1.5f;", "17:1.5 4:;"},
      {"TRUE true false #foo #EOF #include", "19:TRUE 17:true 17:false 19:#foo 3:#EOF 3:#include"},
      {"const int string float key", "2:const 2:int 2:string 2:float 2:key"},
      {"/* a /* b */ c */ x", "19:x"},
      {"/* never closed", ""},
      {". comment\nx ## note\ny // note\nz", "19:x 19:y 19:z"},
      {"a$!?:_`#b", "19:a$!?:_`#b"},
      {"(){}[]*/+-<>%&|^~@,;",
       "6:( 7:) 8:{ 9:} 10:[ 11:] 13:* 14:/ 15:+ 16:- 20:< 21:> 25:% 26:& "
       "27:| 28:^ 29:~ 30:@ 5:, 4:;"},
      {"\"a\\tb\" \"q\\\"\\\\\\n\"", "18:a\\tb 18:q\"\\\n"},
      {"\"open", "18:open"},
  };
  for (const auto& c : cases) {
    Scan s = ScanText(c.text);
    EXPECT_TRUE(s.ok) << c.text << "\n" << s.log;
    EXPECT_EQ(s.tokens, c.tokens) << c.text;
  }
}

TEST(TokenScanner, ShiftJisCharactersStayWhole)
{
  // "ソ" is 0x83 0x5C: its trail byte is a backslash, which must not escape the quote.
  Scan s = ScanText(Sjis("\"ソ\" 名前　値"));
  ASSERT_TRUE(s.ok) << s.log;
  // The full-width space separates tokens like a plain one, so two names come out.
  EXPECT_EQ(common::ToUtf8(s.tokens), "18:ソ 19:名前 19:値");
}

TEST(TokenScanner, ReportsTheThreeTokenizingErrors)
{
  struct ErrorCase {
    const char* text;
    const char* message;
  };
  // In 1.2.3 the number ends before the second dot, and the rest, .3, is refused as a name. A dot
  // starts a comment in the first column only, so the indented one is an error.
  const ErrorCase cases[] = {
      {"'", "【字句解析エラー】定義名が空です\n"},
      {"a.b", "【字句解析エラー】定義名にドット「.」は使えません。【a.b】\n"},
      {"1.2.3", "【字句解析エラー】定義名にドット「.」は使えません。【.3】\n"},
      {"x\n  .indented", "【字句解析エラー】定義名にドット「.」は使えません。【.indented】\n"},
      {"\"ab\ncd\"", "【字句解析エラー】文字列中に改行が行われました。【ab】\n"},
  };
  for (const auto& c : cases) {
    Scan s = ScanText(c.text);
    EXPECT_FALSE(s.ok) << c.text;
    EXPECT_EQ(s.log, c.message) << c.text;
  }
  // A backslash before a line break keeps both bytes without a message.
  Scan kept = ScanText("\"a\\\nb\"");
  EXPECT_TRUE(kept.ok);
  EXPECT_EQ(kept.tokens, "18:a\\\nb");
}

TEST(TokenScanner, CountsLinesAndDescribesTokens)
{
  std::string text = "a\r\n/* x\n y */ b\n\n\"s\"";
  CTokenScanner scanner(nullptr);
  scanner.Init(text.data(), text.data() + text.size());
  std::vector<CToken> tokens;
  ASSERT_TRUE(scanner.Tokenize(tokens));
  ASSERT_EQ(tokens.size(), 3u);
  EXPECT_EQ(tokens[0].GetLine(), 1);
  EXPECT_EQ(tokens[1].GetLine(), 3);
  EXPECT_EQ(tokens[2].GetLine(), 5);
  EXPECT_EQ(common::ToUtf8(tokens[1].Describe()), "【Line：3】【Name：b】【Type：TOKEN_DATANAME】");
  EXPECT_STREQ(TokenKindName(TOKEN_COMMENT), "COMMENT");
  // Numbers without a kind give an empty string, not null, so the result can be printed directly.
  EXPECT_STREQ(TokenKindName(0), "");
  EXPECT_STREQ(TokenKindName(32), "");
}
