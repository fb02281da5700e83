// Machine code: the input is the code of a small fixed program (a struct whose
// constructor starts a quarter in, globals, a main function at offset 0 and a
// two-argument function half-way in) that the machine runs for a bounded number of
// instructions, nested runs included. The instruction handlers are the largest
// surface a hostile program image reaches.
#include <cstdint>
#include <vector>

#include "platform/system/clock.h"
#include "platform/window/message_box.h"
#include "vm/image/type_codes.h"
#include "testsupport/wex/declarations.h"
#include "vm/machine/machine.h"

namespace {

using namespace korv43vm;

// Enough for loops, calls and nested runs to happen, few enough to keep inputs fast.
constexpr uint64_t kMaxSteps = 20000;
// One instruction may build or sort a whole array: the elements count as work too.
constexpr uint64_t kMaxElements = 1 << 18;
constexpr size_t kMaxCodeSize = 1 << 16;

// Unnamed declarations: only their types matter here.
testsupport::wex::Decl Var(int32_t type, int32_t structType = -1) { return testsupport::wex::Var("", type, structType); }

CFunction Function(int32_t number, const char* name, int32_t address, int32_t argumentSlots)
{
  CFunction f;
  f.number = number;
  f.name = name;
  f.address = address;
  f.resultType = kTypeInt;
  f.argumentSlots = argumentSlots;
  static const CVariable kVariables[] = {Var(kTypeInt),    Var(kTypeString), Var(kTypeStruct, 0), Var(kTypeIntArray),
                                        Var(kTypeRefInt), Var(kTypeVoid),   Var(kTypeDelegate),  Var(kTypeFloat)};
  f.variables = kVariables;
  f.variableCount = int32_t(f.variables.size());
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size > kMaxCodeSize) return 0;
  std::vector<uint8_t> code(data, data + size);
  const int32_t half = int32_t(size / 2) & ~1;

  const int32_t quarter = int32_t(size / 4) & ~1;
  std::vector<CFunction> functions = {Function(0, "main", 0, 0), Function(1, "f", half, 2),
                                      Function(2, "S@0", quarter, 0)};
  std::vector<CStruct> structs(1);
  structs[0].name = "S";
  structs[0].constructor = 2;
  static const CVariable kMembers[] = {Var(kTypeInt), Var(kTypeString), Var(kTypeIntArray), Var(kTypeDelegate)};
  structs[0].members = kMembers;
  std::vector<CGlobal> globals = {Var(kTypeInt),         Var(kTypeString),   Var(kTypeStruct, 0),
                                  Var(kTypeStringArray), Var(kTypeDelegate), Var(kTypeFloat),
                                  Var(kTypeBoolArray),   Var(kTypeStructArray, 0)};
  std::vector<CInitialValue> initialValues;

  ProgramView view;
  view.code = code.data();
  view.codeSize = code.size();
  view.functions = &functions;
  view.structs = &structs;
  view.globals = &globals;
  view.initialValues = &initialValues;
  view.mainFunction = 0;

  platform::window::RecordingMessageBoxSink sink;
  platform::window::ScopedMessageBoxSink scope(&sink);
  // system.Sleep returns at once: an input may ask for hours.
  platform::system::ScopedSleepHook noSleep([](uint32_t) {});
  auto* vm = new CHelvoVM();
  vm->LimitSteps(kMaxSteps);
  vm->Pages().LimitElements(kMaxElements);
  if (vm->Start(view)) {
    while (vm->State() == kRunning) vm->Step();
  }
  vm->Release();
  return 0;
}
