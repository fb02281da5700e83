/*
 * Asks for a file through the first of three routes that can answer: a runner set by
 * SetFileDialogForTesting, the desktop portal, then a helper program. A portal answer of Chosen or
 * Cancelled is final, and only Unavailable lets the search go on, so the player is not shown a
 * second dialog after closing the first. The helper gets its request from FileDialogArguments and
 * prints the chosen path.
 */
#include "platform/system/file_dialog.h"

#include "platform/system/dialog_program.h"
#include "platform/system/portal_file_dialog.h"
#include "platform/window/sdl_init.h"

namespace platform::system {
namespace {

FileDialogRunner& Override()
{
  static FileDialogRunner runner;
  return runner;
}

}  // namespace

std::vector<std::string> FileDialogArguments(const FileDialogRequest& request)
{
  std::vector<std::string> args{"--file-selection"};
  if (request.save) {
    args.emplace_back("--save");
    args.emplace_back("--confirm-overwrite");
  }
  if (!request.title.empty()) args.push_back("--title=" + request.title);
  std::string start = request.initialFolder;
  // The folder and name travel as one path: "/home/a" and "b.sav" give "/home/a/b.sav". Without a
  // name the "/" stays at the end.
  if (!start.empty() && start.back() != '/') start += '/';
  // An absolute name already holds its folder.
  if (!request.fileName.empty() && request.fileName[0] == '/') start.clear();
  start += request.fileName;
  if (!start.empty()) args.push_back("--filename=" + start);
  for (const auto& [name, pattern] : request.filters) {
    std::string masks = pattern;
    for (char& c : masks) {
      // "Saves" with "*.sav;*.dat" becomes "--file-filter=Saves | *.sav *.dat".
      if (c == ';') c = ' ';
    }
    std::string filter = "--file-filter=";
    filter += name;
    filter += " | ";
    filter += masks;
    args.push_back(std::move(filter));
  }
  return args;
}

FileDialogResult RunFileDialog(const FileDialogRequest& request, std::string& chosen)
{
  if (Override()) return Override()(request, chosen);
  if (window::IsHeadless()) return FileDialogResult::Unavailable;
  // The desktop's portal first: it shows the desktop's own dialog, sandboxed or not.
  if (const FileDialogResult r = RunPortalFileDialog(request, SessionBusAddress(), chosen);
      r != FileDialogResult::Unavailable)
    return r;
  if (!HasDesktopDisplay()) return FileDialogResult::Unavailable;
  std::string program = FindDialogProgram();
  if (program.empty()) return FileDialogResult::Unavailable;
  std::string out;
  int exitCode = -1;
  if (!RunDialogProgram(program, FileDialogArguments(request), out, exitCode)) return FileDialogResult::Unavailable;
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  if (exitCode != 0 || out.empty()) return FileDialogResult::Cancelled;
  // Written on success alone; a cancelled dialog leaves the caller's string as it was.
  chosen = out;
  return FileDialogResult::Chosen;
}

void SetFileDialogForTesting(FileDialogRunner runner) { Override() = std::move(runner); }

}  // namespace platform::system
