#pragma once
// Int lists handed back to the program in its int arrays.
#include <cstdint>
#include <vector>

class IVMArray;

namespace parts::api {

// Replaces the array's contents with the values (one dimension of their count); an empty
// list or no array leaves it as it is.
void ReplaceArrayValues(IVMArray* array, const std::vector<int32_t>& values);

}  // namespace parts::api
