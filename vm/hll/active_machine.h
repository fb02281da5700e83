#pragma once
// The machine whose pages native code sees while a library call (or another entry from
// the machine into native code) runs. Value records and script views carry only page
// numbers or page pointers; they find the page table and the program's descriptors here.
// Outside every scope the running machine is current (engines calling in from their own
// callbacks); with no machine at all every lookup fails softly.
#include "vm/pages/page_manager.h"

namespace korv43vm {

struct ProgramView;

struct ActiveMachine {
  CPageManager* pages = nullptr;
  const ProgramView* program = nullptr;
};

namespace hll {

// The current machine: the innermost scope's, else the running machine's; both fields
// null when there is neither.
const ActiveMachine& Active();

// Makes a machine current for its lifetime and restores the previous one after, so calls
// that nest (native code running script code that calls native code) stay balanced.
class CActiveScope {
public:
  CActiveScope(CPageManager* pages, const ProgramView* program);
  ~CActiveScope();
  CActiveScope(const CActiveScope&) = delete;
  CActiveScope& operator=(const CActiveScope&) = delete;

private:
  ActiveMachine m_previous;
};

}  // namespace hll
}  // namespace korv43vm
