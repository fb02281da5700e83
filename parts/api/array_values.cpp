/*
 * Copies a list of ints into a script array, first allocating it as one dimension of the list's
 * length.
 */
#include "parts/api/array_values.h"

#include <climits>

#include "vm/views/script_views.h"

namespace parts::api {

void ReplaceArrayValues(IVMArray* array, const std::vector<int32_t>& values)
{
  if (!array || values.empty() || values.size() > static_cast<size_t>(INT_MAX)) return;
  const int count = static_cast<int>(values.size());
  // When Alloc fails, no element is written.
  if (!array->Alloc(&count, 1)) return;
  for (int i = 0; i < count; ++i) array->SetInt(i, values[static_cast<size_t>(i)]);
}

}  // namespace parts::api
