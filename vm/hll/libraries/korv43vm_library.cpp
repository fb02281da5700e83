// "Korv43VM": function names, the call profiler switch, log texts of group save files and
// page statistics of the running machine.
#include "vm/hll/libraries/korv43vm_library.h"

#include <iterator>
#include <string>
#include <vector>

#include "foundation/common/interface.h"
#include "vm/debug/call_profiler.h"
#include "vm/hll/libraries/table_dispatcher.h"
#include "vm/hll/libraries/vm_libraries.h"
#include "vm/image/descriptors.h"
#include "vm/machine/machine.h"
#include "vm/save/group_calls.h"

namespace korv43vm::hll {

namespace {

// Only the two log hooks get a default; the profiler hooks stay null, so without a machine the
// switches just move the g_profiling mark.
Korv43VMServices Defaults()
{
  Korv43VMServices s;
  s.writeSaveFileLog = &groupcalls::WriteSaveFileLog;
  s.readSaveFileLog = &groupcalls::ReadSaveFileLog;
  return s;
}

Korv43VMServices g_services = Defaults();
// Used only while no machine runs; with one, its own profiler holds the state and this mark is
// neither read nor changed.
bool g_profiling = false;

// Fills the array with the program's function names in table order, leaving out empty names and
// method names. The names are gathered first because Alloc needs the final count.
bool GetFunctionNames(IVMArray* array)
{
  if (!array) return false;
  std::vector<std::string> names;
  CHelvoVM* vm = RunningMachine();
  if (const auto* functions = vm ? vm->Program().functions : nullptr) {
    for (const CFunction& f : *functions) {
      if (!f.name.empty() && !IsMethodName(f.name)) names.emplace_back(f.name);
    }
  }
  // Without a machine, or with no name to list, the array is emptied rather than allocated with
  // size 0, and the answer is that of Free.
  if (names.empty()) return array->Free();
  int count = int(names.size());
  if (!array->Alloc(&count, 1)) return false;
  for (int i = 0; i < count; ++i) {
    if (!array->SetString(i, names[size_t(i)].c_str())) return false;
  }
  return true;
}

// The running machine's profiler when there is one; the hooks and the mark otherwise.
bool StartProfiler()
{
  if (CHelvoVM* vm = RunningMachine()) return vm->Profiler().Start(false);
  if (g_profiling) return false;
  if (g_services.startProfiler) g_services.startProfiler();
  g_profiling = true;
  return true;
}

bool StopProfiler()
{
  if (CHelvoVM* vm = RunningMachine()) return vm->Profiler().Stop();
  if (!g_profiling) return false;
  if (g_services.stopProfiler) g_services.stopProfiler();
  g_profiling = false;
  return true;
}

bool WriteSaveFileLog(std::string key, std::string file, std::string text)
{
  return g_services.writeSaveFileLog && g_services.writeSaveFileLog(key, file, text);
}

// The text is read into a local first, so a failed read leaves the script's string as it was. A
// null out still answers true when the read succeeds.
bool ReadSaveFileLog(std::string key, std::string file, IString* out)
{
  std::string text;
  if (!g_services.readSaveFileLog || !g_services.readSaveFileLog(key, file, text)) return false;
  if (out) out->Set(text.c_str());
  return true;
}

int GetPageCount()
{
  CPageManager* pages = RunningPageManager();
  return pages ? pages->CountPages() : 0;
}

int GetPageMemorySize()
{
  CPageManager* pages = RunningPageManager();
  return pages ? int(pages->TotalDataSize()) : 0;
}

// Scripts reach a function by its number, so a row's number has to stay the same as its place in
// the table.
constexpr TableRow kKorv43VM[] = {
    Row<&GetFunctionNames>(0, "GetFunctionNames"),   Row<&StartProfiler>(1, "StartProfiler"),
    Row<&StopProfiler>(2, "StopProfiler"),           Row<&WriteSaveFileLog>(3, "WriteSaveFileLog"),
    Row<&ReadSaveFileLog>(4, "ReadSaveFileLog"),     Row<&GetPageCount>(5, "GetPageCount"),
    Row<&GetPageMemorySize>(6, "GetPageMemorySize"),
};
static_assert(std::size(kKorv43VM) == 7 && RowsInPlace(kKorv43VM));

}  // namespace

// Replaces the whole set: a member left null also drops the default log hook, it does not keep the
// earlier one.
void SetKorv43VMServices(const Korv43VMServices& services) { g_services = services; }

bool ProfilerRunning()
{
  if (CHelvoVM* vm = RunningMachine()) return vm->Profiler().IsOn();
  return g_profiling;
}

CHLLNativeValue* Korv43VM_Dispatch(CHLLNativeValue* result, int index, CHLLArgs* args)
{
  return DispatchTable(kKorv43VM, result, index, args);
}

}  // namespace korv43vm::hll
