/*
 * Computes the operators of breakpoint conditions from operands that are already evaluated, and
 * answers combinations it cannot handle with an invalid result. ApplyBinary settles string
 * operands first, then chooses float or int arithmetic from the operand types and leaves the int
 * case to ApplyBinaryInts. Casts, reference comparison, member access and indexing each check the
 * type codes before they touch the data.
 */
#include "devtools/debugger/condition_ops.h"

#include <cstdint>
#include <limits>
#include <string>

#include "devtools/debugger/type_codes.h"
#include "vm/ops/string_format.h"

namespace debugger {
namespace {

enum class ERule { None, Float, Int };

// Picks the arithmetic for two operands. One float is enough to make it Float if the other side is
// numeric, so 1 + 2.5 is computed as 3.5; Int needs both sides to be int or bool.
ERule NumericRule(const CTokenResult& l, const CTokenResult& r)
{
  if ((l.IsFloat() && r.type.code != -1 && IsNumericClass(r.type.code)) ||
      (r.IsFloat() && IsNumericClass(l.type.code))) {
    return ERule::Float;
  }
  if (l.IsInt() && r.IsInt()) return ERule::Int;
  return ERule::None;
}

template <class T>
CTokenResult Compare(EBinaryOp op, const T& a, const T& b)
{
  switch (op) {
  case EBinaryOp::Less: return CTokenResult::Bool(a < b);
  case EBinaryOp::LessEqual: return CTokenResult::Bool(a <= b);
  case EBinaryOp::Greater: return CTokenResult::Bool(a > b);
  case EBinaryOp::GreaterEqual: return CTokenResult::Bool(a >= b);
  case EBinaryOp::Equal: return CTokenResult::Bool(a == b);
  case EBinaryOp::NotEqual: return CTokenResult::Bool(a != b);
  default: return CTokenResult::Invalid();
  }
}

// Relies on the enumerators from Less to NotEqual standing together in EBinaryOp; an operator
// inserted between them would count as a comparison.
bool IsComparison(EBinaryOp op) { return op >= EBinaryOp::Less && op <= EBinaryOp::NotEqual; }

// The string operator "%": the left text with its first directive filled by the right value.
CTokenResult FormatText(const CTokenResult& l, const CTokenResult& r)
{
  std::string out;
  bool done = false;
  if (r.IsInt()) {
    done = korv43vm::FormatWithInt(l.text, r.GetInt(), out);
  } else if (r.IsFloat()) {
    done = korv43vm::FormatWithFloat(l.text, r.GetFloat(), out);
  } else if (r.IsString()) {
    done = korv43vm::FormatWithString(l.text, r.text, out);
  } else {
    return CTokenResult::Invalid();
  }
  // A failed format is no error: the left text comes back unchanged as a valid string.
  return CTokenResult::String(done ? out : l.text);
}

}  // namespace

CTokenResult ApplyBinary(EBinaryOp op, const CTokenResult& l, const CTokenResult& r)
{
  if (op == EBinaryOp::Add && l.IsString() && r.IsString()) return CTokenResult::String(l.text + r.text);
  if (IsComparison(op) && l.IsString() && r.IsString()) {
    // Byte-wise over unsigned bytes, a shorter prefix first (the traits compare as memcmp).
    const int c = l.text.compare(r.text);
    // The three-way result is compared with 0 by the same operator: "ab" < "b" gives a negative c,
    // and c < 0 is true.
    return Compare(op, c, 0);
  }
  // The remainder sign has two meanings, and the left operand chooses: a string formats, an int
  // goes on to the arithmetic below, and anything else is refused.
  if (op == EBinaryOp::Modulus) {
    if (l.IsString()) return FormatText(l, r);
    if (!l.IsInt()) return CTokenResult::Invalid();
  }
  // These operators work on ints alone, so 7 % 2.5 is invalid even though the operands have a
  // Float rule.
  const bool bitwise = op == EBinaryOp::BitAnd || op == EBinaryOp::BitXor || op == EBinaryOp::BitOr ||
                       op == EBinaryOp::LeftShift || op == EBinaryOp::RightShift || op == EBinaryOp::Modulus;
  ERule rule = NumericRule(l, r);
  if (bitwise && rule != ERule::Int) return CTokenResult::Invalid();
  if (rule == ERule::None) return CTokenResult::Invalid();

  // Handled ahead of the split because the result is a bool under either rule. Both operands have
  // been evaluated by now, so nothing is short-circuited here.
  if (op == EBinaryOp::LogicalAnd || op == EBinaryOp::LogicalOr) {
    bool a, b;
    if (rule == ERule::Float) {
      a = l.GetFloat() != 0.0f;
      b = r.GetFloat() != 0.0f;
    } else {
      a = l.GetInt() != 0;
      b = r.GetInt() != 0;
    }
    return CTokenResult::Bool(op == EBinaryOp::LogicalAnd ? (a && b) : (a || b));
  }
  if (rule == ERule::Float) {
    const float a = l.GetFloat(), b = r.GetFloat();
    switch (op) {
    case EBinaryOp::Add: return CTokenResult::Float(a + b);
    case EBinaryOp::Subtract: return CTokenResult::Float(a - b);
    case EBinaryOp::Multiply: return CTokenResult::Float(a * b);
    // Unlike the int case, a zero divisor is not refused: the result is an infinity or a NaN, and
    // still counts as valid.
    case EBinaryOp::Divide: return CTokenResult::Float(a / b);
    // Just the comparisons are left at this point, since the int-only and logical operators have
    // returned above.
    default: return Compare(op, a, b);
    }
  }
  int code;
  int32_t value;
  if (!ApplyBinaryInts(op, l.GetInt(), r.GetInt(), code, value)) return CTokenResult::Invalid();
  // ApplyBinaryInts reports comparisons and logical operators as bool, and the result keeps that
  // type.
  return code == code::kBool ? CTokenResult::Bool(value != 0) : CTokenResult::Int(value);
}

CTokenResult ApplyUnary(EUnaryOp op, const CTokenResult& x)
{
  switch (op) {
  case EUnaryOp::Plus:
    if (x.IsFloat()) return CTokenResult::Float(x.floatValue);
    // IsInt also holds for a bool, so +true becomes an int.
    if (x.IsInt()) return CTokenResult::Int(x.intValue);
    break;
  case EUnaryOp::Negate:
    if (x.IsFloat()) return CTokenResult::Float(-x.floatValue);
    // Negated in 64 bits because the most negative int has no positive counterpart; it wraps back
    // to -2147483648.
    if (x.IsInt()) return CTokenResult::Int(WrapInt(-int64_t(x.intValue)));
    break;
  case EUnaryOp::LogicalNot:
    if (x.IsFloat()) return CTokenResult::Bool(x.floatValue == 0.0f);
    if (x.IsInt()) return CTokenResult::Bool(x.intValue == 0);
    break;
  case EUnaryOp::Complement:
    if (x.IsInt()) return CTokenResult::Int(~x.intValue);
    break;
  }
  return CTokenResult::Invalid();
}

CTokenResult ApplyCast(int target, const CTokenResult& x)
{
  switch (target) {
  case code::kVarInt:
    if (x.IsInt() || x.IsFloat()) return CTokenResult::Int(x.GetInt());
    break;
  case code::kVarFloat:
    // Bools pass IsInt and have to be excluded by name: true casts to int but not to float.
    if ((x.IsInt() && !x.IsBool()) || x.IsFloat()) return CTokenResult::Float(x.GetFloat());
    break;
  case code::kVarString:
    if (x.IsInt() || x.IsFloat() || x.IsString()) return CTokenResult::String(x.ToText());
    break;
  case code::kVarBool:
    // A float is refused here, so it has to be compared with 0 instead of being cast to bool.
    if (x.IsInt()) return CTokenResult::Bool(x.GetInt() != 0);
    break;
  default: break;
  }
  return CTokenResult::Invalid();
}

CTokenResult CompareReferences(bool same, const CTokenResult& l, const CTokenResult& r)
{
  if (!IsReferenceCode(l.type.code)) return CTokenResult::Invalid();
  bool isSame;
  if (r.type.code == code::kNull) {
    // Against NULL, a left reference without a valid value counts as the same.
    isSame = !l.valid;
  } else {
    // References are comparable only if value type, struct name and dimensions agree; a mismatch
    // is invalid rather than "different".
    if (ToValueType(l.type.code) != ToValueType(r.type.code) || l.type.structName != r.type.structName ||
        l.type.dims != r.type.dims) {
      return CTokenResult::Invalid();
    }
    if (l.valid) {
      if (!r.valid) return CTokenResult::Invalid();
      isSame = l.page == r.page;
      // The page alone does not identify a slot, so two slots of one page differ by their index.
      if (IsSlotReference(l.type.code) || IsSlotReference(r.type.code)) isSame = isSame && l.index == r.index;
    } else {
      isSame = !r.valid;
    }
  }
  // Invalid results have returned before this point, so "!==" cannot turn one into true.
  return CTokenResult::Bool(same ? isSame : !isSame);
}

CTokenResult MemberOf(const CTokenResult& l, const std::string& name)
{
  if (l.type.code != code::kVarStruct && l.type.code != code::kRefStruct) return CTokenResult::Invalid();
  // Refused up front, otherwise an empty name would match a child that has no name.
  if (name.empty()) return CTokenResult::Invalid();
  for (const CTokenResult& child : l.children) {
    if (child.name == name) return child;
  }
  return CTokenResult::Invalid();
}

namespace {

// Narrower than IsInt: a bool is not accepted as an index.
bool IsIndex(const CTokenResult& index)
{
  const int c = index.type.code;
  return c == code::kInt || c == code::kVarInt || c == code::kRefInt;
}

}  // namespace

CTokenResult ElementOf(const CTokenResult& l, const CTokenResult& index)
{
  if (!IsArrayCode(l.type.code) || !IsIndex(index)) return CTokenResult::Invalid();
  const int32_t i = index.GetInt();
  if (i < 0 || size_t(i) >= l.children.size()) return CTokenResult::Invalid();
  return l.children[size_t(i)];
}

CTokenResult ElementOf(const CTokenResult& l, const CTokenResult& index,
                       const std::function<CTokenResult(int32_t)>& read)
{
  if (!IsArrayCode(l.type.code) || !IsIndex(index)) return CTokenResult::Invalid();
  const int32_t i = index.GetInt();
  // Children are not consulted in this form, so the upper bound is left to `read`.
  if (i < 0) return CTokenResult::Invalid();
  return read(i);
}

}  // namespace debugger
