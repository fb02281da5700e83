#include "engine3d/data/oqr_loader.h"

#include <algorithm>
#include <memory>
#include <span>

#include "engine3d/data/oqr_format.h"
#include "foundation/common/memory.h"
#include "foundation/common/path_text.h"
#include "foundation/fileimage/byte_reader.h"
#include "foundation/filesystem/file.h"

namespace engine3d::data {

namespace {

using fileimage::CByteReader;

// The index is read from the front of the file, a part at a time: the first part
// usually holds it all, and a damaged count never makes the loader read more of the
// file than there is.
constexpr uint32_t kFirstIndexPart = 64 * 1024;

enum class EIndexParse { Read, NeedMore, Refused };

// A name as stored: from version 1 every byte less the scramble, up to the first byte
// that becomes zero.
std::string Unscramble(std::string stored)
{
  for (char& c : stored) c = static_cast<char>(static_cast<uint8_t>(c) - oqr::kNameScramble);
  stored.resize(std::min(stored.size(), stored.find('\0')));
  return stored;
}

// Reads the index from the first bytes of a file of `fileSize` bytes. NeedMore when the
// bytes ran out before the index did and the file has more.
EIndexParse ParseIndex(std::span<const uint8_t> front, uint64_t fileSize,
                       std::map<std::string, COQRData, std::less<>>& out)
{
  out.clear();
  const EIndexParse cutShort = front.size() < fileSize ? EIndexParse::NeedMore : EIndexParse::Refused;
  CByteReader in(front, "3D archive index");
  std::string signature;
  uint32_t version = 0;
  int32_t count = 0;
  if (!in.FixedString(signature, 4, "signature") || !in.U32(version, "version") || !in.I32(count, "entry count"))
    return cutShort;
  if (signature != oqr::kSignature || version > oqr::kLatestVersion) return EIndexParse::Refused;
  if (count <= 0) return EIndexParse::Read;
  // Every record holds its three ints and the zero ending each of its strings.
  const uint64_t smallestRecord = oqr::kRecordFixedSize + (version >= 2 ? 2 : 1);
  if (static_cast<uint64_t>(count) * smallestRecord > fileSize - oqr::kHeaderSize) return EIndexParse::Refused;
  for (int32_t i = 0; i < count; ++i) {
    COQRData record;
    std::string name;
    if (!in.I32(record.offset, "offset") || !in.I32(record.size, "size") || !in.I32(record.type, "type") ||
        !in.CString(name, "name"))
      return cutShort;
    if (version >= 1) name = Unscramble(std::move(name));
    if (version >= 2) {
      if (!in.CString(record.alias, "alias")) return cutShort;
      record.alias = Unscramble(std::move(record.alias));
    }
    out.emplace(common::ToLowerAscii(name), std::move(record));  // the first of a name stays
  }
  return EIndexParse::Read;
}

}  // namespace

bool COQRLoader::Open(std::string_view path)
{
  Close();
  thread::CCriticalLock lock(m_section);
  m_decompressor = common::CRef<IDecompressor>::Adopt(feldor::CreateZlibDecompressor());
  if (!ReadIndex(path)) {
    m_entries.clear();
    m_decompressor.Reset();
    return false;
  }
  m_path = path;
  return true;
}

bool COQRLoader::ReadIndex(std::string_view path)
{
  filesystem::CFile file;
  if (!file.OpenRead(path)) return false;
  const uint32_t fileSize = file.GetSize();
  std::vector<uint8_t> front;
  uint32_t wanted = std::min(fileSize, kFirstIndexPart);
  for (;;) {
    const size_t had = front.size();
    front.resize(wanted);
    if (!file.Read(front.data() + had, static_cast<uint32_t>(wanted - had))) return false;
    const EIndexParse result = ParseIndex(front, fileSize, m_entries);
    if (result == EIndexParse::Refused) return false;
    if (result == EIndexParse::Read) break;
    wanted = static_cast<uint32_t>(std::min<uint64_t>(fileSize, uint64_t{wanted} * 2));
  }
  return file.Close();
}

void COQRLoader::Close()
{
  thread::CCriticalLock lock(m_section);
  m_entries.clear();
  m_path.clear();
  m_decompressor.Reset();
}

bool COQRLoader::IsOpen()
{
  thread::CCriticalLock lock(m_section);
  return !m_path.empty();
}

const COQRData* COQRLoader::Find(std::string_view name) const
{
  const auto it = m_entries.find(common::ToLowerAscii(name));
  return it == m_entries.end() ? nullptr : &it->second;
}

bool COQRLoader::IsExist(std::string_view name)
{
  thread::CCriticalLock lock(m_section);
  return Find(name) != nullptr;
}

bool COQRLoader::IsAlias(std::string_view name)
{
  thread::CCriticalLock lock(m_section);
  const COQRData* entry = Find(name);
  return entry && !entry->alias.empty();
}

std::string COQRLoader::GetAlias(std::string_view name)
{
  thread::CCriticalLock lock(m_section);
  const COQRData* entry = Find(name);
  return entry ? entry->alias : std::string();
}

std::vector<std::string> COQRLoader::GetNames()
{
  thread::CCriticalLock lock(m_section);
  std::vector<std::string> names;
  names.reserve(m_entries.size());
  for (const auto& [name, entry] : m_entries) names.push_back(name);
  return names;
}

void COQRLoader::GetNamesWithPrefix(std::string_view prefix, std::vector<std::string>& out)
{
  const std::string lowered = common::ToLowerAscii(prefix);
  thread::CCriticalLock lock(m_section);
  // The index is sorted by name, so the names sharing a prefix sit side by side.
  for (auto it = m_entries.lower_bound(lowered); it != m_entries.end() && it->first.starts_with(lowered); ++it) {
    out.push_back(it->first);
  }
}

IMemory* COQRLoader::Read(std::string_view name)
{
  thread::CCriticalLock lock(m_section);
  const COQRData* entry = Find(name);
  if (entry && !entry->alias.empty()) entry = Find(entry->alias);
  if (!entry) return nullptr;
  switch (entry->type) {
  case oqr::kZlibBlock: return ReadZlibBlock(*entry);
  case oqr::kStored:
  case oqr::kStoredAlt: return ReadStored(*entry);
  default: return nullptr;
  }
}

IMemory* COQRLoader::ReadZlibBlock(const COQRData& entry)
{
  if (!m_decompressor) return nullptr;
  filesystem::CFile file;
  // Seek refuses an offset at or past the end; a negative one reads as a large unsigned.
  if (!file.OpenRead(m_path) || !file.Seek(static_cast<uint32_t>(entry.offset))) return nullptr;
  uint8_t header[oqr::kBlockHeaderSize];
  if (!file.Read(header, sizeof header)) return nullptr;
  CByteReader in(header, sizeof header, "3D archive block");
  std::string tag;
  uint32_t blockVersion = 0;
  int32_t inflatedSize = 0;
  int32_t storedSize = 0;
  if (!in.FixedString(tag, 4, "tag") || tag != oqr::kBlockTag || !in.U32(blockVersion, "block version") ||
      blockVersion != oqr::kBlockVersion || !in.I32(inflatedSize, "inflated size") ||
      !in.I32(storedSize, "stored size"))
    return nullptr;
  if (storedSize <= 0) return common::CIMemory::Create();
  if (inflatedSize < 0 || static_cast<uint64_t>(storedSize) > uint64_t{file.GetSize()} - file.GetPosition())
    return nullptr;
  auto stream = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(storedSize));
  if (!file.Read(stream.get(), static_cast<uint32_t>(storedSize)) || !file.Close()) return nullptr;
  // The stored inflated size is taken at most as far as the stream could ever reach.
  const int capacity = static_cast<int>(std::min<long long>(inflatedSize, MaxInflatedSize(storedSize)));
  auto memory = common::CRef<common::CIMemory>::Adopt(common::CIMemory::Create());
  if (!memory->AllocUninitialized(capacity)) return nullptr;
  int produced = 0;
  if (!m_decompressor->DecompressCounted(memory->GetData(), capacity, stream.get(), storedSize, produced))
    return nullptr;
  if (produced < capacity && !memory->Resize(produced)) return nullptr;
  return memory.Detach();
}

IMemory* COQRLoader::ReadStored(const COQRData& entry)
{
  if (entry.size < 0) return nullptr;
  filesystem::CFile file;
  if (!file.OpenRead(m_path) || !file.Seek(static_cast<uint32_t>(entry.offset))) return nullptr;
  auto memory = common::CRef<common::CIMemory>::Adopt(common::CIMemory::Create());
  if (entry.size == 0) return memory.Detach();
  if (static_cast<uint64_t>(entry.size) > uint64_t{file.GetSize()} - file.GetPosition()) return nullptr;
  if (!memory->AllocUninitialized(entry.size) || !file.Read(memory->GetData(), static_cast<uint32_t>(entry.size)) ||
      !file.Close())
    return nullptr;
  return memory.Detach();
}

}  // namespace engine3d::data
