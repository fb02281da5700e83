// The fetch loop runs the hot instructions inline and hands everything else, and every
// inline instruction that meets an error, to the table's handler. These tests run the
// same programs twice, through the loop and through the handlers alone, and require the
// same texts, stack, pointer and page contents.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/window/message_box.h"
#include "services/usernotice/user_notices.h"
#include "testsupport/fakes/machine_runner.h"
#include "vm/dispatch/handlers.h"
#include "vm/machine/machine.h"
#include "vm/opcodes.h"

namespace {

using namespace korv43vm;

// One instruction after another through DispatchOpcode, the handlers' own entry.
void RunThroughHandlers(CHelvoVM& vm)
{
  while (vm.State() == kRunning) {
    const int32_t at = vm.Offset();
    if (vm.CodeSize() - size_t(at) <= 2) {
      vm.Step();  // no room to move past the opcode by a jump: the loop's own fetch
      continue;
    }
    uint16_t op;
    std::memcpy(&op, vm.CodeStart() + at, 2);
    ASSERT_TRUE(vm.JumpTo(at + 2));
    DispatchOpcode(vm, op);
  }
}

// What a run leaves that a program or the player could see.
struct Outcome {
  std::vector<std::string> shown;
  std::vector<int32_t> stack;
  int32_t offset = 0;
  int32_t state = 0;
  std::vector<std::vector<int32_t>> pages;  // slots of each page, empty for no page
  // Serial, reference count and type (a frame's function) of each page, then the serial counter and the pool size:
  // calls made inline must number, count and pool their frames as the handlers do. Then
  // the number and buffer capacity of the next pages made, which tell the order of the
  // free numbers and of the pooled page objects (a buffer keeps the capacity its frames
  // grew it to).
  std::vector<int32_t> bookkeeping;
  // The frames as the debugger and the resume save see them: local pages, kinds, returns
  // and object pages, each stack with its count first.
  std::vector<int32_t> frames;

  bool operator==(const Outcome&) const = default;
};

Outcome Capture(CHelvoVM& vm, std::vector<std::string> shown)
{
  Outcome o;
  o.shown = std::move(shown);
  for (size_t i = 0; i < vm.Stack().Depth(); ++i) o.stack.push_back(vm.Stack()[i]);
  o.offset = vm.Offset();
  o.state = vm.State();
  for (size_t n = 0; n < vm.Pages().TableSize(); ++n) {
    const CPage* page = vm.Pages().GetPage(int32_t(n));
    std::vector<int32_t> slots;
    if (page) slots.assign(page->Data().Slots(), page->Data().Slots() + page->SlotCount());
    o.pages.push_back(std::move(slots));
    o.bookkeeping.push_back(page ? page->Serial() : 0);
    o.bookkeeping.push_back(page ? page->RefCount() : 0);
    o.bookkeeping.push_back(page ? page->TypeNumber() : 0);
  }
  o.bookkeeping.push_back(vm.Pages().SerialCounter());
  o.bookkeeping.push_back(int32_t(vm.Pages().PoolSize()));
  // The current object's page as the machine holds it, by number (-1 for none).
  int32_t structPage = -1;
  for (size_t n = 0; n < vm.Pages().TableSize(); ++n)
    if (vm.StructPage() && vm.Pages().GetPage(int32_t(n)) == vm.StructPage()) structPage = int32_t(n);
  o.bookkeeping.push_back(structPage);
  for (int i = 0; i < 8; ++i) {
    const int32_t n = vm.Pages().CreatePage(kPageString);
    CPage* page = vm.Pages().GetPage(n);
    o.bookkeeping.push_back(n);
    o.bookkeeping.push_back(page ? int32_t(page->Data().Memory().Capacity()) : -1);
  }
  for (const CFrameColumn* column :
       {&vm.LocalPageStack(), &vm.FrameKindStack(), &vm.ReturnStack(), &vm.StructPageStack()}) {
    o.frames.push_back(column->Count());
    for (int i = 0; i < column->Count(); ++i) o.frames.push_back(column->At(i));
  }
  return o;
}

void PrintTo(const Outcome& o, std::ostream* out)
{
  *out << "offset " << o.offset << ", state " << o.state << ", stack [";
  for (int32_t v : o.stack) *out << v << ' ';
  *out << "], shown:";
  for (const auto& s : o.shown) *out << "\n  " << s;
}

const char kDeclarations[] = R"(
  global g: int
  global arr: int[]
  global h: int
  global obj: S
  struct S
    x: int
  end
  function two int(a: int, b: int)
    local c: int
    PUSH_LOCAL_PAGE
    PUSH a
    REF
    PUSH_LOCAL_PAGE
    PUSH b
    REF
    SUB
    RETURN
  end
  function text int(t: string)
    PUSH 1
    RETURN
  end
  function keep int(t: string)
    CALLFUNC none
    RETURN
  end
  function keepAdd int(t: string)
    PUSH_GLOBAL_PAGE
    PUSH obj
    REF
    PUSH 1
    CALLMETHOD S@Add
    RETURN
  end
  function mixed int(n: int)
    S_PUSH "m"
    CALLFUNC keep
    PUSH_LOCAL_PAGE
    PUSH n
    REF
    ADD
    RETURN
  end
  function deep int(n: int)
    PUSH_LOCAL_PAGE
    PUSH n
    REF
    CALLFUNC deep
    RETURN
  end
  function fib int(n: int)
    PUSH_LOCAL_PAGE
    PUSH n
    REF
    PUSH 2
    LT
    JUMPZ @recurse
    PUSH_LOCAL_PAGE
    PUSH n
    REF
    RETURN
  recurse:
    PUSH_LOCAL_PAGE
    PUSH n
    REF
    PUSH 1
    SUB
    CALLFUNC fib
    PUSH_LOCAL_PAGE
    PUSH n
    REF
    PUSH 2
    SUB
    CALLFUNC fib
    ADD
    RETURN
  end
  function down int(n: int)
    PUSH_LOCAL_PAGE
    PUSH n
    REF
    PUSH 1
    LT
    JUMPZ @downMore
    PUSH 0
    RETURN
  downMore:
    PUSH_LOCAL_PAGE
    PUSH n
    REF
    PUSH 1
    SUB
    CALLFUNC down
    RETURN
  end
  function wide int(a: int)
    local b: int
    local c: int
    local d: int
    local e: int
    PUSH_LOCAL_PAGE
    PUSH e
    PUSH_LOCAL_PAGE
    PUSH a
    REF
    ASSIGN
    RETURN
  end
  function tally int(a: int)
    local sum: int
    PUSH_LOCAL_PAGE
    PUSH sum
    PUSH_LOCAL_PAGE
    PUSH a
    REF
    PLUSA
    RETURN
  end
  function none int()
    PUSH 7
    RETURN
  end
  function S@Twice int(v: int)
    PUSH_STRUCT_PAGE
    PUSH x
    PUSH_LOCAL_PAGE
    PUSH v
    REF
    CALLFUNC wide
    PLUSA
    POP
    PUSH_STRUCT_PAGE
    PUSH x
    REF
    RETURN
  end
  function S@Add int(v: int)
    PUSH_STRUCT_PAGE
    PUSH x
    PUSH_LOCAL_PAGE
    PUSH v
    REF
    PLUSA
    RETURN
  end
  function S@Bump void()
    PUSH_STRUCT_PAGE
    PUSH x
    INC
    PUSH_STRUCT_PAGE
    PUSH x
    DEC
    PUSH_STRUCT_PAGE
    PUSH x
    INC
    RETURN
  end
  function S@Overrun void()
    PUSH_STRUCT_PAGE
    PUSH 1
    DEC
    RETURN
  end
  function S@Nest int(v: int)
    PUSH_GLOBAL_PAGE
    PUSH obj
    REF
    PUSH_LOCAL_PAGE
    PUSH v
    REF
    CALLMETHOD S@Add
    POP
    PUSH_STRUCT_PAGE
    PUSH x
    REF
    PUSH 3
    ADD
    PUSH_STRUCT_PAGE
    PUSH x
    REF
    PUSH 5
    LT
    JUMPZ @big
    PUSH 100
    ADD
  big:
    RETURN
  end
  function S@NestThenFail void()
    PUSH_GLOBAL_PAGE
    PUSH obj
    REF
    PUSH 1
    CALLMETHOD S@Add
    POP
    JUMP 100000
  end
  function S@Count void()
  countUp:
    PUSH_STRUCT_PAGE
    PUSH x
    REF
    PUSH 3
    LT
    JUMPZ @countDown
    PUSH_STRUCT_PAGE
    PUSH x
    INC
    JUMP @countUp
  countDown:
    PUSH_STRUCT_PAGE
    PUSH x
    REF
    PUSH -2
    GT
    JUMPZ @counted
    PUSH_STRUCT_PAGE
    PUSH x
    DEC
    JUMP @countDown
  counted:
    RETURN
  end
  function S@Drop void()
    PUSH_STRUCT_PAGE
    DELETE
    RETURN
  end
  function S@Mix int(v: int)
    PUSH_GLOBAL_PAGE
    PUSH 0
    PUSH_LOCAL_PAGE
    PUSH v
    REF
    MINUSA
    PUSH_STRUCT_PAGE
    PUSH x
    PUSH 3
    MULA
    ADD
    RETURN
  end
  function S@Past int()
    PUSH_STRUCT_PAGE
    PUSH 1
    PUSH 1
    PLUSA
    RETURN
  end
)";

// `apart`, when set, pushes an extra return address before the run, so that the local
// pages, kinds and returns no longer stand together.
Outcome RunListing(const std::string& body, bool inlineLoop, bool apart = false)
{
  testsupport::fakes::MachineRunner run;
  run.SetProgram(std::string(kDeclarations) + "function main int()\n" + body + "\n PUSH 0\n RETURN\nend\n");
  if (!run.Init()) {
    Outcome failed;
    failed.shown = {"init failed"};
    return failed;
  }
  if (apart) run.Machine().ReturnStack().Push(kReturnEndOfMain);
  if (!inlineLoop) RunThroughHandlers(run.Machine());
  run.Machine().Run();
  return Capture(run.Machine(), run.Shown());
}

struct Case {
  const char* name;
  std::string body;
};

std::string Each(std::initializer_list<const char*> ops, const std::string& before, const std::string& after = "")
{
  std::string s;
  for (const char* op : ops) s += before + op + "\n" + after;
  return s;
}

// Every compare with each conditional jump after it, in the forms the loop runs as one
// step: a page slot read with PUSH k (global and local slots), PUSH k after a cell, two
// cells. Each compare meets values below, at and above its constant, so every pair is
// taken and not taken; a path pushes a marker only when its jump was not taken.
std::string CompareBranches()
{
  std::string s =
      "local v: int\nPUSH_LOCAL_PAGE\nPUSH v\nPUSH 5\nASSIGN\nPOP\n"
      "PUSH_GLOBAL_PAGE\nPUSH g\nPUSH 5\nASSIGN\nPOP\n";
  int label = 0;
  for (const char* compare : {"LT", "GT", "LTE", "GTE", "NE", "EQ"}) {
    for (const char* jump : {"JUMPZ", "JUMPNZ"}) {
      for (const char* k : {"4", "5", "6"}) {
        const std::string operands[] = {"PUSH_GLOBAL_PAGE\nPUSH g\nREF\nPUSH " + std::string(k),
                                        "PUSH_LOCAL_PAGE\nPUSH v\nREF\nPUSH " + std::string(k),
                                        "PUSH 5\nPUSH " + std::string(k), "PUSH " + std::string(k) + "\nPUSH 5\nSWAP"};
        for (const std::string& form : operands) {
          const std::string to = "b" + std::to_string(label++);
          s += form + "\n" + compare + "\n" + jump + " @" + to + "\nPUSH " + std::to_string(label) + "\n" + to + ":\n";
        }
      }
    }
  }
  return s;
}

const std::string kArr3 = "PUSH_GLOBAL_PAGE\nPUSH arr\nPUSH 3\nPUSH 1\nA_ALLOC\n";
const std::string kArrPage = "PUSH_GLOBAL_PAGE\nPUSH arr\nREF\n";
const std::string kObj = "PUSH_GLOBAL_PAGE\nPUSH obj\nREF\n";
const std::string kText = "PUSH_LOCAL_PAGE\nPUSH t\nREF\n";
// Code after a case's last steps, which keeps them far enough from the code's end for
// the loop to run them together with what follows.
const std::string kTail = "\nPUSH 0\nPUSH 0\nPUSH 0\nPUSH 0";

// Each inline instruction at its error cases and its arithmetic edges. A case that
// reports stops there, so each error case is a program of its own.
const std::vector<Case>& Cases()
{
  static const std::vector<Case> cases = {
      {"POP underflow", "POP"},
      {"DUP underflow", "DUP"},
      {"SWAP underflow", "PUSH 1\nSWAP"},
      {"NEG underflow", "NEG"},
      {"NOT underflow", "NOT"},
      {"BITNOT underflow", "BITNOT"},
      {"PUSH_STRUCT_PAGE outside a method", "PUSH_STRUCT_PAGE"},
      {"ADD underflow", "PUSH 1\nADD"},
      // An ADD or a PLUSA with the RETURN after it runs as one step: too few cells, and a
      // result returned from main, whose return the handler makes.
      {"ADD underflow before a return", "PUSH 1\nADD\nRETURN" + kTail},
      {"a sum returned from main", "PUSH 3\nPUSH -7\nADD\nRETURN" + kTail},
      {"compound underflow before a return", "PUSH 0\nPUSH 0\nPLUSA\nRETURN" + kTail},
      {"a compound returned from main", "local v: int\nPUSH 5\nPUSH_LOCAL_PAGE\nPUSH v\nPUSH 4\nPLUSA\nRETURN" + kTail},
      {"LT underflow", "PUSH 1\nLT"},
      {"RSHIFT underflow", "RSHIFT"},
      {"binary edges", Each({"DIV", "MOD"}, "PUSH 7\nPUSH 0\n") +
                           Each({"DIV", "MOD", "MUL", "SUB", "ADD"}, "PUSH -2147483648\nPUSH -1\n") +
                           Each({"LSHIFT", "RSHIFT"}, "PUSH -5\nPUSH 33\n") +
                           Each({"LSHIFT", "RSHIFT"}, "PUSH 9\nPUSH -1\n") +
                           Each({"AND", "OR", "XOR", "LT", "GT", "LTE", "GTE", "NE", "EQ"}, "PUSH -3\nPUSH 5\n") +
                           Each({"NEG", "NOT", "BITNOT"}, "PUSH -2147483648\n") + Each({"NOT"}, "PUSH 0\n")},
      {"REF underflow", "PUSH 0\nREF"},
      {"REF of no page", "PUSH 99\nPUSH 0\nREF"},
      {"REF of a negative page", "PUSH -1\nPUSH 0\nREF"},
      {"REF past the slots", "PUSH_GLOBAL_PAGE\nPUSH 3\nREF"},
      {"REF of a negative slot", "PUSH_GLOBAL_PAGE\nPUSH -1\nREF"},
      {"REF past an array", kArr3 + kArrPage + "PUSH 3\nREF"},
      {"ASSIGN underflow", "PUSH 0\nPUSH 0\nASSIGN"},
      {"ASSIGN to no page", "PUSH 99\nPUSH 0\nPUSH 5\nASSIGN"},
      {"ASSIGN past the slots", "PUSH_GLOBAL_PAGE\nPUSH 3\nPUSH 5\nASSIGN"},
      {"ASSIGN past an array", kArr3 + kArrPage + "PUSH -1\nPUSH 5\nASSIGN"},
      // A page slot's INC or DEC with the JUMP after it: loops counting up and down on
      // local, global and object slots; a slot past the page; a jump outside the code.
      {"counted loops",
       "local n: int\ntop:\nPUSH_LOCAL_PAGE\nPUSH n\nREF\nPUSH 5\nLT\nJUMPZ @down\nPUSH_LOCAL_PAGE\nPUSH n\nINC\n"
       "JUMP @top\ndown:\nPUSH_GLOBAL_PAGE\nPUSH g\nREF\nPUSH -3\nGT\nJUMPZ @back\nPUSH_GLOBAL_PAGE\nPUSH g\nDEC\n"
       "JUMP @down\nback:\nPUSH_LOCAL_PAGE\nPUSH n\nREF\nPUSH 2\nGT\nJUMPZ @end\nPUSH_LOCAL_PAGE\nPUSH n\nDEC\n"
       "JUMP @back\nend:\nPUSH_LOCAL_PAGE\nPUSH n\nREF\n" +
           kObj + "CALLMETHOD S@Count\n" + kObj + "PUSH 0\nREF"},
      {"INC past the slots with its JUMP", "PUSH_GLOBAL_PAGE\nPUSH 9\nINC\nJUMP @next\nnext:"},
      {"DEC with a JUMP outside the code", "local n: int\nPUSH_LOCAL_PAGE\nPUSH n\nDEC\nJUMP 100000"},
      {"compound underflow", "PUSH 0\nPUSH 0\nPLUSA"},
      {"compound on no page", "PUSH 99\nPUSH 0\nPUSH 1\nMINUSA"},
      {"compound past the slots", "PUSH_GLOBAL_PAGE\nPUSH 3\nPUSH 1\nRSHIFTA"},
      {"compound edges", "PUSH_GLOBAL_PAGE\nPUSH g\nPUSH -2147483648\nASSIGN\nPOP\n" +
                             Each({"MULA", "DIVA", "MODA", "PLUSA", "MINUSA"}, "PUSH_GLOBAL_PAGE\nPUSH g\nPUSH -1\n") +
                             Each({"DIVA", "MODA"}, "PUSH_GLOBAL_PAGE\nPUSH g\nPUSH 0\n") +
                             Each({"LSHIFTA", "ANDA", "ORA", "XORA"}, "PUSH_GLOBAL_PAGE\nPUSH h\nPUSH 35\n")},
      {"INC underflow", "PUSH 0\nINC"},
      {"DEC of no page", "PUSH 99\nPUSH 0\nDEC"},
      {"INC past the slots", "PUSH_GLOBAL_PAGE\nPUSH 7\nINC"},
      {"INC and DEC wrap",
       "PUSH_GLOBAL_PAGE\nPUSH g\nPUSH 2147483647\nASSIGN\nPOP\nPUSH_GLOBAL_PAGE\nPUSH g\nINC\n"
       "PUSH_GLOBAL_PAGE\nPUSH h\nPUSH -2147483648\nASSIGN\nPOP\nPUSH_GLOBAL_PAGE\nPUSH h\nDEC"},
      {"page-slot INC past the local slots", "PUSH_LOCAL_PAGE\nPUSH 0\nINC"},
      {"page-slot DEC past the global slots", "PUSH_GLOBAL_PAGE\nPUSH -1\nDEC"},
      {"page-slot INC in a method, then past the object's slots",
       kObj + "PUSH 2\nCALLMETHOD S@Add\n" + kObj + "CALLMETHOD S@Bump\n" + kObj + "CALLMETHOD S@Overrun"},
      {"JUMP outside the code", "JUMP 100000"},
      {"JUMP to a negative offset", "JUMP -2"},
      {"JUMPZ underflow", "JUMPZ 0"},
      {"JUMPNZ taken outside the code", "PUSH 1\nJUMPNZ 100000"},
      {"JUMPZ not taken ignores its target", "PUSH 1\nJUMPZ 100000\nPUSH 4"},
      // Steps that run several instructions: PUSH k with an operator, a compare with its
      // conditional jump, an assignment with the POP after it.
      {"compare and jump, not taken",
       "PUSH 1\nPUSH 2\nLT\nJUMPZ 100000\nPUSH 2\nPUSH 1\nGT\nJUMPZ 100000\nPUSH 5\nPUSH 5\nEQ\nJUMPZ 100000\n"
       "PUSH 5\nPUSH 5\nNE\nJUMPNZ -2\nPUSH 1\nPUSH 2\nGTE\nJUMPNZ 100000\nPUSH 2\nPUSH 1\nLTE\nJUMPNZ 100000\n"
       "PUSH 2\nPUSH 1\nSWAP\nLT\nJUMPZ 100000\nPUSH 1\nPUSH 2\nSWAP\nLTE\nJUMPNZ -2"},
      {"PUSH k, compare and jump taken outside the code", "PUSH 3\nPUSH 2\nGT\nJUMPNZ 100000"},
      {"compare and jump taken to a negative offset", "PUSH 3\nDUP\nEQ\nJUMPNZ -2"},
      {"compare and JUMPZ taken forward",
       "PUSH 3\nPUSH 2\nLT\nJUMPZ @over\nPUSH 8\nover:\nPUSH 4\nDUP\nNE\n"
       "JUMPZ @there\nPUSH 9\nthere:"},
      {"compare and jump underflow", "PUSH 1\nLT\nJUMPZ 0"},
      {"each compare with each conditional jump", CompareBranches()},
      {"a conditional jump outside the code after each form of compare",
       "PUSH_GLOBAL_PAGE\nPUSH g\nREF\nPUSH 1\nLT\nJUMPZ 100000\nPUSH 0\nPUSH 1\nGT\nJUMPNZ -6\n"
       "PUSH 3\nPUSH 1\nEQ\nJUMPZ 100000"},
      // A local slot read with PUSH k and an operator after it, and a jump into its middle.
      {"local read, PUSH k and an operator past the slots", "PUSH_LOCAL_PAGE\nPUSH 0\nREF\nPUSH 1\nADD"},
      // A constant remainder runs with what comes before it only for a divisor other than 0
      // and -1, which the handler's edges answer: after a slot read (local, global) and after
      // a cell, on the most negative value.
      {"constant remainders at their edges",
       "local v: int\nPUSH_LOCAL_PAGE\nPUSH v\nPUSH -2147483648\nASSIGN\nPOP\nPUSH_GLOBAL_PAGE\nPUSH g\n"
       "PUSH -2147483648\nASSIGN\nPOP\n" +
           Each({"-1", "0", "7", "-7"}, "PUSH_LOCAL_PAGE\nPUSH v\nREF\nPUSH ", "MOD\n") +
           Each({"-1", "0", "3"}, "PUSH_GLOBAL_PAGE\nPUSH g\nREF\nPUSH ", "MOD\n") +
           Each({"-1", "0", "5"}, "PUSH -2147483648\nPUSH ", "MOD\n") + kTail},
      {"local read, PUSH k, compare and jump past the slots", "PUSH_LOCAL_PAGE\nPUSH 0\nREF\nPUSH 1\nLT\nJUMPZ 0"},
      {"jump into a local read",
       "PUSH_GLOBAL_PAGE\nPUSH g\nJUMP @mid\nPUSH_LOCAL_PAGE\nPUSH 0\nmid:\nREF\nPUSH 3\nADD"},
      {"assignment, POP, then POP underflow", "PUSH_GLOBAL_PAGE\nPUSH g\nPUSH 5\nASSIGN\nPOP\nPOP"},
      {"compound, POP, then POP underflow", "PUSH_GLOBAL_PAGE\nPUSH g\nPUSH 5\nPLUSA\nPOP\nPOP"},
      {"compound on no page before a POP", "PUSH 99\nPUSH 0\nPUSH 1\nMULA\nPOP"},
      // With its POP, on the current local page (found without the table), on a global slot
      // whose number is a local one too, and past the local slots.
      {"compounds with their POP on local and global slots",
       "local v: int\nlocal w: int\nPUSH_LOCAL_PAGE\nPUSH w\nPUSH -9\nASSIGN\nPOP\n" +
           Each({"PLUSA", "MINUSA", "MULA", "DIVA", "MODA", "ANDA", "ORA", "XORA", "LSHIFTA", "RSHIFTA"},
                "PUSH_LOCAL_PAGE\nPUSH w\nPUSH 3\n", "POP\nPUSH_LOCAL_PAGE\nPUSH w\nREF\n") +
           "PUSH_GLOBAL_PAGE\nPUSH 0\nPUSH 5\nPLUSA\nPOP\nPUSH_GLOBAL_PAGE\nPUSH 0\nREF\nPUSH_LOCAL_PAGE\nPUSH 0\nREF"},
      {"a compound with its POP past the local slots",
       "local v: int\nPUSH_LOCAL_PAGE\nPUSH 1\nPUSH 1\nPLUSA\nPOP" + kTail},
      {"calls and returns", "PUSH 9\nPUSH 4\nCALLFUNC two\nS_PUSH \"a\"\nCALLFUNC text\n" + kObj +
                                "PUSH 3\nCALLMETHOD S@Add\n" + kObj +
                                "PUSH 4\nCALLMETHOD S@Add\nPUSH 0\nNEW\nDUP\n"
                                "PUSH 5\nCALLMETHOD S@Add"},
      // Frames from the pool, from a pooled page too small for them, from an empty pool, a
      // frame without slots, a function call inside a method.
      {"recursive calls", "PUSH 9\nCALLFUNC fib\nPUSH 1\nCALLFUNC fib\nPUSH 3\nCALLFUNC fib"},
      // Returns one after another, more of them than the pool keeps, between calls of
      // frames of other sizes.
      {"returns deeper than the pool",
       "PUSH 40\nCALLFUNC down\nPUSH 4\nCALLFUNC wide\nPUSH 3\nCALLFUNC fib\nPUSH 45\nCALLFUNC down\n"
       "PUSH 2\nCALLFUNC wide"},
      // A frame dropped by one function taken by the next call: of the same function (its
      // local slot must start at 0 again), of another with the same slot types (fib, down
      // and deep), and of others; deep's frames stay to the end.
      {"frames passed between functions",
       "PUSH 2\nCALLFUNC tally\nPUSH 3\nCALLFUNC tally\nPUSH 1\nCALLFUNC fib\nPUSH 4\nCALLFUNC tally\n"
       "PUSH 4\nCALLFUNC fib\nPUSH 3\nCALLFUNC down\nPUSH 2\nCALLFUNC fib\nPUSH 5\nCALLFUNC tally\n"
       "PUSH 3\nCALLFUNC wide\nPUSH 6\nCALLFUNC tally\nPUSH 2\nCALLFUNC down\nPUSH 1\nCALLFUNC deep"},
      // A frame taken again by the function that dropped it, after a wider one made room
      // in its buffer: its local slot must start at 0 again, also as a method's frame.
      {"a roomy frame taken again by its function",
       "PUSH 5\nCALLFUNC wide\nPUSH 2\nCALLFUNC tally\nPUSH 3\nCALLFUNC tally\nPUSH 4\nCALLFUNC tally\n" + kObj +
           "PUSH 3\nCALLMETHOD S@Add\n" + kObj + "PUSH 4\nCALLMETHOD S@Add"},
      {"frames of growing size",
       "PUSH 2\nCALLFUNC fib\nPUSH 5\nCALLFUNC wide\nCALLFUNC none\nPUSH 4\nCALLFUNC fib\n"
       "PUSH 3\nPUSH 1\nCALLFUNC two\nPUSH 6\nCALLFUNC wide"},
      // A frame made the long way (its slot holds a page) between frames made inline, and
      // one that calls a method inline: its return is the handler's.
      {"a frame made the long way between frames made inline",
       "PUSH 3\nCALLFUNC mixed\nS_PUSH \"k\"\nCALLFUNC keep\nS_PUSH \"k\"\nCALLFUNC keepAdd\nPUSH 4\nCALLFUNC "
       "mixed"},
      {"function calls inside methods", kObj + "PUSH 3\nCALLMETHOD S@Twice\n" + kObj + "PUSH 4\nCALLMETHOD S@Twice\n" +
                                            kObj + "PUSH 1\nCALLMETHOD S@Add"},
      // A local slot read (alone, with PUSH k and ADD or SUB) as a call's last argument,
      // returned, and pushed twice by a DUP: in range, past the slots, for a function that
      // takes a string, from main's bottom frame, and where the stack grows past its first
      // block at such a read.
      {"local slot reads as arguments and returned values",
       "local v: int\nPUSH_LOCAL_PAGE\nPUSH v\nPUSH 4\nASSIGN\nPOP\nPUSH_LOCAL_PAGE\nPUSH v\nREF\nPUSH 1\nADD\n"
       "CALLFUNC wide\nPUSH_LOCAL_PAGE\nPUSH v\nREF\nPUSH -3\nSUB\nCALLFUNC fib\nPUSH 9\nPUSH_LOCAL_PAGE\nPUSH v\n"
       "REF\nCALLFUNC two\nPUSH_LOCAL_PAGE\nPUSH v\nREF\nCALLFUNC deep"},
      {"a local slot read past the slots with ADD as an argument",
       "PUSH_LOCAL_PAGE\nPUSH 0\nREF\nPUSH 1\nADD\nCALLFUNC wide" + kTail},
      {"a local slot read past the slots as an argument", "PUSH 2\nPUSH_LOCAL_PAGE\nPUSH 0\nREF\nCALLFUNC two" + kTail},
      {"a local string read as an argument", "local t: string\n" + kText + "CALLFUNC text\n" + kText + "CALLFUNC fib"},
      {"a local slot read pushed twice",
       "local v: int\nPUSH_LOCAL_PAGE\nPUSH v\nPUSH -7\nASSIGN\nPOP\n"
       "PUSH_LOCAL_PAGE\nPUSH v\nREF\nDUP\nMUL\nPUSH_LOCAL_PAGE\nPUSH v\nREF\nDUP"},
      {"a local slot read past the slots pushed twice", "PUSH 4\nPUSH_LOCAL_PAGE\nPUSH 0\nREF\nDUP" + kTail},
      {"main returning a local slot",
       "local r: int\nPUSH_LOCAL_PAGE\nPUSH r\nPUSH 6\nASSIGN\nPOP\nPUSH 3\nPUSH_LOCAL_PAGE\nPUSH r\nREF\nRETURN" +
           kTail},
      {"local slot reads taken with what follows past the first stack block",
       "local v: int\ntop:\nPUSH_GLOBAL_PAGE\nPUSH g\nREF\nPUSH 20000\nLT\nJUMPZ @end\nPUSH_LOCAL_PAGE\nPUSH v\nREF\n"
       "PUSH 1\nADD\nCALLFUNC wide\nPUSH_LOCAL_PAGE\nPUSH v\nREF\nCALLFUNC wide\n"
       "PUSH_LOCAL_PAGE\nPUSH v\nREF\nDUP\nADD\nPUSH_GLOBAL_PAGE\nPUSH g\nINC\nJUMP @top\nend:"},
      {"call underflow", "PUSH 1\nCALLFUNC two"},
      {"call of no function", "CALLFUNC 999"},
      {"calls past the frame limit", "PUSH 0\nCALLFUNC deep"},
      // A method calling one on another object, then reading its own object's slot.
      {"methods inside methods", kObj + "PUSH 4\nCALLMETHOD S@Add\nPOP\nPUSH 0\nNEW\nDUP\nPUSH 2\nCALLMETHOD S@Nest\n" +
                                     kObj + "PUSH 9\nCALLMETHOD S@Nest\nPUSH 0\nNEW\nDUP\nPUSH 1\nCALLMETHOD S@Nest"},
      {"an error in a method after a method it called", "PUSH 0\nNEW\nCALLMETHOD S@NestThenFail"},
      // Compounds kept on the stack in a method: on the object's slot (found without the
      // table), on a global slot whose number is the object's slot's too, past the object's
      // slots.
      {"compounds in a method on the object's and the global slots",
       kObj + "PUSH 2\nCALLMETHOD S@Add\n" + kObj + "PUSH 6\nCALLMETHOD S@Mix\n" + kObj + "PUSH -4\nCALLMETHOD S@Mix"},
      {"a compound in a method past the object's slots", kObj + "CALLMETHOD S@Past"},
      {"method on null", "PUSH -1\nPUSH 3\nCALLMETHOD S@Add"},
      {"method on no page", "PUSH 5000\nPUSH 3\nCALLMETHOD S@Add"},
      {"method underflow", "PUSH 3\nCALLMETHOD S@Add"},
      {"method dropping the object's last other reference", kObj + "CALLMETHOD S@Drop\n" + kObj},
      // S_PUSH k, S_PLUSA2, S_POP: a constant appended in place, first with no pooled
      // pages for its two temporaries, then with them; onto pages that are no string, a
      // missing constant, too few cells.
      {"constants appended to a string", "local t: string\n" +
                                             Each({"\"ab\"", "\"\"", "\"c\""}, kText + "S_PUSH ", "S_PLUSA2\nS_POP\n") +
                                             "S_PUSH \"a\"\nS_PUSH \"b\"\nS_POP\nS_POP\n" +
                                             Each({"\"de\"", "\"f\"", "\"\""}, kText + "S_PUSH ", "S_PLUSA2\nS_POP\n") +
                                             kText + "S_PUSH \"g\"\nS_PLUSA2"},
      // The same right after returns, whose frames the pool has not taken back yet.
      {"constants appended after returns",
       "local t: string\nPUSH 4\nCALLFUNC fib\nPOP\nPUSH 5\nCALLFUNC wide\nPOP\nPUSH 6\nCALLFUNC wide\nPOP\n" + kText +
           "S_PUSH \"ab\"\nS_PLUSA2\nS_POP\nPUSH 3\nCALLFUNC fib\nPOP\n" + kText + "S_PUSH \"c\"\nS_PLUSA2\nS_POP" +
           kTail},
      {"a constant appended to the global page, growing it",
       "S_PUSH \"a\"\nS_PUSH \"b\"\nS_POP\nS_POP\nPUSH_GLOBAL_PAGE\nS_PUSH \"" + std::string(100, 'x') +
           "\"\nS_PLUSA2\nS_POP\nPUSH_GLOBAL_PAGE\nPUSH h\nINC\nPUSH_GLOBAL_PAGE\nPUSH h\nREF\n" + kArr3},
      {"a constant appended to no page",
       "S_PUSH \"a\"\nS_PUSH \"b\"\nS_POP\nS_POP\nPUSH 99\nS_PUSH \"x\"\nS_PLUSA2\nS_POP"},
      {"a missing constant appended", "local t: string\n" + kText + "S_PUSH 999\nS_PLUSA2\nS_POP"},
      {"a constant appended with no string below", "S_PUSH \"x\"\nS_PLUSA2\nS_POP"},
      // Pushes past the first stack block go through the growing handler.
      {"pushes past the first block",
       "top:\nPUSH_GLOBAL_PAGE\nPUSH g\nREF\nPUSH 20000\nLT\nJUMPZ @end\nPUSH_LOCAL_PAGE\nPUSH 5\nDUP\n"
       "PUSH_GLOBAL_PAGE\nPUSH g\nINC\nJUMP @top\nend:"},
  };
  return cases;
}

TEST(FastPaths, InlineInstructionsMatchTheirHandlers)
{
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const Outcome handlers = RunListing(c.body, false);
    const Outcome loop = RunListing(c.body, true);
    ASSERT_FALSE(handlers.shown.empty());  // at least main's end, or the error
    EXPECT_EQ(loop, handlers);
  }
}

// Frames that do not stand together (as a snapshot may hold them) leave calls and returns
// to their handlers, which see each stack on its own.
TEST(FastPaths, CallsWithFramesApartRunAsThroughTheHandlers)
{
  for (const Case& c : Cases()) {
    if (c.body.find("CALL") == std::string::npos) continue;
    SCOPED_TRACE(c.name);
    const Outcome handlers = RunListing(c.body, false, true);
    const Outcome loop = RunListing(c.body, true, true);
    EXPECT_EQ(loop, handlers);
    EXPECT_NE(loop.frames, RunListing(c.body, true).frames);  // the extra return is seen
  }
}

// Random straight-line programs over the inline instructions and a few handler ones, with
// forward jumps only, so every program ends with a report (an error or the code end).
struct RandomProgram {
  std::vector<uint8_t> code;
  std::vector<CFunction> functions;
  std::vector<CStruct> structs;
  std::vector<CGlobal> globals;
  std::vector<CInitialValue> initialValues;

  ProgramView View()
  {
    ProgramView view;
    view.code = code.data();
    view.codeSize = code.size();
    view.functions = &functions;
    view.structs = &structs;
    view.globals = &globals;
    view.initialValues = &initialValues;
    view.mainFunction = 0;
    return view;
  }
};

CVariable Var(int32_t type)
{
  static korv43vm::CVariableRecords records;
  return records.Add("", type);
}

CGlobal Global(int32_t type)
{
  CGlobal g;
  g.type = type;
  return g;
}

// Instructions come mostly in fragments that can succeed: a reference to a real slot
// before the instructions that take one, enough cells before an operator. Now and then
// a fragment is broken (a wrong page or slot, too few cells) to reach the errors.
RandomProgram MakeRandom(std::mt19937& rng)
{
  static const Opcode kOps[] = {
      Opcode::POP,     Opcode::REF,     Opcode::DUP,    Opcode::SWAP,
      Opcode::NEG,     Opcode::NOT,     Opcode::BITNOT, Opcode::ADD,
      Opcode::SUB,     Opcode::MUL,     Opcode::DIV,    Opcode::MOD,
      Opcode::AND,     Opcode::OR,      Opcode::XOR,    Opcode::LSHIFT,
      Opcode::RSHIFT,  Opcode::LT,      Opcode::GT,     Opcode::LTE,
      Opcode::GTE,     Opcode::NE,      Opcode::EQ,     Opcode::ASSIGN,
      Opcode::PLUSA,   Opcode::MINUSA,  Opcode::MULA,   Opcode::DIVA,
      Opcode::MODA,    Opcode::ANDA,    Opcode::ORA,    Opcode::XORA,
      Opcode::LSHIFTA, Opcode::RSHIFTA, Opcode::INC,    Opcode::DEC,
      Opcode::JUMP,    Opcode::JUMPZ,   Opcode::JUMPNZ, Opcode::DUP2,
      Opcode::OVER,    Opcode::REFREF,  Opcode::F_ADD,  Opcode::PUSH_STRUCT_PAGE,
  };
  static const int32_t kValues[] = {-1, 0, 1, 2, 3, 5, 7, 31, 33, 99, INT32_MIN, INT32_MAX};
  struct Instruction {
    Opcode op;
    int32_t operand;
  };
  std::vector<Instruction> list;
  auto value = [&] { return kValues[rng() % std::size(kValues)]; };
  auto reference = [&] {
    const bool broken = rng() % 10 == 0;
    if (broken)
      list.push_back({Opcode::PUSH, value()});
    else
      list.push_back({rng() % 2 ? Opcode::PUSH_GLOBAL_PAGE : Opcode::PUSH_LOCAL_PAGE, 0});
    list.push_back({Opcode::PUSH, int32_t(broken ? value() : int32_t(rng() % 4))});
  };
  const int fragments = 30 + int(rng() % 30);
  for (int i = 0; i < fragments; ++i) {
    const Opcode op = kOps[rng() % std::size(kOps)];
    const int pops = OpcodePops(op) == kVaries ? 0 : OpcodePops(op);
    const bool slotFirst = op == Opcode::REF || op == Opcode::INC || op == Opcode::DEC || op == Opcode::REFREF ||
                           (op >= Opcode::ASSIGN && op <= Opcode::RSHIFTA);
    if (rng() % 12 != 0) {
      int cells = pops;
      if (slotFirst) {
        reference();
        cells -= 2;
      }
      for (; cells > 0; --cells) list.push_back({Opcode::PUSH, value()});
    }
    list.push_back({op, 0});
    // Compares meet a conditional jump and assignments a POP often enough for the steps
    // that run such pairs together.
    if (op >= Opcode::LT && op <= Opcode::EQ && rng() % 2)
      list.push_back({rng() % 2 ? Opcode::JUMPZ : Opcode::JUMPNZ, 0});
    if (op >= Opcode::ASSIGN && op <= Opcode::RSHIFTA && rng() % 2) list.push_back({Opcode::POP, 0});
  }
  // Code offsets of the instructions, then the code with jumps aimed forward at an
  // instruction start or the code end, now and then outside the code: never back, so
  // every program ends.
  std::vector<size_t> starts;
  size_t at = 0;
  for (const Instruction& in : list) {
    starts.push_back(at);
    at += 2 + 4 * size_t(OpcodeOperandCount(int(in.op)));
  }
  starts.push_back(at);
  RandomProgram p;
  auto put = [&p](const void* bytes, size_t n) {
    const auto* b = static_cast<const uint8_t*>(bytes);
    p.code.insert(p.code.end(), b, b + n);
  };
  for (size_t i = 0; i < list.size(); ++i) {
    const uint16_t number = uint16_t(list[i].op);
    put(&number, 2);
    if (OpcodeOperandCount(int(list[i].op)) == 0) continue;
    int32_t v = list[i].operand;
    if (list[i].op == Opcode::JUMP || list[i].op == Opcode::JUMPZ || list[i].op == Opcode::JUMPNZ)
      v = rng() % 8 == 0 ? (rng() % 2 ? int32_t(at + rng() % 4) : -1 - int32_t(rng() % 4))
                         : int32_t(starts[i + 1 + rng() % (list.size() - i)]);
    put(&v, 4);
  }
  CFunction main;
  main.number = 0;
  main.address = 0;
  main.name = "main";
  main.resultType = 10;
  static const CVariable kVariables[] = {Var(10), Var(10), Var(14), Var(10)};
  main.variables = kVariables;
  main.variableCount = int32_t(main.variables.size());
  p.functions.push_back(main);
  p.globals = {Global(10), Global(10), Global(10), Global(16), Global(10)};
  return p;
}

Outcome RunRandom(RandomProgram& p, bool inlineLoop)
{
  platform::window::RecordingMessageBoxSink sink;
  platform::window::ScopedMessageBoxSink scope(&sink);
  auto* vm = new CHelvoVM();
  Outcome o;
  if (vm->Start(p.View())) {
    if (!inlineLoop) RunThroughHandlers(*vm);
    vm->Run();  // no window: the halt loop ends at once
    std::vector<std::string> shown;
    for (const auto& s : sink.shown) shown.push_back(s.text);
    o = Capture(*vm, shown);
  }
  vm->Release();
  return o;
}

TEST(FastPaths, RandomProgramsRunAsThroughTheHandlers)
{
  korv43vm::notices::CScope notices(&usernotice::UserNotices());
  std::mt19937 rng(20261215);
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    RandomProgram p = MakeRandom(rng);
    // Every third program loses a few bytes at its end, cutting its last instruction.
    if (round % 3 == 2) p.code.resize(p.code.size() - std::min<size_t>(p.code.size() - 1, 1 + round % 5));
    const Outcome handlers = RunRandom(p, false);
    const Outcome loop = RunRandom(p, true);
    ASSERT_EQ(handlers.shown.size(), 1u) << "each program ends with one report";
    ASSERT_EQ(loop, handlers);
  }
}

}  // namespace
