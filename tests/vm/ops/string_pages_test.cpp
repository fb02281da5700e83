// The page heap a string program leaves behind, down to what a snapshot records: every
// page's number, kind, serial, count and stored bytes, the serial counter, the order in
// which freed numbers come back and the pool's size. Recorded once from the plain
// create-and-release steps, so a quicker way through the string instructions must leave
// exactly the same heap; a step bound turns the joined steps off, so a bounded run of
// the same program is the one-by-one reference.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "testsupport/fakes/machine_runner.h"

using testsupport::fakes::MachineRunner;

namespace {

const char* const kPageGlobals = "global s: string\nglobal t: string\nglobal a: string[]\n";
const std::string kSPage = "PUSH_GLOBAL_PAGE\nPUSH s\nREF\n";
const std::string kTPage = "PUSH_GLOBAL_PAGE\nPUSH t\nREF\n";
const std::string kRefT = "PUSH_GLOBAL_PAGE\nPUSH t\nS_REF\n";
const char* const kHalt = "PUSH -1\nS_POP\n";

std::string Append(const std::string& to, const std::string& text)
{
  return to + "S_PUSH \"" + text + "\"\nS_PLUSA2\nS_POP\n";
}

// One line per page: number, kind, serial and count, then the stored bytes ('.' for a NUL);
// then the serial counter, the free numbers in the order they are handed out and the
// pool's size.
std::string Heap(MachineRunner& run)
{
  korv43vm::CPageManager& pages = run.Machine().Pages();
  std::string out;
  for (size_t n = 0; n < pages.TableSize(); ++n) {
    const korv43vm::CPage* p = pages.GetPage(int32_t(n));
    if (!p) continue;
    for (int32_t v : {int32_t(n), p->Kind(), p->Serial(), p->RefCount()}) {
      out += std::to_string(v);
      out += ' ';
    }
    if (p->Kind() == korv43vm::kPageString) {
      for (uint32_t i = 0; i < p->Data().Size(); ++i) out += p->Data().Bytes()[i] ? p->Data().Bytes()[i] : '.';
    } else {
      out += std::to_string(p->Data().Size());
      out += 'b';
    }
    out += "\n";
  }
  out += "serial ";
  out += std::to_string(pages.SerialCounter());
  out += " pool ";
  out += std::to_string(pages.PoolSize());
  out += " free";
  const size_t size = pages.TableSize();
  for (int32_t n = pages.AllocPageNumber(); n >= 0 && size_t(n) < size; n = pages.AllocPageNumber()) {
    out += ' ';
    out += std::to_string(n);
  }
  return out;
}

// What a program shows and leaves: its dialogs, its value stack and its heap. The program
// stops on a bad pop, so the heap is seen as the body left it.
std::string Outcome(const std::string& body, bool oneByOne, const std::string& libraries = "")
{
  MachineRunner run;
  run.SetProgram(std::string(kPageGlobals) + libraries + "function main int()\n" + body + kHalt +
                 "PUSH 0\nRETURN\nend\n");
  EXPECT_TRUE(run.Init());
  if (oneByOne) run.Machine().LimitSteps(uint64_t(1) << 40);
  run.Machine().Run();
  std::string out;
  for (const std::string& text : run.Shown()) {
    out += text;
    out += '\n';
  }
  out += "stack";
  for (size_t i = 0; i < run.Machine().Stack().Depth(); ++i) {
    out += ' ';
    out += std::to_string(run.Machine().Stack()[i]);
  }
  out += '\n';
  out += Heap(run);
  return out;
}

struct HeapCase {
  const char* name;
  std::string body;
  const char* heap;
  const char* stop = "S_POP";  // the instruction whose error stopped the program
};

TEST(StringPages, ProgramsLeaveTheRecordedHeap)
{
  const HeapCase cases[] = {
      {"appends in a loop", Append(kSPage, "x") + Append(kSPage, "yz") + Append(kSPage, "") + Append(kSPage, "w"),
       "0 0 1 1 12b\n"
       "1 2 2 1 xyzw.\n"
       "2 2 3 1 .\n"
       "3 3 4 1 0b\n"
       "4 1 5 1 0b\n"
       "serial 14 pool 2 free 5 6"},
      {"temporaries kept on the stack", "S_PUSH \"ab\"\nS_PUSH \"c\"\nS_ADD\n" + kSPage + "S_PUSH \"d\"\nS_PLUSA2\n",
       "0 0 1 1 12b\n"
       "1 2 2 1 d.\n"
       "2 2 3 1 .\n"
       "3 3 4 1 0b\n"
       "4 1 5 1 0b\n"
       "5 2 6 1 abc.\n"
       "7 2 9 1 d.\n"
       "serial 10 pool 1 free 6"},
      {"append of its own copy", Append(kSPage, "ab") + kSPage + "PUSH_GLOBAL_PAGE\nPUSH s\nS_REF\nS_PLUSA2\nS_POP\n",
       "0 0 1 1 12b\n"
       "1 2 2 1 abab.\n"
       "2 2 3 1 .\n"
       "3 3 4 1 0b\n"
       "4 1 5 1 0b\n"
       "serial 10 pool 2 free 5 6"},
      {"appends of another variable",
       Append(kTPage, "ab") + kSPage + kRefT + "S_PLUSA2\nS_POP\n" + kSPage + kRefT + "S_PLUSA2\nS_POP\n" + kSPage +
           kRefT + "S_PLUSA2\nS_POP\n",
       "0 0 1 1 12b\n"
       "1 2 2 1 ababab.\n"
       "2 2 3 1 ab.\n"
       "3 3 4 1 0b\n"
       "4 1 5 1 0b\n"
       "serial 14 pool 2 free 5 6"},
      {"appends around a held temporary",
       "S_PUSH \"h\"\n" + Append(kSPage, "x") + "S_PUSH \"i\"\n" + Append(kTPage, "yy") + "S_POP\n" +
           Append(kSPage, "z"),
       "0 0 1 1 12b\n"
       "1 2 2 1 xz.\n"
       "2 2 3 1 yy.\n"
       "3 3 4 1 0b\n"
       "4 1 5 1 0b\n"
       "5 2 6 1 h.\n"
       "serial 14 pool 3 free 8 7 6"},
      {"append of a page that is no string", kSPage + "PUSH_GLOBAL_PAGE\nS_PLUSA2\nS_POP\n",
       "1 2 2 0 .\n"
       "2 2 3 0 .\n"
       "3 3 4 0 0b\n"
       "4 1 5 1 0b\n"
       "serial 7 pool 2 free 5 0"},
      {"assign, ref and a shorter assign",
       Append(kSPage, "abcdef") + kTPage + "PUSH_GLOBAL_PAGE\nPUSH s\nS_REF\nS_ASSIGN\nS_POP\n" + kSPage +
           "S_PUSH \"q\"\nS_ASSIGN\nS_POP\n",
       "0 0 1 1 12b\n"
       "1 2 2 1 q.cdef.\n"
       "2 2 3 1 abcdef.\n"
       "3 3 4 1 0b\n"
       "4 1 5 1 0b\n"
       "serial 10 pool 2 free 6 5"},
      {"formats",
       kSPage + "S_PUSH \"%d-%s\"\nPUSH 12\nPUSH 2\nS_MOD\nS_ASSIGN\nS_POP\n" + kTPage +
           "S_PUSH \"<%s>\"\nS_PUSH \"in\"\nPUSH 4\nS_MOD\nS_ASSIGN\nS_POP\n",
       "0 0 1 1 12b\n"
       "1 2 2 1 12-%s.\n"
       "2 2 3 1 <in>.\n"
       "3 3 4 1 0b\n"
       "4 1 5 1 0b\n"
       "serial 11 pool 2 free 5 6"},
      {"comparisons drop both", "S_PUSH \"a\"\nS_PUSH \"b\"\nS_LT\nPOP\nS_PUSH \"a\"\nS_PUSH \"a\"\nS_EQ\nPOP\n",
       "0 0 1 1 12b\n"
       "1 2 2 1 .\n"
       "2 2 3 1 .\n"
       "3 3 4 1 0b\n"
       "4 1 5 1 0b\n"
       "serial 10 pool 2 free 6 5"},
      {"array elements",
       "PUSH_GLOBAL_PAGE\nPUSH a\nPUSH 3\nPUSH 1\nA_ALLOC\n"
       "PUSH_GLOBAL_PAGE\nPUSH a\nREF\nPUSH 1\nREF\nS_PUSH \"e\"\nS_PLUSA2\nS_POP\n"
       "PUSH_GLOBAL_PAGE\nPUSH a\nREF\nPUSH 2\nS_REF\nS_POP\n",
       "0 0 1 1 12b\n"
       "1 2 2 1 .\n"
       "2 2 3 1 .\n"
       "3 3 4 1 12b\n"
       "4 1 5 1 0b\n"
       "5 2 6 1 .\n"
       "6 2 7 1 e.\n"
       "7 2 8 1 .\n"
       "serial 12 pool 2 free 9 8"},
      {"a failed append", Append(kSPage, "x") + "S_PUSH \"keep\"\nPUSH 99\nS_PUSH \"y\"\nS_PLUSA2\n",
       "0 0 1 1 12b\n"
       "1 2 2 1 x.\n"
       "2 2 3 1 .\n"
       "3 3 4 1 0b\n"
       "4 1 5 1 0b\n"
       "5 2 9 1 y.\n"
       "6 2 8 1 keep.\n"
       "serial 10 pool 0 free",
       "S_PLUSA2"},
  };
  for (const HeapCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string outcome = Outcome(c.body, false);
    const size_t shown = outcome.find("\nstack");
    EXPECT_NE(outcome.find(c.stop), std::string::npos) << outcome;
    EXPECT_LT(outcome.find(c.stop), shown) << outcome;  // in the one dialog
    EXPECT_EQ(outcome.substr(outcome.find('\n', shown + 1) + 1), c.heap);
    EXPECT_EQ(outcome, Outcome(c.body, true));
  }
}

// Library calls whose text result the next instruction drops, in several states of the
// pool and the free numbers: joined and one by one they end alike.
TEST(StringPages, DroppedLibraryTextsLeaveTheHeapAsOneByOne)
{
  const std::string libraries = "library Int\n  string IntToString(int)\nend\n";
  const std::string intText = "PUSH 42\nCALLHLL Int IntToString\n";
  const std::string bodies[] = {
      intText + "S_POP\n" + intText + "S_POP\n" + intText + "S_POP\n",
      "S_PUSH \"held\"\n" + intText + "S_POP\n" + Append(kSPage, "x") + intText + "S_POP\nS_POP\n",
      "S_PUSH \"a\"\nS_PUSH \"b\"\nS_PUSH \"c\"\nS_POP\nS_POP\nS_POP\n" + intText + intText + "S_POP\n" + kRefT +
          intText + "S_POP\nS_POP\nS_POP\n",
  };
  for (const std::string& body : bodies) {
    SCOPED_TRACE(body);
    const std::string joined = Outcome(body, false, libraries);
    EXPECT_EQ(joined.find("CALLHLL"), std::string::npos) << joined;  // the calls succeeded
    EXPECT_EQ(joined, Outcome(body, true, libraries));
  }
}

// Random string programs, mostly well formed (temporaries consumed as made), now and then
// naming a page that does not exist: joined and one by one they end alike.
TEST(StringPages, RandomProgramsEndAsWhenRunOneByOne)
{
  std::mt19937 random(17);
  const char* const texts[] = {"", "x", "yz", "\\x82\\xA0", "long text"};
  auto pick = [&](int n) { return int(random() % uint32_t(n)); };
  for (int program = 0; program < 40; ++program) {
    std::string body;
    int temporaries = 0;  // string pages the program holds on the stack
    for (int step = 0; step < 40; ++step) {
      const std::string var = pick(2) ? kSPage : kTPage;
      const std::string text = texts[pick(5)];
      switch (pick(8)) {
      case 0:
        body += "S_PUSH \"" + text + "\"\n";
        ++temporaries;
        break;
      case 1:
        if (temporaries == 0) break;
        body += "S_POP\n";
        --temporaries;
        break;
      case 2:
        if (temporaries == 0) break;
        // The variable goes under the temporary it takes.
        body += var + "SWAP\nS_PLUSA2\n";
        break;
      case 3:
        if (temporaries == 0) break;
        body += var + "SWAP\nS_ASSIGN\n";
        break;
      case 4:
        if (temporaries < 2) break;
        body += "S_ADD\n";
        --temporaries;
        break;
      case 5:
        body += "PUSH_GLOBAL_PAGE\nPUSH " + std::string(pick(2) ? "s" : "t") + "\nS_REF\n";
        ++temporaries;
        break;
      case 6: body += pick(10) ? Append(var, text) : Append("PUSH 99\n", text); break;
      default: body += Append(var, text) + Append(var, texts[pick(5)]); break;
      }
    }
    SCOPED_TRACE(body);
    EXPECT_EQ(Outcome(body, false), Outcome(body, true));
  }
}

}  // namespace
