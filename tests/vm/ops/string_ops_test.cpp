/*
 * Runs listings of string instructions and checks the texts, integers, dialogs and page count they
 * leave. A string global holds the number of a page in the machine's page heap, so RunStringMain
 * follows that number to the text and copies it out before the machine is destroyed. Set, SetFrom
 * and IntTo build listing lines that store a result in a global and leave the stack as it was. The
 * value tests also compare the page count with that of an empty program, which exposes a temporary
 * that was not released.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "testsupport/fakes/machine_runner.h"

using testsupport::fakes::MachineRunner;

namespace {

// Globals of every test program, by slot.
constexpr int32_t kSlotR = 0, kSlotS = 1, kSlotT = 2, kSlotN = 3;
// The order of these declarations fixes the kSlot numbers above. Extra globals are appended behind
// them, so slots 0 to 3 stay valid.
const char* const kStringGlobals = "global r: int\nglobal s: string\nglobal t: string\nglobal n: int\n";

struct StringOutcome {
  std::string s, t;  // texts of the string globals (CP932)
  int32_t r = 0, n = 0;
  int32_t sPage = -1, tPage = -1;
  // Bytes stored in the page of s, which can be more than its current text needs.
  uint32_t sStorage = 0;
  std::vector<int32_t> stack;
  std::vector<std::string> shown;
  int32_t pages = 0;  // pages alive after the run
};

std::string Text(MachineRunner& run, int32_t page)
{
  korv43vm::CPage* p = run.Machine().Pages().GetPage(page);
  // The marker keeps a missing page apart from a page with empty text, which is an expected value
  // in many rows.
  return p ? p->GetString() : "<no page>";
}

StringOutcome RunStringMain(const std::string& body, const std::string& extra = "")
{
  MachineRunner run;
  run.SetProgram(std::string(kStringGlobals) + extra + "\nfunction main int()\n" + body + "\n PUSH 0\n RETURN\nend\n");
  EXPECT_TRUE(run.InitAndRun());
  StringOutcome o;
  o.r = run.Global(kSlotR);
  o.n = run.Global(kSlotN);
  o.sPage = run.Global(kSlotS);
  o.tPage = run.Global(kSlotT);
  o.s = Text(run, o.sPage);
  o.t = Text(run, o.tPage);
  // Without a page for s the size stays 0.
  if (auto* p = run.Machine().Pages().GetPage(o.sPage)) o.sStorage = p->Data().Size();
  auto& stack = run.Machine().Stack();
  for (size_t i = 0; i < stack.Depth(); ++i) o.stack.push_back(stack[i]);
  o.shown = run.Shown();
  // Counted after the program has ended but while the machine still exists, so pages it failed to
  // release are included.
  o.pages = run.Machine().Pages().CountPages();
  return o;
}

// Listing lines: a string global set from a constant, an int global set from an
// expression that leaves one cell.
std::string Set(const char* var, const std::string& text)
{
  // REF turns the variable into its page number, S_PUSH makes a temporary page, S_ASSIGN copies
  // the text over and S_POP releases the temporary. The text is pasted between quotes as it is, so
  // escapes such as \\x82 are left for the assembler to read.
  return std::string("PUSH_GLOBAL_PAGE\nPUSH ") + var + "\nREF\nS_PUSH \"" + text + "\"\nS_ASSIGN\nS_POP\n";
}
std::string SetFrom(const char* var, const std::string& expr)
{
  // expr must leave one temporary string page, because the final S_POP releases whatever page
  // S_ASSIGN leaves on top.
  return std::string("PUSH_GLOBAL_PAGE\nPUSH ") + var + "\nREF\n" + expr + "\nS_ASSIGN\nS_POP\n";
}
std::string IntTo(const char* var, const std::string& expr)
{
  // No REF here, unlike in Set: ASSIGN needs the slot itself, not the value stored in it.
  return std::string("PUSH_GLOBAL_PAGE\nPUSH ") + var + "\n" + expr + "\nASSIGN\nPOP\n";
}
// Leaves the number of the page that s itself uses. S_REF would give a copy, and writes through
// that would not reach the variable.
const std::string kPageOfS = "PUSH_GLOBAL_PAGE\nPUSH s\nREF\n";

int32_t BaselinePages()
{
  // Measured once, on the first call, with an empty main. It covers the pages that exist without
  // any string work, such as those of the globals.
  static const int32_t pages = RunStringMain("").pages;
  return pages;
}

struct TextCase {
  const char* name;
  std::string body;
  std::string s, t;
};

TEST(StringInstructions, ValuesAndTemporaries)
{
  // The last PUSH before S_MOD or OBJSWAP is a type tag. S_MOD fills just the first directive, so
  // "v=%d %d" with 5 becomes "v=5 %d". C_ASSIGN counts positions in characters, not bytes, and
  // stores the low byte first: 0xA082 writes 0x82 0xA0, so replacing the one-byte a makes the text
  // a byte longer. 0x10064 is cut to 0x64, the letter d. Position 3 of a three-character text and
  // position -1 leave it unchanged.
  const TextCase cases[] = {
      {"add joins", SetFrom("s", "S_PUSH \"ab\"\nS_PUSH \"cd\"\nS_ADD"), "abcd", ""},
      {"assign copies", Set("s", "one") + SetFrom("t", "PUSH_GLOBAL_PAGE\nPUSH s\nS_REF"), "one", "one"},
      {"ref copies, later writes stay apart",
       Set("s", "one") + SetFrom("t", "PUSH_GLOBAL_PAGE\nPUSH s\nS_REF") + Set("s", "two"), "two", "one"},
      {"plusa2 writes the variable and yields a copy",
       Set("s", "ab") + SetFrom("t", kPageOfS + "S_PUSH \"cd\"\nS_PLUSA2"), "abcd", "abcd"},
      {"plusa2 onto itself", Set("s", "ab") + SetFrom("t", kPageOfS + "PUSH_GLOBAL_PAGE\nPUSH s\nS_REF\nS_PLUSA2"),
       "abab", "abab"},
      {"mod int", SetFrom("s", "S_PUSH \"v=%d %d\"\nPUSH 5\nPUSH 2\nS_MOD"), "v=5 %d", ""},
      {"mod bool", SetFrom("s", "S_PUSH \"%b\"\nPUSH 1\nPUSH 48\nS_MOD"), "true", ""},
      {"mod float",
       SetFrom("s", "S_PUSH \"%.2f\"\nPUSH " + std::to_string(std::bit_cast<int32_t>(1.5f)) + "\nPUSH 3\nS_MOD"),
       "1.50", ""},
      {"mod string", SetFrom("s", "S_PUSH \"<%s>\"\nS_PUSH \"x\"\nPUSH 4\nS_MOD"), "<x>", ""},
      {"swap strings",
       Set("s", "one") + Set("t", "two") + "PUSH_GLOBAL_PAGE\nPUSH s\nPUSH_GLOBAL_PAGE\nPUSH t\nPUSH 12\nOBJSWAP",
       "two", "one"},
      {"assign set char grows", Set("s", "a\\x82\\xA0b") + kPageOfS + "PUSH 0\nPUSH 0xA082\nC_ASSIGN\nPOP",
       "\x82\xA0\x82\xA0"
       "b",
       ""},
      {"assign set char shrinks", Set("s", "a\\x82\\xA0b") + kPageOfS + "PUSH 1\nPUSH 0x41\nC_ASSIGN\nPOP", "aAb", ""},
      {"only the low 16 bits count", Set("s", "abc") + kPageOfS + "PUSH 2\nPUSH 0x10064\nC_ASSIGN\nPOP", "abd", ""},
      {"set char at the end", Set("s", "a\\x82\\xA0b") + kPageOfS + "PUSH 3\nPUSH 0x41\nC_ASSIGN\nPOP",
       "a\x82\xA0"
       "b",
       ""},
      {"set char at a negative position", Set("s", "ab") + kPageOfS + "PUSH -1\nPUSH 0x41\nC_ASSIGN\nPOP", "ab", ""},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    StringOutcome o = RunStringMain(c.body);
    EXPECT_EQ(o.s, c.s);
    EXPECT_EQ(o.t, c.t);
    EXPECT_TRUE(o.stack.empty());
    EXPECT_EQ(o.shown.size(), 1u);        // only the end of main
    EXPECT_EQ(o.pages, BaselinePages());  // every temporary went back
  }
}

TEST(StringInstructions, AssignKeepsTheLargerStorage)
{
  StringOutcome o = RunStringMain(Set("s", "abcdef") + Set("s", "x"));
  EXPECT_EQ(o.s, "x");
  // "abcdef" needs 7 bytes with its terminator and "x" only 2, so a size of at least 7 shows that
  // the longer storage was kept.
  EXPECT_GE(o.sStorage, 7u);
}

TEST(StringInstructions, SwapKeepsPageNumbersAndExchangesContents)
{
  // An empty program supplies the page numbers that s and t start with. This relies on pages being
  // numbered the same way in both runs.
  StringOutcome before = RunStringMain("");
  // OBJSWAP takes two page and slot pairs and then the type. The strings are swapped with type 12
  // and the integers with type 10.
  StringOutcome o = RunStringMain(Set("s", "one") + Set("t", "two") + IntTo("r", "PUSH 1") + IntTo("n", "PUSH 2") +
                                  "PUSH_GLOBAL_PAGE\nPUSH s\nPUSH_GLOBAL_PAGE\nPUSH t\nPUSH 12\nOBJSWAP\n"
                                  "PUSH_GLOBAL_PAGE\nPUSH r\nPUSH_GLOBAL_PAGE\nPUSH n\nPUSH 10\nOBJSWAP");
  // The variables keep their pages and the texts change places, so a page number held elsewhere
  // still leads to the same variable.
  EXPECT_EQ(o.sPage, before.sPage);
  EXPECT_EQ(o.tPage, before.tPage);
  EXPECT_EQ(o.s, "two");
  EXPECT_EQ(o.t, "one");
  EXPECT_EQ(o.r, 2);
  EXPECT_EQ(o.n, 1);
}

struct StringIntCase {
  const char* name;
  std::string expr;
  int32_t expected;
};

std::string Pair(const char* a, const char* b, const char* op)
{
  // No newline follows the instruction. IntTo adds it.
  return std::string("S_PUSH \"") + a + "\"\nS_PUSH \"" + b + "\"\n" + op;
}

TEST(StringInstructions, ComparisonsAndCharacterCodes)
{
  // Four bytes but three characters: a, one two-byte character and b.
  const std::string word = "a\\x82\\xA0b";
  // 0x82 is 130 as an unsigned byte and so sorts after A, which is 65; as a signed byte it would
  // sort before. A two-byte character is read with its first byte lowest, 0x82 + 256 * 0xA0 =
  // 0xA082. C_ASSIGN pushes its argument uncut, 0x10041, although only the low 16 bits are stored.
  const StringIntCase cases[] = {
      {"prefix is smaller", Pair("ab", "abc", "S_LT"), 1},
      {"prefix is not greater", Pair("ab", "abc", "S_GT"), 0},
      {"bytes are unsigned", Pair("\\x82\\xA0", "A", "S_GT"), 1},
      {"unsigned, other way", Pair("\\x82\\xA0", "A", "S_LT"), 0},
      {"lte of equal", Pair("ab", "ab", "S_LTE"), 1},
      {"gte of smaller", Pair("a", "b", "S_GTE"), 0},
      {"eq", Pair("ab", "ab", "S_EQ"), 1},
      {"eq of a prefix", Pair("ab", "abc", "S_EQ"), 0},
      {"ne", Pair("ab", "ac", "S_NE"), 1},
      {"ne of equal", Pair("", "", "S_NE"), 0},
      {"char 0", "S_PUSH \"" + word + "\"\nPUSH 0\nC_REF", 0x61},
      {"char -5 is the first", "S_PUSH \"" + word + "\"\nPUSH -5\nC_REF", 0x61},
      {"two-byte char is lead + 256 x trail", "S_PUSH \"" + word + "\"\nPUSH 1\nC_REF", 0xA082},
      {"char after a two-byte char", "S_PUSH \"" + word + "\"\nPUSH 2\nC_REF", 0x62},
      {"char past the end", "S_PUSH \"" + word + "\"\nPUSH 3\nC_REF", 0},
      {"set char pushes c", kPageOfS + "PUSH 0\nPUSH 0x10041\nC_ASSIGN", 0x10041},
  };
  for (const StringIntCase& c : cases) {
    SCOPED_TRACE(c.name);
    // C_REF reads a page that stays on no stack: its temporary is dropped by hand.
    const bool charRef = c.expr.find("C_REF") != std::string::npos;
    // For C_REF the first line of the expression is cut off and replaced by a push and DUP, so one
    // page number survives the read. With page p and code c the stack then goes p c, after SWAP c
    // p, after S_POP c. The remaining pushes and swaps slide the global page and the slot of r
    // under c for ASSIGN.
    StringOutcome o = RunStringMain(charRef ? "S_PUSH \"" + word + "\"\nDUP\n" + c.expr.substr(c.expr.find('\n') + 1) +
                                                  "\nSWAP\nS_POP\nPUSH_GLOBAL_PAGE\nSWAP\nPUSH r\nSWAP\nASSIGN\nPOP"
                                            : IntTo("r", c.expr));
    EXPECT_EQ(o.r, c.expected);
    EXPECT_TRUE(o.stack.empty());
    EXPECT_EQ(o.shown.size(), 1u);
    EXPECT_EQ(o.pages, BaselinePages());
  }
}

struct StringErrorCase {
  const char* name;
  std::string body;
  std::string message;  // the dialog text (UTF-8)
};

TEST(StringInstructions, FailuresReportAndHalt)
{
  // Page 99 stands for a page that does not exist. In the last row r and n are integers set to 99
  // and 98; swapping them as type 12 makes the machine take those values for page numbers.
  const StringErrorCase cases[] = {
      {"constant past the last", "S_PUSH \"a\"\nS_POP\nS_PUSH 1", "存在しない文字列データ1：命令コード【 S_PUSH 】"},
      {"pop of no page", "PUSH -1\nS_POP", "存在しない文字列ページを削除しようとしている：命令コード【 S_POP 】"},
      {"add to no page", "PUSH 99\nS_PUSH \"a\"\nS_ADD", "ページの取得に失敗１：命令コード【 S_ADD 】"},
      {"assign to no page", "PUSH 99\nS_PUSH \"a\"\nS_ASSIGN", "ページの取得に失敗１:99：命令コード【 S_ASSIGN 】"},
      {"ref past the slots", "PUSH_GLOBAL_PAGE\nPUSH 99\nS_REF",
       "【 S_REF 】命令\nstring配列範囲外エラー\nPage = 0, Index = 99"},
      {"ref of no page", "PUSH 99\nPUSH 0\nS_REF", "関数ページの取得に失敗１　99：命令コード【 S_REF 】"},
      {"eq names S_LT", "S_PUSH \"a\"\nPUSH 99\nS_EQ", "【 S_LT 】命令\n関数ページの取得に失敗99"},
      {"gte", "S_PUSH \"a\"\nPUSH 99\nS_GTE", "【 S_GTE 】命令\n関数ページの取得に失敗99"},
      {"plusa2", "PUSH 99\nS_PUSH \"a\"\nS_PLUSA2", "【 S_PLUSA2 】命令\nページ【 99 】の取得に失敗しました"},
      {"char of no page", "PUSH 99\nPUSH 0\nC_REF", "ページエラー：命令コード【 C_REF 】"},
      {"set char of no page", "PUSH 99\nPUSH 0\nPUSH 65\nC_ASSIGN", "ページエラー：命令コード【 C_ASSIGN 】"},
      {"mod of an oversized directive", "S_PUSH \"%20000d\"\nPUSH 1\nPUSH 2\nS_MOD",
       "【 S_MOD 】命令\nint値の出力変換演算に失敗しました"},
      {"mod bool", "S_PUSH \"%99999d\"\nPUSH 1\nPUSH 48\nS_MOD", "【 S_MOD 】命令\nbool値の出力変換演算に失敗しました"},
      {"mod float", "S_PUSH \"%.20000f\"\nPUSH 0\nPUSH 3\nS_MOD",
       "【 S_MOD 】命令\nfloat値の出力変換演算に失敗しました"},
      {"mod string", "S_PUSH \"%20000s\"\nS_PUSH \"a\"\nPUSH 4\nS_MOD",
       "【 S_MOD 】命令\n文字列の出力変換演算に失敗しました"},
      {"swap of a missing slot", "PUSH_GLOBAL_PAGE\nPUSH 50\nPUSH_GLOBAL_PAGE\nPUSH n\nPUSH 10\nOBJSWAP",
       "【 OBJSWAP 】命令\nデータ取得に失敗しました\nPage = 0, Index = 50"},
      {"swap of an unknown type", "PUSH_GLOBAL_PAGE\nPUSH r\nPUSH_GLOBAL_PAGE\nPUSH n\nPUSH 99\nOBJSWAP",
       "【 OBJSWAP 】命令\n未対応の型です"},
      {"swap of strings that are no pages",
       IntTo("r", "PUSH 99") + IntTo("n", "PUSH 98") +
           "PUSH_GLOBAL_PAGE\nPUSH r\nPUSH_GLOBAL_PAGE\nPUSH n\nPUSH 12\nOBJSWAP",
       "【 OBJSWAP 】命令\nメモリイメージのスワップに失敗しました\nPage = 99, 98"},
  };
  for (const StringErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    StringOutcome o = RunStringMain(c.body);
    ASSERT_EQ(o.shown.size(), 1u);  // the error halted the program before main's end
    EXPECT_EQ(o.shown[0].rfind(c.message, 0), 0u) << o.shown[0];
  }
}

TEST(StringInstructions, ModWithAnUnknownKindPopsOnlyTheTag)
{
  // 7 is a tag S_MOD does not know. The format page and the 5 stay on the stack, and just the tag
  // is gone.
  StringOutcome o = RunStringMain("S_PUSH \"%d\"\nPUSH 5\nPUSH 7\nS_MOD");
  ASSERT_EQ(o.shown.size(), 1u);
  EXPECT_EQ(o.shown[0].rfind("【 S_MOD 】命令\n未対応の型が現れました", 0), 0u) << o.shown[0];
  // An ASSERT, because the next line reads cell 1. Cell 0 is a page number and is left unchecked.
  ASSERT_EQ(o.stack.size(), 2u);
  EXPECT_EQ(o.stack[1], 5);
}

}  // namespace
