#pragma once
// Writes a flat part's substitution record (its pairs and play rate) as the save data holds
// it, for tests and the "flat_proxy_record" fuzz seeds.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "testsupport/seeds/seed_corpus.h"

namespace testsupport::flat {

struct ProxyRecord {
  std::vector<std::pair<std::string, std::string>> cgPairs;     // key, CG name
  std::vector<std::pair<std::string, std::string>> soundPairs;  // key, sound name
  std::vector<std::pair<std::string, uint32_t>> soundNumbers;   // records before version 3
  float playRate = 1.0f;
  std::optional<uint32_t> cgCountField;
  std::optional<uint32_t> soundCountField;
};

// Version 3 on: sound names; before: the sound numbers.
std::vector<uint8_t> WriteProxyRecord(const ProxyRecord& record, int32_t version);

// Fuzz input: one byte of save-data version, then the record.
seeds::SeedFiles FlatProxySeeds();

}  // namespace testsupport::flat
