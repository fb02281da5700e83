#pragma once
// Images kept in the program's one-dimensional int arrays: four bytes per int, the first
// byte the lowest.
#include <cstdint>
#include <span>
#include <vector>

class IVMArray;

namespace lorvane {

// The array's ints as bytes; false when there is no array, it has no element or an
// element cannot be read.
bool ReadArrayBytes(IVMArray* array, std::vector<uint8_t>& bytes);

// (Re)allocates the array with one dimension of bytes.size() / 4 elements and stores the
// bytes in them; false when the size is no whole number of ints or too large, or the
// allocation or a store fails.
bool WriteArrayBytes(IVMArray* array, std::span<const uint8_t> bytes);

}  // namespace lorvane
