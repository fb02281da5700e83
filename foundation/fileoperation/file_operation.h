#pragma once
// The bodies of the "FileOperation" script library: tests, copies, deletions and listings
// of files and folders anywhere on the disk, on system paths (code page 932, relative to
// the current folder). Every failure is the result false.
#include <functional>
#include <string>
#include <vector>

#include "platform/fs/file_info.h"

namespace fileoperation {

bool ExistFile(const std::string& path);
bool DeleteFile(const std::string& path);
// Note the order: the first argument is the new file.
bool CopyFile(const std::string& destination, const std::string& source);
// All outs are 0 on failure; folders give false.
bool GetFileTime(const std::string& path, platform::fs::FileTimeKind kind, platform::fs::LocalTime& out);
// False with size 0 for a folder or a missing file.
bool GetFileSize(const std::string& path, int& size);
bool ExistFolder(const std::string& path);
bool CreateFolder(const std::string& path);
// Deletes the folder and everything below it: sub-folders first (sorted), then the plain
// files. Hidden files are not listed and so keep their folder (false); what was deleted
// before a failure stays deleted. A link is removed itself, never followed. Refused
// (false, nothing deleted) for a folder that is or holds one of the guarded folders.
bool DeleteFolder(const std::string& path);
bool GetFileList(const std::string& folder, std::vector<std::string>& out);
bool GetFileListRecursive(const std::string& folder, std::vector<std::string>& out);
bool GetFolderList(const std::string& folder, std::vector<std::string>& out);

// The folders a script may not delete, nor any folder holding them: the file-system root,
// the home folder and the current folder always, and those the guard gives (the game,
// user and save folders, added by the application).
using FolderGuard = std::function<std::vector<std::string>()>;
void SetFolderGuard(FolderGuard guard);

}  // namespace fileoperation
