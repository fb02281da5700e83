/*
 * Offers whole-file loading and saving, existence tests, sorted listings and path conversions to
 * callers that use the program's own path form. Loading goes through CFile, while saving hands the
 * complete bytes to ReplaceFile. Most tests and all listings rest on platform::fs::Find and its
 * entry flags, and the recursive searches are built from the flat ones. Calls into std::filesystem
 * first convert the path with ToNative and take an error_code, so a file-system error becomes a
 * plain result and not an exception.
 */
#include "foundation/filesystem/file_functions.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "foundation/common/memory.h"
#include "foundation/common/path_text.h"
#include "foundation/filesystem/file.h"
#include "foundation/filesystem/file_path.h"
#include "platform/fs/file.h"
#include "platform/fs/path.h"
#include "platform/fs/replace_file.h"
#include "platform/text/encoding.h"

namespace filesystem {
namespace {

// front() needs at least one entry, so this relies on Find returning false when nothing matched.
bool FirstEntry(std::string_view path, platform::fs::Entry& entry)
{
  std::vector<platform::fs::Entry> found;
  if (!platform::fs::Find(path, found)) return false;
  entry = found.front();
  return true;
}

// Exactly three characters, such as "C:\"; neither "C:" nor "C:\a" counts.
bool IsDriveRoot(std::string_view p)
{
  return p.size() == 3 && ((p[0] >= 'a' && p[0] <= 'z') || (p[0] >= 'A' && p[0] <= 'Z')) && p[1] == ':' && p[2] == '\\';
}

std::string Join(std::string_view folder, const std::string& name)
{
  CFilePath p;
  p.AddSeparator();
  p.Append(folder);
  p.AddSeparator();
  p.Append(name);
  return p.Get();
}

template <class Keep>
void List(std::string_view folder, std::vector<std::string>& out, Keep keep)
{
  out.clear();
  std::string pattern(folder);
  // For the folder "data" the pattern becomes "data\*".
  pattern += "\\*";
  std::vector<platform::fs::Entry> entries;
  if (!platform::fs::Find(pattern, entries)) return;
  for (const platform::fs::Entry& e : entries) {
    if (keep(e)) out.push_back(e.name);
  }
  // Sorting makes the result independent of the order in which the disk lists entries. It compares
  // bytes, so "B" comes before "a" and "10" before "9".
  std::sort(out.begin(), out.end());
}

}  // namespace

bool ReadWholeFile(std::string_view path, std::vector<uint8_t>& out)
{
  CFile file;
  if (!file.OpenRead(path)) return false;
  std::vector<uint8_t> data(file.GetSize());
  // An empty file skips the read, as there is nothing to fetch and the vector's pointer may be
  // null.
  bool ok = data.empty() || file.Read(data.data(), static_cast<uint32_t>(data.size()));
  // Close stands first so that it runs even after a failed read; a failed close also fails the
  // load, and out is then left alone.
  ok = file.Close() && ok;
  if (ok) out = std::move(data);
  return ok;
}

// Returns null on failure; on success Detach passes the reference on to the caller, who has to
// release it.
IMemory* LoadFileToMemory(std::string_view path)
{
  CFile file;
  if (!file.OpenRead(path)) return nullptr;
  common::CRef<common::CIMemory> mem = common::CRef<common::CIMemory>::Adopt(common::CIMemory::Create());
  uint32_t size = file.GetSize();
  // The memory object counts its size in an int, so files above 2147483647 bytes are refused.
  // Leaving the buffer uninitialized is enough, because either Read fills all of it or the object
  // is not returned.
  if (size > static_cast<uint32_t>(INT32_MAX) || !mem->AllocUninitialized(static_cast<int>(size))) return nullptr;
  bool ok = size == 0 || file.Read(mem->GetData(), size);
  ok = file.Close() && ok;
  return ok ? mem.Detach() : nullptr;
}

bool ReadWholeFile(std::string_view path, std::string& out)
{
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, bytes)) return false;
  out.assign(bytes.begin(), bytes.end());
  return true;
}

bool WriteWholeFile(std::string_view path, const void* data, int size)
{
  std::string parent = common::GetParentFolder(path);
  if (!parent.empty()) CreateFolderTree(parent);
  // A negative size is written as 0 bytes, since a direct cast to size_t would make it enormous.
  return platform::fs::ReplaceFile(path, data, size > 0 ? static_cast<size_t>(size) : 0);
}

bool WriteWholeFile(std::string_view path, std::string_view bytes)
{
  // Checked before the narrowing to int, where a larger size would change its value.
  if (bytes.size() > static_cast<size_t>(INT32_MAX)) return false;
  return WriteWholeFile(path, bytes.data(), static_cast<int>(bytes.size()));
}

bool DeleteFile(std::string_view path) { return platform::fs::RemoveFile(path); }

bool WriteWholeFile(std::string_view path, const std::vector<uint8_t>& data)
{
  if (data.size() > static_cast<size_t>(INT32_MAX)) return false;
  return WriteWholeFile(path, data.data(), static_cast<int>(data.size()));
}

// Opens the file to learn its size, so 0 stands for an empty file as well as one that is missing,
// cannot be opened or is too large for CFile.
uint32_t GetFileSizeByName(std::string_view path)
{
  CFile file;
  return file.OpenRead(path) ? file.GetSize() : 0;
}

// Asks the file system about this one native path and not through Find as IsFileExist does. Links
// are followed, so a link to a regular file counts.
bool IsPlainFile(std::string_view path)
{
  std::error_code ec;
  return std::filesystem::is_regular_file(platform::fs::ToNative(path), ec);
}

bool Exists(std::string_view path)
{
  std::error_code ec;
  return std::filesystem::exists(platform::fs::ToNative(path), ec);
}

bool IsFileExist(std::string_view path)
{
  platform::fs::Entry e;
  return FirstEntry(path, e) && !e.folder;
}

bool IsFolderExist(std::string_view path)
{
  platform::fs::Entry e;
  return FirstEntry(path, e) && e.folder;
}

bool IsHiddenFile(std::string_view path)
{
  platform::fs::Entry e;
  return FirstEntry(path, e) && e.hidden;
}

bool IsSystemFile(std::string_view path)
{
  platform::fs::Entry e;
  return FirstEntry(path, e) && e.system;
}

void FindFiles(std::string_view folder, std::vector<std::string>& out)
{
  // Hidden and system files are left out here, whereas FindFolders keeps folders whatever their
  // flags.
  List(folder, out, [](const platform::fs::Entry& e) { return !e.folder && !e.hidden && !e.system; });
}

void FindFolders(std::string_view folder, std::vector<std::string>& out)
{
  List(folder, out, [](const platform::fs::Entry& e) { return e.folder; });
}

// Each folder is listed ahead of what lies below it, as joined paths: a, a\x, b.
void FindFoldersRecursive(std::string_view folder, std::vector<std::string>& out)
{
  out.clear();
  std::vector<std::string> names;
  FindFolders(folder, names);
  for (const std::string& name : names) {
    std::string full = Join(folder, name);
    out.push_back(full);
    // The recursive call clears its output, so it needs a vector of its own; passing out would
    // lose the folders found so far.
    std::vector<std::string> below;
    FindFoldersRecursive(full, below);
    out.insert(out.end(), below.begin(), below.end());
  }
}

namespace {

// Depth first: each sub-folder's whole tree, then the folder's own files.
void AppendFilesRecursive(std::string_view folder, std::vector<std::string>& out)
{
  std::vector<std::string> names;
  FindFolders(folder, names);
  // The recursion appends to the shared list and must not clear it; FindFilesRecursive does that
  // once at the start.
  for (const std::string& name : names) AppendFilesRecursive(Join(folder, name), out);
  // Reusing names is fine once the loop is done, because List empties it before filling it.
  FindFiles(folder, names);
  for (const std::string& name : names) out.push_back(Join(folder, name));
}

}  // namespace

void FindFilesRecursive(std::string_view folder, std::vector<std::string>& out)
{
  out.clear();
  AppendFilesRecursive(folder, out);
}

bool CreateFolderTree(std::string_view path)
{
  // An existing folder ends the climb, so only the missing part of the path is made.
  if (IsFolderExist(path)) return true;
  std::string parent = common::GetParentFolder(path);
  // Parents come first: for C:\a\b, C:\a must exist before b can be made in it.
  if (!parent.empty() && !CreateFolderTree(parent)) return false;
  // A root cannot be created, so reaching one counts as success even if the lookup above did not
  // report it as a folder.
  if (IsDriveRoot(path) || path == "\\") return true;
  return platform::fs::MakeFolder(path);
}

bool MakePathInside(std::string_view folder, std::string_view name, std::string& out)
{
  return platform::fs::JoinInside(folder, name, out);
}

std::string ToNative(std::string_view path) { return platform::fs::ToNative(path); }

std::string FromNative(std::string_view nativePath) { return platform::fs::FromNative(nativePath); }

// Goes through the native form, so messages show the path as it is looked up on disk, converted
// back to code page 932.
std::string ShownPath(std::string_view path) { return platform::text::Utf8ToCp932(platform::fs::ToNative(path)); }

std::string CurrentFolder() { return platform::fs::CurrentFolder(); }

bool SetCurrentFolder(std::string_view path)
{
  std::error_code ec;
  std::filesystem::current_path(platform::fs::ToNative(path), ec);
  return !ec;
}

std::string ExecutableFolder()
{
  std::string exe = platform::fs::ExecutablePath();
  // The separator itself is dropped: a cut at 4 in "game\app.exe" leaves "game". Without any
  // separator the result is empty.
  int cut = CFilePath(exe).FindLastSeparator();
  return cut < 0 ? std::string() : exe.substr(0, static_cast<size_t>(cut));
}

std::string IdentityOf(std::string_view path)
{
  namespace stdfs = std::filesystem;
  std::error_code ec;
  // Links and dots are resolved as far as the path exists and the rest is kept as text, so
  // different spellings of one file give the same string, even before the file is created. An
  // error gives an empty string.
  stdfs::path p = stdfs::weakly_canonical(stdfs::absolute(platform::fs::ToNative(path), ec), ec);
  return p.lexically_normal().string();
}

}  // namespace filesystem
