// Delegate list instructions: building delegates from functions and bound methods,
// adding, erasing, combining, counting and dropping them. Running calls of a delegate
// are kept in step with every edit (see delegate_frames.h).
#include <string>

#include "foundation/common/sjis.h"
#include "vm/dispatch/handlers.h"
#include "vm/image/wex_file.h"
#include "vm/machine/text.h"
#include "vm/ops/delegate_frames.h"
#include "vm/ops/op_support.h"

namespace korv43vm::ops {

namespace {

constexpr int32_t kPlainFunction = -1;

CPage* DelegatePage(CHelvoVM& vm, const char* name, int32_t d)
{
  // Another kind of page is refused: entries written over a text or a variable area
  // would corrupt it.
  CPage* page = ResolvePage(vm, d);
  if (page && page->Kind() != kPageDelegate) page = nullptr;
  if (!page) vm.ReportOpcodeError(name, FormatText("ページ取得エラー\nページ番号 = %d", d));
  return page;
}

// The serial an entry for object o remembers: 0 for a plain function, else the serial of
// the object's page. False (reported) when o names no page.
bool ObjectSerial(CHelvoVM& vm, const char* name, int32_t o, int32_t& serial)
{
  if (o == kPlainFunction) {
    serial = 0;
    return true;
  }
  const CPage* object = ResolvePage(vm, o);
  if (!object) return vm.ReportOpcodeError(name, FormatText("構造体ページ取得エラー\nページ番号 = %d", o));
  serial = object->Serial();
  return true;
}

// A fresh delegate page and its number, -1 (reported) when none can be made.
int32_t NewDelegate(CHelvoVM& vm, const char* name)
{
  int32_t n = vm.Pages().CreateDelegatePage();
  if (n < 0) vm.ReportOpcodeError(name, common::SJIS("新しいdelegateページの作成に失敗しました"));
  return n;
}

// d o f popped for the pair instructions.
bool PopPair(CHelvoVM& vm, const char* name, int32_t& d, int32_t& o, int32_t& f)
{
  int32_t cells[3];
  if (!PopN(vm, cells, name)) return false;
  d = cells[0];
  o = cells[1];
  f = cells[2];
  return true;
}

// d s popped, s checked before d, as the combining instructions do.
bool PopTwoDelegates(CHelvoVM& vm, const char* name, int32_t& d, int32_t& s, CPage*& target)
{
  int32_t cells[2];
  if (!PopN(vm, cells, name)) return false;
  d = cells[0];
  s = cells[1];
  if (!DelegatePage(vm, name, s)) return false;
  target = DelegatePage(vm, name, d);
  return target != nullptr;
}

}  // namespace

void op_DG_SET(CHelvoVM& vm)
{
  constexpr const char* kName = OpName(Opcode::DG_SET);
  int32_t d, o, f, serial;
  if (!PopPair(vm, kName, d, o, f)) return;
  CPage* page = DelegatePage(vm, kName, d);
  if (!page || !ObjectSerial(vm, kName, o, serial)) return;
  DelegateFramesOf(vm).EndCallsOf(d);
  page->setDelegateMethod(o, f, serial);
}

void op_DG_ADD(CHelvoVM& vm)
{
  constexpr const char* kName = OpName(Opcode::DG_ADD);
  int32_t d, o, f, serial;
  if (!PopPair(vm, kName, d, o, f)) return;
  CPage* page = DelegatePage(vm, kName, d);
  if (!page || !ObjectSerial(vm, kName, o, serial)) return;
  // An entry that could never be called is not added (nor an equal one moved).
  if (f < 1) return;
  AdjustForPair(vm, d, o, f);
  page->addDelegateMethod(o, f, serial);
}

void op_DG_NUMOF(CHelvoVM& vm)
{
  constexpr const char* kName = OpName(Opcode::DG_NUMOF);
  int32_t d;
  if (!vm.Pop(d, kName)) return;
  CPage* page = DelegatePage(vm, kName, d);
  if (!page) return;
  CollectDelegate(vm, *page, d);
  vm.Push(page->DelegateCount());
}

void op_DG_EXIST(CHelvoVM& vm)
{
  constexpr const char* kName = OpName(Opcode::DG_EXIST);
  int32_t d, o, f;
  if (!PopPair(vm, kName, d, o, f)) return;
  CPage* page = DelegatePage(vm, kName, d);
  if (!page) return;
  CollectDelegate(vm, *page, d);
  vm.Push(page->existDelegateMethod(o, f) ? 1 : 0);
}

void op_DG_ERASE(CHelvoVM& vm)
{
  constexpr const char* kName = OpName(Opcode::DG_ERASE);
  int32_t d, o, f;
  if (!PopPair(vm, kName, d, o, f)) return;
  CPage* page = DelegatePage(vm, kName, d);
  if (!page) return;
  AdjustForPair(vm, d, o, f);
  page->eraseDelegateMethod(o, f);  // erasing what is not there changes nothing
}

void op_DG_CLEAR(CHelvoVM& vm)
{
  constexpr const char* kName = OpName(Opcode::DG_CLEAR);
  int32_t d;
  if (!vm.Pop(d, kName)) return;
  CPage* page = DelegatePage(vm, kName, d);
  if (!page) return;
  DelegateFramesOf(vm).EndCallsOf(d);
  page->setDelegateMethod(kPlainFunction, 0, 0);
}

void op_DG_COPY(CHelvoVM& vm)
{
  constexpr const char* kName = OpName(Opcode::DG_COPY);
  int32_t d;
  if (!vm.Pop(d, kName)) return;
  if (!DelegatePage(vm, kName, d)) return;
  int32_t n = NewDelegate(vm, kName);
  if (n < 0) return;
  CPage* copy = DelegatePage(vm, kName, n);
  if (!copy) return;
  if (!copy->copyDelegatePage(d)) {
    vm.Pages().Release(n);
    vm.ReportOpcodeError(kName, "copyDelegatePage");
    return;
  }
  vm.Push(n);
}

void op_DG_ASSIGN(CHelvoVM& vm)
{
  constexpr const char* kName = OpName(Opcode::DG_ASSIGN);
  int32_t d, s;
  CPage* target;
  if (!PopTwoDelegates(vm, kName, d, s, target)) return;
  DelegateFramesOf(vm).EndCallsOf(d);
  if (!target->copyDelegatePage(s)) {
    vm.ReportOpcodeError(kName, common::SJIS("copyDelegatePageエラー"));
    return;
  }
  vm.Push(s);
}

void op_DG_PLUSA(CHelvoVM& vm)
{
  constexpr const char* kName = OpName(Opcode::DG_PLUSA);
  int32_t d, s;
  CPage* target;
  if (!PopTwoDelegates(vm, kName, d, s, target)) return;
  AdjustForPairsOf(vm, d, s);
  if (!target->addDelegatePage(s)) {
    vm.ReportOpcodeError(kName, common::SJIS("addDelegatePageエラー"));
    return;
  }
  vm.Push(s);
}

void op_DG_MINUSA(CHelvoVM& vm)
{
  constexpr const char* kName = OpName(Opcode::DG_MINUSA);
  int32_t d, s;
  CPage* target;
  if (!PopTwoDelegates(vm, kName, d, s, target)) return;
  AdjustForPairsOf(vm, d, s);
  if (!target->subDelegatePage(s)) {
    vm.ReportOpcodeError(kName, common::SJIS("subDelegatePageエラー"));
    return;
  }
  vm.Push(s);
}

void op_DG_POP(CHelvoVM& vm)
{
  constexpr const char* kName = OpName(Opcode::DG_POP);
  int32_t d;
  if (!vm.Pop(d, kName)) return;
  if (!vm.Pages().Release(d)) {
    vm.ReportOpcodeError(kName, FormatText("delegateページの削除に失敗しました\nページ番号 = %d", d));
  }
}

void op_DG_NEW_FROM_METHOD(CHelvoVM& vm)
{
  constexpr const char* kName = OpName(Opcode::DG_NEW_FROM_METHOD);
  int32_t cells[2];
  if (!PopN(vm, cells, kName)) return;
  const int32_t o = cells[0], f = cells[1];
  int32_t n = NewDelegate(vm, kName);
  if (n < 0) return;
  CPage* page = DelegatePage(vm, kName, n);
  int32_t serial;
  if (!page || !ObjectSerial(vm, kName, o, serial)) {
    vm.Pages().Release(n);
    return;
  }
  page->setDelegateMethod(o, f, serial);
  vm.Push(n);
}

void op_DG_NEW(CHelvoVM& vm)
{
  int32_t n = NewDelegate(vm, OpName(Opcode::DG_NEW));
  if (n >= 0) vm.Push(n);
}

void op_DG_STR_TO_METHOD(CHelvoVM& vm)
{
  constexpr const char* kName = OpName(Opcode::DG_STR_TO_METHOD);
  int32_t t;
  if (!vm.Pop(t, kName)) return;
  std::string name;
  if (!vm.PopString(name, kName)) return;
  int32_t f = -1;
  const CWexFile* image = vm.Program().image;
  bool found = image && image->GetFunctionNumber(name, &f);
  vm.Push(found && FunctionMatchesDelegateType(vm, t, f) ? f : 0);
}

}  // namespace korv43vm::ops
