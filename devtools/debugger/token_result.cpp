/*
 * Builds typed results and converts them to int, float or text. The type code decides which of
 * intValue, floatValue and text carries the value, so each conversion tests the type first.
 */
#include "devtools/debugger/token_result.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "devtools/debugger/type_codes.h"
#include "foundation/format/format.h"

namespace debugger {

CTokenResult CTokenResult::Int(int32_t v)
{
  CTokenResult r;
  r.type.code = code::kInt;
  r.intValue = v;
  r.valid = true;
  return r;
}

CTokenResult CTokenResult::Float(float v)
{
  CTokenResult r;
  r.type.code = code::kFloat;
  r.floatValue = v;
  r.valid = true;
  return r;
}

CTokenResult CTokenResult::String(std::string v)
{
  CTokenResult r;
  r.type.code = code::kString;
  r.text = std::move(v);
  r.valid = true;
  return r;
}

CTokenResult CTokenResult::Bool(bool v)
{
  CTokenResult r;
  r.type.code = code::kBool;
  r.intValue = v ? 1 : 0;
  r.valid = true;
  return r;
}

// Sets only the type code and, unlike the other makers, does not mark the result valid.
CTokenResult CTokenResult::Null()
{
  CTokenResult r;
  r.type.code = code::kNull;
  return r;
}

bool CTokenResult::IsInt() const { return IsIntClass(type.code); }
bool CTokenResult::IsBool() const { return IsBoolCode(type.code); }
bool CTokenResult::IsFloat() const { return IsFloatClass(type.code); }
bool CTokenResult::IsString() const { return IsStringClass(type.code); }

namespace {

// Casting a float outside the int32_t range is undefined in C++, so such values are clamped and
// NaN gives 0. In range the fraction is dropped: -2.7 gives -2.
int32_t TruncateFloat(float v)
{
  if (std::isnan(v)) return 0;
  if (v >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

}  // namespace

int32_t CTokenResult::GetInt() const
{
  if (IsInt()) return intValue;
  if (IsFloat()) return TruncateFloat(floatValue);
  if (IsString()) {
    int v = 0;
    // Leading digits are enough: "12abc" gives 12, while "abc" gives 0.
    return std::sscanf(text.c_str(), "%d", &v) == 1 ? v : 0;
  }
  return 0;
}

float CTokenResult::GetFloat() const
{
  // Above 16777216 a float cannot hold every int, so 16777217 becomes 16777216.
  if (IsInt()) return static_cast<float>(intValue);
  if (IsFloat()) return floatValue;
  if (IsString()) {
    float v = 0.0f;
    return std::sscanf(text.c_str(), "%f", &v) == 1 ? v : 0.0f;
  }
  return 0.0f;
}

std::string CTokenResult::ToText() const
{
  const int c = type.code;
  // The exact int codes are tested instead of IsInt, so another code of that class is not printed
  // as a number here.
  if (c == code::kInt || c == code::kVarInt || c == code::kRefInt) return Format("%d", intValue);
  if (IsFloat()) return Format("%f", double(floatValue));
  if (IsString()) return text;
  if (IsBool()) return intValue != 0 ? "true" : "false";
  return {};
}

}  // namespace debugger
