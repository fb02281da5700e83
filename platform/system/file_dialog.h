#pragma once
// The desktop's open and save dialogs: through the desktop portal when the session bus
// has one, else run by a helper program ("zenity") started by argument vector when one is
// installed and a display is there. Modal: the call returns when the dialog closes.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform::system {

struct FileDialogRequest {
  bool save = false;          // a save dialog asks before replacing an existing file
  std::string title;          // UTF-8; "" for the dialog's own title
  std::string initialFolder;  // native path; "" for the dialog's choice
  std::string fileName;       // UTF-8 name (or native path) shown first; may be ""
  // Display names and patterns, UTF-8; a pattern may list several masks split by ";".
  std::vector<std::pair<std::string, std::string>> filters;
};

enum class FileDialogResult {
  Chosen,       // `chosen` holds the native path
  Cancelled,    // the player closed the dialog without a file
  Unavailable,  // no portal, no dialog program or no display: the caller falls back
};

FileDialogResult RunFileDialog(const FileDialogRequest& request, std::string& chosen);

// The argument vector the dialog program is started with (without the program name).
std::vector<std::string> FileDialogArguments(const FileDialogRequest& request);

// Replaces the dialog (tests answer it); null restores the desktop's.
using FileDialogRunner = std::function<FileDialogResult(const FileDialogRequest&, std::string& chosen)>;
void SetFileDialogForTesting(FileDialogRunner runner);

}  // namespace platform::system
