#pragma once
// Decimal digits as a 32-bit int with defined overflow: the value wraps modulo 2^32, so
// an over-long literal gives the same number on every build.
#include <cstdint>
#include <string_view>

namespace advengine {

inline int32_t WrappingDecimal(std::string_view digits)
{
  uint32_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') break;
    value = value * 10u + uint32_t(c - '0');
  }
  return int32_t(value);
}

}  // namespace advengine
