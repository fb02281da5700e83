#pragma once
// Test-side writer of shader containers ("SLK\0", version 2) and the fuzz seeds made
// with it.
#include <cstdint>
#include <vector>

#include "testsupport/seeds/seed_corpus.h"

namespace testsupport::writers {

struct ShaderArchiveEntry {
  uint32_t key = 0;
  std::vector<uint8_t> bytes;
  bool zlib = false;
};

// Entries in the given order, their data packed behind the table in the same order.
std::vector<uint8_t> ShaderArchive(const std::vector<ShaderArchiveEntry>& entries);

// Offsets of entry i's fields in a container written above.
constexpr size_t ShaderEntryField(size_t entry, size_t field) { return 16 + 20 * entry + 4 * field; }
enum ShaderField : size_t { kStorage = 0, kOffset = 1, kStoredSize = 2, kInflatedSize = 3, kKey = 4 };
void PutInt32(std::vector<uint8_t>& bytes, size_t at, int32_t value);

seeds::SeedFiles ShaderArchiveSeeds();

}  // namespace testsupport::writers
