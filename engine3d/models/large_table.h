#pragma once
// Room for the big tables a model load fills: reserved once from the counts and, when it
// comes to many megabytes, faulted in large pages as it is filled, since fresh memory touched
// a small page at a time costs more than writing it.
#include <cstddef>
#include <vector>

#include "platform/system/large_blocks.h"

namespace engine3d::models {

// Tables from this size on are advised to take large pages. Blocks this big are mapped on
// their own by the allocator, so the advice never reaches heap memory that small objects
// share; smaller tables reuse the heap and gain little from it.
inline constexpr size_t kLargeTableBytes = 16 * platform::system::kLargePageBytes;

// Capacity for at least `count` elements; a table that already has it is left alone.
template <class T>
void ReserveTable(std::vector<T>& table, size_t count)
{
  if (count <= table.capacity()) return;
  table.reserve(count);
  if (count * sizeof(T) >= kLargeTableBytes) platform::system::AdviseLargePages(table.data(), count * sizeof(T));
}

}  // namespace engine3d::models
