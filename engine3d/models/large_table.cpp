#include "engine3d/models/large_table.h"

#include "platform/system/large_blocks.h"
#include "platform/system/spare_blocks.h"

#include <cstdint>

namespace engine3d::models {
namespace {

// Enough for the tables of a model of a million triangles. Never destroyed: models may go
// after static destructors have run.
platform::system::CSpareBlocks& SpareBlocks()
{
  static auto* spare = new platform::system::CSpareBlocks(size_t{256} << 20);
  return *spare;
}

}  // namespace

// Blocks are made of whole large pages: the last one is a large page too, and tables of
// nearly the same size share kept blocks.
void* TakeLargeTableBlock(size_t bytes)
{
  if (bytes > SIZE_MAX - platform::system::kLargePageBytes) throw std::bad_alloc();
  void* block = SpareBlocks().Take(platform::system::WholeLargePages(bytes));
  if (!block) throw std::bad_alloc();
  return block;
}

void GiveLargeTableBlock(void* block, size_t bytes) noexcept
{
  SpareBlocks().Give(block, platform::system::WholeLargePages(bytes));
}

void FreeSpareLargeTableBlocks() { SpareBlocks().FreeAll(); }

}  // namespace engine3d::models
