/*
 * Copies int lists between std::vector and the script machine's arrays, in both directions.
 */
#include "parts/library/array_values.h"

#include <climits>

#include "vm/views/script_views.h"

namespace parts::library {

void ReplaceArrayValues(IVMArray* array, const std::vector<int32_t>& values) { StoreArrayValues(array, values); }

bool StoreArrayValues(IVMArray* array, const std::vector<int32_t>& values)
{
  // The array views take int counts and indices, so a list longer than INT_MAX is turned away
  // before the cast below.
  if (!array || values.empty() || values.size() > static_cast<size_t>(INT_MAX)) return false;
  const int count = static_cast<int>(values.size());
  if (!array->Alloc(&count, 1)) return false;
  for (int i = 0; i < count; ++i)
    if (!array->SetInt(i, values[static_cast<size_t>(i)])) return false;
  return true;
}

bool ReadArrayValues(IVMArray* array, std::vector<int32_t>& values)
{
  if (!array) return false;
  const int count = array->GetNumof();
  // Gathered apart, so a missing cell halfway leaves the caller's list untouched.
  std::vector<int32_t> out;
  for (int i = 0; i < count; ++i) {
    const int* cell = array->GetIntAddress(i);
    if (!cell) return false;
    out.push_back(*cell);
  }
  values = std::move(out);
  return true;
}

}  // namespace parts::library
