// Method calls, the message instruction and the guards that catch control running into a
// function or off the end of a function or source file.
#include "foundation/common/sjis.h"
#include "vm/dispatch/handlers.h"
#include "vm/hll/active_machine.h"
#include "vm/hll/hll_value.h"
#include "vm/hll/libraries/machine_services.h"
#include "vm/image/wex_file.h"
#include "vm/machine/text.h"
#include "vm/ops/op_support.h"

namespace korv43vm::ops {

// Stack from the top down: the arguments, last one first, then the object. A method of two
// arguments called on object 7 finds 7, a0, a1 and leaves args = {a1, a0}, the order SetArguments
// is given. Nothing is pushed back on a failure.
void op_CALLMETHOD(CHelvoVM& vm)
{
  constexpr const char* kName = OpName(Opcode::CALLMETHOD);
  int32_t n;
  if (!vm.ReadOperand(n)) return;
  const CFunction* f = vm.Function(n);
  if (!f) {
    vm.ReportOpcodeError(kName, FormatText("存在しない関数番号 %d", n));
    return;
  }
  // A negative slot count is read as no arguments; the upper limit must hold before PopArray fills
  // the fixed array.
  int32_t count = f->argumentSlots < 0 ? 0 : f->argumentSlots;
  if (!ArgumentCellsFit(vm, kName, count)) return;
  int32_t args[kMaxArgumentCells];
  int32_t object;
  if (!vm.Stack().PopArray(args, size_t(count))) {
    vm.ReportUnderflow(kName);
    return;
  }
  if (!vm.Pop(object, kName)) return;
  if (object == -1) {
    vm.ReportOpcodeError(kName, common::SJIS("NULLオブジェクトからメソッドが呼び出されました"));
    return;
  }
  auto failed = [&vm] { vm.ReportOpcodeError(kName, common::SJIS("メソッド呼び出しに失敗しました")); };
  CPageManager& pages = vm.Pages();
  // A number that names no page fails before a frame is begun.
  if (!pages.GetPage(object)) {
    failed();
    return;
  }
  int32_t local = pages.CreateMethodPage(n, object);
  if (local < 0) {
    failed();
    return;
  }
  // Until this push succeeds the new page belongs to this function, so only this failure releases
  // it; the later ones leave it on the local page stack.
  if (!vm.PushLocalPage(local)) {
    pages.Release(local);
    failed();
    return;
  }
  if (!vm.PushStructPage(object)) {
    failed();
    return;
  }
  if (count > 0 && !pages.GetPage(local)->SetArguments(args, count)) {
    failed();
    return;
  }
  // Comes last, once both pages and the arguments are in place. The operand is already read, so
  // the saved offset is that of the next instruction.
  vm.PushFrame(kFrameMethod, vm.Offset(), f->address);
}

void op_MESSAGE(CHelvoVM& vm)
{
  int32_t m;
  if (!vm.ReadOperand(m)) return;
  const CWexFile* image = vm.Program().image;
  std::string text = image ? image->GetMessageText(m) : std::string();
  // Opened before the library call and destroyed after result, so the call and the Release both
  // run inside it. The result is dropped, not pushed.
  hll::CActiveScope active(&vm.Pages(), &vm.Program());
  CHLLValue result = CallMessageFunction(m, vm.Program().messageCount, text);
  result.Release();
}

// Executing the marker is itself the error; the operand only serves to name the function.
void op_FUNC_MARK(CHelvoVM& vm)
{
  int32_t n;
  if (!vm.ReadOperand(n)) return;
  const CFunction* f = vm.Function(n);
  vm.ReportError(f ? FormatText("%s関数の中に処理が突入しました", NameText(f->name))
                   : common::SJIS("関数の中に処理が突入しました"));
}

void op_FUNC_END_MARK(CHelvoVM& vm)
{
  int32_t n;
  if (!vm.ReadOperand(n)) return;
  const CFunction* f = vm.Function(n);
  vm.ReportError(f ? FormatText("【 %s 】関数の終端に到達しました", NameText(f->name))
                   : common::SJIS("関数の中に処理が突入しました"));
}

void op_FILE_END_MARK(CHelvoVM& vm)
{
  int32_t file;
  if (!vm.ReadOperand(file)) return;
  const CWexFile* image = vm.Program().image;
  // Without an image or a name for this number, the report goes out without one.
  const char* name = image ? image->FileNames().Get(file) : nullptr;
  vm.ReportError(name ? FormatText("%sファイルの終端に処理が到達しました", name)
                      : common::SJIS("ファイルの終端に処理が到達しました"));
}

}  // namespace korv43vm::ops
