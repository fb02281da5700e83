/*
 * Opening the headless window copies the debug file's source names into the shared debugger state,
 * so a file set afterwards shows there only once the table is filled again.
 */
#include "devtools/debugger/app_window.h"

#include "contracts/debuginfo/debug_file.h"
#include "devtools/debugger/debugger_state.h"

namespace debugger {

void FillSourceTable(IDebugFile* file)
{
  SDebuggerState& state = DebuggerState();
  const int count = file ? file->GetSourceCount() : 0;
  state.ResetSourceTable(count);
  for (int i = 0; i < count; ++i) {
    const char* name = file->GetSourceName(i);
    // A null name becomes an empty entry.
    state.sourceNames[size_t(i)] = name ? name : "";
  }
}

bool CHeadlessAppWindow::Create()
{
  FillSourceTable(debugFile);
  exists = true;
  return true;
}

void CHeadlessAppWindow::ShowStack(const CFuncStackInfo& info, bool follow)
{
  stack = info.displayNames;
  ++shows;
  if (follow) ++follows;
}

}  // namespace debugger
