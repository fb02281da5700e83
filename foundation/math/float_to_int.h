#pragma once
// Float to int conversions, each named by its rule. All truncate toward zero; they
// differ only in what NaN and values outside the int range give, because callers have
// always answered differently there. Callers that must agree use the same one.
#include <cstdint>
#include <limits>

namespace math {

// True when truncating f gives an int (NaN is not in range).
constexpr bool TruncatesIntoInt(float f) { return f >= -2147483648.0f && f < 2147483648.0f; }

// NaN and values outside the int range give INT_MIN, the processor's answer for an
// unrepresentable conversion.
constexpr int32_t TruncateOrIntMin(float f)
{
  return TruncatesIntoInt(f) ? int32_t(f) : std::numeric_limits<int32_t>::min();
}

// NaN and values outside the int range give 0.
constexpr int32_t TruncateOrZero(float f) { return TruncatesIntoInt(f) ? int32_t(f) : 0; }

// Values outside the int range give the nearer int limit; NaN gives 0.
constexpr int32_t TruncateSaturating(float f)
{
  if (TruncatesIntoInt(f)) return int32_t(f);
  if (f != f) return 0;
  return f > 0 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
}

}  // namespace math
