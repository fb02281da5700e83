/*
 * Reads number text into an int-or-float value and does the arithmetic of constant expressions on
 * it. Text goes through SplitNumberText into Parse, which ends in SetInt or SetFloat; the
 * operators leave their operands alone and build a new numeral through FromInt or FromFloat, which
 * use the same two setters. Those setters therefore decide the type and refresh both fields
 * together. Arithmetic picks float when either side is float, while modulo, bit and shift
 * operators work on the int fields whatever the types.
 */
#include "datafiles/deftext/numeral.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "foundation/math/float_to_int.h"

namespace exfile {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Sign, digits and dots of a number text; false when a byte is none of these.
bool SplitNumberText(const std::string& text, bool& negative, std::string_view& body, int& dots, int& digits)
{
  negative = false;
  size_t start = 0;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    start = 1;
  }
  // The view points into `text`, so it is valid only while the caller's string lives.
  body = std::string_view(text).substr(start);
  dots = 0;
  digits = 0;
  for (char c : body) {
    if (c == '.')
      ++dots;
    else if (IsDigit(c))
      ++digits;
    else
      return false;
  }
  return true;
}

// Signed overflow is undefined in C++ but unsigned arithmetic wraps, so int operators go through U
// and back through S: 2147483647 + 1 becomes 2147483648u and returns as -2147483648.
uint32_t U(int32_t v) { return static_cast<uint32_t>(v); }

int32_t S(uint32_t v) { return static_cast<int32_t>(v); }

// A numeral of type none does not count as float, so it joins int arithmetic with its value 0.
bool EitherFloat(const CNumeral& a, const CNumeral& b)
{
  return a.GetType() == NUMERAL_FLOAT || b.GetType() == NUMERAL_FLOAT;
}

}  // namespace

CNumeral CNumeral::FromInt(int32_t value)
{
  CNumeral n;
  n.SetInt(value);
  return n;
}

CNumeral CNumeral::FromFloat(float value)
{
  CNumeral n;
  n.SetFloat(value);
  return n;
}

void CNumeral::SetInt(int32_t value)
{
  m_type = NUMERAL_INT;
  m_int = value;
  // Rounds above 2^24: 16777217 gets the float 16777216, which is what a mixed int and float
  // operation then uses.
  m_float = static_cast<float>(value);
}

void CNumeral::SetFloat(float value)
{
  m_type = NUMERAL_FLOAT;
  m_float = value;
  m_int = math::TruncateSaturating(value);
}

bool CNumeral::IsNumberText(const std::string& text)
{
  CNumeral n;
  n.Parse(text);
  return n.GetType() != NUMERAL_NONE;
}

void CNumeral::Parse(const std::string& text)
{
  *this = CNumeral();
  if (text == "true") {
    SetInt(1);
    return;
  }
  if (text == "false") {
    SetInt(0);
    return;
  }
  bool negative;
  std::string_view body;
  int dots, digits;
  // Requiring a digit refuses "", "-" and ".", and also guarantees that front() and back() below
  // have a character to look at.
  if (!SplitNumberText(text, negative, body, dots, digits) || digits == 0 || dots > 1) return;
  if (dots == 0) {
    // Decimal read modulo 2^32, so that "-2147483648" (the writer's text of the lowest int)
    // reads back as that int.
    uint32_t value = 0;
    // With no dots the body holds digits only, so the subtraction stays within 0 to 9.
    // "4294967297" wraps to 1.
    for (char c : body) value = value * 10u + static_cast<uint32_t>(c - '0');
    if (negative) value = 0u - value;
    SetInt(S(value));
    return;
  }
  // from_chars wants digits on both sides of the dot to be optional but not both missing.
  std::string digitsText(body);
  if (digitsText.front() == '.') digitsText.insert(digitsText.begin(), '0');
  if (digitsText.back() == '.') digitsText.push_back('0');
  float value = 0.0f;
  auto result = std::from_chars(digitsText.data(), digitsText.data() + digitsText.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    // Too many digits for a float: infinity, or zero for a vanishing fraction.
    bool tiny = true;
    for (char c : digitsText) {
      if (c == '.') break;
      if (c != '0') tiny = false;
    }
    // A nonzero digit before the dot means the number was too large; otherwise it was too small,
    // as in "0." followed by very many zeros and a 1.
    value = tiny ? 0.0f : std::numeric_limits<float>::infinity();
  } else if (result.ec != std::errc() || result.ptr != digitsText.data() + digitsText.size()) {
    return;
  }
  // from_chars accepts no leading plus, so the sign was cut off earlier and is put back here, also
  // onto zero and infinity.
  SetFloat(negative ? -value : value);
}

void CNumeral::Negate()
{
  if (m_type == NUMERAL_INT)
    SetInt(S(0u - U(m_int)));
  else if (m_type == NUMERAL_FLOAT)
    SetFloat(-m_float);
}

// Works on the int field for a float too: 2.7 has the int 2 and becomes the int -3.
void CNumeral::Invert() { SetInt(~m_int); }

CNumeral CNumeral::Add(const CNumeral& r) const
{
  return EitherFloat(*this, r) ? FromFloat(m_float + r.m_float) : FromInt(S(U(m_int) + U(r.m_int)));
}

CNumeral CNumeral::Subtract(const CNumeral& r) const
{
  return EitherFloat(*this, r) ? FromFloat(m_float - r.m_float) : FromInt(S(U(m_int) - U(r.m_int)));
}

CNumeral CNumeral::Multiply(const CNumeral& r) const
{
  return EitherFloat(*this, r) ? FromFloat(m_float * r.m_float) : FromInt(S(U(m_int) * U(r.m_int)));
}

CNumeral CNumeral::Divide(const CNumeral& r) const
{
  // The float test comes first, so 7 / 2 gives 3 but 7 / 2.0 gives 3.5. The integer guards below
  // must precede the final division, which would otherwise be undefined for those divisors.
  if (EitherFloat(*this, r)) return FromFloat(m_float / r.m_float);
  if (r.m_int == 0) return FromInt(0);
  if (r.m_int == -1) return FromInt(S(0u - U(m_int)));  // INT_MIN / -1 wraps to INT_MIN
  return FromInt(m_int / r.m_int);
}

CNumeral CNumeral::Modulo(const CNumeral& r) const
{
  // A float divisor such as 0.5 also counts as zero here, because its int field is 0. The result
  // takes the left side's sign: -7 % 3 gives -1.
  if (r.m_int == 0 || r.m_int == -1) return FromInt(0);
  return FromInt(m_int % r.m_int);
}

CNumeral CNumeral::BitAnd(const CNumeral& r) const { return FromInt(m_int & r.m_int); }

CNumeral CNumeral::BitOr(const CNumeral& r) const { return FromInt(m_int | r.m_int); }

CNumeral CNumeral::BitXor(const CNumeral& r) const { return FromInt(m_int ^ r.m_int); }

// The mask keeps the count in 0 to 31, since shifting a 32-bit value by 32 or more is undefined; a
// count of 33 shifts by 1.
CNumeral CNumeral::ShiftLeft(const CNumeral& r) const { return FromInt(S(U(m_int) << (U(r.m_int) & 31u))); }

CNumeral CNumeral::ShiftRight(const CNumeral& r) const { return FromInt(m_int >> (U(r.m_int) & 31u)); }

// Setting a field to itself changes the type and recomputes the other field: float 2.9 cast to int
// becomes 2, with the float field now 2.0.
bool ApplyCast(CNumeral& numeral, const std::string& word)
{
  if (word == "int") {
    numeral.SetInt(numeral.GetInt());
    return true;
  }
  if (word == "float") {
    numeral.SetFloat(numeral.GetFloat());
    return true;
  }
  return word.empty();
}

}  // namespace exfile
