// "PartsEngine" calls over arbitrary bytes: call records (testsupport/parts/
// library_call_records.h) run one after another through the library's dispatcher against a
// fresh parts engine, with the arguments on pages of a machine-less page manager.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/fileimage/analyser.h"
#include "parts/library/parts_engine_dispatch.h"
#include "platform/window/message_box.h"
#include "testsupport/parts/scoped_library_engine.h"
#include "vm/hll/active_machine.h"
#include "vm/pages/page_host.h"
#include "vm/pages/page_manager.h"
#include "vm/views/script_views.h"

namespace {

using namespace korv43vm;

// Enough calls to build some state; more only slow the run down.
constexpr int kMaxCalls = 64;
constexpr uint8_t kMaxArrayLength = 64;

class QuietSink : public platform::window::IMessageBoxSink {
public:
  int Show(const platform::window::BoxRequest&) override { return 1; }
};

class NoProgram : public IPageHost {
public:
  int32_t FunctionCount() override { return 0; }
  int32_t StructCount() override { return 0; }
  bool FunctionSlots(int32_t, std::span<const SlotDecl>&) override { return false; }
  bool StructSlots(int32_t, std::span<const SlotDecl>&) override { return false; }
  int32_t StructConstructor(int32_t) override { return -1; }
  int32_t StructDestructor(int32_t) override { return -1; }
  bool RunMethod(int32_t, int32_t) override { return false; }
  void Notice(const char*) override {}
};

bool ReadArgument(fileimage::CFileImageAnalyser& in, CPageManager& pages, CHLLValue& arg)
{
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static QuietSink sink;
  platform::window::ScopedMessageBoxSink scoped(&sink);
  NoProgram program;
  CPageManager pages(&program);
  hll::CActiveScope active(&pages, nullptr);
  testsupport::parts::ScopedLibraryEngine engine;
  parts::library::RegisterScriptLibraries();

  fileimage::CFileImageAnalyser in(data, size);
  for (int call = 0; call < kMaxCalls; ++call) {
    int32_t number = 0;
    uint8_t count = 0;
    if (!in.ReadInt(number) || !in.ReadByte(count)) break;
    CHLLArgs args(count);
    CHLLArgsGuard guard(args);
    bool complete = true;
    for (CHLLValue& arg : args) {
      if (!(complete = ReadArgument(in, pages, arg))) break;
    }
    if (!complete) break;
    CHLLNativeValue result;
    PartsEngine_Dispatch(&result, number, &args);
    result.Release();
  }
  return 0;
}
