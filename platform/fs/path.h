#pragma once
// Paths as the game and its data write them ("system paths": code page 932 bytes, "\" or
// "/" as separators, any letter case, optionally a drive prefix such as "C:") and the Linux
// paths they stand for ("native paths": UTF-8, "/" separators).
//
// A system path that starts with a separator (or a drive prefix) is absolute and maps to
// the Linux root; any other path is relative to the current folder. Each name that does not
// exist with its exact spelling is matched against its folder's entries ignoring ASCII
// letter case, so that data written for a case-blind file system finds its files.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::fs {

// The pieces of a system path: the names between separators, with "." dropped and ".."
// applied lexically (as Windows does); ".." above the start stays at the start.
struct SplitPath {
  bool absolute = false;
  std::vector<std::string> names;  // code page 932
  int escapes = 0;                 // ".." steps that tried to climb above the start
};
SplitPath Split(std::string_view systemPath);

// The native path of a system path, resolving each existing name case-insensitively. Names
// that do not exist keep their spelling (so the result can be created). A relative path
// keeps its leading ".." steps; an absolute one cannot climb above the root.
std::string ToNative(std::string_view systemPath);

// The system form of a native path ("/" becomes "\", UTF-8 becomes code page 932). Names
// with no code page 932 form are carried losslessly (name_mapping.h), so ToNative gives
// the same native path back.
std::string FromNative(std::string_view nativePath);

// Joins a name taken from stored data to a folder, keeping the result inside that folder:
// an absolute name, a drive prefix or ".." steps that leave the folder are refused (false,
// a report through the report sink, and `out` untouched). On success `out` is the folder,
// "\" and the cleaned name, in system form.
bool JoinInside(std::string_view folder, std::string_view name, std::string& out);

// Where the layer reports refused paths and other reasons of its own. The default writes one
// "[debug] " line to standard error; the foundation replaces it by its report function.
using ReportSink = std::function<void(const std::string& utf8Message)>;
void SetReportSink(ReportSink sink);
void Report(const std::string& utf8Message);

// The current folder and the running program's file, in system form.
std::string CurrentFolder();
std::string ExecutablePath();

}  // namespace platform::fs
