#pragma once
// The debugger's state shared by its application and its windows: one set per process.
// Main thread only.
#include <string>
#include <vector>

namespace debugger {

struct SDebuggerState {
  // True while the debugger holds the machine paused.
  bool paused = false;
  // The current instruction's source and line as last shown.
  int shownSource = -1, shownLine = -1;
  // The source shown in the source view, and the source view's cursor.
  int viewedSource = 0;
  int cursorSource = -1, cursorLine = 0;
  // The source last chosen in the workspace trees.
  int workspaceSource = 0;
  // The debug file's source names by index, and one show/hide flag per source (1 shown).
  std::vector<std::string> sourceNames;
  std::vector<int> sourceFlags;

  // Everything but the paused flag back to its start value (opening the debugger again
  // keeps the record of a machine it left paused).
  void ResetView();
  // Count empty names and count flags of 1.
  void ResetSourceTable(int count);
  // A copy of the name; "" outside the table.
  std::string GetSourceFileName(int index) const;
  // The first source of exactly that name; -1 when none.
  int FindSourceFile(const std::string& name) const;
  // True for a source inside the flag list whose flag is set.
  bool IsSourceShown(int index) const;
};

SDebuggerState& DebuggerState();

}  // namespace debugger
