// String instructions. Instructions that yield a string value (S_PUSH, S_REF, S_PLUSA2,
// S_MOD) create a page whose single reference the value stack then owns; instructions
// that consume such a temporary drop that reference. A string variable's own page
// arrives as the raw page number REF pushed, and writing its text neither adds nor
// drops a reference.
#include <bit>
#include <cstring>
#include <string>
#include <string_view>

#include "foundation/common/sjis.h"
#include "platform/text/encoding.h"
#include "vm/dispatch/handlers.h"
#include "vm/image/type_codes.h"
#include "vm/machine/text.h"
#include "vm/ops/op_support.h"
#include "vm/ops/string_format.h"

namespace korv43vm::ops {

namespace {

const char* const kNoSuchStringPage = "存在しない文字列ページを削除しようとしている";

// Pops a page number, copies its text and drops the stack's reference.
bool PopString(CHelvoVM& vm, std::string& text, const char* instruction)
{
  int32_t n;
  if (!vm.Pop(n, instruction)) return false;
  CPage* page = ResolvePage(vm, n);
  if (!page) return vm.ReportOpcodeError(instruction, FormatText("関数ページの取得に失敗%d", n));
  text = page->GetString();
  if (!vm.Pages().ReleaseTemporary(n)) return vm.ReportOpcodeError(instruction, common::SJIS(kNoSuchStringPage));
  return true;
}

// A new string page holding the text, pushed; false (nothing pushed) when it cannot be made.
bool PushNewString(CHelvoVM& vm, std::string_view text, int32_t& number)
{
  number = vm.Pages().CreateStringPage(text);
  if (number < 0) return false;
  if (vm.Push(number)) return true;
  vm.Pages().ReleaseTemporary(number);  // a full stack already reported
  return false;
}

// Walks k characters from the start of the text; a lead byte followed by the NUL counts
// as a one-byte character.
size_t CharWidth(const char* text, size_t pos)
{
  return platform::text::IsSjisLeadByte(uint8_t(text[pos])) && text[pos + 1] != 0 ? 2 : 1;
}

// S_LT S_GT S_LTE S_GTE: a b -> r, bytes compared unsigned, a proper prefix smaller.
template <class Test>
void Compare(CHelvoVM& vm, const char* name, Test test)
{
  std::string a, b;
  if (!PopString(vm, b, name) || !PopString(vm, a, name)) return;
  vm.Push(test(std::string_view(a).compare(b)) ? 1 : 0);
}

// S_EQ S_NE: a b -> r; both operands are dropped whatever the result.
void Equality(CHelvoVM& vm, bool wantEqual)
{
  int32_t v[2];
  if (!PopN(vm, v, wantEqual ? OpName(Opcode::S_EQ) : OpName(Opcode::S_NE))) return;
  CPage* b = ResolvePage(vm, v[1]);
  if (!b) {
    vm.ReportOpcodeError(OpName(Opcode::S_LT), FormatText("関数ページの取得に失敗%d", v[1]));
    return;
  }
  CPage* a = ResolvePage(vm, v[0]);
  if (!a) {
    vm.ReportOpcodeError(OpName(Opcode::S_LT), FormatText("関数ページの取得に失敗%d", v[0]));
    return;
  }
  const bool equal = std::strcmp(a->GetString(), b->GetString()) == 0;
  if (!vm.Push(equal == wantEqual ? 1 : 0)) return;
  vm.Pages().ReleaseTemporary(v[0]);
  vm.Pages().ReleaseTemporary(v[1]);
}

// S_PUSH k, S_PLUSA2, S_POP - the usual s += "text" - in one step, where steps are not
// counted (the fetch loop runs the same step inline on a string page): the constant is appended in place to the page on
// top of the stack. The string pages the three would make and drop on the way are seen by nothing, so only their trace
// on the heap is left (PassTwoTemporaries). False, with nothing changed, wherever the three would do anything else or
// more: then they run one by one.
bool AppendConstantInPlace(CHelvoVM& vm, std::string_view text)
{
  if (!MayJoinNext(vm) || !NextAre(vm, {Opcode::S_PLUSA2, Opcode::S_POP})) return false;
  // S_PUSH's cell must fit without growing the stack.
  CValueStack& stack = vm.Stack();
  if (stack.Depth() == 0 || stack.Depth() + 1 >= stack.CellCount()) return false;
  CPage* target = ResolvePage(vm, stack.Peek());
  if (!target || !vm.Pages().AppendPassingTwoTemporaries(*target, text)) return false;
  int32_t page;
  stack.Pop(&page);
  vm.JumpTo(vm.Offset() + 4);
  return true;
}

// S_PLUSA2 then S_POP - s += t - in one step, where steps are not counted: the copy
// S_PLUSA2 would push for S_POP to drop is never made, and the source temporary is
// dropped as if it had been (ReleaseTemporaryAfterAnother). False, with nothing changed,
// where the two would do anything else.
bool DropSourceWithoutCopy(CHelvoVM& vm, int32_t source)
{
  if (!MayJoinNext(vm) || !NextAre(vm, {Opcode::S_POP}) || !vm.Pages().ReleaseTemporaryAfterAnother(source))
    return false;
  vm.JumpTo(vm.Offset() + 2);
  return true;
}

}  // namespace

void op_S_PUSH(CHelvoVM& vm)
{
  int32_t k;
  if (!vm.ReadOperand(k)) return;
  const CTextPool* strings = vm.Program().strings;
  const char* text = strings ? strings->Get(k) : nullptr;
  if (!text) {
    vm.ReportError(FormatText("存在しない文字列データ%d：命令コード【 S_PUSH 】", k));
    return;
  }
  if (AppendConstantInPlace(vm, text)) return;
  int32_t n;
  if (!PushNewString(vm, text, n) && n < 0) {
    vm.ReportError(FormatText("文字列ページの生成に失敗：命令コード【 %s 】", OpName(Opcode::S_PUSH)));
  }
}

void op_S_POP(CHelvoVM& vm)
{
  constexpr const char* kName = OpName(Opcode::S_POP);
  int32_t p;
  if (!vm.Pop(p, kName)) return;
  if (!vm.Pages().ReleaseTemporary(p)) {
    vm.ReportError(FormatText("存在しない文字列ページを削除しようとしている：命令コード【 %s 】", kName));
  }
}

void op_S_ADD(CHelvoVM& vm)
{
  constexpr const char* kName = OpName(Opcode::S_ADD);
  int32_t v[2];
  if (!PopN(vm, v, kName)) return;
  CPage* a = ResolvePage(vm, v[0]);
  if (!a) {
    vm.ReportError(FormatText("ページの取得に失敗１：命令コード【 %s 】", kName));
    return;
  }
  CPage* b = ResolvePage(vm, v[1]);
  if (!b) {
    vm.ReportError(FormatText("ページの取得に失敗２：命令コード【 %s 】", kName));
    return;
  }
  const std::string_view head = a->GetString(), tail = b->GetString();
  std::string joined;
  joined.reserve(head.size() + tail.size());
  joined.append(head).append(tail);
  if (!vm.Pages().ReleaseTemporary(v[1])) {
    vm.ReportError(FormatText("存在しない文字列ページを削除しようとしている：命令コード【 %s 】", kName));
    return;
  }
  // Dropping b may have ended a page that was also a.
  a = ResolvePage(vm, v[0]);
  if (!a || !a->SetText(joined)) {
    vm.ReportError(FormatText("代入エラー：命令コード【 %s 】", kName));
    return;
  }
  vm.Push(v[0]);
}

void op_S_ASSIGN(CHelvoVM& vm)
{
  constexpr const char* kName = OpName(Opcode::S_ASSIGN);
  int32_t v[2];
  if (!PopN(vm, v, kName)) return;
  CPage* s = ResolvePage(vm, v[1]);
  if (!s) {
    vm.ReportError(FormatText("ページの取得に失敗２：命令コード【 %s 】", kName));
    return;
  }
  CPage* d = ResolvePage(vm, v[0]);
  if (!d) {
    vm.ReportError(FormatText("ページの取得に失敗１:%d：命令コード【 S_ASSIGN 】", v[0]));
    return;
  }
  if (!d->CopyString(v[1])) {
    vm.ReportOpcodeError(kName, common::SJIS("copyStringに失敗しました"));
    return;
  }
  vm.Push(v[1]);
}

void op_S_PLUSA2(CHelvoVM& vm)
{
  constexpr const char* kName = OpName(Opcode::S_PLUSA2);
  int32_t v[2];
  if (!PopN(vm, v, kName)) return;
  for (int32_t n : {v[1], v[0]}) {
    if (!ResolvePage(vm, n)) {
      vm.ReportOpcodeError(kName, FormatText("ページ【 %d 】の取得に失敗しました", n));
      return;
    }
  }
  CPage* a = ResolvePage(vm, v[0]);
  if (!a->AppendString(v[1])) {
    vm.ReportOpcodeError(kName, common::SJIS("plusStringに失敗しました"));
    return;
  }
  if (DropSourceWithoutCopy(vm, v[1])) return;
  // The joined text is the whole buffer but its NUL.
  const CPageData& joined = a->Data();
  int32_t copy;
  if (!PushNewString(vm, std::string_view(joined.Bytes(), joined.Size() - 1), copy)) {
    if (copy < 0) vm.ReportOpcodeError(kName, common::SJIS("一時文字列オブジェクトの生成に失敗しました"));
    return;
  }
  if (!vm.Pages().ReleaseTemporary(v[1])) vm.ReportOpcodeError(kName, common::SJIS(kNoSuchStringPage));
}

void op_S_REF(CHelvoVM& vm)
{
  constexpr const char* kName = OpName(Opcode::S_REF);
  int32_t v[2];
  if (!PopN(vm, v, kName)) return;
  CPage* p = ResolvePage(vm, v[0]);
  if (!p) {
    vm.ReportError(FormatText("関数ページの取得に失敗１　%d：命令コード【 S_REF 】", v[0]));
    return;
  }
  if (!SlotInRange(p, v[1])) {
    vm.ReportOpcodeError(kName, FormatText("string配列範囲外エラー\nPage = %d, Index = %d", v[0], v[1]));
    return;
  }
  const int32_t q = SlotRef(p, v[1]);
  CPage* source = ResolvePage(vm, q);
  if (!source) {
    vm.ReportError(FormatText("関数ページの取得に失敗２　%d：命令コード【 S_REF 】", q));
    return;
  }
  int32_t n;
  if (!PushNewString(vm, source->GetString(), n) && n < 0) {
    vm.ReportError(FormatText("文字列ページの生成に失敗：命令コード【 %s 】", kName));
  }
}

void op_S_EQ(CHelvoVM& vm) { Equality(vm, true); }
void op_S_NE(CHelvoVM& vm) { Equality(vm, false); }
void op_S_LT(CHelvoVM& vm)
{
  Compare(vm, OpName(Opcode::S_LT), [](int c) { return c < 0; });
}
void op_S_GT(CHelvoVM& vm)
{
  Compare(vm, OpName(Opcode::S_GT), [](int c) { return c > 0; });
}
void op_S_LTE(CHelvoVM& vm)
{
  Compare(vm, OpName(Opcode::S_LTE), [](int c) { return c <= 0; });
}
void op_S_GTE(CHelvoVM& vm)
{
  Compare(vm, OpName(Opcode::S_GTE), [](int c) { return c >= 0; });
}

// p k -> c: code of character k (0 or below: the first), 0 past the end.
void op_C_REF(CHelvoVM& vm)
{
  constexpr const char* kName = OpName(Opcode::C_REF);
  int32_t v[2];
  if (!PopN(vm, v, kName)) return;
  CPage* p = ResolvePage(vm, v[0]);
  if (!p) {
    vm.ReportError(FormatText("ページエラー：命令コード【 %s 】", kName));
    return;
  }
  const char* text = p->GetString();
  size_t pos = 0;
  for (int32_t k = v[1]; k > 0 && text[pos] != 0; --k) pos += CharWidth(text, pos);
  int32_t code = uint8_t(text[pos]);
  if (code != 0 && CharWidth(text, pos) == 2) code += 256 * uint8_t(text[pos + 1]);
  vm.Push(code);
}

// p k c -> c: character k becomes the low 16 bits of c; the text grows or shrinks by a
// byte when the width changes. Past the end nothing changes.
void op_C_ASSIGN(CHelvoVM& vm)
{
  constexpr const char* kName = OpName(Opcode::C_ASSIGN);
  int32_t v[3];
  if (!PopN(vm, v, kName)) return;
  CPage* p = ResolvePage(vm, v[0]);
  if (!p) {
    vm.ReportError(FormatText("ページエラー：命令コード【 %s 】", kName));
    return;
  }
  // A page without storage holds the empty text, where no character can be set.
  if (p->Data().Size() != 0 && !p->SetChar(v[1], v[2] & 0xFFFF)) {
    vm.ReportOpcodeError(kName, common::SJIS("copyStringに失敗しました"));
    return;
  }
  vm.Push(v[2]);
}

// f v t -> n
void op_S_MOD(CHelvoVM& vm)
{
  constexpr const char* kName = OpName(Opcode::S_MOD);
  int32_t tag;
  if (!vm.Pop(tag, kName)) return;
  std::string format, out;
  const char* failure = nullptr;
  bool ok = false;
  switch (tag) {
  case kFormatTagInt:
  case kFormatTagBool: {
    int32_t value;
    if (!vm.Pop(value, kName) || !PopString(vm, format, kName)) return;
    ok = FormatWithInt(format, value, out);
    failure = tag == kFormatTagInt ? "int値の出力変換演算に失敗しました" : "bool値の出力変換演算に失敗しました";
    break;
  }
  case kFormatTagFloat: {
    int32_t bits;
    if (!vm.Pop(bits, kName) || !PopString(vm, format, kName)) return;
    ok = FormatWithFloat(format, std::bit_cast<float>(bits), out);
    failure = "float値の出力変換演算に失敗しました";
    break;
  }
  case kFormatTagString: {
    std::string value;
    if (!PopString(vm, value, kName) || !PopString(vm, format, kName)) return;
    ok = FormatWithString(format, value, out);
    failure = "文字列の出力変換演算に失敗しました";
    break;
  }
  default: vm.ReportOpcodeError(kName, common::SJIS("未対応の型が現れました")); return;
  }
  if (!ok) {
    vm.ReportOpcodeError(kName, common::SJIS(failure));
    return;
  }
  int32_t n;
  if (!PushNewString(vm, out, n) && n < 0) vm.ReportOpcodeError(kName, common::SJIS("文字列ページの作成に失敗"));
}

}  // namespace korv43vm::ops
