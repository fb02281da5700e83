/*
 * Keeps the one set of view state and the table of source names. ResetView empties the table, so
 * lookups find nothing until ResetSourceTable sizes it and the names are filled in.
 */
#include "devtools/debugger/debugger_state.h"

namespace debugger {

void SDebuggerState::ResetView()
{
  shownSource = shownLine = -1;
  viewedSource = 0;
  cursorSource = -1;
  cursorLine = 0;
  workspaceSource = 0;
  sourceNames.clear();
  sourceFlags.clear();
}

void SDebuggerState::ResetSourceTable(int count)
{
  // A negative count is treated as 0, since converting it to size_t would ask for a huge table.
  sourceNames.assign(size_t(count > 0 ? count : 0), std::string());
  sourceFlags.assign(size_t(count > 0 ? count : 0), 1);
}

std::string SDebuggerState::GetSourceFileName(int index) const
{
  if (index < 0 || size_t(index) >= sourceNames.size()) return {};
  return sourceNames[size_t(index)];
}

int SDebuggerState::FindSourceFile(const std::string& name) const
{
  for (size_t i = 0; i < sourceNames.size(); ++i) {
    if (sourceNames[i] == name) return int(i);
  }
  return -1;
}

bool SDebuggerState::IsSourceShown(int index) const
{
  // Checked against the flag list's own size, because both lists are public and could differ in
  // length.
  return index >= 0 && size_t(index) < sourceFlags.size() && sourceFlags[size_t(index)] != 0;
}

SDebuggerState& DebuggerState()
{
  static SDebuggerState state;
  return state;
}

}  // namespace debugger
