#pragma once
// Writes variable group files ("WDG3", version 1): per record a global's name and its
// backslash-separated group path, both with a closing 0, and 16 reserved bytes. The
// version and record count can be overridden, so tests build broken files as easily as
// good ones.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testsupport::debuginfo {

inline std::vector<uint8_t> GroupFileBytes(const std::vector<std::pair<std::string, std::string>>& records,
                                           int32_t version = 1, int32_t count = -1)
{
  std::vector<uint8_t> out = {'W', 'D', 'G', '3'};
  auto i32 = [&out](int32_t v) {
    for (int b = 0; b < 4; ++b) out.push_back(uint8_t(uint32_t(v) >> (8 * b)));
  };
  i32(version);
  i32(count >= 0 ? count : int32_t(records.size()));
  for (const auto& [name, path] : records) {
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(0);
    out.insert(out.end(), path.begin(), path.end());
    out.push_back(0);
    out.insert(out.end(), 16, uint8_t(0xAB));
  }
  return out;
}

}  // namespace testsupport::debuginfo
