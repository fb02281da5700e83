#pragma once
// The debugger's hold on the machine: its execution control, trace-callback setter, page
// views and program names. Also the context in which conditions and variables are read:
// without the page views or the names every variable is invalid. The views belong to the
// machine and carry no references.
#include "contracts/machine/debug_faces.h"
#include "contracts/machine/host_faces.h"
#include "contracts/mainsystem/interfaces.h"

namespace debugger {

class CDebugVM {
public:
  virtual ~CDebugVM() = default;

  // Takes every face through the main system's machine; false (and nothing kept) when the
  // machine or any face is missing.
  bool Bind(IMainSystem* mainSystem);
  // Takes the faces directly (tests, or a caller that already holds them); any may be null.
  void Set(korv43vm::IVMDebug* debug, korv43vm::IVMSetTraceCallback* trace, korv43vm::IVMDebugPage3* pages,
           korv43vm::IVMDebugWexFile* names);
  void Clear();

  IVM* vm = nullptr;
  korv43vm::IVMDebug* debug = nullptr;
  korv43vm::IVMSetTraceCallback* trace = nullptr;
  korv43vm::IVMDebugPage3* pages = nullptr;
  korv43vm::IVMDebugWexFile* names = nullptr;
  // Optional: where the machine has none, the callback simply sees every instruction.
  korv43vm::IVMTraceFilter* filter = nullptr;
  // Optional: where the machine has none, no address found in its pages is kept.
  korv43vm::IVMDebugPageChanges* changes = nullptr;
  bool flag = false;
};

}  // namespace debugger
