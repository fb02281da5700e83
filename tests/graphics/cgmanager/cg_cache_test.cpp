// The picture cache: sizes, recency and the budget, over surfaces that only state a size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/common/ref_forms.h"
#include "graphics/cgmanager/cg_cache.h"
#include "graphics/cgmanager/cg_manager.h"

namespace graphics_test {
namespace {

// Checks the cache's size arithmetic and eviction with surfaces that have no pixels, since only
// the pitches and the height enter the size. The tests add surfaces under names, then read back
// which names are left and the totals. Count() shows who holds a surface: it starts with the one
// reference its Surface owns, so 2 means the cache keeps it too and 1 that it was let go or never
// taken.
class SizedSurface final : public common::CPlainRefCount<ISurface> {
public:
  SizedSurface(int pitch, int alphaPitch, int height) : m_pitch(pitch), m_alphaPitch(alphaPitch), m_height(height) {}
  uint8_t* GetPixelAddress(int, int) override { return nullptr; }
  uint8_t* GetAlphaAddress(int, int) override { return nullptr; }
  int GetWidth() override { return 1; }
  int GetHeight() override { return m_height; }
  int GetBitsPerPixel() override { return 32; }
  int GetPitch() override { return m_pitch; }
  int GetAlphaPitch() override { return m_alphaPitch; }
  bool HasColor() override { return true; }
  bool HasAlpha() override { return true; }
  // Release returns the references that remain, and the AddRef before it cancels its effect, so
  // reading the count neither changes it nor destroys the surface.
  int Count()
  {
    AddRef();
    return Release();
  }

private:
  int m_pitch, m_alphaPitch, m_height;
};

using Surface = common::CRef<SizedSurface>;
Surface Sized(int pitch, int alphaPitch, int height)
{
  return Surface::Adopt(new SizedSurface(pitch, alphaPitch, height));
}

TEST(CGCache, APictureCountsItsPitchesTimesItsHeight)
{
  // A negative pitch counts by its magnitude: (64 + 16) * 10 = 800. The last case, (65536 + 65536)
  // * 32768 = 2^32, needs 64-bit arithmetic.
  struct Case {
    int pitch, alphaPitch, height;
    int64_t size;
  } cases[] = {{64, 0, 10, 640}, {-64, 16, 10, 800}, {0, -32, 3, 96}, {65536, 65536, 32768, int64_t{1} << 32}};
  for (const Case& c : cases) {
    Surface s = Sized(c.pitch, c.alphaPitch, c.height);
    EXPECT_EQ(cgmanager::CCGCache::SizeOf(*s.Get()), c.size) << c.pitch << ", " << c.alphaPitch << ", " << c.height;
  }
}

TEST(CGCache, TheLeastRecentlyUsedGoFirstAndTheNewestAlwaysStays)
{
  cgmanager::CCGCache cache(1000);
  Surface a = Sized(40, 0, 10), b = Sized(40, 0, 10), c = Sized(40, 0, 10), huge = Sized(100, 0, 50);
  ASSERT_TRUE(cache.Add("a", a.Get()));
  ASSERT_TRUE(cache.Add("b", b.Get()));
  EXPECT_FALSE(cache.Add("a", c.Get()));  // the name is taken: nothing kept
  EXPECT_EQ(c->Count(), 1);
  EXPECT_EQ(b->Count(), 2);

  ISurface* hit = cache.Get("a");  // now the most recent
  EXPECT_EQ(hit, a.Get());
  // Get hands out a reference of its own; kept, it would make the final count of `a` 2 instead of
  // 1.
  hit->Release();
  EXPECT_EQ(cache.Get("A"), nullptr);  // names are exact

  ASSERT_TRUE(cache.Add("c", c.Get()));  // 1200 bytes: "b" is the oldest
  EXPECT_FALSE(cache.Contains("b"));
  EXPECT_EQ(b->Count(), 1);
  EXPECT_TRUE(cache.Contains("a") && cache.Contains("c"));
  EXPECT_EQ(cache.TotalSize(), 800);

  // Both 400-byte pictures go, yet the newest stays although it exceeds the budget of 1000 by
  // itself.
  ASSERT_TRUE(cache.Add("huge", huge.Get()));  // 5000 bytes alone over the budget
  EXPECT_EQ(cache.Count(), 1u);
  EXPECT_TRUE(cache.Contains("huge"));
  EXPECT_EQ(cache.TotalSize(), 5000);
  EXPECT_EQ(a->Count(), 1);
}

TEST(CGCache, APictureOverTheManagersBudgetIsCachedAlone)
{
  cgmanager::CCGCache cache(cgmanager::kCacheBudget);
  // 24000 * 6000 = 144,000,000 bytes for `big`, against 1,048,576 for `small`.
  Surface small = Sized(1024, 0, 1024), big = Sized(6000 * 4, 0, 6000);
  ASSERT_TRUE(cache.Add("small", small.Get()));
  ASSERT_TRUE(cache.Add("big", big.Get()));
  EXPECT_EQ(cache.Count(), 1u);
  EXPECT_TRUE(cache.Contains("big"));
}

}  // namespace
}  // namespace graphics_test
