#pragma once
// The operators of the condition language over evaluated operands. They read the
// operands' type codes, not their validity: every impossible combination, an integer
// division or remainder by 0 and the most negative int divided by -1 give the invalid
// result. Int arithmetic wraps around at 32 bits; float arithmetic is single precision.
#include <cstdint>
#include <functional>
#include <limits>

#include "devtools/debugger/token_result.h"
#include "devtools/debugger/type_codes.h"

namespace debugger {

enum class EBinaryOp {
  Add,
  Subtract,
  Multiply,
  Divide,
  Modulus,
  LeftShift,
  RightShift,
  Less,
  LessEqual,
  Greater,
  GreaterEqual,
  Equal,
  NotEqual,
  BitAnd,
  BitXor,
  BitOr,
  LogicalAnd,
  LogicalOr,
};

enum class EUnaryOp { Plus, Negate, LogicalNot, Complement };

CTokenResult ApplyBinary(EBinaryOp op, const CTokenResult& left, const CTokenResult& right);
// The operator over two valid ints or bools, as ApplyBinary computes it: the result's code
// (int or bool) and value; false where the result is invalid.
inline bool ApplyBinaryInts(EBinaryOp op, int32_t a, int32_t b, int& code, int32_t& value);
CTokenResult ApplyUnary(EUnaryOp op, const CTokenResult& operand);
// Casts to 10 int, 11 float, 12 string or 47 bool.
CTokenResult ApplyCast(int targetCode, const CTokenResult& operand);
// "===" (same = true) and "!==" once both sides are known; the left side must already be
// of a reference type (the caller evaluates the right side only then).
CTokenResult CompareReferences(bool same, const CTokenResult& left, const CTokenResult& right);
// A copy of the member named `name` of a struct (or reference to one).
CTokenResult MemberOf(const CTokenResult& left, const std::string& name);
// A copy of element `index` of an array (or reference to one).
CTokenResult ElementOf(const CTokenResult& left, const CTokenResult& index);
// The same for an array whose elements are read on demand: `read` gives element i of the
// array, invalid outside it.
CTokenResult ElementOf(const CTokenResult& left, const CTokenResult& index,
                       const std::function<CTokenResult(int32_t)>& read);

// Int arithmetic wraps around at 32 bits.
inline int32_t WrapInt(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

[[gnu::always_inline]] inline bool ApplyBinaryInts(EBinaryOp op, int32_t a, int32_t b, int& code, int32_t& value)
{
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  code = code::kInt;
  switch (op) {
  case EBinaryOp::Add: value = WrapInt(int64_t(a) + b); return true;
  case EBinaryOp::Subtract: value = WrapInt(int64_t(a) - b); return true;
  case EBinaryOp::Multiply: value = WrapInt(int64_t(a) * b); return true;
  case EBinaryOp::Divide:
  case EBinaryOp::Modulus:
    if (b == 0 || (a == kMin && b == -1)) return false;
    value = op == EBinaryOp::Divide ? a / b : a % b;
    return true;
  case EBinaryOp::LeftShift: value = WrapInt(int64_t(uint32_t(a) << (uint32_t(b) & 31u))); return true;
  case EBinaryOp::RightShift: value = a >> (uint32_t(b) & 31u); return true;
  case EBinaryOp::BitAnd: value = a & b; return true;
  case EBinaryOp::BitXor: value = a ^ b; return true;
  case EBinaryOp::BitOr: value = a | b; return true;
  default: break;
  }
  code = code::kBool;
  switch (op) {
  case EBinaryOp::Less: value = a < b; return true;
  case EBinaryOp::LessEqual: value = a <= b; return true;
  case EBinaryOp::Greater: value = a > b; return true;
  case EBinaryOp::GreaterEqual: value = a >= b; return true;
  case EBinaryOp::Equal: value = a == b; return true;
  case EBinaryOp::NotEqual: value = a != b; return true;
  case EBinaryOp::LogicalAnd: value = a != 0 && b != 0; return true;
  case EBinaryOp::LogicalOr: value = a != 0 || b != 0; return true;
  default: return false;
  }
}

}  // namespace debugger
