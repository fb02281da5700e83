/*
 * Collects the machine's debug interfaces and holds them as plain pointers. Bind asks the main
 * system for the machine, then the machine for each interface; Clear drops them all again.
 */
#include "devtools/debugger/debug_vm.h"

namespace debugger {

bool CDebugVM::Bind(IMainSystem* mainSystem)
{
  // Old pointers go first and new ones stay in locals until all four required ones are found, so a
  // failed Bind leaves the object empty.
  Clear();
  if (!mainSystem) return false;
  auto* machine = static_cast<IVM*>(mainSystem->GetInterface(&IID_IVM));
  if (!machine) return false;
  auto* d = static_cast<korv43vm::IVMDebug*>(machine->GetInterface(&korv43vm::iid::kDebug));
  auto* t = static_cast<korv43vm::IVMSetTraceCallback*>(machine->GetInterface(&korv43vm::iid::kSetTraceCallback));
  auto* p = static_cast<korv43vm::IVMDebugPage3*>(machine->GetInterface(&korv43vm::iid::kDebugPage3));
  auto* n = static_cast<korv43vm::IVMDebugWexFile*>(machine->GetInterface(&korv43vm::iid::kDebugWexFile));
  if (!d || !t || !p || !n) return false;
  vm = machine;
  Set(d, t, p, n);
  filter = static_cast<korv43vm::IVMTraceFilter*>(machine->GetInterface(&korv43vm::iid::kTraceFilter));
  SetPageChanges(static_cast<korv43vm::IVMDebugPageChanges*>(machine->GetInterface(&korv43vm::iid::kDebugPageChanges)));
  return true;
}

void CDebugVM::Clear()
{
  vm = nullptr;
  Set(nullptr, nullptr, nullptr, nullptr);
  filter = nullptr;
  SetPageChanges(nullptr);
  flag = false;
}

void CDebugVM::SetPageChanges(korv43vm::IVMDebugPageChanges* faces)
{
  m_changes = faces;
  m_counters = faces ? faces->GetPageChangeCounters() : korv43vm::SPageChangeCounters{};
  // Both counter pointers are needed because PageChangeCount adds the two and dereferences them
  // unchecked.
  m_counted = m_counters.own && m_counters.shared;
}

// Leaves vm, filter and the page-change members as they were.
void CDebugVM::Set(korv43vm::IVMDebug* d, korv43vm::IVMSetTraceCallback* t, korv43vm::IVMDebugPage3* p,
                   korv43vm::IVMDebugWexFile* n)
{
  debug = d;
  trace = t;
  pages = p;
  names = n;
}

}  // namespace debugger
