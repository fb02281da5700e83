#pragma once
// The header record of a movie file.
#include <array>
#include <cstdint>
#include <map>

namespace movie {

struct SQmovHeader {
  int32_t m_version = 0;
  int32_t m_width = 0;
  int32_t m_height = 0;
  std::array<uint8_t, 64> m_intraMatrix{};
  std::array<uint8_t, 64> m_nonIntraMatrix{};
  uint32_t m_duration = 0;
  std::map<uint32_t, uint32_t> m_index;  // presentation time ms → file offset of an I picture
};

enum class PictureType { I, P, B };

}  // namespace movie
