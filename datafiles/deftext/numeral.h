#pragma once
// A number of definition text: an int or a float whose two fields are always kept in step
// (setting one sets the other to its conversion), with the operators of constant
// expressions. Every operation has a defined result for every input: int arithmetic wraps
// in 32 bits, INT_MIN / -1 gives INT_MIN and INT_MIN % -1 gives 0, a division by zero gives
// 0 (callers refuse it before), and a float too large for an int converts to the nearest
// int limit (NaN to 0).
#include <cstdint>
#include <string>

namespace exfile {

enum NumeralType : int { NUMERAL_NONE = 0, NUMERAL_INT = 1, NUMERAL_FLOAT = 2 };

class CNumeral {
public:
  CNumeral() = default;
  virtual ~CNumeral() = default;
  CNumeral(const CNumeral&) = default;
  CNumeral& operator=(const CNumeral&) = default;

  static CNumeral FromInt(int32_t value);
  static CNumeral FromFloat(float value);

  // Reads "[+-]digits" (int), "[+-]digits.digits" (float), "true" or "false"; anything else
  // gives type none with both values 0. Digits beyond the int range wrap modulo 2^32.
  void Parse(const std::string& text);
  // True when Parse would give a type other than none.
  static bool IsNumberText(const std::string& text);

  int GetType() const { return m_type; }
  int32_t GetInt() const { return m_int; }
  float GetFloat() const { return m_float; }
  void SetInt(int32_t value);  // type int
  void SetFloat(float value);  // type float
  void Negate();               // -int or -float by type
  void Invert();               // ~int, type int

  CNumeral Add(const CNumeral& right) const;
  CNumeral Subtract(const CNumeral& right) const;
  CNumeral Multiply(const CNumeral& right) const;
  CNumeral Divide(const CNumeral& right) const;
  CNumeral Modulo(const CNumeral& right) const;
  CNumeral BitAnd(const CNumeral& right) const;
  CNumeral BitOr(const CNumeral& right) const;
  CNumeral BitXor(const CNumeral& right) const;
  CNumeral ShiftLeft(const CNumeral& right) const;
  CNumeral ShiftRight(const CNumeral& right) const;

private:
  int m_type = NUMERAL_NONE;
  int32_t m_int = 0;
  float m_float = 0.0f;
};

// "int" and "float" convert, "" changes nothing (true); any other word changes nothing and
// answers false.
bool ApplyCast(CNumeral& numeral, const std::string& word);

}  // namespace exfile
