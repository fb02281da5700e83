// The one fetch loop. It keeps the instruction pointer and the value-stack top in locals
// and runs the hot instructions inline; an inline form that meets anything but its plain
// success case (short code, too few cells, a full stack, a bad page, slot or jump target)
// hands the instruction, from its unchanged start, to the table's handler, so every error
// path and text is the handler's.
//
// The loop's speed rests on few values being the loop's own: the pointer, the top, the
// stack's bounds and the step table. Everything else a step needs is read from the machine
// where the step needs it. The loop, fib, method and array rows of bench/vm_dispatch.cpp
// (against two interpreters) and their counts per unit of work from
// scripts/vm-instruction-counts measure every change to that balance.
#include <cassert>
#include <cstring>

#include "foundation/common/sjis.h"
#include "vm/debug/call_profiler.h"
#include "vm/dispatch/handler_table.h"
#include "vm/image/text_pool.h"
#include "vm/machine/machine.h"
#include "vm/ops/arith.h"

#if !defined(BRENVIK_VM_THREADED) && defined(__GNUC__)
#define BRENVIK_VM_THREADED 1  // labels as values: one indirect jump per instruction end
// The loop's helpers inlined everywhere, so that no helper takes the address of the
// pointer or the top: a local whose address escapes is read from memory on every step.
#define VM_INLINE __attribute__((always_inline))
#define VM_UNREACHABLE() __builtin_unreachable()
#else
#define BRENVIK_VM_THREADED 0
#define VM_INLINE
#define VM_UNREACHABLE() ((void)0)
#endif

namespace korv43vm {

namespace {

constexpr uint32_t kCallSys = uint32_t(Opcode::CALLSYS);
// The most bytes an inline step reads from its start: a page push, PUSH k, REF, PUSH k, a
// compare and a conditional jump. Below that many bytes from the code end the loop hands
// every instruction to its handler, so no inline step tests the end.
constexpr ptrdiff_t kLongestStep = 24;
constexpr int32_t kFrameSystemCall = 20;
static_assert((CFrameStack::kCapacity & (CFrameStack::kCapacity - 1)) == 0 && CFrameStack::kApart >= 0x200);

// The instructions the loop runs inline; every other opcode goes to its handler.
#define BRENVIK_VM_INLINE_OPS(X)                                                                                \
  X(PUSH)                                                                                                       \
  X(POP)                                                                                                        \
  X(REF)                                                                                                        \
  X(PUSH_GLOBAL_PAGE)                                                                                           \
  X(PUSH_LOCAL_PAGE)                                                                                            \
  X(PUSH_STRUCT_PAGE)                                                                                           \
  X(DUP)                                                                                                        \
  X(SWAP)                                                                                                       \
  X(NEG)                                                                                                        \
  X(NOT)                                                                                                        \
  X(BITNOT)                                                                                                     \
  X(ADD)                                                                                                        \
  X(SUB)                                                                                                        \
  X(MUL)                                                                                                        \
  X(DIV)                                                                                                        \
  X(MOD)                                                                                                        \
  X(AND)                                                                                                        \
  X(OR)                                                                                                         \
  X(XOR) X(LSHIFT) X(RSHIFT) X(LT) X(GT) X(LTE) X(GTE) X(NE) X(EQ) X(ASSIGN) X(PLUSA) X(MINUSA) X(MULA) X(DIVA) \
      X(MODA) X(ANDA) X(ORA) X(XORA) X(LSHIFTA) X(RSHIFTA) X(INC) X(DEC) X(JUMP) X(JUMPZ) X(JUMPNZ) X(CALLFUNC) \
          X(CALLMETHOD) X(RETURN)

// Position of each inline instruction in the list above, from 1; 0 for the handlers. It
// has a row for every 16-bit code, so a dispatch needs no range test.
constexpr size_t kCodeSpan = 0x10000;
constexpr std::array<uint8_t, kCodeSpan> BuildInlineIndex()
{
  std::array<uint8_t, kCodeSpan> index{};
  uint8_t next = 0;
#define BRENVIK_VM_INDEX_ROW(name) index[int(Opcode::name)] = ++next;
  BRENVIK_VM_INLINE_OPS(BRENVIK_VM_INDEX_ROW)
#undef BRENVIK_VM_INDEX_ROW
  return index;
}

constexpr std::array<uint8_t, kCodeSpan> kInlineIndex = BuildInlineIndex();

constexpr uint16_t kPush = uint16_t(Opcode::PUSH);
constexpr uint16_t kRef = uint16_t(Opcode::REF);
constexpr uint16_t kInc = uint16_t(Opcode::INC);
constexpr uint16_t kDec = uint16_t(Opcode::DEC);
constexpr uint16_t kPop = uint16_t(Opcode::POP);
constexpr uint16_t kJump = uint16_t(Opcode::JUMP);
constexpr uint16_t kJumpZ = uint16_t(Opcode::JUMPZ);
constexpr uint16_t kJumpNZ = uint16_t(Opcode::JUMPNZ);
constexpr uint16_t kPushLocalPage = uint16_t(Opcode::PUSH_LOCAL_PAGE);
constexpr uint16_t kPushGlobalPage = uint16_t(Opcode::PUSH_GLOBAL_PAGE);
constexpr uint16_t kPushStructPage = uint16_t(Opcode::PUSH_STRUCT_PAGE);
constexpr uint16_t kCallFunc = uint16_t(Opcode::CALLFUNC);
constexpr uint16_t kCallMethod = uint16_t(Opcode::CALLMETHOD);
constexpr uint16_t kAdd = uint16_t(Opcode::ADD);
constexpr uint16_t kPlusA = uint16_t(Opcode::PLUSA);
constexpr uint16_t kReturn = uint16_t(Opcode::RETURN);
constexpr uint16_t kDup = uint16_t(Opcode::DUP);
constexpr uint16_t kStringPush = uint16_t(Opcode::S_PUSH);
constexpr uint16_t kStringPlusA2 = uint16_t(Opcode::S_PLUSA2);
constexpr uint16_t kStringPop = uint16_t(Opcode::S_POP);

// What a PUSH k runs with the binary instruction after it, when it runs one inline; a row
// for every 16-bit code, like the index above.
enum class PushThen : uint8_t { kNone, kAdd, kSub, kMul, kMod, kLt, kGt, kLte, kGte, kNe, kEq };

constexpr std::array<PushThen, kCodeSpan> BuildPushThen()
{
  std::array<PushThen, kCodeSpan> then{};
  then[int(Opcode::ADD)] = PushThen::kAdd;
  then[int(Opcode::SUB)] = PushThen::kSub;
  then[int(Opcode::MUL)] = PushThen::kMul;
  then[int(Opcode::MOD)] = PushThen::kMod;
  then[int(Opcode::LT)] = PushThen::kLt;
  then[int(Opcode::GT)] = PushThen::kGt;
  then[int(Opcode::LTE)] = PushThen::kLte;
  then[int(Opcode::GTE)] = PushThen::kGte;
  then[int(Opcode::NE)] = PushThen::kNe;
  then[int(Opcode::EQ)] = PushThen::kEq;
  return then;
}

constexpr std::array<PushThen, kCodeSpan> kPushThen = BuildPushThen();

// Steps the code table names beyond the single instructions, each only where its
// instructions stand at load, so the loop tests no opcode after the first:
// - per page push (local, global, struct), the push with PUSH k as a slot address, with an
//   INC or DEC of that slot after them, as a read of it (with a REF) alone, then with
//   PUSH k and each integer operator after it in the order of PushThen (its name and its
//   operation);
//   then with PUSH k, a compare and a conditional jump after it, per compare and jump;
//   then the INC and the DEC with a JUMP after them (a loop's step and its way back);
// - PUSH k with each integer operator after it, in the same order, then with a compare
//   and a conditional jump; a MOD is taken along (here and after a read) only for a k
//   other than 0 and -1, which its step then divides by at once;
// - a compare with the conditional jump after it;
// - an assignment or compound assignment with the POP after it;
// - S_PUSH k, S_PLUSA2 and S_POP, a constant appended to a string;
// - a local slot read with what follows it, in the order of LocalForm: as a call's last
//   argument with the CALLFUNC after it, with PUSH k, ADD or SUB and the CALLFUNC (the
//   call's number a plain function's), with the RETURN after it, and with a DUP, the
//   value pushed twice;
// - an ADD, then a PLUSA whose result stays, with the RETURN after it: a sum of two
//   calls' results returned, a member updated and returned by a method.
// A conditional jump is taken along only where its target lies inside the code, so the
// steps that run it test neither its opcode nor its target.
#define BRENVIK_VM_LOCAL_READS(X) \
  X(Add, Add)                     \
  X(Sub, Sub)                     \
  X(Mul, Mul)                     \
  X(Mod, ModByOther)              \
  X(Lt, Lt)                       \
  X(Gt, Gt)                       \
  X(Lte, Lte)                     \
  X(Gte, Gte)                     \
  X(Ne, Ne)                       \
  X(Eq, Eq)
// The page pushes in the order of their step rows: name, opcode, and the loop's page
// number, slots, slot count and room for that page.
#define BRENVIK_VM_PAGE_KINDS(X)                                        \
  X(Local, PUSH_LOCAL_PAGE, localNo, localSlots, localCount, localRoom) \
  X(Global, PUSH_GLOBAL_PAGE, globalNo, globalSlots, globalCount, room) \
  X(Struct, PUSH_STRUCT_PAGE, structNo, structSlots, structCount, structRoom)
// The assignments whose POP after them runs in their step, ASSIGN first, then each
// compound one with its operation.
#define BRENVIK_VM_COMPOUNDS(X) \
  X(PLUSA, Add)                 \
  X(MINUSA, Sub)                \
  X(MULA, Mul)                  \
  X(DIVA, Div)                  \
  X(MODA, Mod)                  \
  X(ANDA, And)                  \
  X(ORA, Or)                    \
  X(XORA, Xor)                  \
  X(LSHIFTA, Shl)               \
  X(RSHIFTA, Sar)
// The compares in the order of PushThen (name, opcode), and the conditional jumps a compare
// takes along (name, whether it jumps on a zero).
#define BRENVIK_VM_COMPARES(X) \
  X(Lt, LT)                    \
  X(Gt, GT)                    \
  X(Lte, LTE)                  \
  X(Gte, GTE)                  \
  X(Ne, NE)                    \
  X(Eq, EQ)
#define BRENVIK_VM_BRANCHES(X) \
  X(JumpZ, true)               \
  X(JumpNZ, false)
#define BRENVIK_VM_COUNT_ROW(...) +1
constexpr int kInlineOpCount = 0 BRENVIK_VM_INLINE_OPS(BRENVIK_VM_COUNT_ROW);
constexpr int kReadThenCount = 0 BRENVIK_VM_LOCAL_READS(BRENVIK_VM_COUNT_ROW);
constexpr int kPageKindCount = 0 BRENVIK_VM_PAGE_KINDS(BRENVIK_VM_COUNT_ROW);
constexpr int kCompoundCount = 0 BRENVIK_VM_COMPOUNDS(BRENVIK_VM_COUNT_ROW);
// Per compare, its two conditional jumps.
constexpr int kBranchCount = 2 * (0 BRENVIK_VM_COMPARES(BRENVIK_VM_COUNT_ROW));
#undef BRENVIK_VM_COUNT_ROW
// A page push's forms, in the order of their rows.
enum PageForm : int { kAddress, kIncrement, kDecrement, kRead };  // kRead + PushThen
constexpr int kReadBranch = kRead + 1 + kReadThenCount;           // + branch
constexpr int kChangeJump = kReadBranch + kBranchCount;           // INC, JUMP; DEC, JUMP
constexpr int kPageFormCount = kChangeJump + 2;
constexpr int kPageSteps = kInlineOpCount + 1;                                // local address, the first page step
constexpr int kPushThenSteps = kPageSteps + kPageKindCount * kPageFormCount;  // PUSH k, ADD
constexpr int kPushBranchSteps = kPushThenSteps + kReadThenCount;             // PUSH k, LT, JUMPZ
constexpr int kBranchSteps = kPushBranchSteps + kBranchCount;                 // LT, JUMPZ
constexpr int kPopAfterSteps = kBranchSteps + kBranchCount;                   // ASSIGN, POP
constexpr int kAppendStep = kPopAfterSteps + 1 + kCompoundCount;              // S_PUSH k, S_PLUSA2, S_POP
constexpr int kLocalSteps = kAppendStep + 1;                                  // local read, CALLFUNC; ...
enum LocalForm : int { kReadCall, kReadAddCall, kReadSubCall, kReadReturn, kReadDup, kLocalFormCount };
constexpr int kReturnSteps = kLocalSteps + kLocalFormCount;  // ADD, RETURN; PLUSA, RETURN
constexpr int kStepCount = kReturnSteps + 2;
static_assert(kStepCount <= 256 && kReadThenCount == int(PushThen::kEq));
static_assert(kBranchCount == 2 * (int(PushThen::kEq) - int(PushThen::kLt) + 1));

// For each 16-bit code, 1 + the position of its assignment in the pop-after rows, or 0.
constexpr std::array<uint8_t, kCodeSpan> BuildPopAfter()
{
  std::array<uint8_t, kCodeSpan> index{};
  uint8_t next = 0;
  index[int(Opcode::ASSIGN)] = ++next;
#define BRENVIK_VM_POP_AFTER_ROW(name, f) index[int(Opcode::name)] = ++next;
  BRENVIK_VM_COMPOUNDS(BRENVIK_VM_POP_AFTER_ROW)
#undef BRENVIK_VM_POP_AFTER_ROW
  return index;
}

constexpr std::array<uint8_t, kCodeSpan> kPopAfter = BuildPopAfter();

// a <operator> k for an operator other than kNone.
inline int32_t ApplyPushThen(PushThen then, int32_t a, int32_t k)
{
  switch (then) {
  case PushThen::kAdd: return arith::Add(a, k);
  case PushThen::kSub: return arith::Sub(a, k);
  case PushThen::kMul: return arith::Mul(a, k);
  case PushThen::kMod: return arith::Mod(a, k);
  case PushThen::kLt: return arith::Lt(a, k);
  case PushThen::kGt: return arith::Gt(a, k);
  case PushThen::kLte: return arith::Lte(a, k);
  case PushThen::kGte: return arith::Gte(a, k);
  case PushThen::kNe: return arith::Ne(a, k);
  case PushThen::kEq: return arith::Eq(a, k);
  default: VM_UNREACHABLE();
  }
  return a;
}

inline uint16_t Code16(const uint8_t* at)
{
  uint16_t v;
  std::memcpy(&v, at, 2);
  return v;
}

inline int32_t Word(const uint8_t* at)
{
  int32_t v;
  std::memcpy(&v, at, 4);
  return v;
}

// Arguments are a few cells: a plain loop (kept a loop by the file's build flags) beats a
// library call, and the one-argument call, the commonest, takes one move. A frame without
// slots has no buffer and copies nothing.
inline void CopyCells(int32_t* to, const int32_t* from, int32_t count)
{
  if (count == 1) [[likely]] {
    to[0] = from[0];
    return;
  }
  for (int32_t i = 0; i < count; ++i) to[i] = from[i];
}

}  // namespace

void CHelvoVM::GiveBackHeldFrames()
{
  m_pages.PoolDetachedFrames(m_held.frames.data(), m_held.count);
  m_held.room -= m_held.count;
  m_held.count = 0;
}

void CHelvoVM::ReleaseFrameAfterHeld(int32_t frame, CPage* page)
{
  if (m_held.count != 0) GiveBackHeldFrames();
  m_pages.ReleasePlainFrame(frame, page);
  m_held.room = m_pages.PlainFrameRoom();
}

void CHelvoVM::IndexSteps()
{
  const size_t size = size_t(m_codeEnd - m_codeStart);
  m_steps.assign(size + 1, 0);
  m_runSteps.clear();
  const size_t inlineSpan = size > size_t(kLongestStep) ? size - size_t(kLongestStep) : 0;
  // For a compare `then` with a conditional jump at `jump` whose target lies inside the
  // code, the position of the pair among the branch rows; -1 for anything else.
  auto branch = [size](PushThen then, const uint8_t* jump) {
    const uint16_t j = Code16(jump);
    if (then < PushThen::kLt || (j != kJumpZ && j != kJumpNZ) || uint32_t(Word(jump + 2)) >= size) return -1;
    return 2 * (int(then) - int(PushThen::kLt)) + (j == kJumpZ ? 0 : 1);
  };
  // The operator a PUSH k at `push` runs with, kNone for none; a constant remainder's
  // step divides by its k at once, so a divisor of 0 or -1 leaves the two apart.
  auto pushThen = [](const uint8_t* push) {
    const PushThen then = kPushThen[Code16(push + 6)];
    const int32_t k = Word(push + 2);
    return then == PushThen::kMod && (k == 0 || k == -1) ? PushThen::kNone : then;
  };
  auto plainNumber = [this](const uint8_t* number) {
    const uint32_t n = uint32_t(Word(number));
    return n < m_plainCalls.size() && m_plainCalls[n].cells >= 0;
  };
  auto plainCallAt = [&](const uint8_t* call) { return Code16(call) == kCallFunc && plainNumber(call + 2); };
  for (size_t at = 0; at < inlineSpan; ++at) {
    const uint8_t* const code = m_codeStart + at;
    const uint16_t op = Code16(code);
    uint8_t step = kInlineIndex[op];
    const int pageKind = op == kPushLocalPage ? 0 : op == kPushGlobalPage ? 1 : op == kPushStructPage ? 2 : -1;
    if (pageKind >= 0 && Code16(code + 2) == kPush) {
      const uint16_t next = Code16(code + 8);
      int form = kAddress;
      int local = -1;  // a LocalForm where a local read goes with what follows it
      if (next == kRef) {
        const PushThen then = Code16(code + 10) == kPush ? pushThen(code + 10) : PushThen::kNone;
        const int b = branch(then, code + 18);
        form = b >= 0 ? kReadBranch + b : kRead + int(then);
        if (pageKind == 0 && then == PushThen::kNone) {
          const uint16_t after = Code16(code + 10);
          local = after == kReturn ? kReadReturn : after == kDup ? kReadDup : plainCallAt(code + 10) ? kReadCall : -1;
        } else if (pageKind == 0 && (then == PushThen::kAdd || then == PushThen::kSub) && plainCallAt(code + 18)) {
          local = then == PushThen::kAdd ? kReadAddCall : kReadSubCall;
        }
      } else if (next == kInc || next == kDec) {
        // A JUMP after it is taken along where its target lies inside the code.
        const bool jump = Code16(code + 10) == kJump && uint32_t(Word(code + 12)) < size;
        form = jump ? kChangeJump + (next == kDec) : next == kInc ? kIncrement : kDecrement;
      }
      step = uint8_t(local >= 0 ? kLocalSteps + local : kPageSteps + pageKind * kPageFormCount + form);
    } else if (op == kPush && pushThen(code) != PushThen::kNone) {
      const int b = branch(pushThen(code), code + 8);
      step = uint8_t(b >= 0 ? kPushBranchSteps + b : kPushThenSteps + int(pushThen(code)) - 1);
    } else if (const int b = branch(kPushThen[op], code + 2); b >= 0) {
      step = uint8_t(kBranchSteps + b);
    } else if (kPopAfter[op] && Code16(code + 2) == kPop) {
      step = uint8_t(kPopAfterSteps + kPopAfter[op] - 1);
    } else if (op == kStringPush && Code16(code + 6) == kStringPlusA2 && Code16(code + 8) == kStringPop) {
      step = uint8_t(kAppendStep);
    } else if ((op == kAdd || op == kPlusA) && Code16(code + 2) == kReturn) {
      step = uint8_t(kReturnSteps + (op == kPlusA));
    } else if ((op == kJump || op == kJumpZ || op == kJumpNZ) && uint32_t(Word(code + 2)) >= size) {
      step = 0;  // a target outside the code: the handler reports it
    }
    // A call runs inline only for a function of plain slots, which the loop then need not
    // look for again; any other number goes to the handler, which reports it.
    if ((Code16(code) == kCallFunc || Code16(code) == kCallMethod) && !plainNumber(code + 2)) step = 0;
    m_steps[at] = step;
  }
}

template <CHelvoVM::RunMode kMode>
void CHelvoVM::Interpret()
{
  constexpr bool kCounted = kMode == RunMode::kOne || kMode == RunMode::kNested;
  constexpr bool kFuses = !kCounted;
  // The threaded loop finds the pairs and runs that an instruction may take along at load
  // (the step table); the switch looks at the instructions after it as it goes.
  constexpr bool kLateFuses = kFuses && !BRENVIK_VM_THREADED;
  if constexpr (kMode == RunMode::kNested) {
    if (!m_mayExecute || m_state == kQuit) return;
  } else if constexpr (kMode == RunMode::kTraced) {
    if (m_state != kHalted) return;
  } else if constexpr (kMode != RunMode::kOne) {
    if (m_state != kRunning) return;
  }

  // Read from the machine where a step needs it, not held by the loop: the loop holds only
  // what the steps that run most use (see the top of the file).
  const uint8_t* const& start = m_codeStart;
  const uint8_t* const end = m_codeEnd;
  const size_t size = size_t(end - start);
  [[maybe_unused]] const uint8_t* const inlineEnd = end - start > kLongestStep ? end - kLongestStep : start;
  const uint8_t* ip;
  int32_t* cells;
  int32_t* sp;    // one past the top cell
  int32_t* room;  // a push needs sp below this (the stack grows through its handler)
  uint32_t op = 0;
  [[maybe_unused]] const CTextPool* const strings = m_program.strings;

  // Frames the inline returns dropped, held back from the page heap while only inline
  // steps run, which touch neither its pool nor its free list: a call takes the last one
  // again as the pool would hand it out, and anything else gives them all back first, in
  // the order they were dropped. Kept in the machine, not among the loop's own values.
  HeldFrames& held = m_held;
  auto settle = [&]() VM_INLINE {
    if (held.count != 0) [[unlikely]]
      GiveBackHeldFrames();
  };

  // Pointer and top back into the machine before anything outside the loop sees them,
  // and out of it again after: a handler may move both and grow the stack.
  // The depth is taken against the stack's own cells, which are the loop's until a handler
  // runs: the many ways into the handler then carry no value of their own to it.
  auto store = [&]() VM_INLINE {
    settle();
    m_ip = ip;
    m_stack.SetDepth(size_t(sp - m_stack.Cells()));
  };
  auto load = [&]() VM_INLINE {
    ip = m_ip;
    cells = m_stack.Cells();
    sp = cells + m_stack.Depth();
    const size_t count = m_stack.CellCount();
    room = cells + (count ? count - 1 : 0);
  };
  // The current local, struct and global pages, with their slots, as of the last load:
  // the inline forms never resize a page or drop the current ones, so these hold until a
  // handler runs or a call or return changes the frame, after each of which they are read
  // again. A missing page reads as no slots. A page push needs sp + 1 below its room, which
  // is the stack's room, or the stack's bottom (never met) where the page stack is empty;
  // a step that reads or changes a slot tests the stack's room and the slot count, which
  // is 0 for no page.
  // All of these live in the machine (LoopLocal) and the steps read them from there, so
  // that the loop's own values stay the pointer, the top, the stack's bounds and the step
  // table. Made locals of the loop, they compete with those for its whole length, and a
  // dispatch that has to fetch the step table's address again costs a load on every
  // instruction (the loop row's count per iteration shows it).
  int32_t& localNo = m_loopLocal.number;
  int32_t*& localSlots = m_loopLocal.slots;
  uint32_t& localCount = m_loopLocal.count;
  CPage*& localPage = m_loopLocal.page;  // page localNo, null for none
  int32_t*& localRoom = m_loopLocal.room;
  int32_t*& structRoom = m_loopLocal.structRoom;
  int32_t& structNo = m_loopLocal.structNo;
  int32_t& globalNo = m_loopLocal.globalNo;
  int32_t*& structSlots = m_loopLocal.structSlots;
  int32_t*& globalSlots = m_loopLocal.globalSlots;
  uint32_t& structCount = m_loopLocal.structCount;
  uint32_t& globalCount = m_loopLocal.globalCount;
  // A running profiler counts calls in the handlers' page pushes. Kept in the machine
  // (LoopLocal) as the local page is: the call step reads it there and stores nothing on
  // the way (the fib and method rows' counts per call show a change).
  bool& profiling = m_loopLocal.profiling;
  // How many of the frames on top the inline calls made since the last load, which their
  // returns then need not test again.
  uint32_t& inlineFrames = m_loopLocal.inlineFrames;
  // The page table as of the last load: only handlers and a frame made the long way add
  // rows, and a load follows both.
  CPage* const*& table = m_loopLocal.table;
  uint32_t& tableSize = m_loopLocal.tableSize;
#define VM_PAGE_AT(number) (uint32_t(number) < tableSize ? table[uint32_t(number)] : nullptr)
#define VM_LOAD_TABLE()                        \
  do {                                         \
    table = m_pages.Table();                   \
    tableSize = uint32_t(m_pages.TableSize()); \
  } while (0)
  // A frame for plain call n whose arguments were taken off the stack: the frame held last
  // or a pooled page where one fits, else one made the long way (the table then read
  // again); a failure is the call's error and ends the step. After a call out of the step
  // the number is read from the code again, so that it need not outlive the call.
#define VM_MAKE_FRAME(page, local, n, call, name, message)                                                \
  int32_t local;                                                                                          \
  CPage* page = nullptr;                                                                                  \
  if (held.count != 0) [[likely]] {                                                                       \
    const CPageManager::DetachedFrame& last = held.frames[held.count - 1];                                \
    page = m_pages.ReattachFrame(last, int32_t(n), *(call).layout, (call).slots, uint32_t((call).cells)); \
    local = last.number;                                                                                  \
    if (page) [[likely]] {                                                                                \
      --held.count;                                                                                       \
    } else {                                                                                              \
      settle();                                                                                           \
      n = uint32_t(Word(ip + 2));                                                                         \
    }                                                                                                     \
  }                                                                                                       \
  if (!page) {                                                                                            \
    page = m_pages.CreatePooledFrame(int32_t(n), *(call).layout, (call).slots, uint32_t((call).cells),    \
                                     local);                                                              \
    ++held.room; /* one pooled page and free number fewer */                                              \
  }                                                                                                       \
  if (!page) [[unlikely]] {                                                                               \
    ip += 6; /* past the call, where the machine keeps its pointer */                                    \
    store();                                                                                              \
    ip -= 6;                                                                                              \
    local = m_pages.CreatePlainLocalPage(int32_t(Word(ip + 2)), *(call).layout);                          \
    held.room = 0;                                                                                        \
    if (local < 0) {                                                                                      \
      ReportOpcodeError(OpName(Opcode::name), common::SJIS(message));                                     \
      goto handled;                                                                                       \
    }                                                                                                     \
    VM_LOAD_TABLE();                                                                                      \
    page = VM_PAGE_AT(local);                                                                             \
  }
  auto pageOf = [&](int32_t number, int32_t*& slots, uint32_t& count) VM_INLINE {
    CPage* page = VM_PAGE_AT(number);
    slots = page ? page->Data().Slots() : nullptr;
    count = page ? page->SlotCount() : 0;
    return page;
  };
  auto loadFrame = [&]() VM_INLINE {
    VM_LOAD_TABLE();
    const bool localOn = m_frames.Locals().Count() != 0;
    localRoom = localOn ? room : cells;
    localNo = localOn ? m_frames.Locals().Top() : -1;
    localPage = pageOf(localNo, localSlots, localCount);
    const bool structOn = m_frames.Objects().Count() != 0;
    structRoom = structOn ? room : cells;
    structNo = structOn ? m_frames.Objects().Top() : -1;
    pageOf(structNo, structSlots, structCount);
  };
  auto loadPages = [&]() VM_INLINE {
    loadFrame();
    profiling = m_profiler->IsOn();
    inlineFrames = 0;
    held.room = 0;  // the handler may have changed the pool: known again at the next return
    globalNo = m_globalPageNo;
    pageOf(globalNo, globalSlots, globalCount);
  };
  // Whether the mode goes on after a handler ran.
  auto goesOn = [&]() VM_INLINE {
    if constexpr (kMode == RunMode::kOne) return false;
    if constexpr (kMode == RunMode::kNested) return m_mayExecute && m_state != kQuit;
    // A handler may have pumped messages: the debugger may have stopped the program, asked
    // for a single step or changed what it watches.
    if constexpr (kMode == RunMode::kTraced)
      return m_state == kHalted && m_mayExecute && m_go && !m_singleStep && !m_traceAll && !m_traceStepsStale;
    return m_state == kRunning;
  };

  load();
  loadPages();

#if BRENVIK_VM_THREADED
#define BRENVIK_VM_LABEL_ADDRESS(name) &&do_##name,
  // Where instructions are counted, the steps of several run their first alone.
#define BRENVIK_VM_FUSED(label, first) kFuses ? &&label : &&do_##first
#define BRENVIK_VM_PAGE_ADDRESSES(kind, name, number, slots, count, roomOf)                                       \
  BRENVIK_VM_FUSED(kind##_Address, name), BRENVIK_VM_FUSED(kind##_Inc, name), BRENVIK_VM_FUSED(kind##_Dec, name), \
      BRENVIK_VM_FUSED(kind##_Read, name), BRENVIK_VM_FUSED(kind##_ReadAdd, name),                                \
      BRENVIK_VM_FUSED(kind##_ReadSub, name), BRENVIK_VM_FUSED(kind##_ReadMul, name),                             \
      BRENVIK_VM_FUSED(kind##_ReadMod, name), BRENVIK_VM_FUSED(kind##_ReadLt, name),                              \
      BRENVIK_VM_FUSED(kind##_ReadGt, name), BRENVIK_VM_FUSED(kind##_ReadLte, name),                              \
      BRENVIK_VM_FUSED(kind##_ReadGte, name), BRENVIK_VM_FUSED(kind##_ReadNe, name),                              \
      BRENVIK_VM_FUSED(kind##_ReadEq, name), BRENVIK_VM_FUSED(kind##_ReadLtJumpZ, name),                          \
      BRENVIK_VM_FUSED(kind##_ReadLtJumpNZ, name), BRENVIK_VM_FUSED(kind##_ReadGtJumpZ, name),                    \
      BRENVIK_VM_FUSED(kind##_ReadGtJumpNZ, name), BRENVIK_VM_FUSED(kind##_ReadLteJumpZ, name),                   \
      BRENVIK_VM_FUSED(kind##_ReadLteJumpNZ, name), BRENVIK_VM_FUSED(kind##_ReadGteJumpZ, name),                  \
      BRENVIK_VM_FUSED(kind##_ReadGteJumpNZ, name), BRENVIK_VM_FUSED(kind##_ReadNeJumpZ, name),                   \
      BRENVIK_VM_FUSED(kind##_ReadNeJumpNZ, name), BRENVIK_VM_FUSED(kind##_ReadEqJumpZ, name),                    \
      BRENVIK_VM_FUSED(kind##_ReadEqJumpNZ, name), BRENVIK_VM_FUSED(kind##_IncJump, name),                        \
      BRENVIK_VM_FUSED(kind##_DecJump, name),
#define BRENVIK_VM_PUSH_THEN_ADDRESS(then, f) BRENVIK_VM_FUSED(push_##then, PUSH),
#define BRENVIK_VM_PUSH_BRANCH_ADDRESSES(then, op) \
  BRENVIK_VM_FUSED(push_##then##JumpZ, PUSH), BRENVIK_VM_FUSED(push_##then##JumpNZ, PUSH),
#define BRENVIK_VM_BRANCH_ADDRESSES(then, op) BRENVIK_VM_FUSED(then##JumpZ, op), BRENVIK_VM_FUSED(then##JumpNZ, op),
#define BRENVIK_VM_POP_AFTER_ADDRESS(name, f) BRENVIK_VM_FUSED(name##_Pop, name),
  static const void* const kLabels[] = {
      &&do_handler,
      BRENVIK_VM_INLINE_OPS(BRENVIK_VM_LABEL_ADDRESS) BRENVIK_VM_PAGE_KINDS(BRENVIK_VM_PAGE_ADDRESSES)
          BRENVIK_VM_LOCAL_READS(BRENVIK_VM_PUSH_THEN_ADDRESS) BRENVIK_VM_COMPARES(BRENVIK_VM_PUSH_BRANCH_ADDRESSES)
              BRENVIK_VM_COMPARES(BRENVIK_VM_BRANCH_ADDRESSES) BRENVIK_VM_FUSED(ASSIGN_Pop, ASSIGN),
      BRENVIK_VM_COMPOUNDS(BRENVIK_VM_POP_AFTER_ADDRESS) kFuses ? &&S_PUSH_Append : &&do_handler,
      BRENVIK_VM_FUSED(Local_ReadCall, PUSH_LOCAL_PAGE),
      BRENVIK_VM_FUSED(Local_ReadAddCall, PUSH_LOCAL_PAGE),
      BRENVIK_VM_FUSED(Local_ReadSubCall, PUSH_LOCAL_PAGE),
      BRENVIK_VM_FUSED(Local_ReadReturn, PUSH_LOCAL_PAGE),
      BRENVIK_VM_FUSED(Local_ReadDup, PUSH_LOCAL_PAGE),
      BRENVIK_VM_FUSED(ADD_Return, ADD),
      BRENVIK_VM_FUSED(PLUSA_Return, PLUSA)};
  static_assert(std::size(kLabels) == kStepCount);
  // Run's loop jumps through a table of step addresses, one per code offset, made from the
  // step table on its first run; the other modes look their steps up by number. The
  // halt loop's fast run has a table of its own: each offset the trace callback watches
  // ends the run there, and a step that would run past one runs its first instruction
  // alone (a step reads at most kLongestStep bytes, so only those just before can).
  constexpr bool kDirect = kMode == RunMode::kRun || kMode == RunMode::kTraced;
  if constexpr (kMode == RunMode::kRun) {
    if (m_runSteps.size() != m_steps.size()) {
      m_runSteps.resize(m_steps.size());
      for (size_t i = 0; i < m_steps.size(); ++i) m_runSteps[i] = kLabels[m_steps[i]];
    }
  }
  [[maybe_unused]] const void* const traced = &&done;
  if constexpr (kMode == RunMode::kTraced) {
    if (m_traceStepsStale || m_traceSteps.size() != m_steps.size()) {
      m_traceSteps.resize(m_steps.size());
      for (size_t i = 0; i < m_steps.size(); ++i) m_traceSteps[i] = kLabels[m_steps[i]];
      for (const uint32_t at : m_traceOffsets) {
        if (at >= size) break;
        for (size_t a = at > size_t(kLongestStep) ? at - size_t(kLongestStep) : 0; a < at; ++a) {
          if (m_steps[a] > kInlineOpCount) m_traceSteps[a] = kLabels[kInlineIndex[Code16(start + a)]];
        }
      }
      for (const uint32_t at : m_traceOffsets) {
        if (at >= size) break;
        m_traceSteps[at] = traced;
      }
      m_traceStepsStale = false;
    }
  }
  // The table moved onto code addresses: the entry of the instruction at ip is at
  // stepBias + ip (scaled to an address's size for the direct tables).
  const void* const* const directTable = kMode == RunMode::kTraced ? m_traceSteps.data() : m_runSteps.data();
  const uintptr_t stepBias = kDirect ? uintptr_t(directTable) - uintptr_t(start) * sizeof(void*)
                                     : uintptr_t(m_steps.data()) - uintptr_t(start);
#undef BRENVIK_VM_BRANCH_ADDRESSES
#undef BRENVIK_VM_PUSH_BRANCH_ADDRESSES
#undef BRENVIK_VM_POP_AFTER_ADDRESS
#undef BRENVIK_VM_PUSH_THEN_ADDRESS
#undef BRENVIK_VM_PAGE_ADDRESSES
#undef BRENVIK_VM_FUSED
#undef BRENVIK_VM_LABEL_ADDRESS
#define VM_CASE(name) do_##name:
#define VM_DISPATCH()                                                                     \
  goto* (kDirect ? *reinterpret_cast<const void* const*>(stepBias + uintptr_t(ip) * sizeof(void*)) \
                 : kLabels[*reinterpret_cast<const uint8_t*>(stepBias + uintptr_t(ip))])
#else
#define VM_CASE(name) case int(Opcode::name):
#define VM_DISPATCH() goto dispatch
#endif

  // Fetch: the step bound, then the step the table names for the pointer, which needs no
  // test of the code end: inline forms are only named where their longest step fits.
#define VM_STEP_BOUND()                                                                         \
  if (kMode == RunMode::kOne) goto done;                                                        \
  if (kMode == RunMode::kTraced && --m_pumpLeft <= 0 && PumpDue(kStepsPerFastQuery)) goto done; \
  if (kCounted && m_stepsLimited) {                                                             \
    if (m_stepsLeft == 0) goto outOfSteps;                                                      \
    --m_stepsLeft;                                                                              \
  }
#define VM_NEXT()    \
  do {               \
    VM_STEP_BOUND(); \
    VM_DISPATCH();   \
  } while (0)
  // The same for a pointer read from the machine, which a handler may have left outside
  // the code (the table covers the code and its end only).
#define VM_NEXT_LOADED()                         \
  do {                                           \
    VM_STEP_BOUND();                             \
    if (size_t(ip - start) > size) goto codeEnd; \
    VM_DISPATCH();                               \
  } while (0)

#define VM_NEED(cells_needed) \
  if (uintptr_t(sp) < uintptr_t(cells) + sizeof(int32_t) * (cells_needed)) goto handler
#define VM_BINARY(name, f)             \
  VM_CASE(name)                        \
  {                                    \
    VM_NEED(2);                        \
    sp[-2] = arith::f(sp[-2], sp[-1]); \
    --sp;                              \
    ip += 2;                           \
    VM_NEXT();                         \
  }
  // A compare's result on top (already placed), its instruction len bytes long: a JUMPZ or
  // JUMPNZ right after it runs in the same step when it would succeed on its own (the
  // switch; the threaded loop names such pairs at load).
#define VM_THEN_BRANCH(len)                        \
  if (kLateFuses) {                                \
    const uint16_t jump = Code16(ip + (len));      \
    if (jump == kJumpZ || jump == kJumpNZ) {       \
      if ((sp[-1] == 0) != (jump == kJumpZ)) {     \
        --sp;                                      \
        ip += (len) + 6;                           \
        VM_NEXT();                                 \
      }                                            \
      const int32_t target = Word(ip + (len) + 2); \
      if (uint32_t(target) < size) {               \
        --sp;                                      \
        ip = start + target;                       \
        VM_NEXT();                                 \
      }                                            \
    }                                              \
  }
#define VM_COMPARE(name, f)            \
  VM_CASE(name)                        \
  {                                    \
    VM_NEED(2);                        \
    sp[-2] = arith::f(sp[-2], sp[-1]); \
    --sp;                              \
    VM_THEN_BRANCH(2);                 \
    ip += 2;                           \
    VM_NEXT();                         \
  }
  // An assignment's result left on top: a POP right after it drops it in the same step.
#define VM_THEN_POP()                         \
  if (kLateFuses && Code16(ip + 2) == kPop) { \
    --sp;                                     \
    ip += 4;                                  \
    VM_NEXT();                                \
  }
#define VM_UNARY(name, f)      \
  VM_CASE(name)                \
  {                            \
    VM_NEED(1);                \
    sp[-1] = arith::f(sp[-1]); \
    ip += 2;                   \
    VM_NEXT();                 \
  }
  // A compound assignment whose result stays on the stack, commonest on a member in a
  // method: a slot of the current object is found without the table.
  // The slots and slot k a compound assignment changes, given three cells: the page
  // `number` holds (slots and count as the loop keeps them) found without the table.
#define VM_COMPOUND_SLOTS(number, known, knownCount)   \
  VM_NEED(3);                                          \
  const uint32_t k = uint32_t(sp[-2]);                 \
  int32_t* slots = (known);                            \
  if (sp[-3] != (number) || k >= (knownCount)) {       \
    CPage* page = VM_PAGE_AT(sp[-3]);                  \
    if (!page || k >= page->SlotCount()) goto handler; \
    slots = page->Data().Slots();                      \
  }
#define VM_COMPOUND_KEPT(f)                             \
  VM_COMPOUND_SLOTS(structNo, structSlots, structCount) \
  int32_t& slot = slots[k];                             \
  slot = arith::f(slot, sp[-1]);                        \
  sp[-3] = slot;                                        \
  sp -= 2
#define VM_COMPOUND(name, f) \
  VM_CASE(name)              \
  {                          \
    VM_COMPOUND_KEPT(f);     \
    VM_THEN_POP();           \
    ip += 2;                 \
    VM_NEXT();               \
  }

  // A page push followed by PUSH k runs as one step, and with a REF or an INC/DEC after
  // them as one read or change of slot k, when each instruction would succeed on its own;
  // only where nothing counts instructions, so a single step stays one instruction. A
  // read followed by PUSH k and an integer operator takes them along, and a compare its
  // conditional jump. The caller has found room for two cells.
#define VM_PAGE_PUSH(number, slots, count)                            \
  do {                                                                \
    const int32_t pageNo = (number);                                  \
    if (kLateFuses && Code16(ip + 2) == kPush) {                      \
      const int32_t k = Word(ip + 4);                                 \
      if (uint32_t(k) < (count)) {                                    \
        const uint16_t next = Code16(ip + 8);                         \
        if (next == kRef) {                                           \
          const int32_t value = (slots)[uint32_t(k)];                 \
          if (Code16(ip + 10) == kPush) {                             \
            const PushThen then = kPushThen[Code16(ip + 16)];         \
            if (then != PushThen::kNone) {                            \
              *sp++ = ApplyPushThen(then, value, Word(ip + 12));      \
              if (then >= PushThen::kLt) {                            \
                VM_THEN_BRANCH(18);                                   \
              }                                                       \
              ip += 18;                                               \
              VM_NEXT();                                              \
            }                                                         \
          }                                                           \
          *sp++ = value;                                              \
          ip += 10;                                                   \
          VM_NEXT();                                                  \
        }                                                             \
        if (next == kInc || next == kDec) {                           \
          int32_t& slot = (slots)[uint32_t(k)];                       \
          slot = int32_t(uint32_t(slot) + (next == kInc ? 1u : ~0u)); \
          ip += 10;                                                   \
          VM_NEXT();                                                  \
        }                                                             \
      }                                                               \
      sp[0] = pageNo;                                                 \
      sp[1] = k;                                                      \
      sp += 2;                                                        \
      ip += 8;                                                        \
      VM_NEXT();                                                      \
    }                                                                 \
    *sp++ = pageNo;                                                   \
    ip += 2;                                                          \
    VM_NEXT();                                                        \
  } while (0)

  // The first instruction: Step and nested runs count it like every later one.
  if constexpr (kMode == RunMode::kOne) {
    if (m_stepsLimited) {
      if (m_stepsLeft == 0) goto outOfSteps;
      --m_stepsLeft;
    }
    if (size_t(ip - start) > size) goto codeEnd;
    VM_DISPATCH();
#if BRENVIK_VM_THREADED
  } else if constexpr (kMode == RunMode::kTraced) {
    // The fast run starts where the trace callback was just called: a watched offset runs
    // its instruction through the handler rather than stopping again.
    if (size_t(ip - start) > size) goto codeEnd;
    if (*reinterpret_cast<const void* const*>(stepBias + uintptr_t(ip) * sizeof(void*)) == traced) goto do_handler;
    VM_DISPATCH();
#endif
  } else {
    VM_NEXT_LOADED();
  }

#if !BRENVIK_VM_THREADED
dispatch:
  if (ip >= inlineEnd) goto do_handler;
  op = Code16(ip);
  switch (op < uint32_t(kOpcodeSpan) ? op : uint32_t(kOpcodeSpan)) {
#endif

    VM_CASE(PUSH)
    {
      if (sp >= room) goto handler;
      const int32_t k = Word(ip + 2);
      // With a cell below, PUSH k and the integer operator after it run as one step; a
      // compare may take its conditional jump along.
      if (kLateFuses && sp > cells) {
        const PushThen then = kPushThen[Code16(ip + 6)];
        if (then != PushThen::kNone) {
          sp[-1] = ApplyPushThen(then, sp[-1], k);
          if (then >= PushThen::kLt) {
            VM_THEN_BRANCH(8);
          }
          ip += 8;
          VM_NEXT();
        }
      }
      *sp++ = k;
      ip += 6;
      VM_NEXT();
    }
    VM_CASE(POP)
    {
      VM_NEED(1);
      --sp;
      ip += 2;
      VM_NEXT();
    }
    VM_CASE(REF)
    {
      VM_NEED(2);
      CPage* page = VM_PAGE_AT(sp[-2]);
      if (!page || uint32_t(sp[-1]) >= page->SlotCount()) goto handler;
      sp[-2] = page->Data().Slots()[uint32_t(sp[-1])];
      --sp;
      ip += 2;
      VM_NEXT();
    }
    // A page push leaves to its handler when fewer than two cells are free, so the PUSH k
    // it may run along needs no room test of its own.
    VM_CASE(PUSH_GLOBAL_PAGE)
    {
      if (sp + 1 >= room) goto handler;
      VM_PAGE_PUSH(globalNo, globalSlots, globalCount);
    }
    VM_CASE(PUSH_LOCAL_PAGE)
    {
      if (sp + 1 >= localRoom) goto handler;
      VM_PAGE_PUSH(localNo, localSlots, localCount);
    }
    VM_CASE(PUSH_STRUCT_PAGE)
    {
      if (sp + 1 >= structRoom) goto handler;
      VM_PAGE_PUSH(structNo, structSlots, structCount);
    }
    VM_CASE(DUP)
    {
      VM_NEED(1);
      if (sp >= room) goto handler;
      *sp = sp[-1];
      ++sp;
      ip += 2;
      VM_NEXT();
    }
    VM_CASE(SWAP)
    {
      VM_NEED(2);
      const int32_t top = sp[-1];
      sp[-1] = sp[-2];
      sp[-2] = top;
      ip += 2;
      VM_NEXT();
    }
    VM_UNARY(NEG, Neg)
    VM_UNARY(NOT, Not)
    VM_UNARY(BITNOT, BitNot)
    VM_BINARY(ADD, Add)
    VM_BINARY(SUB, Sub)
    VM_BINARY(MUL, Mul)
    VM_BINARY(DIV, Div)
    VM_BINARY(MOD, Mod)
    VM_BINARY(AND, And)
    VM_BINARY(OR, Or)
    VM_BINARY(XOR, Xor)
    VM_BINARY(LSHIFT, Shl)
    VM_BINARY(RSHIFT, Sar)
    VM_COMPARE(LT, Lt)
    VM_COMPARE(GT, Gt)
    VM_COMPARE(LTE, Lte)
    VM_COMPARE(GTE, Gte)
    VM_COMPARE(NE, Ne)
    VM_COMPARE(EQ, Eq)
    VM_CASE(ASSIGN)
    {
      VM_NEED(3);
      CPage* page = VM_PAGE_AT(sp[-3]);
      if (!page || uint32_t(sp[-2]) >= page->SlotCount()) goto handler;
      page->Data().Slots()[uint32_t(sp[-2])] = sp[-1];
      sp[-3] = sp[-1];
      sp -= 2;
      VM_THEN_POP();
      ip += 2;
      VM_NEXT();
    }
    VM_COMPOUND(PLUSA, Add)
    VM_COMPOUND(MINUSA, Sub)
    VM_COMPOUND(MULA, Mul)
    VM_COMPOUND(DIVA, Div)
    VM_COMPOUND(MODA, Mod)
    VM_COMPOUND(ANDA, And)
    VM_COMPOUND(ORA, Or)
    VM_COMPOUND(XORA, Xor)
    VM_COMPOUND(LSHIFTA, Shl)
    VM_COMPOUND(RSHIFTA, Sar)
    VM_CASE(INC)
    VM_CASE(DEC)
    {
      VM_NEED(2);
      CPage* page = VM_PAGE_AT(sp[-2]);
      if (!page || uint32_t(sp[-1]) >= page->SlotCount()) goto handler;
      int32_t& slot = page->Data().Slots()[uint32_t(sp[-1])];
      slot = int32_t(uint32_t(slot) + (Code16(ip) == kInc ? 1u : ~0u));
      sp -= 2;
      ip += 2;
      VM_NEXT();
    }
    // The step table names a jump only where its target lies inside the code; the switch
    // reaches it for every target.
#if BRENVIK_VM_THREADED
#define VM_JUMP_TARGET(target) assert(uint32_t(target) < size)
#else
#define VM_JUMP_TARGET(target) \
  if (uint32_t(target) >= size) goto handler
#endif
    VM_CASE(JUMP)
    {
      const int32_t target = Word(ip + 2);
      VM_JUMP_TARGET(target);
      ip = start + uint32_t(target);
      VM_NEXT();
    }
    VM_CASE(JUMPZ)
    VM_CASE(JUMPNZ)
    {
      VM_NEED(1);
      const bool onZero = Code16(ip) == kJumpZ;
      if ((sp[-1] == 0) == onZero) {
        const int32_t target = Word(ip + 2);
        VM_JUMP_TARGET(target);
        ip = start + uint32_t(target);
      } else {
        ip += 6;
      }
      --sp;
      VM_NEXT();
    }
#undef VM_JUMP_TARGET

    // Calls of functions whose frames hold plain slots only: the handler's steps in its
    // order, with every check that could fail made before the first change. A running
    // profiler counts calls in the handler's page push. One test of the frames' depth says
    // whether they stand together with room for a call (the depth reads kApart when they
    // do not); a method's or with the object count tests that too, the capacity being a
    // power of two.
    // The step table names a call only where its number is a plain function's; the switch
    // reaches it for every number.
    // A call's frame record, at the depth of the frames standing together, returning past
    // the call, at which the pointer stays until it moves to the function: the step keeps
    // fewer values apart from the loop's own that way, and reads the depth again from the
    // frames rather than holding it across the step (the fib row measures calls).
#define VM_PUSH_FRAME(depth, local, frameKind)    \
  do {                                            \
    FrameRecord& record = m_frames.Record(depth); \
    record.local = (local);                       \
    record.kind = (frameKind);                    \
    record.ret = int32_t(ip - start) + 6;         \
    m_frames.SetDepth((depth) + 1);               \
  } while (0)
#if BRENVIK_VM_THREADED
#define VM_PLAIN_CALL_NUMBER(n) assert((n) < m_plainCalls.size() && m_plainCalls[(n)].cells >= 0)
#else
#define VM_PLAIN_CALL_NUMBER(n) \
  if ((n) >= m_plainCalls.size()) goto handler
#endif
    VM_CASE(CALLFUNC)
    {
      uint32_t n = uint32_t(Word(ip + 2));
      VM_PLAIN_CALL_NUMBER(n);
      if (profiling) goto handler;
      const PlainCall& call = m_plainCalls[n];
      const uint32_t depth = m_frames.Depth();
      if (size_t(sp - cells) < size_t(call.cells) || depth >= uint32_t(CFrameStack::kCapacity)) goto handler;
      sp -= call.cells;
      VM_MAKE_FRAME(page, local, n, call, CALLFUNC, "関数呼び出しに失敗しました");
      // The deepest cell is slot 0; a frame without slots has no buffer.
      CopyCells(page->Data().Slots(), sp, call.cells);
      VM_PUSH_FRAME(m_frames.Depth(), local, kFrameFunction);
      ++inlineFrames;
      m_localPage = page;
      localPage = page;
      localNo = local;
      localSlots = page->Data().Slots();
      localCount = page->SlotCount();
      localRoom = room;
      ip = start + call.address;
      VM_NEXT();
    }
    VM_CASE(CALLMETHOD)
    {
      uint32_t n = uint32_t(Word(ip + 2));
      VM_PLAIN_CALL_NUMBER(n);
      if (profiling) goto handler;
      const PlainCall& call = m_plainCalls[n];
      const uint32_t depth = m_frames.Depth();
      const uint32_t objects = m_frames.ObjectCount();
      if (size_t(sp - cells) <= size_t(call.cells) || (depth | objects) >= uint32_t(CFrameStack::kCapacity))
        goto handler;
      const int32_t object = sp[-call.cells - 1];
      CPage* const objectPage = VM_PAGE_AT(object);  // none for -1, the null object
      if (!objectPage) goto handler;
      sp -= call.cells + 1;
      VM_MAKE_FRAME(page, local, n, call, CALLMETHOD, "メソッド呼び出しに失敗しました");
      page->SetOwnerObject(object);
      CopyCells(page->Data().Slots(), sp + 1, call.cells);
      m_frames.Record(objects).object = object;
      m_frames.SetObjectCount(objects + 1);
      VM_PUSH_FRAME(m_frames.Depth(), local, kFrameMethod);
      ++inlineFrames;
      m_localPage = page;
      localPage = page;
      localNo = local;
      localSlots = page->Data().Slots();
      localCount = page->SlotCount();
      localRoom = room;
      CPageManager::AddRefKnown(objectPage);
      m_structPage = objectPage;
      structNo = object;
      structSlots = objectPage->Data().Slots();
      structCount = objectPage->SlotCount();
      structRoom = room;
      ip = start + call.address;
      VM_NEXT();
    }
    // Returns into code from a frame whose page holds no pages, so that dropping it (and,
    // from a method, one of the object's several references) runs nothing.
    VM_CASE(RETURN)
    {
      // Two frames or more standing together, so the top frame's kind and return address
      // are in its record. The frame is the current local page, which the loop holds.
      const uint32_t frames = m_frames.Depth();
      if (inlineFrames != 0) {
        // A frame an inline call made since the last handler ran is as that call left it
        // (no inline step changes a record or a frame's kind or layout), and no profiler
        // runs: its page is a frame of plain slots, its return lies inside the code.
        // Should the step still leave for the handler below, the handler's load counts
        // again from none.
        --inlineFrames;
        assert(!profiling && frames - 2 <= uint32_t(CFrameStack::kCapacity - 2));
        assert(m_frames.Record(frames - 1).kind == kFrameFunction || m_frames.Record(frames - 1).kind == kFrameMethod);
        assert(uint32_t(m_frames.Record(frames - 1).ret) < size);
        assert(localPage && localPage->Kind() == kPageLocal && localPage->HoldsNoPages());
      } else {
        if (profiling || frames - 2 > uint32_t(CFrameStack::kCapacity - 2)) goto handler;
        const FrameRecord& record = m_frames.Record(frames - 1);
        if (record.kind != kFrameFunction && record.kind != kFrameMethod) goto handler;
        if (uint32_t(record.ret) >= size) goto handler;
        if (!localPage || localPage->Kind() != kPageLocal || !localPage->HoldsNoPages()) goto handler;
      }
      const FrameRecord& top = m_frames.Record(frames - 1);
      const int32_t kind = top.kind;
      int32_t r = top.ret;
      const int32_t frame = localNo;
      CPage* const page = localPage;
      assert(frame == top.local && page == VM_PAGE_AT(frame));
      // A frame below without a page (-1, the bottom one under main's) is met once per
      // program and left to the handler, so the page below is known here and needs no
      // test further on.
      int32_t below = m_frames.Record(frames - 2).local;
      CPage* belowPage = VM_PAGE_AT(below);
      if (!belowPage) goto handler;
      // A method's object stays held elsewhere, so dropping the frame's reference runs
      // nothing: PopStructPage's steps. Nothing from here on leaves for the handler.
      if (kind == kFrameMethod) {
        int32_t objectBelow = -1;
        CPage* objectBelowPage = nullptr;
        const uint32_t structs = m_frames.ObjectCount();
        if (structs == 0) goto handler;
        CPage* object = VM_PAGE_AT(m_frames.Record(structs - 1).object);
        if (!object || object->RefCount() < 2) goto handler;
        if (structs > 1) {
          objectBelow = m_frames.Record(structs - 2).object;
          objectBelowPage = VM_PAGE_AT(objectBelow);
          if (!objectBelowPage) goto handler;
        }
        CPageManager::ReleaseHeldElsewhere(object);
        m_frames.SetObjectCount(structs - 1);
        m_structPage = objectBelowPage;
        structNo = objectBelow;
        structRoom = objectBelowPage ? room : cells;
        structSlots = objectBelowPage ? objectBelowPage->Data().Slots() : nullptr;
        structCount = objectBelowPage ? objectBelowPage->SlotCount() : 0;
      }
      // PopLocalPage's steps; a running profiler takes the handler's way above.
      // The counts were tested above, and the page's kind and slots.
      m_frames.SetDepth(frames - 1);
      m_localPage = belowPage;
      assert(held.room <= m_pages.PlainFrameRoom());
      if (page->RefCount() == 1 && held.count < held.room) {
        m_pages.DetachPlainFrame(frame, page);
        held.frames[held.count++] = {page, frame};
      } else [[unlikely]] {
        ReleaseFrameAfterHeld(frame, page);
        // Read again from the frames and the machine, so that none of them has to outlive
        // the release call and the usual way above holds nothing across a call.
        const uint32_t depth = m_frames.Depth();
        r = m_frames.Record(depth).ret;
        below = m_frames.Record(depth - 1).local;
        belowPage = m_localPage;
      }
      localNo = below;
      localPage = belowPage;
      localSlots = belowPage->Data().Slots();
      localCount = belowPage->SlotCount();
      ip = start + r;
      VM_NEXT();
    }

#if !BRENVIK_VM_THREADED
  default: goto handler;
  }
#else
  // The steps of several instructions the code table names, with the instruction tests
  // made at load. Anything else the first instruction's inline form would test (room,
  // the slot) sends the step to that form, or to the handler where it would go there.
  // A conditional jump taken along lands on its target, which the load found inside the
  // code; its compare's result, pushed and popped in the same step, is never stored.
#define VM_BRANCH(zero, onZero, len)             \
  if ((zero) == (onZero))                        \
    ip = start + uint32_t(Word(ip + (len) + 2)); \
  else                                           \
    ip += (len) + 6;                             \
  VM_NEXT()
  // A page push with PUSH k: its address, a change of its slot by INC or DEC, a read of
  // it, a read with PUSH k and an integer operator, and a read with PUSH k, a compare and
  // its conditional jump.
#define VM_PAGE_STEPS(kind, name, number, slots, count, roomOf) \
  kind##_Address:                                               \
  {                                                             \
    if (sp + 1 >= (roomOf)) goto do_##name;                     \
    sp[0] = (number);                                           \
    sp[1] = Word(ip + 4);                                       \
    sp += 2;                                                    \
    ip += 8;                                                    \
    VM_NEXT();                                                  \
  }                                                             \
  VM_PAGE_CHANGE(kind, name, slots, count, Inc, 1u)             \
  VM_PAGE_CHANGE(kind, name, slots, count, Dec, ~0u)            \
  kind##_Read:                                                  \
  {                                                             \
    const uint32_t k = uint32_t(Word(ip + 4));                  \
    if (sp + 1 >= room || k >= (count)) goto do_##name;         \
    *sp++ = (slots)[k];                                         \
    ip += 10;                                                   \
    VM_NEXT();                                                  \
  }                                                             \
  VM_READ_THEN(kind, name, slots, count, Add, Add)              \
  VM_READ_THEN(kind, name, slots, count, Sub, Sub)              \
  VM_READ_THEN(kind, name, slots, count, Mul, Mul)              \
  VM_READ_THEN(kind, name, slots, count, Mod, ModByOther)       \
  VM_READ_THEN(kind, name, slots, count, Lt, Lt)                \
  VM_READ_THEN(kind, name, slots, count, Gt, Gt)                \
  VM_READ_THEN(kind, name, slots, count, Lte, Lte)              \
  VM_READ_THEN(kind, name, slots, count, Gte, Gte)              \
  VM_READ_THEN(kind, name, slots, count, Ne, Ne)                \
  VM_READ_THEN(kind, name, slots, count, Eq, Eq)                \
  VM_READ_BRANCHES(kind, name, slots, count, Lt)                \
  VM_READ_BRANCHES(kind, name, slots, count, Gt)                \
  VM_READ_BRANCHES(kind, name, slots, count, Lte)               \
  VM_READ_BRANCHES(kind, name, slots, count, Gte)               \
  VM_READ_BRANCHES(kind, name, slots, count, Ne)                \
  VM_READ_BRANCHES(kind, name, slots, count, Eq)                \
  VM_CHANGE_JUMP(kind, name, slots, count, Inc, 1u)             \
  VM_CHANGE_JUMP(kind, name, slots, count, Dec, ~0u)
#define VM_PAGE_CHANGE(kind, name, slots, count, change, by)         \
  kind##_##change:                                                   \
  {                                                                  \
    const uint32_t k = uint32_t(Word(ip + 4));                       \
    if (sp + 1 >= room || k >= (count)) goto do_##name;              \
    int32_t& slot = (slots)[k];                                      \
    slot = int32_t(uint32_t(slot) + (by));                           \
    ip += 10;                                                        \
    VM_NEXT();                                                       \
  }
  // The same with the JUMP after it, whose target the load found inside the code.
#define VM_CHANGE_JUMP(kind, name, slots, count, change, by)         \
  kind##_##change##Jump:                                             \
  {                                                                  \
    const uint32_t k = uint32_t(Word(ip + 4));                       \
    if (sp + 1 >= room || k >= (count)) goto do_##name;              \
    int32_t& slot = (slots)[k];                                      \
    slot = int32_t(uint32_t(slot) + (by));                           \
    ip = start + uint32_t(Word(ip + 12));                            \
    VM_NEXT();                                                       \
  }
#define VM_READ_THEN(kind, name, slots, count, then, f)         \
  kind##_Read##then:                                            \
  {                                                             \
    const uint32_t k = uint32_t(Word(ip + 4));                  \
    if (sp + 1 >= room || k >= (count)) goto do_##name;         \
    *sp++ = arith::f((slots)[k], Word(ip + 12));                \
    ip += 18;                                                   \
    VM_NEXT();                                                  \
  }
#define VM_READ_BRANCHES(kind, name, slots, count, then)              \
  VM_READ_BRANCH(kind, name, slots, count, then, JumpZ, true)         \
  VM_READ_BRANCH(kind, name, slots, count, then, JumpNZ, false)
#define VM_READ_BRANCH(kind, name, slots, count, then, jump, onZero)         \
  kind##_Read##then##jump:                                                   \
  {                                                                          \
    const uint32_t k = uint32_t(Word(ip + 4));                               \
    if (sp + 1 >= room || k >= (count)) goto do_##name;                      \
    VM_BRANCH(arith::then((slots)[k], Word(ip + 12)) == 0, onZero, 18);      \
  }
  BRENVIK_VM_PAGE_KINDS(VM_PAGE_STEPS)
#undef VM_READ_BRANCH
#undef VM_READ_BRANCHES
#undef VM_READ_THEN
#undef VM_PAGE_CHANGE
#undef VM_CHANGE_JUMP
#undef VM_PAGE_STEPS
  // PUSH k with the integer operator after it, given a cell below.
#define VM_PUSH_THEN(then, f)                    \
  push_##then:                                   \
  {                                              \
    if (sp >= room || sp == cells) goto do_PUSH; \
    sp[-1] = arith::f(sp[-1], Word(ip + 2));     \
    ip += 8;                                     \
    VM_NEXT();                                   \
  }
  BRENVIK_VM_LOCAL_READS(VM_PUSH_THEN)
#undef VM_PUSH_THEN
  // PUSH k with a compare and its conditional jump, given a cell below; a compare of two
  // cells with its conditional jump.
#define VM_COMPARE_BRANCHES(then, op)  \
  VM_COMPARE_BRANCH(then, JumpZ, true) \
  VM_COMPARE_BRANCH(then, JumpNZ, false)
#define VM_COMPARE_BRANCH(then, jump, onZero)                    \
  push_##then##jump:                                             \
  {                                                              \
    if (sp >= room || sp == cells) goto do_PUSH;                 \
    --sp;                                                        \
    VM_BRANCH(arith::then(sp[0], Word(ip + 2)) == 0, onZero, 8); \
  }                                                              \
  then##jump:                                                    \
  {                                                              \
    VM_NEED(2);                                                  \
    sp -= 2;                                                     \
    VM_BRANCH(arith::then(sp[0], sp[1]) == 0, onZero, 2);        \
  }
  BRENVIK_VM_COMPARES(VM_COMPARE_BRANCHES)
#undef VM_COMPARE_BRANCH
#undef VM_COMPARE_BRANCHES
#undef VM_BRANCH
// An assignment with the POP after it, which then always has its cell.
ASSIGN_Pop : {
  VM_NEED(3);
  CPage* page = VM_PAGE_AT(sp[-3]);
  if (!page || uint32_t(sp[-2]) >= page->SlotCount()) goto handler;
  page->Data().Slots()[uint32_t(sp[-2])] = sp[-1];
  sp -= 3;
  ip += 4;
  VM_NEXT();
}
// A slot of the current local page, the commonest target, is found without the table.
#define VM_COMPOUND_POP(name, f)                       \
  name##_Pop:                                          \
  {                                                    \
    VM_COMPOUND_SLOTS(localNo, localSlots, localCount) \
    slots[k] = arith::f(slots[k], sp[-1]);             \
    sp -= 3;                                           \
    ip += 4;                                           \
    VM_NEXT();                                         \
  }
  BRENVIK_VM_COMPOUNDS(VM_COMPOUND_POP)
#undef VM_COMPOUND_POP
// S_PUSH k, S_PLUSA2, S_POP on a string page: the constant appended in place, as the
// S_PUSH handler joins the three where steps are not counted (never under a step bound).
// Anything else, a missing constant included, goes to that handler.
S_PUSH_Append : {
  if (m_stepsLimited || sp == cells || sp >= room) goto handler;
  settle();
  const char* const text = strings ? strings->Get(Word(ip + 2)) : nullptr;
  CPage* const target = VM_PAGE_AT(sp[-1]);
  if (!text || !target || target->Kind() != kPageString || !m_pages.AppendPassingTwoTemporaries(*target, text))
    goto handler;
  --sp;
  ip += 10;
  VM_NEXT();
}
// A local slot read (with PUSH k and ADD or SUB) as a call's last argument, then the call
// as its own step runs it; a local slot read, then the return.
#define VM_LOCAL_READ_INTO(value, len, next)                        \
  {                                                                 \
    const uint32_t k = uint32_t(Word(ip + 4));                      \
    if (sp + 1 >= room || k >= localCount) goto do_PUSH_LOCAL_PAGE; \
    *sp++ = (value);                                                \
    ip += (len);                                                    \
    goto next;                                                      \
  }
Local_ReadCall:
  VM_LOCAL_READ_INTO(localSlots[k], 10, do_CALLFUNC)
Local_ReadAddCall:
  VM_LOCAL_READ_INTO(arith::Add(localSlots[k], Word(ip + 12)), 18, do_CALLFUNC)
Local_ReadSubCall:
  VM_LOCAL_READ_INTO(arith::Sub(localSlots[k], Word(ip + 12)), 18, do_CALLFUNC)
Local_ReadReturn:
  VM_LOCAL_READ_INTO(localSlots[k], 10, do_RETURN)
#undef VM_LOCAL_READ_INTO
// A local slot read with the DUP after it: the two cells fit where the page push's did.
Local_ReadDup : {
  const uint32_t k = uint32_t(Word(ip + 4));
  if (sp + 1 >= room || k >= localCount) goto do_PUSH_LOCAL_PAGE;
  sp[0] = sp[1] = localSlots[k];
  sp += 2;
  ip += 12;
  VM_NEXT();
}
// An ADD or a PLUSA with the RETURN after it: the sum, then the return as its own step
// runs it.
ADD_Return : {
  VM_NEED(2);
  sp[-2] = arith::Add(sp[-2], sp[-1]);
  --sp;
  ip += 2;
  goto do_RETURN;
}
PLUSA_Return : {
  VM_COMPOUND_KEPT(Add);
  ip += 2;
  goto do_RETURN;
}
#endif

  // The last bytes of the code: each instruction through its handler, which tests the end.
do_handler:
  if (end - ip < 2) goto codeEnd;
handler:
  op = Code16(ip);
  // A frame-end system call ends the run to the next frame before it runs.
  if constexpr (kMode == RunMode::kToFrame) {
    if (op == kCallSys && end - ip >= 6 && Word(ip + 2) == kFrameSystemCall) {
      ip += 6;
      store();
      return;
    }
  }
  ip += 2;
  store();
  if (op < uint32_t(kOpcodeSpan))
    kHandlers[op](*this);
  else
    ops::op_Undefined(*this);
handled:
  load();
  loadPages();
  if (!goesOn()) return;
  VM_NEXT_LOADED();

codeEnd:
  store();
  ReportCodeEnd();
  return;

outOfSteps:
  store();
  m_state = kQuit;
  return;

done:
  store();

#undef VM_CASE
#undef VM_DISPATCH
#undef VM_NEXT
#undef VM_NEXT_LOADED
#undef VM_STEP_BOUND
#undef VM_NEED
#undef VM_BINARY
#undef VM_UNARY
#undef VM_COMPOUND
#undef VM_COMPOUND_KEPT
#undef VM_COMPOUND_SLOTS
#undef VM_COMPARE
#undef VM_THEN_BRANCH
#undef VM_THEN_POP
#undef VM_PAGE_PUSH
#undef VM_PAGE_AT
#undef VM_LOAD_TABLE
#undef VM_MAKE_FRAME
#undef VM_PLAIN_CALL_NUMBER
#undef VM_PUSH_FRAME
}

template void CHelvoVM::Interpret<CHelvoVM::RunMode::kNested>();

bool CHelvoVM::RunTraced()
{
#if BRENVIK_VM_THREADED
  if (m_traceAll || m_singleStep || m_stepsLimited || !m_go || m_state != kHalted) return false;
  Interpret<RunMode::kTraced>();
  return true;
#else
  return false;  // the switch loop looks at the instructions after one as it runs
#endif
}

void CHelvoVM::Step() { Interpret<RunMode::kOne>(); }

bool CHelvoVM::Run()
{
  for (;;) {
    switch (m_state) {
    case kRunning: Interpret<RunMode::kRun>(); break;
    case kHalted: RunHaltLoop(); break;
    default: m_mayExecute = false; return true;
    }
  }
}

bool CHelvoVM::RunToNextFrame()
{
  Interpret<RunMode::kToFrame>();
  return true;
}

}  // namespace korv43vm
