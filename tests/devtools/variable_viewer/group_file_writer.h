#pragma once
// Writes variable group files for the tests: records of a global name and a group path.
#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace viewer_test {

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

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace viewer_test
