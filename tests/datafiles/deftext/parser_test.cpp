/*
 * Drives the definition-text parser from memory, from single values up to arrays, tables, trees
 * and constants, and pins the messages it writes on failure. A test parses a short text into a
 * factory and then looks definitions up by name or compares the log. Source literals are UTF-8
 * while the parser works on code page 932, so text and names are converted on the way in and logs
 * and strings on the way out. Because a factory keeps its definitions between parses, the case
 * tables use a new one for each entry.
 */
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

using namespace exfile;
using deftext_test::ParseResult;
using deftext_test::ParseText;
using deftext_test::Sjis;

namespace {

// A null definition gives a readable marker instead of a crash, so a failed lookup shows up as an
// ordinary mismatch.
std::string Str(CDefineData* d) { return d ? common::ToUtf8(d->GetString("<none>")) : "<missing>"; }

// The type and value of a definition as text: "1:5", "2:0.501187", "3:abc".
std::string Value(CDefineDataFactory& f, const std::string& name)
{
  // Names are stored in code page 932, so a UTF-8 name such as 名 前 must be converted before the
  // lookup.
  CDefineData* d = f.FindDefine(Sjis(name));
  if (!d) return "<missing>";
  switch (d->GetType()) {
  case kTypeInt: return "1:" + std::to_string(d->GetInt(0));
  // to_string prints six decimals, so 2.5 is expected as 2:2.500000.
  case kTypeFloat: return "2:" + std::to_string(d->GetFloat(0));
  case kTypeString: return "3:" + Str(d);
  // Arrays, tables and trees give just their type number, without a value.
  default: return std::to_string(d->GetType()) + ":";
  }
}

struct ValueCase {
  const char* text;
  const char* name;
  const char* expected;
};

struct ErrorCase {
  const char* text;
  const char* firstLine;  // the first message, up to its full-width space or line end
};

// Drops the position and token details behind the full-width space, so the error table need not
// repeat them. An empty log gives an empty string, which matches no expected message.
std::string FirstMessage(const std::string& log)
{
  std::string line = log.substr(0, log.find('\n'));
  size_t space = line.find("　");
  return space == std::string::npos ? line : line.substr(0, space);
}

}  // namespace

TEST(TextParser, ScalarValues)
{
  // Decibels become a factor 10^(v/20): -6 gives 0.501187. 3 dB would be 1.41 but is capped at 1,
  // and -120 dB would print as 0.000001, so the expected 0.000000 pins a cut-off to zero.
  // Constants without a value count on from the one before, or from 0: A = 1, B, C makes C 3, and
  // #define X, Y makes Y 1. A constant may be used in a statement ahead of its declaration, the
  // first of two declarations wins, and a string constant can also stand for a definition's name.
  const ValueCase cases[] = {
      {"a = 1 b = 2.5 c = \"x\"", "b", "2:2.500000"},
      {"a = 1 b = 2.5 c = \"x\"", "c", "3:x"},
      {"v = -6 db", "v", "2:0.501187"},
      {"v = 3 dB", "v", "2:1.000000"},
      {"v = -120 DB", "v", "2:0.000000"},
      {"n = int 2.7", "n", "1:2"},
      {"n = -int 2.7", "n", "1:-2"},
      {"n = float 3", "n", "2:3.000000"},
      {"n = (7 / 2)", "n", "1:3"},
      {"n = (7 / 2.0)", "n", "2:3.500000"},
      {"n = -(1 + 1)", "n", "1:-2"},
      {"n = true", "n", "1:1"},
      {"\"名 前\" = 4", "名 前", "1:4"},
      {"#gamename \"g\" a = 1", "a", "1:1"},
      {"#EX #EOF a = 1", "a", "1:1"},
      {"const int A = 5 x = -A", "x", "1:-5"},
      {"const int A = 1, B, C x = C", "x", "1:3"},
      {"#define X, Y x = Y", "x", "1:1"},
      {"const float F = 1.5 x = F", "x", "2:1.500000"},
      {"const float F = 1.5 const int G = (F * 2) x = G", "x", "1:3"},
      {"const int A = (1 + 2) x = A", "x", "1:3"},
      {"x = B const int B = 1", "x", "1:1"},
      {"const int A = 5 const int A = 6 x = A", "x", "1:5"},
      {"#define S = \"s\" x = S", "x", "3:s"},
      {"#define N = \"nm\" N = 7", "nm", "1:7"},
      {"const string S = \"t\"; x = S", "x", "3:t"},
  };
  for (const auto& c : cases) {
    // A shared factory would make the repeated names x, v and n fail as duplicates.
    CDefineDataFactory f;
    ParseResult r = ParseText(c.text, f);
    EXPECT_TRUE(r.ok) << c.text << "\n" << r.log;
    EXPECT_EQ(Value(f, c.name), c.expected) << c.text;
  }
}

TEST(TextParser, Arrays)
{
  CDefineDataFactory f;
  // The comma before the closing bracket adds no element, so the size is 3. Elements keep their
  // own types; there is no common array type.
  ParseResult r = ParseText("arr = [1, 2.5, \"s\",] b = [(2 * 3)]", f);
  ASSERT_TRUE(r.ok) << r.log;
  CDefineData* arr = f.FindDefine("arr");
  ASSERT_EQ(arr->GetType(), kTypeArray);
  ASSERT_EQ(arr->Array().GetSize(), 3);
  EXPECT_EQ(arr->Array().GetType(0), kTypeInt);
  EXPECT_EQ(arr->Array().GetType(1), kTypeFloat);
  EXPECT_EQ(arr->Array().GetType(2), kTypeString);
  EXPECT_EQ(f.FindDefine("b")->Array().GetInt(0, 0), 6);
}

TEST(TextParser, Tables)
{
  CDefineDataFactory f;
  // Empty cells take the column's default: row 2 of T holds 2, "def" and 1.0.
  ParseResult r = ParseText(
      "T(key int id, string name = \"def\", float w = 1)\n"
      "{ 1, \"a\", 2.9; 2, , ; }\n"
      "U(int i, float f, string s) { 2.9, 2, 5; 7, 8, }",
      f);
  ASSERT_TRUE(r.ok) << r.log;
  CDefineDataTable& t = f.FindDefine("T")->Table();
  ASSERT_EQ(t.GetRowCount(), 2);
  EXPECT_EQ(t.GetColumnCount(), 3);
  EXPECT_EQ(t.GetType(1, 1), kTypeString);
  EXPECT_EQ(Str(t.Row(1)->Element(1)), "def");
  EXPECT_EQ(t.GetType(1, 2), kTypeFloat);
  EXPECT_FLOAT_EQ(t.GetFloat(1, 2, 0), 1.0f);
  // The lookup takes a key value and returns a zero-based row index: key 2 is in row 1.
  EXPECT_EQ(t.FindRowByInt(2), 1);
  // Column conversion: float column takes 2.0, int column takes 2, string column keeps int.
  CDefineDataTable& u = f.FindDefine("U")->Table();
  EXPECT_EQ(u.GetType(0, 0), kTypeInt);
  EXPECT_EQ(u.GetInt(0, 0, 0), 2);
  EXPECT_EQ(u.GetType(0, 1), kTypeFloat);
  EXPECT_EQ(u.GetType(0, 2), kTypeInt);
  // "}" after "," ends the table; the last row keeps the cells before it.
  ASSERT_EQ(u.GetRowCount(), 2);
  EXPECT_EQ(u.Row(1)->GetSize(), 2);
}

TEST(TextParser, PartialTablesAppendRows)
{
  CDefineDataFactory f;
  // The statement between the two parts shows that they need not be adjacent. Rows are appended in
  // text order, so the value 3 lands at index 2.
  ParseResult r = ParseText("@T(int a) { 1; } x = 0 @T(int a) { 2; 3; }", f);
  ASSERT_TRUE(r.ok) << r.log;
  CDefineData* t = f.FindDefine("T");
  EXPECT_TRUE(t->GetAttribute());
  EXPECT_EQ(t->Table().GetRowCount(), 3);
  EXPECT_EQ(t->Table().GetInt(2, 0, 0), 3);
}

TEST(TextParser, Trees)
{
  CDefineDataFactory f;
  // The number of stars is the depth: c hangs under b, and d returns to the first level. b carries
  // no value because a node has either a value or children.
  ParseResult r = ParseText("R *a = 1 *b **c = 2 *d *\"e.f\" (int i) { 4; } x = 9", f);
  ASSERT_TRUE(r.ok) << r.log;
  EXPECT_EQ(f.FindDefine("R")->GetType(), kTypeTree);
  EXPECT_EQ(Value(f, "R.a"), "1:1");
  EXPECT_EQ(Value(f, "R.b.c"), "1:2");
  CDefineDataTree* d = f.FindTree("R.d");
  ASSERT_NE(d, nullptr);
  // d has neither value nor children, yet its node exists; code that walks a tree must expect a
  // null definition.
  EXPECT_EQ(d->GetDefine(), nullptr);
  // Quotes in the path keep the dot of e.f from being read as a level separator.
  EXPECT_EQ(f.FindDefine("R.\"e.f\"")->Table().GetInt(0, 0, 0), 4);
  EXPECT_EQ(Value(f, "x"), "1:9");
  // Children keep their written order.
  CDefineDataTree* root = f.FindTree("R");
  ASSERT_EQ(root->ChildCount(), 4);
  EXPECT_EQ(root->Child(3)->GetName(), "e.f");
}

TEST(TextParser, PartialTreesMerge)
{
  CDefineDataFactory f;
  ParseResult r = ParseText("@R *a = 1 @R *b = 2", f);
  ASSERT_TRUE(r.ok) << r.log;
  EXPECT_EQ(Value(f, "R.a"), "1:1");
  EXPECT_EQ(Value(f, "R.b"), "1:2");

  CDefineDataFactory g;
  // Merging joins different children, but a name present in both parts is an error, even though
  // each part is valid by itself.
  r = ParseText("@R *a = 1 @R *a = 3", g);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.log.find("ツリー内に同名の定義名【a】が存在します\nツリー定義【R】のマージに失敗しました\n"),
            std::string::npos)
      << r.log;
}

TEST(TextParser, ErrorMessages)
{
  // Each entry pins the first message, which comes from the innermost step that failed; enclosing
  // steps add theirs after it. Some entries mark the limits of forms accepted elsewhere: a
  // semicolon may follow a const declaration but not a plain value, and a constant's own right
  // side may use only constants declared before it.
  const ErrorCase cases[] = {
      {"a = 1;", "定義データは 必ず定義名から記述してください"},
      {"n = string 3", "【string】【key】への明示的型変換は行えません"},
      {"n = (1 / 0)", "式の計算に失敗しました"},
      {"n = (1 + 2", "式の構文が正しくありません"},
      {"n = -", "符号のみは定義できません"},
      {"n = int", "型のみは定義できません"},
      {"n = x", "定義の右辺が不正です"},
      {"n =", "右辺が存在しません"},
      {"n", "定義名の後が書かれていません"},
      {"n ]", "定義名の後は【=】【(】【*】のみ有効です"},
      {"@", "定義データは 必ず定義名から記述してください"},
      {"@a = 1", "@属性を付加できるのはツリー定義と２次元配列定義のみです【a】"},
      {"a = 1 a = 2", "定義名が重複しています【a】"},
      {"\"a.b\" = 1", "定義名にはドット【.】を含めないでください"},
      {"arr = []", "配列にデータが記入されていません"},
      {"arr = [1 2]", "配列定義の最後は]で終わらせてください"},
      {"arr = [1,", "配列定義が不正です"},
      {"arr = [[1]]", "配列にデータが記入されていません"},
      {"T(int a, int b) { 1; }", "２次元配列の構文が正しくありません"},
      {"T(key int id) { 1; 1; }", "テーブルのキー値が重複しています【値：1】【行：1 ,2 ,】"},
      {"T(key float k) { 1.5; }", "２次元配列のキー列に重複しているデータがあります"},
      {"T(int a) { 1; } T(int a) { 2; }", "定義名が重複しています【T】"},
      {"@T(int a) { 1; } @T(int b) { 2; }", "パーシャル２次元配列のフォーマットが一致していません"},
      {"@T(int a) { 1; } T(int a) { 2; }", "パーシャルでない２次元配列が重複しています"},
      {"T(int a) { }", "２次元配列のデータがありませんでした"},
      {"T(int a) {", "２次元配列のデータがありませんでした"},
      {"T(int a) { , }", "２次元配列の構文が正しくありません"},
      {"T(int a, int b) { , 1; }", "２次元配列のデータがありませんでした"},
      {"T(int a) { \"s\"; }", "stringにstring以外の型を代入しようとしています"},
      {"T(int a) { x; }", "２次元配列のデータとして扱えない型です"},
      {"T(x a)", "フォーマットの宣言が不正です"},
      {"T(int 5)", "フォーマット名がありませんでした"},
      {"T(int a, int a)", "２次元配列のフォーマット名が重複しています"},
      {"T(key int a, key int b)", "２次元配列のフォーマットに２つ目のキーが出現しました"},
      {"T(key int a = 1)", "キーに初期値を与えることはできません"},
      {"T(int a = x)", "初期値は【数値】【文字列】【式】のみ有効です"},
      {"T(int a = 1 int)", "フォーマット定義の構文が正しくありません【,】【)】のみ有効です"},
      {"T(int a", "フォーマット名の後は初期値か区切り【,】のみ有効です"},
      {"T(key", "２次元配列のkeyに型を割り当ててください"},
      {"T(", "フォーマットの構文が不正です"},
      {"R **a", "ツリー定義は一度に２階層以上深く設定できません"},
      {"R *a = 1 **b", "ツリー定義のノードは定義データを宣言することができません"},
      {"R *a *a", "ツリー定義のノードは、同階層で同じ名前を使用することができません。"},
      {"R *5", "ツリー定義のノードは 必ず【定義名】【文字列】にしてください"},
      {"R *a *", "ツリー定義の階層計算に失敗しました"},
      {"R *a = ", "右辺が存在しません"},
      {"const int A = B const int B = 1", "定義されていない定数名が現れました"},
      {"const key K = 1", "constの記述が不正です 必ずconstの次は[int/float/string]のいずれかを記述してください"},
      {"const int A = \"s\"", "#define/const string以外で文字列を定義することはできません"},
      {"const string S = 1", "const stringに文字列以外を定義することはできません"},
      {"const string S", "const stringには必ず定義内容を記述してください"},
      {"const int A = 1 + 2", "定義データは 必ず定義名から記述してください"},
      // From memory "#include" stays; its literal starts the next statement.
      {"#include \"x\" a = 1", "定義名の後は【=】【(】【*】のみ有効です"},
  };
  for (const auto& c : cases) {
    CDefineDataFactory f;
    ParseResult r = ParseText(c.text, f);
    EXPECT_FALSE(r.ok) << c.text;
    EXPECT_EQ(FirstMessage(r.log), c.firstLine) << c.text << "\n" << r.log;
  }
}

TEST(TextParser, MessagesCarryTheTokenAndTheStatementMessage)
{
  CDefineDataFactory f;
  ParseResult r = ParseText("a = 1\nb = string 3", f);
  EXPECT_FALSE(r.ok);
  // The inner message names the token that was refused, the outer one the name that starts the
  // statement, here b.
  EXPECT_EQ(r.log,
            "【string】【key】への明示的型変換は行えません　【Line：2】【Name：string】【Type：TOKEN_DATATYPE】\n"
            "定義の解析に失敗しました　【Line：2】【Name：b】【Type：TOKEN_DATANAME】\n");
  // What was defined before the failure stays.
  EXPECT_EQ(Value(f, "a"), "1:1");
}

TEST(TextParser, ARepeatedKeyIsReportedOnceBeforeTheTableMessage)
{
  struct Case {
    const char* text;
    const char* duplicate;
  };
  // Row numbers in the message start at 1 and run across partial statements: a is row 1 of the
  // first part, b and a become rows 2 and 3, hence 1 ,3.
  const Case cases[] = {
      {"T(key int id) { 1; 1; }", "テーブルのキー値が重複しています【値：1】【行：1 ,2 ,】\n"},
      {"@T(key string k) { \"a\"; } @T(key string k) { \"b\"; \"a\"; }",
       "テーブルのキー値が重複しています【値：a】【行：1 ,3 ,】\n"},
  };
  for (const auto& c : cases) {
    CDefineDataFactory f;
    ParseResult r = ParseText(c.text, f);
    EXPECT_FALSE(r.ok) << c.text;
    const std::string tableMessage = "２次元配列のキー列に重複しているデータがあります";
    const size_t first = r.log.find(c.duplicate);
    ASSERT_NE(first, std::string::npos) << r.log;
    // Searching on from first + 1 proves that the message is not written a second time.
    EXPECT_EQ(r.log.find(c.duplicate, first + 1), std::string::npos) << r.log;
    // The table message must follow directly: its position equals the start of the key message
    // plus its length, with nothing in between.
    EXPECT_EQ(r.log.find(tableMessage), first + std::string(c.duplicate).size()) << r.log;
  }
}

TEST(TextParser, FormatWithoutRowsDoesNotSwallowTheNextStatement)
{
  CDefineDataFactory f;
  // The parser expects a brace after the format and finds b. The message has to point at b, the
  // token where the rows should have begun.
  ParseResult r = ParseText("T(int a) b = 1", f);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(FirstMessage(r.log), "２次元配列のデータがありませんでした");
  EXPECT_NE(r.log.find("【Name：b】"), std::string::npos) << r.log;
}

TEST(TextParser, EmptyTextAndCommentsSucceed)
{
  // Text without statements is a success, not an error, and leaves the factory empty.
  CDefineDataFactory f;
  EXPECT_TRUE(ParseText("", f).ok);
  EXPECT_TRUE(ParseText("// nothing\n/* at all */", f).ok);
  EXPECT_EQ(f.Count(), 0);
}
