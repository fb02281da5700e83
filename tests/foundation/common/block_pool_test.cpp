#include "foundation/common/block_pool.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// A distinct size, so that no other class shares the pool under test.
struct Pooled {
  using Pool = common::CBlockPool<200>;
  static void* operator new(size_t size) { return Pool::Take(size); }
  static void operator delete(void* block, size_t size) { Pool::Give(block, size); }
  virtual ~Pooled() = default;
  char bytes[200 - sizeof(void*)] = {};
};
static_assert(sizeof(Pooled) == 200);

struct Larger : Pooled {
  char more[64] = {};
};

bool IsPoisoned(const void* p)
{
#if defined(__SANITIZE_ADDRESS__) || defined(ADDRESS_SANITIZER)
  return __asan_address_is_poisoned(p) != 0;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return __asan_address_is_poisoned(p) != 0;
#else
  return true;
#endif
#else
  return true;
#endif
}

TEST(BlockPool, ReusesGivenBlocksLastFirst)
{
  const size_t held = Pooled::Pool::Held();
  std::vector<Pooled*> made;
  for (int i = 0; i < 3; ++i) made.push_back(new Pooled);
  const char* inside = made[1]->bytes + 50;
  for (Pooled* p : made) delete p;
  EXPECT_TRUE(IsPoisoned(inside));  // a freed block is still caught under the sanitizer
  EXPECT_EQ(Pooled::Pool::Held(), held + 3);

  Pooled* again = new Pooled;
  EXPECT_EQ(again, made[2]);
  EXPECT_EQ(again->bytes[0], 0);
  EXPECT_EQ(again->bytes[sizeof(again->bytes) - 1], 0);
  EXPECT_EQ(Pooled::Pool::Held(), held + 2);
  delete again;

  // A larger derived object never enters the list, through the base or directly.
  Pooled* larger = new Larger;
  delete larger;
  EXPECT_EQ(Pooled::Pool::Held(), held + 3);
  EXPECT_EQ(new Pooled, made[2]);
  delete made[2];
}

TEST(BlockPool, EachThreadHasItsOwnListEmptiedAtItsEnd)
{
  Pooled* fromMain = new Pooled;
  const size_t held = Pooled::Pool::Held();
  size_t heldThere = 0;
  std::thread other([&] {
    delete fromMain;  // given back on another thread: joins that thread's list
    Pooled* mine = new Pooled;
    EXPECT_EQ(mine, fromMain);
    delete mine;
    delete new Pooled;
    heldThere = Pooled::Pool::Held();
  });
  other.join();
  EXPECT_EQ(heldThere, 1u);
  EXPECT_EQ(Pooled::Pool::Held(), held);
}

TEST(BlockPool, SingleElementStorageIsPooled)
{
  using Pool = common::CBlockPool<sizeof(void*), alignof(void*)>;
  using List = std::vector<int*, common::CSingleBlockAllocator<int*>>;
  int a = 1, b = 2;
  const size_t held = Pool::Held();
  int* const* first = nullptr;
  {
    List list{&a};
    first = list.data();
    list.push_back(&b);  // two elements move to the heap and give the block back
    EXPECT_EQ(Pool::Held(), held + 1);
    EXPECT_EQ(*list[0], 1);
    EXPECT_EQ(*list[1], 2);
  }
  EXPECT_EQ(Pool::Held(), held + 1);
  List again{&b};
  EXPECT_EQ(again.data(), first);
  EXPECT_EQ(Pool::Held(), held);
}

}  // namespace
