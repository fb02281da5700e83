#pragma once
// Whole-file reads and writes and folder queries on system paths. Every function reports
// failure by its result (false, null or 0) and closes what it opened on every path.
//
// Names taken from stored data are joined to their folder with MakePathInside first, which
// refuses (and reports) a name that would leave the folder.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/common/interface.h"

namespace filesystem {

bool ReadWholeFile(std::string_view path, std::vector<uint8_t>& out);
bool ReadWholeFile(std::string_view path, std::string& out);
// A new buffer holding the file (count 1, owned by the caller); null on any failure.
IMemory* LoadFileToMemory(std::string_view path);
// Parent folders are made; an empty vector (or a count of 0 or less) leaves an empty file.
// The file is replaced whole (platform/fs/replace_file.h): a failed write keeps the old
// file as it was and returns false.
bool WriteWholeFile(std::string_view path, const std::vector<uint8_t>& data);
bool WriteWholeFile(std::string_view path, const void* data, int size);
bool WriteWholeFile(std::string_view path, std::string_view bytes);
bool DeleteFile(std::string_view path);

// 0 when the file cannot be opened.
uint32_t GetFileSizeByName(std::string_view path);

// Exact paths, no wildcards: a plain file (not a folder or anything else), anything at all.
bool IsPlainFile(std::string_view path);
bool Exists(std::string_view path);

// These accept a wildcard pattern and then test the first match.
bool IsFileExist(std::string_view path);
bool IsFolderExist(std::string_view path);
// Hidden: the name starts with "."; no file is a system file.
bool IsHiddenFile(std::string_view path);
bool IsSystemFile(std::string_view path);

// Names of the plain, visible files of a folder, sorted bytewise.
void FindFiles(std::string_view folder, std::vector<std::string>& out);
// Names of every sub-folder (hidden ones included), sorted bytewise.
void FindFolders(std::string_view folder, std::vector<std::string>& out);
// Full paths of all folders below, each before its own sub-folders.
void FindFoldersRecursive(std::string_view folder, std::vector<std::string>& out);
// Full paths of all plain files below and in the folder, depth first: at every level the
// files of each sub-folder's tree first (sub-folders in the order of FindFolders), then the
// folder's own files.
void FindFilesRecursive(std::string_view folder, std::vector<std::string>& out);

// Creates every missing level; true when the folder exists afterwards.
bool CreateFolderTree(std::string_view path);

// Joins a name from stored data to a folder; false (reported, `out` untouched) when the
// name is absolute or climbs out of the folder with "..".
bool MakePathInside(std::string_view folder, std::string_view name, std::string& out);

// The native (UTF-8, "/") form of a path, and back.
std::string ToNative(std::string_view path);
std::string FromNative(std::string_view nativePath);
// A path as a message shows it to the user: the real path (its native form, "/" between
// names, the names as they are on disk), in code page 932 like the rest of the message.
std::string ShownPath(std::string_view path);

// The current folder (no trailing separator) and changing it.
std::string CurrentFolder();
bool SetCurrentFolder(std::string_view path);
// The folder holding the running program, no trailing separator.
std::string ExecutableFolder();
// A form that is equal for every spelling of the same file (to recognise a file that is
// already being read).
std::string IdentityOf(std::string_view path);

}  // namespace filesystem
