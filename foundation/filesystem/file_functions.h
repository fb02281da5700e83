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
// A new buffer holding the file (count 1, owned by the caller); null on any failure.
IMemory* LoadFileToMemory(std::string_view path);
// Parent folders are made; an empty vector (or a count of 0 or less) leaves an empty file.
bool WriteWholeFile(std::string_view path, const std::vector<uint8_t>& data);
bool WriteWholeFile(std::string_view path, const void* data, int size);

// 0 when the file cannot be opened.
uint32_t GetFileSizeByName(std::string_view path);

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
// Full paths of all plain files below and in the folder: the sub-folders' files first (in
// the order above), the folder's own files last.
void FindFilesRecursive(std::string_view folder, std::vector<std::string>& out);

// Creates every missing level; true when the folder exists afterwards.
bool CreateFolderTree(std::string_view path);

// Joins a name from stored data to a folder; false (reported, `out` untouched) when the
// name is absolute or climbs out of the folder with "..".
bool MakePathInside(std::string_view folder, std::string_view name, std::string& out);

}  // namespace filesystem
