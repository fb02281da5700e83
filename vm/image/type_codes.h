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
constexpr bool IsTwoSlotReference(int32_t type) {
  return type == kTypeRefInt || type == kTypeRefFloat || type == kTypeRefBool;
}

// Switch-table case types.
inline constexpr int32_t kSwitchIntCases = 2;
inline constexpr int32_t kSwitchStringCases = 4;

}  // namespace korv43vm
