/*
 * Merges the entry tables of one or more archives into one list with an index by key, and reads
 * entry bytes from disk only when asked. AddArchive appends a table, Find turns a name into an
 * entry, and Load reopens that entry's archive. Collect filters the list into a second one that
 * the GetCollected methods read. Stored keys are normalised and scrambled, so a name has to go
 * through the same two steps before it can match.
 */
#include "datafiles/opkfactory/opkfile.h"

#include "datafiles/opkfactory/archive_table.h"
#include "datafiles/opkfactory/entry_name.h"
#include "foundation/common/memory.h"
#include "foundation/common/path_text.h"
#include "foundation/common/sjis.h"
#include "foundation/filesystem/file_functions.h"
#include "foundation/filesystem/file_path.h"
#include "foundation/report/report.h"

#include <algorithm>
#include <limits>

namespace opkfactory {

namespace {

// Normalising has to come first, as it looks for extensions, capitals and slashes in plain text.
std::string Scrambled(std::string_view name)
{
  std::string key = NormalizeEntryName(name);
  ScrambleEntryName(key);
  return key;
}

void ReportArchiveError(const char* utf8Template, const std::string& path)
{
  std::string text = common::SJIS(utf8Template);
  const size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, filesystem::ShownPath(path));
  DebugPrintLine(text.c_str());
}

// Null stands for no error; LoadTable asks for a message only after a failure.
const char* MessageFor(EArchiveError error)
{
  switch (error) {
  case EArchiveError::Version: return "OPKファイルのバージョン確認に失敗しました【%s】";
  case EArchiveError::Header: return "OPKファイルのヘッダ解析に失敗しました。【%s】";
  case EArchiveError::Info: return "OPKファイルのファイルインフォ解析に失敗しました。【%s】";
  case EArchiveError::None: break;
  }
  return nullptr;
}

}  // namespace

COPKFile::COPKFile() = default;
COPKFile::~COPKFile() = default;

bool COPKFile::AddArchive(const char* name)
{
  const std::string given = name ? name : "";
  if (std::find(m_addedNames.begin(), m_addedNames.end(), given) != m_addedNames.end()) return true;
  filesystem::CFilePath path;
  path.SetStartDirectory();
  std::string file = "\\";
  file += common::RemoveFileExtension(given);
  file += ".opk";
  path += file;
  if (!LoadTable(path.Get())) return false;
  // Recorded only after success, so a name that failed is tried again on the next call, while a
  // recorded one returns true without reading.
  m_addedNames.push_back(given);
  return true;
}

// Entries read before a fault are merged even though the result is then false, so they can still
// be found and loaded.
bool COPKFile::LoadTable(const std::string& path)
{
  auto source = OpenArchiveFile(path);
  if (!source) {
    ReportArchiveError("OPKファイルのオープンに失敗しました。【%s】", path);
    return false;
  }
  SArchiveTable table;
  const EArchiveError error = ReadArchiveTable(*source, table);
  // When the header was not read far enough, the flag keeps its earlier value.
  if (table.rebuiltRead) m_rebuilt = table.rebuilt;

  // The position the path is about to take. An archive without entries adds no path, since nothing
  // would refer to it.
  const auto archive = static_cast<uint32_t>(m_archivePaths.size());
  if (!table.entries.empty()) m_archivePaths.push_back(path);
  m_entries.reserve(m_entries.size() + table.entries.size());
  for (SArchiveEntry& e : table.entries) {
    SEntry entry{Scrambled(e.name), e.offset, e.size, e.valueA, e.valueB, archive};
    // The size before the push is the new entry's position. On a duplicate key the first entry
    // stays the one found by name; later ones still count and can be reached by index.
    m_firstByKey.try_emplace(entry.key, static_cast<uint32_t>(m_entries.size()));
    m_entries.push_back(std::move(entry));
  }
  if (error != EArchiveError::None) {
    ReportArchiveError(MessageFor(error), path);
    return false;
  }
  return true;
}

const COPKFile::SEntry* COPKFile::Find(const char* name) const
{
  if (!name) return nullptr;
  auto it = m_firstByKey.find(Scrambled(name));
  // The map holds positions rather than pointers, because adding an archive may move the entries.
  return it == m_firstByKey.end() ? nullptr : &m_entries[it->second];
}

IMemory* COPKFile::Load(const char* name)
{
  const SEntry* entry = Find(name);
  if (!entry) return nullptr;
  auto source = OpenArchiveFile(m_archivePaths[entry->archive]);
  if (!source) return nullptr;
  const uint64_t fileSize = source->GetSize();
  // The table's offsets and sizes are first checked against the file here. In a file of 100 bytes,
  // offset 90 with size 11 fails, as 11 > 10; subtracting avoids a wrapping sum.
  if (entry->offset > fileSize || entry->size > fileSize - entry->offset) return nullptr;
  if (entry->size > static_cast<uint32_t>(std::numeric_limits<int>::max())) return nullptr;
  IMemory* memory = common::CIMemory::Create();
  // An empty entry skips the read. On failure the new buffer is released here, since the caller
  // gets only null.
  if (!memory->Alloc(static_cast<int>(entry->size)) ||
      (entry->size != 0 && !source->ReadAt(entry->offset, memory->GetData(), entry->size))) {
    memory->Release();
    return nullptr;
  }
  return memory;
}

bool COPKFile::Exists(const char* name) { return Find(name) != nullptr; }

int COPKFile::GetCount() { return static_cast<int>(m_entries.size()); }

// Takes the key by value, so the stored copy stays scrambled; scrambling a second time restores
// the text.
void COPKFile::Unscrambled(IString* out, std::string key)
{
  ScrambleEntryName(key);
  out->Set(key.c_str());
}

void COPKFile::GetName(IString* out, int index)
{
  if (!out) return;
  if (index < 0 || index >= GetCount()) {
    out->Set("");
    return;
  }
  Unscrambled(out, m_entries[static_cast<size_t>(index)].key);
}

// Empty or null text collects every entry. The result holds copies of scrambled keys, so adding
// archives later does not change it.
int COPKFile::Collect(const char* text, EMatch match)
{
  m_collected.clear();
  const std::string_view given = text ? text : "";
  if (given.empty()) {
    for (const SEntry& e : m_entries) m_collected.push_back(e.key);
    return GetCollectedCount();
  }
  const std::string needle = NormalizeEntryName(given);
  for (const SEntry& e : m_entries) {
    std::string plain = e.key;
    // Matching needs plain text: only whole groups of four are scrambled, so in a five-byte key
    // the last byte is plain, and a piece of a key would not match its own scrambled form.
    ScrambleEntryName(plain);
    const std::string key = NormalizeEntryName(plain);
    // Also keeps the start position in the suffix case from wrapping below zero.
    if (key.size() < needle.size()) continue;
    bool hit = false;
    switch (match) {
    case EMatch::Containing: hit = key.find(needle) != std::string::npos; break;
    case EMatch::Prefix: hit = key.compare(0, needle.size(), needle) == 0; break;
    case EMatch::Suffix: hit = key.compare(key.size() - needle.size(), needle.size(), needle) == 0; break;
    }
    if (hit) m_collected.push_back(e.key);
  }
  return GetCollectedCount();
}

int COPKFile::CollectContaining(const char* text) { return Collect(text, EMatch::Containing); }

int COPKFile::CollectPrefix(const char* text) { return Collect(text, EMatch::Prefix); }

int COPKFile::CollectSuffix(const char* text) { return Collect(text, EMatch::Suffix); }

int COPKFile::GetCollectedCount() { return static_cast<int>(m_collected.size()); }

void COPKFile::GetCollectedName(IString* out, int index)
{
  if (!out) return;
  if (index < 0 || index >= GetCollectedCount()) {
    out->Set("");
    return;
  }
  Unscrambled(out, m_collected[static_cast<size_t>(index)]);
}

}  // namespace opkfactory
