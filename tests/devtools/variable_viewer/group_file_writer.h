#pragma once
// Writes variable group files for the tests: records of a global name and a group path.
#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "testsupport/debuginfo/group_file_writer.h"

namespace viewer_test {

using testsupport::debuginfo::GroupFileBytes;

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace viewer_test
