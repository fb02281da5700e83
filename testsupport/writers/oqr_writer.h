#pragma once
// Test-side writer of 3D archives (OQR, versions 0-2) and the fuzz seeds made with it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "testsupport/seeds/seed_corpus.h"

namespace testsupport::writers {

struct OQREntry {
  std::string name;  // plain; scrambled by the writer from version 1 on
  std::vector<uint8_t> bytes;
  int32_t type = 1;   // 0 zlib block, 1 or 2 stored; anything else is written as stored bytes
  std::string alias;  // version 2 only; the entry's own data block is written all the same
};

// Where the writer put each record's fields and each data block, for tests that bend them.
struct OQRLayout {
  std::vector<size_t> records;  // offset field of record i (size at +4, type at +8)
  std::vector<size_t> blocks;   // data of entry i (a zlib block's header for type 0)
};

// Header, index in the given order, then the data blocks in the same order; zlib blocks
// deflated at the given level.
std::vector<uint8_t> OQRArchive(uint32_t version, const std::vector<OQREntry>& entries, OQRLayout* layout = nullptr,
                                int zlibLevel = 6);

// The fields of a zlib block's header, relative to the block.
enum OQRBlockField : size_t { kOQRBlockTag = 0, kOQRBlockVersion = 4, kOQRInflatedSize = 8, kOQRStoredSize = 12 };

seeds::SeedFiles OQRSeeds();

}  // namespace testsupport::writers
