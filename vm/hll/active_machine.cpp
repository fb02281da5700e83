#include "vm/hll/active_machine.h"

namespace korv43vm::hll {

namespace {
ActiveMachine g_active;
}

const ActiveMachine& Active() { return g_active; }

CActiveScope::CActiveScope(CPageManager* pages, const ProgramView* program) : m_previous(g_active)
{
  g_active.pages = pages;
  g_active.program = program;
}

CActiveScope::~CActiveScope() { g_active = m_previous; }

}  // namespace korv43vm::hll
