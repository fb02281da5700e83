/*
 * Maps bare file names to paths for one folder tree and decodes pictures from it on request. Index
 * fills the map through IndexFolder and AddFile; Exists and Load both look names up through
 * PathOf, so they agree on what is present. File contents are read at each Load, not while
 * indexing.
 */
#include "graphics/cgmanager/debug_cg_loader.h"

#include <vector>

#include "foundation/common/path_text.h"
#include "foundation/common/sjis.h"
#include "foundation/filesystem/file_functions.h"
#include "foundation/format/format.h"
#include "foundation/report/report.h"

namespace cgmanager {

bool CDebugCGLoader::Index(bool enabled, const std::string& folder)
{
  m_files.clear();
  m_enabled = enabled;
  if (enabled) IndexFolder(folder);
  return true;
}

void CDebugCGLoader::IndexFolder(const std::string& folder)
{
  const std::string prefix = common::AddPathSeparator(folder);
  std::vector<std::string> names;
  filesystem::FindFiles(folder, names);
  for (const std::string& name : names) AddFile(prefix + name);
  // Emptied for reuse, so that file names cannot be taken for folders below.
  names.clear();
  filesystem::FindFolders(folder, names);
  for (const std::string& name : names) IndexFolder(prefix + name);
}

void CDebugCGLoader::AddFile(const std::string& path)
{
  std::string key = common::RemoveFileExtension(common::GetFileNamePart(path));
  // try_emplace leaves an existing entry alone: with a/x.png indexed first, b/x.qnt is reported
  // and not stored.
  if (m_files.try_emplace(key, path).second) return;
  DebugPrint(Format(common::SJIS("デバッグＣＧフォルダ内で重複が発生しています【%s】\n"), key.c_str()).c_str());
}

const std::string* CDebugCGLoader::PathOf(const std::string& name) const
{
  if (!m_enabled) return nullptr;
  auto it = m_files.find(common::RemoveFileExtension(name));
  return it == m_files.end() ? nullptr : &it->second;
}

bool CDebugCGLoader::Exists(const std::string& name) const { return PathOf(name) != nullptr; }

ISurface* CDebugCGLoader::Load(const std::string& name, IDecodeCG* decoder) const
{
  const std::string* path = PathOf(name);
  if (!path || !decoder) return nullptr;
  std::vector<uint8_t> bytes;
  if (!filesystem::ReadWholeFile(*path, bytes) || bytes.empty()) return nullptr;
  // The decoder takes an int size, so a larger file would not survive the cast.
  if (bytes.size() > size_t(INT32_MAX)) return nullptr;
  return decoder->Decode(bytes.data(), int(bytes.size()));
}

}  // namespace cgmanager
