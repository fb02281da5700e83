#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "scenario/advengine/line_arena.h"

using namespace advengine;

namespace {

// Pieces of one arena, each filled with the arena's own byte.
struct Filled {
  CLineArena& arena;
  char mark;
  std::vector<char*> pieces;

  void Add(size_t count, size_t size)
  {
    for (size_t i = 0; i < count; ++i) {
      auto* piece = static_cast<char*>(arena.Allocate(size, 8));
      ASSERT_EQ(reinterpret_cast<uintptr_t>(piece) % 8, 0u);
      std::memset(piece, mark, size);
      pieces.push_back(piece);
    }
  }
  bool Intact(size_t size) const
  {
    for (const char* piece : pieces)
      for (size_t i = 0; i < size; ++i)
        if (piece[i] != mark) return false;
    return true;
  }
};

// Blocks go from ended and cleared arenas to later ones of the thread, never while an
// arena still uses them.
TEST(LineArena, ReusesOnlyBlocksNoArenaUses)
{
  constexpr size_t kSize = 1000;
  CLineArena a;
  Filled first{a, 'a', {}};
  first.Add(3000, kSize);  // several blocks
  {
    CLineArena b;
    Filled ended{b, 'b', {}};
    ended.Add(3000, kSize);
  }
  CLineArena c;
  Filled later{c, 'c', {}};
  later.Add(3000, kSize);  // in b's blocks
  EXPECT_TRUE(first.Intact(kSize));
  EXPECT_TRUE(later.Intact(kSize));

  // Cleared, `a` keeps its first block and uses it again; its other blocks serve `d`.
  a.Release();
  Filled again{a, 'A', {}};
  again.Add(10, kSize);
  CLineArena d;
  Filled other{d, 'd', {}};
  other.Add(6000, kSize);
  EXPECT_TRUE(again.Intact(kSize));
  EXPECT_TRUE(other.Intact(kSize));
  EXPECT_TRUE(later.Intact(kSize));

  // A piece larger than any block gets one of its own.
  Filled large{d, 'L', {}};
  large.Add(1, size_t{3} << 20);
  EXPECT_TRUE(large.Intact(size_t{3} << 20));
  EXPECT_TRUE(other.Intact(kSize));
}

}  // namespace
