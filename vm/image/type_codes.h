#pragma once
// Type codes shared by program images, descriptors, pages and typed value records.
// The numbers are stored in program images and save files and never change.

#include <cstdint>

namespace korv43vm {

enum TypeCode : int32_t {
  kTypeVoid = 0,
  kTypeInt = 10,
  kTypeFloat = 11,
  kTypeString = 12,
  kTypeStruct = 13,
  kTypeIntArray = 14,
  kTypeFloatArray = 15,
  kTypeStringArray = 16,
  kTypeStructArray = 17,
  kTypeRefInt = 18,
  kTypeRefFloat = 19,
  kTypeRefString = 20,
  kTypeRefStruct = 21,
  kTypeRefIntArray = 22,
  kTypeRefFloatArray = 23,
  kTypeRefStringArray = 24,
  kTypeRefStructArray = 25,
  kTypeBool = 47,
  kTypeBoolArray = 50,
  kTypeRefBool = 51,
  kTypeRefBoolArray = 52,
  kTypeDelegate = 63,
  kTypeDelegateArray = 66,
  kTypeRefDelegate = 67,
  kTypeRefDelegateArray = 68,
};

// A reference to an int, float or bool takes two variables (page, slot).
constexpr bool IsTwoSlotReference(int32_t type)
{
  return type == kTypeRefInt || type == kTypeRefFloat || type == kTypeRefBool;
}

// Types whose cell is the value itself (void included).
constexpr bool IsPlainTypeCode(int32_t t)
{
  return t == kTypeVoid || t == kTypeInt || t == kTypeFloat || t == kTypeBool;
}

// Arrays held by value (not references to arrays).
constexpr bool IsArrayTypeCode(int32_t t)
{
  return (t >= kTypeIntArray && t <= kTypeStructArray) || t == kTypeBoolArray || t == kTypeDelegateArray;
}

// References: a page number holding one reference of its own (the two-slot kinds take a
// second slot with the index inside the referenced page).
constexpr bool IsRefTypeCode(int32_t t)
{
  return (t >= kTypeRefInt && t <= kTypeRefStructArray) || t == kTypeRefBool || t == kTypeRefBoolArray ||
         t == kTypeRefDelegate || t == kTypeRefDelegateArray;
}

// Types whose cell, when not -1, is a page number that the holder keeps alive.
constexpr bool IsPageTypeCode(int32_t t)
{
  return t == kTypeString || t == kTypeStruct || t == kTypeDelegate || IsArrayTypeCode(t) || IsRefTypeCode(t);
}

// Arrays, or references to arrays, by what their last-level cells hold.
constexpr bool IsStringArrayType(int32_t t) { return t == kTypeStringArray || t == kTypeRefStringArray; }
constexpr bool IsStructArrayType(int32_t t) { return t == kTypeStructArray || t == kTypeRefStructArray; }
constexpr bool IsDelegateArrayType(int32_t t) { return t == kTypeDelegateArray || t == kTypeRefDelegateArray; }

// Array types whose last-level cells hold pages the array owns.
constexpr bool ArrayOwnsElements(int32_t t)
{
  return IsStringArrayType(t) || IsStructArrayType(t) || IsDelegateArrayType(t);
}

// The element type of an array type or of a reference to one; -1 for any other code.
constexpr int32_t ArrayElementType(int32_t t)
{
  switch (t) {
  case kTypeIntArray:
  case kTypeRefIntArray: return kTypeInt;
  case kTypeFloatArray:
  case kTypeRefFloatArray: return kTypeFloat;
  case kTypeStringArray:
  case kTypeRefStringArray: return kTypeString;
  case kTypeStructArray:
  case kTypeRefStructArray: return kTypeStruct;
  case kTypeBoolArray:
  case kTypeRefBoolArray: return kTypeBool;
  case kTypeDelegateArray:
  case kTypeRefDelegateArray: return kTypeDelegate;
  default: return -1;
  }
}

// The kind tag S_MOD pops: which formatter the value goes through.
inline constexpr int32_t kFormatTagInt = 2;
inline constexpr int32_t kFormatTagFloat = 3;
inline constexpr int32_t kFormatTagString = 4;
inline constexpr int32_t kFormatTagBool = 48;

// Switch-table case types.
inline constexpr int32_t kSwitchIntCases = 2;
inline constexpr int32_t kSwitchStringCases = 4;

}  // namespace korv43vm
