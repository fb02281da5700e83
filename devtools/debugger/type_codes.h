#pragma once
// The machine's type codes as the debugger classes them, and the codes of values the
// condition language computes (2 int, 3 float, 4 string, 48 bool, 5 struct, 35 null).
namespace debugger {

namespace code {
inline constexpr int kInvalid = -1;
inline constexpr int kVoid = 0;
inline constexpr int kInt = 2, kFloat = 3, kString = 4, kStruct = 5, kNull = 35, kBool = 48;
inline constexpr int kVarInt = 10, kVarFloat = 11, kVarString = 12, kVarStruct = 13;
inline constexpr int kArrayInt = 14, kArrayFloat = 15, kArrayString = 16, kArrayStruct = 17;
inline constexpr int kRefInt = 18, kRefFloat = 19, kRefString = 20, kRefStruct = 21;
inline constexpr int kRefArrayInt = 22, kRefArrayFloat = 23, kRefArrayString = 24, kRefArrayStruct = 25;
inline constexpr int kVarBool = 47, kArrayBool = 50, kRefBool = 51, kRefArrayBool = 52;
inline constexpr int kDelegate = 63, kRefDelegate = 67;
}  // namespace code

// Int class: the ints and the bools.
constexpr bool IsIntClass(int c) { return c == 2 || c == 10 || c == 18 || c == 47 || c == 48 || c == 51; }
constexpr bool IsBoolCode(int c) { return c == 47 || c == 48 || c == 51; }
constexpr bool IsFloatClass(int c) { return c == 3 || c == 11 || c == 19; }
constexpr bool IsStringClass(int c) { return c == 4 || c == 12 || c == 20; }
constexpr bool IsNumericClass(int c) { return IsIntClass(c) || IsFloatClass(c); }
constexpr bool IsArrayCode(int c) { return (c >= 14 && c <= 17) || (c >= 22 && c <= 25) || c == 50 || c == 52; }
// References: 18-25, 51, 52.
constexpr bool IsReferenceCode(int c) { return (c >= 18 && c <= 25) || c == 51 || c == 52; }
// A reference to one int, float or bool: a page and a slot index inside it.
constexpr bool IsSlotReference(int c) { return c == 18 || c == 19 || c == 51; }

// The value type a reference type refers to; other codes unchanged.
constexpr int ToValueType(int c)
{
  if (c >= 18 && c <= 25) return c - 8;
  if (c == 51) return 47;
  if (c == 52) return 50;
  return c;
}

}  // namespace debugger
