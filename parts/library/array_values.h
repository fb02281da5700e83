#pragma once
// Int lists handed back to the program in its int arrays.
#include <cstdint>
#include <vector>

class IVMArray;

namespace parts::library {

// Replaces the array's contents with the values (one dimension of their count); an empty
// list or no array leaves it as it is.
void ReplaceArrayValues(IVMArray* array, const std::vector<int32_t>& values);
// The same, telling whether the array now holds the values (false without an array, for
// an empty list or when the array cannot be sized).
bool StoreArrayValues(IVMArray* array, const std::vector<int32_t>& values);
// Every element of an int array; false (values untouched) without an array or when an
// element is not an int.
bool ReadArrayValues(IVMArray* array, std::vector<int32_t>& values);

}  // namespace parts::library
