#pragma once
// Writing an answer through a reference argument the program may have left empty.
#include <cstdint>

namespace parts::api {

inline void Put(float* cell, float value)
{
  if (cell) *cell = value;
}
inline void Put(int32_t* cell, int32_t value)
{
  if (cell) *cell = value;
}

}  // namespace parts::api
