#pragma once
// An int32 from wider arithmetic, held at the ends of the range instead of wrapping.
#include <algorithm>
#include <cstdint>

namespace common {

constexpr int32_t SaturateToInt32(int64_t value)
{
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace common
