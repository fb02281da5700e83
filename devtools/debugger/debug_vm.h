#pragma once
// The debugger's hold on the machine: its execution control, trace-callback setter, page
// views and program names. Also the context in which conditions and variables are read:
// without the page views or the names every variable is invalid. The views belong to the
// machine and carry no references.
#include <atomic>
#include <cstdint>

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
  // Takes the machine's page-change face (null: none) with the counters it hands out.
  void SetPageChanges(korv43vm::IVMDebugPageChanges* faces);

  IVM* vm = nullptr;
  korv43vm::IVMDebug* debug = nullptr;
  korv43vm::IVMSetTraceCallback* trace = nullptr;
  korv43vm::IVMDebugPage3* pages = nullptr;
  korv43vm::IVMDebugWexFile* names = nullptr;
  // Optional: where the machine has none, the callback simply sees every instruction.
  korv43vm::IVMTraceFilter* filter = nullptr;
  bool flag = false;

  // Optional: where the machine has no page-change face (or it gives no counters), no
  // address found in its pages is kept.
  korv43vm::IVMDebugPageChanges* PageChanges() const { return m_counted ? m_changes : nullptr; }
  bool Counted() const { return m_counted; }
  // The page-change count, read from the machine's counters without a call; only where
  // PageChanges is not null.
  uint64_t PageChangeCount() const { return *m_counters.own + m_counters.shared->load(std::memory_order_relaxed); }

private:
  korv43vm::IVMDebugPageChanges* m_changes = nullptr;
  korv43vm::SPageChangeCounters m_counters;
  bool m_counted = false;
};

}  // namespace debugger
