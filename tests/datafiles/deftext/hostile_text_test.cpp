// Definition text is outside data: text built to blow up time or memory must end with a
// result or a message. The inputs take milliseconds when handled linearly and minutes
// when handled quadratically, so a regression runs into the test's time-out instead of
// being judged by a clock here.
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

using namespace exfile;
using deftext_test::ParseText;

TEST(HostileText, DoublingConstantsStop)
{
  std::string text = "const int A0 = 1\n";
  for (int i = 1; i <= 40; ++i)
    text +=
        "const int A" + std::to_string(i) + " = (A" + std::to_string(i - 1) + " + A" + std::to_string(i - 1) + ")\n";
  text += "x = A40";
  CDefineDataFactory f;
  auto t = ParseText(text, f);
  EXPECT_FALSE(t.ok);
  EXPECT_NE(t.log.find("定数の展開結果が大きすぎます"), std::string::npos) << t.log;
}

TEST(HostileText, LongImplicitChainsStayLinear)
{
  std::string text;
  for (int s = 0; s < 2; ++s) {
    text += "const int S" + std::to_string(s) + "_0 = 0";
    for (int i = 1; i < 5000; ++i) text += ", S" + std::to_string(s) + "_" + std::to_string(i);
    text += "\n";
  }
  text += "x = S1_4999";
  CDefineDataFactory f;
  auto t = ParseText(text, f);
  ASSERT_TRUE(t.ok) << t.log;
  EXPECT_EQ(f.FindDefine("x")->GetInt(0), 4999);

  // A chain whose values cannot be computed grows with every name and is stopped.
  std::string strings = "#define S = \"a\"";
  for (int i = 0; i < 5000; ++i) strings += ", T" + std::to_string(i);
  CDefineDataFactory g;
  t = ParseText(strings, g);
  EXPECT_FALSE(t.ok);
  EXPECT_NE(t.log.find("定数の展開結果が大きすぎます"), std::string::npos);
}

TEST(HostileText, ManyPartialStatementsAndColumnsStayLinear)
{
  std::string text;
  for (int i = 0; i < 10000; ++i) text += "@T(key int a) { " + std::to_string(i) + "; }\n";
  text += "W(";
  for (int i = 0; i < 10000; ++i) text += (i ? ", int c" : "int c") + std::to_string(i);
  text += ") { }";
  CDefineDataFactory f;
  auto t = ParseText(text, f);
  EXPECT_FALSE(t.ok);
  EXPECT_NE(t.log.find("２次元配列のフォーマットが多すぎます　【Line：10001】【Name：c1024】"), std::string::npos)
      << t.log.substr(0, 500);
  // T was complete before W failed, and its key map is built.
  EXPECT_EQ(f.FindDefine("T")->Table().GetRowCount(), 10000);
  EXPECT_EQ(f.FindDefine("T")->Table().FindRowByInt(9999), 9999);

  // A repeated key in a later partial statement still fails that statement.
  CDefineDataFactory g;
  auto r = ParseText("@T(key string k) { \"a\"; } @T(key string k) { \"b\"; \"a\"; }", g);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.log.find("テーブルのキー値が重複しています【値：a】【行：1 ,3 ,】"), std::string::npos) << r.log;
  EXPECT_EQ(g.FindDefine("T")->Table().FindRowByString("b"), 1);
}

TEST(HostileText, DeepTreesParseAndWrite)
{
  std::string text = "R";
  for (int d = 1; d <= 600; ++d) {
    text += '\n';
    text.append(size_t(d), '*');
    text += 'n';
  }
  text += " = 1";
  CDefineDataFactory f;
  auto t = ParseText(text, f);
  ASSERT_TRUE(t.ok) << t.log;
}
