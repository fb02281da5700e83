#pragma once
// The machine's arithmetic on 32-bit cells: two's complement with wrap-around, computed
// in unsigned arithmetic so that no operand pair is undefined behaviour.
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace korv43vm::arith {

constexpr int32_t Add(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
constexpr int32_t Sub(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }
constexpr int32_t Mul(int32_t a, int32_t b) { return int32_t(uint32_t(a) * uint32_t(b)); }
constexpr int32_t Neg(int32_t a) { return int32_t(0u - uint32_t(a)); }

// Truncating division; a zero divisor gives 0, and INT_MIN / -1 wraps to INT_MIN.
constexpr int32_t Div(int32_t a, int32_t b)
{
  if (b == 0) return 0;
  if (b == -1) return Neg(a);
  return a / b;
}

// Remainder with the sign of a; a zero divisor gives 0, and any value % -1 is 0.
constexpr int32_t Mod(int32_t a, int32_t b)
{
  if (b == 0 || b == -1) return 0;
  return a % b;
}

// Mod for a divisor known to be neither 0 nor -1, as a constant checked once.
constexpr int32_t ModByOther(int32_t a, int32_t b) { return a % b; }

// Shift counts use only their low five bits.
constexpr int32_t Shl(int32_t a, int32_t b) { return int32_t(uint32_t(a) << (uint32_t(b) & 31u)); }
// Arithmetic: the sign bit is copied in.
constexpr int32_t Sar(int32_t a, int32_t b) { return a >> (uint32_t(b) & 31u); }

constexpr int32_t And(int32_t a, int32_t b) { return a & b; }
constexpr int32_t Or(int32_t a, int32_t b) { return a | b; }
constexpr int32_t Xor(int32_t a, int32_t b) { return a ^ b; }
constexpr int32_t Not(int32_t a) { return int32_t(a == 0); }
constexpr int32_t BitNot(int32_t a) { return ~a; }
constexpr int32_t Lt(int32_t a, int32_t b) { return int32_t(a < b); }
constexpr int32_t Gt(int32_t a, int32_t b) { return int32_t(a > b); }
constexpr int32_t Lte(int32_t a, int32_t b) { return int32_t(a <= b); }
constexpr int32_t Gte(int32_t a, int32_t b) { return int32_t(a >= b); }
constexpr int32_t Ne(int32_t a, int32_t b) { return int32_t(a != b); }
constexpr int32_t Eq(int32_t a, int32_t b) { return int32_t(a == b); }

inline float AsFloat(int32_t bits) { return std::bit_cast<float>(bits); }
inline int32_t AsBits(float f) { return std::bit_cast<int32_t>(f); }

// Division by +0.0 or -0.0 gives +0.0; a NaN divisor divides.
inline float FDiv(float a, float b) { return b == 0.0f ? 0.0f : a / b; }

}  // namespace korv43vm::arith
