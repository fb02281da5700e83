#pragma once
// What the definition readers need from the rest of the system: the report function, the
// program's message box and whole-file access by system path (code page 932, "\"
// separators). Kept behind this one seam so the readers do not care who provides them.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace exfile {

// Sends text to the report function (the caller adds line ends). A handler replaces the
// default output (tests and fuzzing silence it).
void ReportText(std::string_view text);
using ReportHandler = std::function<void(std::string_view cp932Text)>;
void SetReportHandler(ReportHandler handler);

// Shows text in the program's message box and returns when it is closed. The shell installs
// its handler (game name as caption, main window as owner); until then a plain topmost box
// is shown. Tests install a recorder.
using MessageBoxHandler = std::function<void(const std::string& cp932Text)>;
void SetMessageBoxHandler(MessageBoxHandler handler);
void ShowMessage(const std::string& cp932Text);

// True when the path exists and is not a folder.
bool IsFileExist(const std::string& path);
// The whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out);
// Full paths of every file of every sub-folder, then the files of the folder itself; empty
// for a missing folder.
std::vector<std::string> FindFilesRecursive(const std::string& folder);

// The text after the last '.' that no backslash follows, A-Z lowered; "" when none.
std::string GetFileExtension(std::string_view path);
// The path without that extension.
std::string RemoveFileExtension(std::string_view path);

}  // namespace exfile
