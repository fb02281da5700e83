/*
 * Gives the debugger a host it can query by interface id: CFakeHost hands out the machine and the
 * debug file, and the machine hands out its execution control, trace setter and page model.
 * Nothing runs by itself; a test sets the state, lets the debugger act, then reads what was
 * recorded.
 */
#pragma once
// A main system for the debugger application's tests: a machine whose execution control
// records its calls and whose trace setter remembers the installed callback, the page
// model of fake_machine.h and the debug file of fake_debug_file.h.
#include <string>
#include <vector>

#include "contracts/machine/debug_faces.h"
#include "contracts/machine/host_faces.h"
#include "contracts/mainsystem/interfaces.h"
#include "fake_debug_file.h"
#include "fake_machine.h"

namespace debugger_test {

class CFakeVMDebug final : public korv43vm::IVMDebug {
public:
  int GetIP() override { return ip; }
  // Execution requests are only noted, in order; ip stays where the test put it.
  void Break() override { calls.push_back("Break"); }
  void Continue() override { calls.push_back("Continue"); }
  void Step() override { calls.push_back("Step"); }
  int ip = 0;
  std::vector<std::string> calls;
};

class CFakeTraceSetter final : public korv43vm::IVMSetTraceCallback {
public:
  void SetTraceCallback(korv43vm::IVMTraceCallback* c) override
  {
    callback = c;
    // Counts removals too: a null callback is stored and counted like any other.
    ++sets;
  }
  korv43vm::IVMTraceCallback* callback = nullptr;
  int sets = 0;
};

class CFakeVM final : public IVM {
public:
  // The counts are fixed and free nothing, so the test owns the object's lifetime.
  int AddRef() override { return 2; }
  int Release() override { return 1; }
  bool Init(IMainSystem*, IInitMainSystem*) override { return true; }
  bool Run() override { return true; }
  bool RunToNextFrame() override { return true; }
  void* GetInterface(const GUID* g) override
  {
    if (*g == korv43vm::iid::kDebug) return static_cast<korv43vm::IVMDebug*>(&debug);
    if (*g == korv43vm::iid::kSetTraceCallback) return static_cast<korv43vm::IVMSetTraceCallback*>(&trace);
    // The cast matters because the result is a void pointer: CFakeMachine has three bases at
    // different addresses, and the caller must receive the one it asked for.
    if (*g == korv43vm::iid::kDebugPage3) return static_cast<korv43vm::IVMDebugPage3*>(&machine);
    if (*g == korv43vm::iid::kDebugWexFile) return static_cast<korv43vm::IVMDebugWexFile*>(&machine);
    if (*g == korv43vm::iid::kDebugPageChanges) return static_cast<korv43vm::IVMDebugPageChanges*>(&machine);
    return nullptr;
  }
  CFakeVMDebug debug;
  CFakeTraceSetter trace;
  CFakeMachine machine;
};

class CFakeHost final : public IMainSystem {
public:
  void* GetInterface(const GUID* g) override
  {
    if (*g == IID_IVM) return vm;
    if (*g == korv43vm::iid::kKorv40Ini) return hasSettings ? this : nullptr;
    if (*g == korv43vm::iid::kDebugFile) return file ? static_cast<korv43vm::IDebugFile*>(file) : nullptr;
    return nullptr;
  }
  // Neither pointer is owned, and a null one makes its query answer null, as on a host without
  // that part.
  IVM* vm = nullptr;
  CFakeDebugFile* file = nullptr;
  bool hasSettings = true;
};

}  // namespace debugger_test
