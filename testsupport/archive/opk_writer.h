#pragma once
// Writes ".opk" archives of version 2 or 3 for tests, fuzz seeds and benchmarks, from
// the format itself. Overrides let a test build broken shapes: wrong offsets or sizes,
// a wrong entry count, raw char-map indexes.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testsupport::archive {

struct SEntryLayout {
  SEntryLayout() = default;
  SEntryLayout(std::string name, std::vector<uint8_t> data, uint32_t valueA = 0, uint32_t valueB = 0,
               std::optional<uint32_t> offset = {}, std::optional<uint32_t> size = {})
      : name(std::move(name)), data(std::move(data)), valueA(valueA), valueB(valueB), offset(offset), size(size)
  {
  }

  std::string name;  // stored as given (code page 932)
  std::vector<uint8_t> data;
  uint32_t valueA = 0;
  uint32_t valueB = 0;
  std::optional<uint32_t> offset;  // relative offset written instead of the real one
  std::optional<uint32_t> size;    // size written instead of data.size()
  // Version 3: char-map indexes written instead of those of the name.
  std::optional<std::vector<uint16_t>> rawIndexes;
};

struct SArchiveLayout {
  SArchiveLayout(std::vector<SEntryLayout> entries = {}, uint32_t rebuiltWord = 1)
      : entries(std::move(entries)), rebuiltWord(rebuiltWord)
  {
  }

  std::vector<SEntryLayout> entries;
  uint32_t rebuiltWord = 1;            // version 3 writes the flag (word == 1)
  std::optional<uint32_t> entryCount;  // count written instead of entries.size()
};

std::vector<uint8_t> WriteArchiveV2(const SArchiveLayout& layout);
std::vector<uint8_t> WriteArchiveV3(const SArchiveLayout& layout);

// Writes bytes to a host path; false on failure.
bool WriteBytes(const std::string& hostPath, const std::vector<uint8_t>& bytes);

}  // namespace testsupport::archive
