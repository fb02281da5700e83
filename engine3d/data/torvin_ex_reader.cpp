/*
 * Presents many definition readers as one, by routing each dotted name to the reader stored under
 * its first part. Scan fills the map from files on disk and SetText from memory; the lookups go
 * through Split, which picks the reader and passes back the remainder of the name. A name that is
 * only a key stands for the whole reader, and several lookups treat that case specially. Reload
 * rereads the stored entries and then scans again for new folders.
 */
#include "engine3d/data/torvin_ex_reader.h"

#include <cstring>
#include <vector>

#include "datafiles/definitions/reader.h"
#include "foundation/common/path_text.h"
#include "foundation/common/sjis.h"
#include "foundation/common/string_wrapper.h"
#include "foundation/filesystem/file_functions.h"
#include "shell/usernotice/message_boxes.h"

namespace engine3d::data {

namespace {

// GetType answers 6 for a bare key and turns a 6 found deeper down into 7, so a folder's root can
// be told from a tree inside it.
constexpr int kTreeType = 6;
constexpr int kInnerNodeType = 7;

bool IsDefinitionFile(std::string_view path)
{
  const std::string extension = common::GetFileExtension(path);
  return extension == "txtex" || extension == "txt";
}

}  // namespace

CTorvinEXReader::CTorvinEXReader(std::string_view folder) : m_folder(common::AddPathSeparator(folder)) { Scan(); }

void CTorvinEXReader::Scan()
{
  if (m_folder.empty()) return;
  std::vector<std::string> files;
  filesystem::FindFilesRecursive(m_folder, files);
  for (const std::string& path : files) {
    if (!IsDefinitionFile(path)) continue;
    const std::string parent = common::GetParentFolder(path);
    // With the base "d\" and the parent "d\model\chair", the key is "model\chair". A parent no
    // longer than the base is the base folder itself and gets the key "".
    const std::string key = parent.size() > m_folder.size() ? parent.substr(m_folder.size()) : std::string();
    // This also makes Scan repeatable, since entries already present, set texts included, are
    // kept. A file that failed to load takes no key, so the next file of its folder gets a try,
    // and a later Scan tries the failed one again.
    if (m_readers.contains(key)) continue;  // only the first file of a folder counts
    auto reader = common::CRef<exfile::CEXReader>::Adopt(new exfile::CEXReader());
    if (!reader->LoadTextFile(path)) {
      exfile::ShowEXReaderError(reader.Get());
      continue;
    }
    // Detach passes the one reference on to the map's CRef, so the count stays balanced.
    m_readers.emplace(key, SKeyReader{common::CRef<IEXReader>::Adopt(reader.Detach()), path});
  }
}

bool CTorvinEXReader::SetText(std::string_view key, std::string_view text)
{
  IEXReader* reader = exfile::CreateEXReaderFromTextMemory(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  if (!reader) return false;
  // Reached only after a successful parse, so a bad text leaves the old entry in place. The empty
  // file name makes Reload call the reader's own Reload, even if the key used to belong to a
  // folder.
  m_readers.insert_or_assign(std::string(key), SKeyReader{common::CRef<IEXReader>::Adopt(reader), {}});
  return true;
}

IEXReader* CTorvinEXReader::Split(const char* name, const char** rest)
{
  const std::string_view whole = name ? name : "";
  // For "model\chair.mesh.alpha" the key is "model\chair" and `rest` is "mesh.alpha". `rest`
  // points into the caller's string and ends at its terminator, so it lives as long as `name`. It
  // is set even when no reader is found. A null name counts as "", the key of the base folder.
  const size_t dot = whole.find('.');
  *rest = dot == std::string_view::npos ? "" : whole.data() + dot + 1;
  const auto it = m_readers.find(whole.substr(0, dot));
  return it == m_readers.end() ? nullptr : it->second.reader.Get();
}

bool CTorvinEXReader::Reload()
{
  // Without a folder there are no files to reread, so the set texts stay as they are.
  if (m_folder.empty()) return true;
  if (m_readers.empty()) {
    Scan();
    return true;
  }
  bool failed = false;
  // Entries with a file name are created in Scan as CEXReader, which is what makes the downcast
  // valid; SetText leaves the name empty. A failure does not stop the loop, so every broken folder
  // is reported.
  for (auto& [key, entry] : m_readers) {
    // A folder's reader is read from its file by name: a definition reader whose load
    // failed forgets its source, and the folder would stay empty after the file is mended.
    const bool read = entry.file.empty()
                          ? entry.reader->Reload()
                          : static_cast<exfile::CEXReader*>(entry.reader.Get())->LoadTextFile(entry.file);
    if (read) continue;
    usernotice::ShowMessageBox(common::SJIS("３Ｄ外部定義ファイル（") + key + common::SJIS("）の解析に失敗しました。"));
    failed = true;
  }
  Scan();  // folders that gained a definition file since
  return !failed;
}

bool CTorvinEXReader::GetNodeNames(IVMArray* names, const char* path)
{
  const char* rest = nullptr;
  IEXReader* reader = Split(path, &rest);
  if (!names || !reader) return false;
  // The dot is tested rather than `rest`: "chair." has an empty rest but still goes to the
  // folder's reader, while "chair" lists its top level below.
  if (path && std::strchr(path, '.')) return reader->GetNodeNames(names, rest);
  // A bare key: the top-level nodes of the folder's definitions.
  std::vector<std::string> list;
  for (int i = 0, count = reader->GetNodeCount(); i < count; ++i) {
    common::CStringWrapper name;
    // The names are collected first, so a failure here leaves the script array unwritten.
    if (!reader->GetNodeName(&name, i)) return false;
    list.push_back(name.Str());
  }
  return exfile::WriteScriptArray(names, list);
}

bool CTorvinEXReader::GetDefineNames(IVMArray* names, const char* path)
{
  if (!path || !std::strchr(path, '.')) return false;
  const char* rest = nullptr;
  IEXReader* reader = Split(path, &rest);
  return reader && reader->GetDefineNames(names, rest);
}

int CTorvinEXReader::GetType(const char* path)
{
  const char* rest = nullptr;
  IEXReader* reader = Split(path, &rest);
  if (!reader) return 0;
  // An empty rest means a bare key or one ending in ".", both of which name the folder as a whole.
  if (!*rest) return kTreeType;
  const int type = reader->GetType(rest);
  return type == kTreeType ? kInnerNodeType : type;
}

bool CTorvinEXReader::Exists(const char* path)
{
  const char* rest = nullptr;
  IEXReader* reader = Split(path, &rest);
  // A key with nothing after it exists as soon as its reader does.
  return reader && (!*rest || reader->Exists(rest));
}

int CTorvinEXReader::GetInt(const char* path, int defaultValue)
{
  const char* rest = nullptr;
  IEXReader* reader = Split(path, &rest);
  return reader ? reader->GetInt(rest, defaultValue) : defaultValue;
}

float CTorvinEXReader::GetFloat(const char* path, float defaultValue)
{
  const char* rest = nullptr;
  IEXReader* reader = Split(path, &rest);
  return reader ? reader->GetFloat(rest, defaultValue) : defaultValue;
}

void CTorvinEXReader::GetString(IString* out, const char* path, const char* defaultValue)
{
  const char* rest = nullptr;
  if (IEXReader* reader = Split(path, &rest))
    reader->GetString(out, rest, defaultValue);
  else if (out)
    out->Set(defaultValue);
}

int CTorvinEXReader::GetNodeCount() { return static_cast<int>(m_readers.size()); }

int CTorvinEXReader::GetDefineCount() { return 0; }

bool CTorvinEXReader::GetNodeName(IString* out, int index)
{
  if (!out || index < 0 || static_cast<size_t>(index) >= m_readers.size()) return false;
  // The map is sorted by key, so an index follows key order, with the base folder's "" first.
  // Indexes can shift when Scan or SetText adds a key.
  out->Set(std::next(m_readers.begin(), index)->first.c_str());
  return true;
}

bool CTorvinEXReader::GetDefineName(IString*, int) { return false; }

IEXTreeReader* CTorvinEXReader::GetTree(const char* name)
{
  const char* rest = nullptr;
  IEXReader* reader = Split(name, &rest);
  if (!reader) return nullptr;
  // A bare key yields the folder's reader itself, which serves as the root tree.
  return *rest ? reader->GetTree(rest) : static_cast<IEXTreeReader*>(reader);
}

IEXTableReader* CTorvinEXReader::GetTable(const char* name)
{
  const char* rest = nullptr;
  IEXReader* reader = Split(name, &rest);
  return reader ? reader->GetTable(rest) : nullptr;
}

IEXArrayReader* CTorvinEXReader::GetArray(const char* name)
{
  const char* rest = nullptr;
  IEXReader* reader = Split(name, &rest);
  return reader ? reader->GetArray(rest) : nullptr;
}

}  // namespace engine3d::data
