#pragma once
// The "DunmereLogViewer" script library: open, close, is open, set title, add text, clear
// and set folder (indices 0 to 6) over the process's log viewer. Any other index makes the
// call fail.
namespace log_viewer {

// Adds the library to the binder (once, before the machine binds the program's libraries).
bool RegisterScriptLibrary();

}  // namespace log_viewer
