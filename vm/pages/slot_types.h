#pragma once
// Which declared types a slot may have and what its cell then holds: a plain value, the
// number of a page the slot owns, or a reference (a page number holding one reference).
#include <cstdint>

namespace korv43vm::slottype {

constexpr bool IsPlain(int32_t t) { return t == 0 || t == 10 || t == 11 || t == 47; }

// Slots whose non -1 value is dropped when the page holding them goes.
constexpr bool HoldsPage(int32_t t)
{
  return (t >= 12 && t <= 25) || (t >= 50 && t <= 52) || t == 63 || (t >= 66 && t <= 68);
}

// References: a page number with one reference of its own (18, 19, 51 take a second
// slot with the index inside the referenced page).
constexpr bool IsReference(int32_t t) { return (t >= 18 && t <= 25) || t == 51 || t == 52 || t == 67 || t == 68; }

constexpr bool IsCellReference(int32_t t) { return t == 18 || t == 19 || t == 51; }

constexpr bool IsArray(int32_t t) { return (t >= 14 && t <= 17) || t == 50 || t == 66; }

}  // namespace korv43vm::slottype

namespace korv43vm::slottype {

// Array element types whose last-level cells hold pages the array owns.
constexpr bool ArrayOwnsElements(int32_t t)
{
  return t == 16 || t == 17 || t == 24 || t == 25 || t == 66 || t == 68;
}

// CP932 lead bytes: the byte after one belongs to the same character.
constexpr bool IsLeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEF); }

}  // namespace korv43vm::slottype
