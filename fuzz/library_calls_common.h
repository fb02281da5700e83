#pragma once
// What the script library entry points share: the call records of
// testsupport/parts/library_call_records.h read into argument records on pages of a
// machine-less page manager, message boxes answered at once.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/fileimage/analyser.h"
#include "platform/window/message_box.h"
#include "vm/hll/hll_value.h"
#include "vm/pages/page_host.h"
#include "vm/pages/page_manager.h"
#include "vm/views/script_views.h"

namespace fuzz {

// Enough calls to build some state; more only slow the run down.
inline constexpr int kMaxLibraryCalls = 64;
inline constexpr uint8_t kMaxArrayLength = 64;

class QuietSink : public platform::window::IMessageBoxSink {
public:
  int Show(const platform::window::BoxRequest&) override { return 1; }
};

class NoProgram : public korv43vm::IPageHost {
public:
  int32_t FunctionCount() override { return 0; }
  int32_t StructCount() override { return 0; }
  bool FunctionSlots(int32_t, std::span<const korv43vm::SlotDecl>&) override { return false; }
  bool StructSlots(int32_t, std::span<const korv43vm::SlotDecl>&) override { return false; }
  int32_t StructConstructor(int32_t) override { return -1; }
  int32_t StructDestructor(int32_t) override { return -1; }
  bool RunMethod(int32_t, int32_t) override { return false; }
  void Notice(const char*) override {}
};

// One argument record; false when the input ends inside it or an array cannot be made.
inline bool ReadCallArgument(fileimage::CFileImageAnalyser& in, korv43vm::CPageManager& pages, korv43vm::CHLLValue& arg)
{
  using namespace korv43vm;
  uint8_t kind = 0;
  if (!in.ReadByte(kind)) return false;
  int32_t v = 0;
  switch (kind) {
  case 'i':
    if (!in.ReadInt(v)) return false;
    arg.SetInt(v);
    return true;
  case 'f': {
    float f = 0.0f;
    if (!in.ReadFloat(f)) return false;
    arg.SetFloat(f);
    return true;
  }
  case 'b': {
    uint8_t b = 0;
    if (!in.ReadByte(b)) return false;
    arg.SetBool(b != 0);
    return true;
  }
  case 's': {
    std::string text;
    if (!in.ReadString(text)) return false;
    arg.SetString(text);
    return true;
  }
  case 'I':
    if (!in.ReadInt(v) || !arg.MakeRefInt(v)) return false;
    arg.type = kTypeRefInt;
    return true;
  case 'A': {
    uint8_t count = 0;
    if (!in.ReadByte(count) || count > kMaxArrayLength) return false;
    arg.type = kTypeRefIntArray;
    arg.page = pages.CreateArrayPage(kTypeIntArray, -1);
    IVMArray* array = arg.GetIVMArray();
    const int n = count;
    if (!array || (n > 0 && !array->Alloc(&n, 1))) return false;
    for (int i = 0; i < n; ++i) {
      if (!in.ReadInt(v)) return false;
      array->SetInt(i, v);
    }
    return true;
  }
  default: return true;  // a record with no value
  }
}

// Runs the records one after another through `dispatch` until the input ends, at most
// kMaxLibraryCalls of them; `skip` names numbers not to run (null: none).
template <class Dispatch, class Skip>
void RunLibraryCalls(const uint8_t* data, size_t size, korv43vm::CPageManager& pages, Dispatch dispatch, Skip skip)
{
  using namespace korv43vm;
  fileimage::CFileImageAnalyser in(data, size);
  for (int call = 0; call < kMaxLibraryCalls; ++call) {
    int32_t number = 0;
    uint8_t count = 0;
    if (!in.ReadInt(number) || !in.ReadByte(count)) break;
    CHLLArgs args(count);
    CHLLArgsGuard guard(args);
    bool complete = true;
    for (CHLLValue& arg : args) {
      if (!(complete = ReadCallArgument(in, pages, arg))) break;
    }
    if (!complete) break;
    if (skip(number)) continue;
    CHLLNativeValue result;
    dispatch(&result, number, &args);
    result.Release();
  }
}

}  // namespace fuzz
