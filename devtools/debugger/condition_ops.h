#pragma once
// The operators of the condition language over evaluated operands. They read the
// operands' type codes, not their validity: every impossible combination, an integer
// division or remainder by 0 and the most negative int divided by -1 give the invalid
// result. Int arithmetic wraps around at 32 bits; float arithmetic is single precision.
#include <functional>

#include "devtools/debugger/token_result.h"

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
bool ApplyBinaryInts(EBinaryOp op, int32_t a, int32_t b, int& code, int32_t& value);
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

}  // namespace debugger
