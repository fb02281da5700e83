/*
 * Holds the current machine in shared state that each scope overwrites and later restores, so
 * scopes must end in the reverse order of their start.
 */
#include "vm/hll/active_machine.h"

#include "vm/machine/machine.h"

namespace korv43vm::hll {

namespace {
ActiveMachine g_active;
ActiveMachine g_running;
}  // namespace

const ActiveMachine& Active()
{
  // A scope with null pages counts as none.
  if (g_active.pages) return g_active;
  CHelvoVM* vm = RunningMachine();
  g_running.pages = vm ? &vm->Pages() : nullptr;
  g_running.program = vm ? &vm->Program() : nullptr;
  return g_running;
}

CActiveScope::CActiveScope(CPageManager* pages, const ProgramView* program) : m_previous(g_active)
{
  g_active.pages = pages;
  g_active.program = program;
}

CActiveScope::~CActiveScope() { g_active = m_previous; }

}  // namespace korv43vm::hll
