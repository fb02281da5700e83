/*
 * Reads a container's table into a map and hands out single entries by key. Both ways of opening
 * start with Close and set m_mode last, so a failed open leaves an archive that answers nothing.
 * An empty table counts as success but also leaves the mode at None. Get finds the entry's stored
 * bytes, in the kept copy or by opening the file again, and Finish copies or inflates them.
 */
#include "graphics/shaderarchive/shader_archive.h"

#include <cstring>

#include "foundation/fileimage/byte_reader.h"
#include "foundation/filesystem/file.h"

namespace shaderarchive {
namespace {

// Four signature bytes and a 32-bit version; Open reads four more for the table size, 12 in all.
constexpr size_t kHeaderSize = 8;
// Five 32-bit fields, so a table of 3 entries takes 60 bytes after its count.
constexpr size_t kEntrySize = 20;

// Comparing four bytes takes in the literal's closing zero, so "SLKA" is refused.
bool ReadHeader(fileimage::CByteReader& r)
{
  uint8_t signature[4] = {};
  int32_t version = 0;
  return r.Bytes(signature, 4, "signature") && std::memcmp(signature, "SLK", 4) == 0 && r.I32(version, "version") &&
         version == 2;
}

// True when `size` bytes at `offset` lie inside `length` bytes; the stored values are
// signed 32-bit and may be anything.
bool Fits(int64_t offset, int64_t size, int64_t length) { return offset >= 0 && size >= 0 && offset + size <= length; }

}  // namespace

// Entries go into the map as they are read, so a failure part-way leaves the earlier ones behind;
// TakeTable clears them.
bool CShaderArchive::ReadTable(std::span<const uint8_t> bytes, bool* empty)
{
  fileimage::CByteReader r(bytes, "shader table");
  int32_t count = 0;
  if (!r.I32(count, "entry count")) return false;
  *empty = count <= 0;
  if (count <= 0) return true;
  if (!r.CheckCount(static_cast<uint64_t>(count), kEntrySize, "entries")) return false;
  for (int32_t i = 0; i < count; ++i) {
    Entry e;
    uint32_t key = 0;
    if (!r.I32(e.storage, "storage") || !r.I32(e.offset, "offset") || !r.I32(e.storedSize, "stored size") ||
        !r.I32(e.inflatedSize, "inflated size") || !r.U32(key, "key"))
      return false;
    m_entries[key] = e;
  }
  return true;
}

bool CShaderArchive::TakeTable(std::span<const uint8_t> bytes, bool* empty)
{
  if (ReadTable(bytes, empty)) {
    if (*empty) return true;
    // Created only for a table with entries, and before the mode is set, so Finish can use it
    // without a null test.
    m_decompressor = common::CRef<IDecompressor>::Adopt(feldor::CreateZlibDecompressor());
    if (m_decompressor.Get()) return true;
  }
  m_entries.clear();
  return false;
}

bool CShaderArchive::Open(std::string_view path)
{
  Close();
  filesystem::CFile file;
  uint8_t header[kHeaderSize + 4] = {};
  if (!file.OpenRead(path) || !file.Read(header, sizeof header)) return false;
  fileimage::CByteReader r(header, sizeof header);
  int32_t tableSize = 0;
  if (!ReadHeader(r) || !r.I32(tableSize, "table size")) return false;
  if (tableSize <= 0) return true;
  // Checked against the file before allocating for it.
  if (static_cast<uint64_t>(tableSize) > file.GetSize() - file.GetPosition()) return false;
  std::vector<uint8_t> table(static_cast<size_t>(tableSize));
  if (!file.Read(table.data(), static_cast<uint32_t>(tableSize))) return false;
  bool empty = false;
  if (!TakeTable(table, &empty)) return false;
  if (empty) return true;
  // File mode keeps the path, not an open handle, so the file has to stay in place for as long as
  // entries are wanted.
  m_path = path;
  m_mode = Mode::File;
  return true;
}

bool CShaderArchive::OpenMemory(std::span<const uint8_t> bytes)
{
  Close();
  if (bytes.empty()) return true;
  fileimage::CByteReader r(bytes, "shader container");
  int32_t tableSize = 0;
  if (!ReadHeader(r) || !r.I32(tableSize, "table size")) return false;
  if (tableSize <= 0) return true;
  bool empty = false;
  if (!TakeTable(r.Rest(), &empty)) return false;
  if (empty) return true;
  // The whole container is kept, header included, because entry offsets count from its first byte.
  m_bytes.assign(bytes.begin(), bytes.end());
  m_mode = Mode::Memory;
  return true;
}

bool CShaderArchive::Finish(std::span<const uint8_t> stored, const Entry& entry, std::vector<uint8_t>& out)
{
  if (entry.storage == 0) {
    out.assign(stored.begin(), stored.end());
    return true;
  }
  // A stored inflated size must be exactly what the stream gives, and no more than such
  // a stream could give.
  if (entry.storage != 1 || entry.inflatedSize <= 0 || entry.inflatedSize > kMaxInflatedSize ||
      entry.inflatedSize > MaxInflatedSize(entry.storedSize))
    return false;
  // Inflated into a separate buffer, so `out` keeps its old contents when the stream fails.
  std::vector<uint8_t> inflated(static_cast<size_t>(entry.inflatedSize));
  if (!DecompressExact(*m_decompressor.Get(), inflated.data(), entry.inflatedSize, stored.data(),
                       static_cast<int>(stored.size())))
    return false;
  out = std::move(inflated);
  return true;
}

bool CShaderArchive::Get(uint32_t key, std::vector<uint8_t>& out)
{
  auto it = m_entries.find(key);
  if (m_mode == Mode::None || it == m_entries.end() || it->second.storedSize == 0) return false;
  const Entry& e = it->second;
  // Unknown storage kinds are turned away before the file is opened or a buffer allocated.
  if (e.storage != 0 && e.storage != 1) return false;
  if (m_mode == Mode::Memory) {
    // An entry at offset 100 with 50 stored bytes needs a container of at least 150; a negative
    // stored size fails here too.
    if (!Fits(e.offset, e.storedSize, static_cast<int64_t>(m_bytes.size()))) return false;
    return Finish(
        std::span<const uint8_t>(m_bytes).subspan(static_cast<size_t>(e.offset), static_cast<size_t>(e.storedSize)), e,
        out);
  }
  filesystem::CFile file;
  if (!file.OpenRead(m_path) || !Fits(e.offset, e.storedSize, file.GetSize())) return false;
  std::vector<uint8_t> stored(static_cast<size_t>(e.storedSize));
  if (!file.Seek(static_cast<uint32_t>(e.offset)) || !file.Read(stored.data(), static_cast<uint32_t>(e.storedSize)))
    return false;
  return Finish(stored, e, out);
}

void CShaderArchive::Close()
{
  m_mode = Mode::None;
  m_path.clear();
  m_bytes.clear();
  m_entries.clear();
  m_decompressor.Reset();
}

// Keys come in ascending order from the map. Entries of stored size 0 are listed as well, although
// Get refuses them.
std::vector<uint32_t> CShaderArchive::GetKeys() const
{
  std::vector<uint32_t> keys;
  if (m_mode == Mode::None) return keys;
  for (const auto& [key, entry] : m_entries) keys.push_back(key);
  return keys;
}

}  // namespace shaderarchive
