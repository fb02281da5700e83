/*
 * Forwards script requests for files and folders to the filesystem and platform layers and adds
 * the protection around folder deletion. DeleteFolder first asks IsGuarded, which resolves the
 * target and compares it with a freshly built list of guarded folders, and only then lets
 * DeleteTree recurse. The one piece of shared state is the guard callback, which SetFolderGuard
 * stores and GuardedFolders calls.
 */
#include "foundation/fileoperation/file_operation.h"

#include <cstdlib>
#include <filesystem>

#include "foundation/common/path_text.h"
#include "foundation/filesystem/file_functions.h"
#include "foundation/report/report.h"

namespace fileoperation {
namespace {

namespace stdfs = std::filesystem;

// A function-local static is built on first use, so a guard can be set even while other globals
// are still being initialised.
FolderGuard& Guard()
{
  static FolderGuard guard;
  return guard;
}

// The native folders deletion must not reach, made absolute and normal.
std::vector<stdfs::path> GuardedFolders()
{
  // Built anew for each check, since the current folder and the callback's answer may change
  // between deletions.
  std::vector<stdfs::path> out{"/"};
  std::error_code ec;
  if (const char* home = std::getenv("HOME"); home && *home) out.emplace_back(home);
  out.push_back(stdfs::current_path(ec));
  // Calling an empty std::function throws, so an unset guard is skipped.
  if (Guard()) {
    for (const std::string& f : Guard()()) {
      if (!f.empty()) out.emplace_back(filesystem::ToNative(f));
    }
  }
  // The target gets the same treatment in IsGuarded; Holds compares names one by one and would
  // miss a match if only one side had its links and dots resolved.
  for (stdfs::path& p : out) p = stdfs::weakly_canonical(stdfs::absolute(p, ec), ec);
  return out;
}

// True when `folder` is `guarded` or one of the folders above it.
bool Holds(const stdfs::path& folder, const stdfs::path& guarded)
{
  // With /data guarded at /data/save, the folder /data runs out first and holds it. /data/save/old
  // outlasts the guarded path and gives false, so folders inside a guarded one may be deleted.
  // Whole names are compared, so /dat does not hold /data.
  auto f = folder.begin();
  auto g = guarded.begin();
  for (; f != folder.end(); ++f, ++g) {
    if (f->empty()) continue;  // a trailing separator
    if (g == guarded.end() || *f != *g) return false;
  }
  return true;
}

bool IsGuarded(const std::string& path)
{
  std::error_code ec;
  stdfs::path target = stdfs::weakly_canonical(stdfs::absolute(filesystem::ToNative(path), ec), ec);
  // A target that cannot be resolved counts as guarded, so doubt ends in a refusal.
  if (ec) return true;
  for (const stdfs::path& g : GuardedFolders()) {
    if (Holds(target, g)) return true;
  }
  return false;
}

bool DeleteTree(const std::string& folder)
{
  // Must come before the listings, or the recursion would empty the folder the link points to.
  if (platform::fs::IsLink(folder)) return platform::fs::RemoveLink(folder);
  std::string prefix = common::AddPathSeparator(folder);
  std::vector<std::string> names;
  // The names are collected in full before the first deletion, so removing entries cannot disturb
  // the listing.
  filesystem::FindFolders(folder, names);
  for (const std::string& name : names) {
    if (!DeleteTree(prefix + name)) return false;
  }
  names.clear();
  filesystem::FindFiles(folder, names);
  for (const std::string& name : names) {
    if (!filesystem::DeleteFile(prefix + name)) return false;
  }
  return platform::fs::RemoveFolder(folder);
}

}  // namespace

bool ExistFile(const std::string& path) { return filesystem::IsFileExist(path); }

bool DeleteFile(const std::string& path) { return filesystem::DeleteFile(path); }

bool CopyFile(const std::string& destination, const std::string& source)
{
  // The platform call takes the source first, the reverse of this function.
  return platform::fs::CopyFile(source, destination);
}

bool GetFileTime(const std::string& path, platform::fs::FileTimeKind kind, platform::fs::LocalTime& out)
{
  out = {};
  platform::fs::LocalTime t;
  if (!platform::fs::GetFileTime(path, kind, t)) return false;
  out = t;
  return true;
}

bool GetFileSize(const std::string& path, int& size)
{
  size = 0;
  // GetFileSizeByName gives 0 for a missing file as well as an empty one, so existence is tested
  // separately.
  if (!filesystem::IsFileExist(path)) return false;
  size = int(filesystem::GetFileSizeByName(path));
  return true;
}

bool ExistFolder(const std::string& path) { return filesystem::IsFolderExist(path); }

bool CreateFolder(const std::string& path) { return filesystem::CreateFolderTree(common::RemoveLastSeparator(path)); }

bool DeleteFolder(const std::string& path)
{
  if (path.empty()) return false;
  if (IsGuarded(path)) {
    std::string line = "FileOperation_DeleteFolder: refused to delete a guarded folder: ";
    line += filesystem::ShownPath(path);
    DebugPrintLine(line.c_str());
    return false;
  }
  return DeleteTree(common::RemoveLastSeparator(path));
}

bool GetFileList(const std::string& folder, std::vector<std::string>& out)
{
  out.clear();
  filesystem::FindFiles(folder, out);
  return true;
}

bool GetFileListRecursive(const std::string& folder, std::vector<std::string>& out)
{
  out.clear();
  // These entries are paths joined onto the given folder, while GetFileList gives bare names.
  filesystem::FindFilesRecursive(folder, out);
  return true;
}

bool GetFolderList(const std::string& folder, std::vector<std::string>& out)
{
  out.clear();
  filesystem::FindFolders(folder, out);
  return true;
}

// Replaces the earlier guard; an empty one leaves just the root, home and current folders
// protected.
void SetFolderGuard(FolderGuard guard) { Guard() = std::move(guard); }

}  // namespace fileoperation
