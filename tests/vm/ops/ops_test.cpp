/*
 * Assembles short instruction listings, runs them on a MachineRunner and compares what they leave
 * behind: the value stack, global r and the dialog texts. RunMain wraps a body in main, runs it
 * and copies the results into an Outcome, because the machine is gone once RunMain returns. The
 * table-driven tests call it once per row with a fresh machine, so no row sees state from another.
 * A run that reaches main's end shows one dialog, and so does a run halted by an error, so the
 * error table compares the text as well as the count.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "testsupport/fakes/machine_runner.h"

using testsupport::fakes::MachineRunner;

namespace {

// The one int32 value whose negation does not fit in int32, so NEG and division by -1 are expected
// to give it back unchanged.
constexpr int32_t kMin = INT32_MIN;

// Stack cells are int32, so floats are compared by their bits. That lets a NaN equal itself and
// keeps 0.0 apart from -0.0, which a float comparison would not do.
int32_t Bits(float f) { return std::bit_cast<int32_t>(f); }
std::string Word(int32_t v) { return std::to_string(v); }
// Pushes the float as the decimal value of its bits, so NaN and -0.0 arrive exactly: PushF(-0.0f)
// gives "PUSH -2147483648". It ends with a newline, so an instruction name can follow directly.
std::string PushF(float f) { return "PUSH " + Word(Bits(f)) + "\n"; }

struct Outcome {
  std::vector<int32_t> stack;  // cells left on the value stack, bottom first
  std::vector<std::string> shown;
  int32_t r = 0;  // global r
};

// Runs `body` inside main; globals: r (int), then those declared in `extra` (which may
// also declare functions). main ends with PUSH 0 and
// RETURN, which pops only that 0.
Outcome RunMain(const std::string& body, const std::string& globals = "")
{
  MachineRunner run;
  // r is declared first and therefore has slot 0, which Global(0) reads below. Globals passed by
  // the caller start at slot 1.
  run.SetProgram("global r: int\n" + globals + "\nfunction main int()\n" + body + "\n PUSH 0\n RETURN\nend\n");
  // EXPECT and not ASSERT, because ASSERT needs a function returning void. After a failed start
  // the test goes on with whatever the machine holds.
  EXPECT_TRUE(run.InitAndRun());
  Outcome out;
  auto& stack = run.Machine().Stack();
  for (size_t i = 0; i < stack.Depth(); ++i) out.stack.push_back(stack[i]);
  out.shown = run.Shown();
  out.r = run.Global(0);
  return out;
}

// a is pushed first and is the left operand: Binary(-7, 2, "DIV") computes -7 / 2. There is no
// trailing newline, so the caller adds one before the next instruction.
std::string Binary(int32_t a, int32_t b, const char* op) { return "PUSH " + Word(a) + "\nPUSH " + Word(b) + "\n" + op; }

// The body must leave exactly one cell, because the test stores that cell in r.
struct ValueCase {
  const char* name;
  std::string body;
  int32_t expected;
};

TEST(Arithmetic, ResultsFollowTwosComplementAndIeeeRules)
{
  const float nan = std::bit_cast<float>(0x7FC00000);
  // Worked values: 65536 * 65537 is 2^32 + 65536, so the low 32 bits are 65536. -7 / 2 truncates
  // to -3, which leaves the remainder -1. Shift counts use their low five bits: 33 acts as 1 and
  // -1 as 31. 16777217 lies halfway between two floats and rounds to the even one. The quotient of
  // a division by NaN is tested through F_NE against 0.0, which also tells it from the 0 that
  // division by zero yields. For null pages R_EQ and R_NE both give 0, so neither is the negation
  // of the other.
  const ValueCase cases[] = {
      {"add wraps", Binary(INT32_MAX, 1, "ADD"), kMin},
      {"sub wraps", Binary(kMin, 1, "SUB"), INT32_MAX},
      {"mul keeps low bits", Binary(65536, 65537, "MUL"), 65536},
      {"div truncates", Binary(-7, 2, "DIV"), -3},
      {"mod has the sign of a", Binary(-7, 2, "MOD"), -1},
      {"div by zero", Binary(7, 0, "DIV"), 0},
      {"mod by zero", Binary(7, 0, "MOD"), 0},
      {"min div -1", Binary(kMin, -1, "DIV"), kMin},
      {"min mod -1", Binary(kMin, -1, "MOD"), 0},
      {"and", Binary(12, 10, "AND"), 8},
      {"or", Binary(12, 10, "OR"), 14},
      {"xor", Binary(12, 10, "XOR"), 6},
      {"shift by 32 is by 0", Binary(1, 32, "LSHIFT"), 1},
      {"shift by 33 is by 1", Binary(1, 33, "LSHIFT"), 2},
      {"shift by -1 is by 31", Binary(1, -1, "LSHIFT"), kMin},
      {"right shift is arithmetic", Binary(-8, 1, "RSHIFT"), -4},
      {"right shift by 32", Binary(-8, 32, "RSHIFT"), -8},
      {"lt", Binary(-1, 1, "LT"), 1},
      {"gt", Binary(-1, 1, "GT"), 0},
      {"lte", Binary(3, 3, "LTE"), 1},
      {"gte", Binary(2, 3, "GTE"), 0},
      {"ne", Binary(2, 3, "NE"), 1},
      {"eq", Binary(3, 3, "EQ"), 1},
      {"neg", "PUSH 5\nNEG", -5},
      {"neg of min", "PUSH " + Word(kMin) + "\nNEG", kMin},
      {"not 0", "PUSH 0\nNOT", 1},
      {"not 5", "PUSH 5\nNOT", 0},
      {"bitnot", "PUSH 0\nBITNOT", -1},
      {"itob", "PUSH -3\nITOB", 1},
      {"itob 0", "PUSH 0\nITOB", 0},
      {"ftoi truncates", PushF(2.9f) + "FTOI", 2},
      {"ftoi negative", PushF(-2.9f) + "FTOI", -2},
      {"ftoi too large", PushF(3e9f) + "FTOI", kMin},
      {"ftoi nan", PushF(nan) + "FTOI", kMin},
      {"itof rounds to even", "PUSH 16777217\nITOF", Bits(16777216.0f)},
      {"f_add", PushF(1.5f) + PushF(2.25f) + "F_ADD", Bits(3.75f)},
      {"f_sub", PushF(1.5f) + PushF(2.25f) + "F_SUB", Bits(-0.75f)},
      {"f_mul", PushF(1.5f) + PushF(-2.0f) + "F_MUL", Bits(-3.0f)},
      {"f_div", PushF(1.0f) + PushF(4.0f) + "F_DIV", Bits(0.25f)},
      {"f_div by +0", PushF(1.0f) + PushF(0.0f) + "F_DIV", 0},
      {"f_div by -0", PushF(1.0f) + PushF(-0.0f) + "F_DIV", 0},
      {"f_div by nan", PushF(1.0f) + PushF(nan) + "F_DIV\nF_PUSH 0.0\nF_NE", 1},
      {"f_neg of +0", PushF(0.0f) + "F_NEG", Bits(-0.0f)},
      {"f_eq nan", PushF(nan) + PushF(nan) + "F_EQ", 0},
      {"f_ne nan", PushF(nan) + PushF(nan) + "F_NE", 1},
      {"f_lt nan", PushF(nan) + PushF(1.0f) + "F_LT", 0},
      {"f_gte nan", PushF(1.0f) + PushF(nan) + "F_GTE", 0},
      {"f_eq signed zeros", PushF(0.0f) + PushF(-0.0f) + "F_EQ", 1},
      {"f_lte", PushF(1.0f) + PushF(1.0f) + "F_LTE", 1},
      {"f_gt", PushF(2.0f) + PushF(1.0f) + "F_GT", 1},
      {"r_eq null pages compare slots", "PUSH -1\nPUSH 0\nPUSH -1\nPUSH 5\nR_EQ", 0},
      {"r_ne null pages are never unequal", "PUSH -1\nPUSH 0\nPUSH -1\nPUSH 5\nR_NE", 0},
      {"r_ne other slot", "PUSH 1\nPUSH 2\nPUSH 1\nPUSH 3\nR_NE", 1},
      {"r_eq same", "PUSH 3\nPUSH 4\nPUSH 3\nPUSH 4\nR_EQ", 1},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The page and slot of r go below the body's result, since ASSIGN takes page, slot and value
    // in that order. ASSIGN pushes the value back, and POP removes it.
    Outcome o = RunMain("PUSH_GLOBAL_PAGE\nPUSH r\n" + c.body + "\nASSIGN\nPOP");
    EXPECT_EQ(o.r, c.expected);
    EXPECT_EQ(o.shown.size(), 1u);  // only the end of main
    // An empty stack shows that the instruction popped all its operands and pushed a single
    // result.
    EXPECT_TRUE(o.stack.empty());
  }
}

TEST(Arithmetic, CompoundAssignmentsStoreAndPushTheNewValue)
{
  const float nan = std::bit_cast<float>(0x7FC00000);
  struct Case {
    const char* op;
    // For the F_ instructions these three hold float bits, not integer values.
    int32_t start, operand, expected;
  } cases[] = {
      {"PLUSA", INT32_MAX, 1, kMin},
      {"MINUSA", 5, 7, -2},
      {"MULA", 6, 7, 42},
      {"DIVA", 7, 0, 0},
      {"MODA", 7, 0, 0},
      {"DIVA", kMin, -1, kMin},
      {"MODA", -7, 2, -1},
      {"ANDA", 6, 3, 2},
      {"ORA", 6, 3, 7},
      {"XORA", 6, 3, 5},
      {"LSHIFTA", 1, 33, 2},
      {"RSHIFTA", -8, 1, -4},
      {"F_PLUSA", Bits(1.5f), Bits(1.0f), Bits(2.5f)},
      {"F_MINUSA", Bits(1.5f), Bits(1.0f), Bits(0.5f)},
      {"F_MULA", Bits(1.5f), Bits(2.0f), Bits(3.0f)},
      {"F_DIVA", Bits(1.5f), Bits(-0.0f), 0},
      {"F_DIVA", Bits(1.0f), Bits(nan), Bits(nan)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    // r first gets the start value. Its page and slot are then pushed a second time, because the
    // first ASSIGN consumed them. No POP follows the tested instruction, so the value it pushes
    // stays for the stack check.
    Outcome o = RunMain("PUSH_GLOBAL_PAGE\nPUSH r\nPUSH " + Word(c.start) + "\nASSIGN\nPOP\n" +
                        "PUSH_GLOBAL_PAGE\nPUSH r\nPUSH " + Word(c.operand) + "\n" + c.op);
    EXPECT_EQ(o.r, c.expected);
    EXPECT_EQ(o.stack, std::vector<int32_t>{c.expected});
  }
}

TEST(StackAndReferences, CellsMoveAsTabled)
{
  // Expected stacks are written bottom first, so DUP_UNDER turns 1 2 3 into 3 1 2 3: the top is
  // copied below the two cells beneath it. R_ASSIGN stores two cells in neighbouring slots and
  // pushes them again, hence the two POPs before REFREF reads them back. On the null page it
  // stores nothing, yet still leaves 7 and 8.
  struct Case {
    const char* name;
    std::string body;
    std::vector<int32_t> stack;
  } cases[] = {
      {"dup", "PUSH 1\nDUP", {1, 1}},
      {"dup2", "PUSH 1\nPUSH 2\nDUP2", {1, 2, 1, 2}},
      {"dup_under", "PUSH 1\nPUSH 2\nPUSH 3\nDUP_UNDER", {3, 1, 2, 3}},
      {"over", "PUSH 1\nPUSH 2\nOVER", {1, 2, 1}},
      {"swap", "PUSH 1\nPUSH 2\nSWAP", {2, 1}},
      {"pop", "PUSH 1\nPUSH 2\nPOP", {1}},
      {"global page", "PUSH_GLOBAL_PAGE", {0}},
      {"inc and dec pop two cells", "PUSH_GLOBAL_PAGE\nPUSH r\nINC\nPUSH_GLOBAL_PAGE\nPUSH r\nDEC", {}},
      {"ref", "PUSH_GLOBAL_PAGE\nPUSH r\nPUSH 9\nASSIGN\nPOP\nPUSH_GLOBAL_PAGE\nPUSH r\nREF", {9}},
      {"f_assign keeps the bits", "PUSH_GLOBAL_PAGE\nPUSH r\nPUSH 2139095041\nF_ASSIGN", {2139095041}},
      {"r_assign and refref",
       "PUSH_GLOBAL_PAGE\nPUSH 1\nPUSH 7\nPUSH 8\nR_ASSIGN\nPOP\nPOP\nPUSH_GLOBAL_PAGE\nPUSH 1\nREFREF",
       {7, 8}},
      {"r_assign to the null page", "PUSH -1\nPUSH 99\nPUSH 7\nPUSH 8\nR_ASSIGN", {7, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // a and b take slots 1 and 2, which gives the pair written by R_ASSIGN at slot 1 room for both
    // cells.
    Outcome o = RunMain(c.body, "global a: int\nglobal b: int");
    EXPECT_EQ(o.stack, c.stack);
    ASSERT_EQ(o.shown.size(), 1u);
  }
}

TEST(StackAndReferences, LocalPageIsThePageOfTheRunningFunction)
{
  // The 3 pushed before CALLFUNC becomes x. f sets y to 4, reads both through PUSH_LOCAL_PAGE and
  // stores 3 + 4 in r through the global page, so a mix-up of the two pages would change r.
  Outcome o = RunMain("PUSH 3\nCALLFUNC f", R"(
    function f void(x: int)
      local y: int
      PUSH_LOCAL_PAGE
      PUSH y
      PUSH 4
      ASSIGN
      POP
      PUSH_GLOBAL_PAGE
      PUSH r
      PUSH_LOCAL_PAGE
      PUSH x
      REF
      PUSH_LOCAL_PAGE
      PUSH y
      REF
      ADD
      ASSIGN
      POP
      RETURN
    end
  )");
  EXPECT_EQ(o.r, 7);
  EXPECT_TRUE(o.stack.empty());
}

struct OpErrorCase {
  const char* name;
  std::string body;
  std::string message;  // start of the dialog text
};

TEST(Errors, FailingInstructionsReportAndHalt)
{
  // The global page has two slots here, r and a, so the messages report two elements and slot 2 is
  // already out of range. REF on a yields its own page, number 1, which is an empty array. Page 99
  // does not exist and is reported with -1. A missing page and a missing slot have different
  // texts, so both kinds appear.
  const OpErrorCase cases[] = {
      {"ref on array", "PUSH_GLOBAL_PAGE\nPUSH a\nREF\nPUSH 0\nREF",
       "【 REF 】命令\n配列への範囲外アクセスエラー\n(Page : 1, Index : 0)\n要素数 = 0"},
      {"ref negative index", "PUSH_GLOBAL_PAGE\nPUSH -1\nREF",
       "【 REF 】命令\n範囲外アクセスエラー\n(Page = 0, Index = -1)\n要素数 = 2"},
      {"ref no page", "PUSH 99\nPUSH 0\nREF",
       "【 REF 】命令\n範囲外アクセスエラー\n(Page = 99, Index = 0)\n要素数 = -1"},
      {"refref", "PUSH_GLOBAL_PAGE\nPUSH 1\nREFREF", "【 REFREF 】命令\n取得範囲外エラー Page=0,Index=1,2\n"},
      {"assign on array", "PUSH_GLOBAL_PAGE\nPUSH a\nREF\nPUSH 3\nPUSH 5\nASSIGN",
       "【 ASSIGN 】命令\n配列への範囲外代入エラー\nData(Page : 1, Index : 3) = 5\n要素数 = 0"},
      {"assign", "PUSH 99\nPUSH 3\nPUSH 5\nASSIGN",
       "【 ASSIGN 】命令\n変数代入エラー\nData(Page : 99, Index : 3) = 5\nPageの最大インデックス = -1"},
      {"r_assign past the end", "PUSH_GLOBAL_PAGE\nPUSH 1\nPUSH 7\nPUSH 8\nR_ASSIGN",
       "【 R_ASSIGN 】命令\n変数範囲外エラー Page=0,Index=1,2"},
      {"inc page", "PUSH 99\nPUSH 0\nINC", "ページエラー：命令コード【 INC 】"},
      {"dec slot", "PUSH_GLOBAL_PAGE\nPUSH 5\nDEC", "変数エラー：命令コード【 DEC 】"},
      {"f_assign", "PUSH 99\nPUSH 0\nPUSH 0\nF_ASSIGN", "ページエラー：命令コード【 F_ASSIGN 】"},
      {"plusa slot", "PUSH_GLOBAL_PAGE\nPUSH 2\nPUSH 1\nPLUSA", "変数エラー：命令コード【 PLUSA 】"},
      {"f_diva page", "PUSH -1\nPUSH 0\nPUSH 0\nF_DIVA", "ページエラー：命令コード【 F_DIVA 】"},
      {"pop of empty stack", "POP", "【 POP 】命令\nスタックアンダーフロー"},
      {"add of one cell", "PUSH 1\nADD", "【 ADD 】命令\nスタックアンダーフロー"},
      {"struct page outside a method", "PUSH_STRUCT_PAGE", "【 PUSH_STRUCT_PAGE 】命令\nスタックアンダーフロー"},
  };
  for (const OpErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome o = RunMain(c.body, "global a: int[]");
    ASSERT_EQ(o.shown.size(), 1u);  // the error halted the program before main's end
    // rfind with start 0 can match only at the beginning, so this is a prefix test and the rest of
    // the dialog is not checked.
    EXPECT_EQ(o.shown[0].rfind(c.message, 0), 0u) << o.shown[0];
  }
}

TEST(Errors, AssignmentToTheLastSlotWritesItBeforeReporting)
{
  MachineRunner run;
  // This program declares no r, so a has slot 0 and b slot 1. The pair written at slot 1 would
  // need slot 2 as well, which does not exist.
  run.SetProgram(
      "global a: int\nglobal b: int\nfunction main int()\n PUSH_GLOBAL_PAGE\n PUSH 1\n PUSH 7\n"
      " PUSH 8\n R_ASSIGN\n PUSH 0\n RETURN\nend\n");
  ASSERT_TRUE(run.InitAndRun());
  // The first cell of the pair reached b before the error for the second was raised.
  EXPECT_EQ(run.Global(1), 7);
  EXPECT_EQ(run.Shown().size(), 1u);
}

}  // namespace
