#pragma once
// The shader container: "SLK\0", version 2, a table of entries (storage, offset, stored
// size, inflated size, key) and the entries' bytes, raw or as zlib streams. Entries are
// looked up by key; a later entry with the same key wins. The reader treats entry bytes
// as opaque. Offsets and sizes come from outside and are checked in 64-bit arithmetic.
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/common/interface.h"
#include "foundation/feldor/compressor.h"

namespace shaderarchive {

class CShaderArchive {
public:
  // The largest entry we inflate; shaders are a few kilobytes.
  static constexpr int kMaxInflatedSize = 16 << 20;

  // File mode: the table is read now, entries from the file when asked.
  bool Open(std::string_view path);
  // Memory mode over a copy of the bytes. Empty bytes open nothing and succeed.
  bool OpenMemory(std::span<const uint8_t> bytes);
  // The entry's bytes, inflated when stored as zlib; false for an absent key, an entry
  // of stored size 0 or bytes that do not fit the container.
  bool Get(uint32_t key, std::vector<uint8_t>& out);
  void Close();

  std::vector<uint32_t> GetKeys() const;

private:
  struct Entry {
    int32_t storage = 0;
    int32_t offset = 0;
    int32_t storedSize = 0;
    int32_t inflatedSize = 0;
  };
  enum class Mode { None, File, Memory };

  bool ReadTable(std::span<const uint8_t> bytes, bool* empty);
  // The table's entries and the inflater for them; false, keeping no entries, when either
  // fails. *empty as ReadTable gives it: then there is nothing to inflate.
  bool TakeTable(std::span<const uint8_t> bytes, bool* empty);
  bool Finish(std::span<const uint8_t> stored, const Entry& entry, std::vector<uint8_t>& out);

  Mode m_mode = Mode::None;
  std::string m_path;
  std::vector<uint8_t> m_bytes;
  std::map<uint32_t, Entry> m_entries;
  common::CRef<IDecompressor> m_decompressor;
};

}  // namespace shaderarchive
