#include "foundation/filesystem/file_functions.h"

#include <algorithm>

#include "foundation/common/memory.h"
#include "foundation/common/path_text.h"
#include "foundation/filesystem/file.h"
#include "foundation/filesystem/file_path.h"
#include "platform/fs/file.h"
#include "platform/fs/path.h"

namespace filesystem {
namespace {

bool FirstEntry(std::string_view path, platform::fs::Entry& entry)
{
  std::vector<platform::fs::Entry> found;
  if (!platform::fs::Find(path, found)) return false;
  entry = found.front();
  return true;
}

bool IsDriveRoot(std::string_view p)
{
  return p.size() == 3 && ((p[0] >= 'a' && p[0] <= 'z') || (p[0] >= 'A' && p[0] <= 'Z')) &&
         p[1] == ':' && p[2] == '\\';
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
  pattern += "\\*";
  std::vector<platform::fs::Entry> entries;
  if (!platform::fs::Find(pattern, entries)) return;
  for (const platform::fs::Entry& e : entries) {
    if (keep(e)) out.push_back(e.name);
  }
  std::sort(out.begin(), out.end());
}

}  // namespace

bool ReadWholeFile(std::string_view path, std::vector<uint8_t>& out)
{
  CFile file;
  if (!file.OpenRead(path)) return false;
  std::vector<uint8_t> data(file.GetSize());
  bool ok = data.empty() || file.Read(data.data(), static_cast<uint32_t>(data.size()));
  ok = file.Close() && ok;
  if (ok) out = std::move(data);
  return ok;
}

IMemory* LoadFileToMemory(std::string_view path)
{
  CFile file;
  if (!file.OpenRead(path)) return nullptr;
  common::CRef<common::CIMemory> mem = common::CRef<common::CIMemory>::Adopt(
      common::CIMemory::Create());
  uint32_t size = file.GetSize();
  if (size > static_cast<uint32_t>(INT32_MAX) || !mem->AllocUninitialized(static_cast<int>(size)))
    return nullptr;
  bool ok = size == 0 || file.Read(mem->GetData(), size);
  ok = file.Close() && ok;
  return ok ? mem.Detach() : nullptr;
}

bool WriteWholeFile(std::string_view path, const void* data, int size)
{
  CFile file;
  if (!file.OpenWrite(path)) return false;
  bool ok = size <= 0 || file.Write(data, static_cast<uint32_t>(size));
  return file.Close() && ok;
}

bool WriteWholeFile(std::string_view path, const std::vector<uint8_t>& data)
{
  if (data.size() > static_cast<size_t>(INT32_MAX)) return false;
  return WriteWholeFile(path, data.data(), static_cast<int>(data.size()));
}

uint32_t GetFileSizeByName(std::string_view path)
{
  CFile file;
  return file.OpenRead(path) ? file.GetSize() : 0;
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
  List(folder, out,
       [](const platform::fs::Entry& e) { return !e.folder && !e.hidden && !e.system; });
}

void FindFolders(std::string_view folder, std::vector<std::string>& out)
{
  List(folder, out, [](const platform::fs::Entry& e) { return e.folder; });
}

void FindFoldersRecursive(std::string_view folder, std::vector<std::string>& out)
{
  out.clear();
  std::vector<std::string> names;
  FindFolders(folder, names);
  for (const std::string& name : names) {
    std::string full = Join(folder, name);
    out.push_back(full);
    std::vector<std::string> below;
    FindFoldersRecursive(full, below);
    out.insert(out.end(), below.begin(), below.end());
  }
}

void FindFilesRecursive(std::string_view folder, std::vector<std::string>& out)
{
  out.clear();
  std::vector<std::string> folders;
  FindFoldersRecursive(folder, folders);
  folders.emplace_back(folder);
  for (const std::string& f : folders) {
    std::vector<std::string> names;
    FindFiles(f, names);
    for (const std::string& name : names) out.push_back(Join(f, name));
  }
}

bool CreateFolderTree(std::string_view path)
{
  if (IsFolderExist(path)) return true;
  std::string parent = common::GetParentFolder(path);
  if (!parent.empty() && !CreateFolderTree(parent)) return false;
  if (IsDriveRoot(path) || path == "\\") return true;
  return platform::fs::MakeFolder(path);
}

bool MakePathInside(std::string_view folder, std::string_view name, std::string& out)
{
  return platform::fs::JoinInside(folder, name, out);
}

}  // namespace filesystem
