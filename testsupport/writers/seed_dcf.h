#pragma once
// The fuzz seed corpus of the difference-picture reader, made by the writers.
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport::writers {

struct SeedDcf {
  std::string name;
  std::vector<uint8_t> bytes;
  bool reads;  // what the reader is meant to answer
};

std::vector<SeedDcf> DcfSeeds();

}  // namespace testsupport::writers
