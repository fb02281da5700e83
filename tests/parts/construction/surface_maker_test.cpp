// The surface maker: the run loop with its failure flag, the cache keyed by whole lists
// (a failed build stays failed on a hit) and the purge of entries nobody holds.
#include "construction_fixture.h"

namespace construction_test {
namespace {

using namespace parts::construction;

class SurfaceMaker : public ConstructionTest {};

TEST_F(SurfaceMaker, RunsStepsUntilTheFirstFailure)
{
  bool failed = true;
  EXPECT_FALSE(Make(List({}), failed));
  EXPECT_FALSE(failed);  // an empty list is no failure

  // No creation step: the fill fails silently and nothing results.
  EXPECT_FALSE(Make(List({Step(kFill, {0, 0, 4, 4}), Create(4, 4)}), failed));
  EXPECT_TRUE(failed);
  EXPECT_TRUE(m_sprite_reports.empty());
  // Only commands outside 0..26: nothing drawn, no surface.
  EXPECT_FALSE(Make(List({CConstructionProcess(), Create(2, 2, 27)}), failed));
  EXPECT_TRUE(failed);

  // A second creation replaces the first surface.
  auto second = Make(List({Create(100, 100), Step(kFill, {0, 0, 100, 100}, {9, 9, 9}), Create(50, 50)}));
  ASSERT_TRUE(second);
  EXPECT_EQ(second->GetWidth(), 50);
  EXPECT_EQ(At(second.Get(), 10, 10), (Pixel{0, 0, 0, 255}));

  // A list ending with the empty picture name has no surface even after drawing.
  CConstructionProcess empty;
  empty.SetCreateCGSurface("");
  EXPECT_FALSE(Make(List({Create(8, 8), Step(kFill, {0, 0, 8, 8}, {1, 2, 3}), empty}), failed));
  EXPECT_TRUE(failed);
}

TEST_F(SurfaceMaker, AFailedBuildIsCachedAndStaysFailed)
{
  const CConstructionProcessList list =
      List({Create(10, 10), Step(kFill, {20, 20, 5, 5}, {300, -5, 128}), Step(kFill, {0, 0, 10, 10}, {1, 2, 3})});
  bool failed = false;
  auto first = Make(list, failed);
  ASSERT_TRUE(first);
  EXPECT_TRUE(failed);
  EXPECT_EQ(At(first.Get(), 0, 0), (Pixel{0, 0, 0, 255}));  // the step after the failure never ran
  ASSERT_EQ(m_sprite_reports.size(), 1u);
  EXPECT_EQ(m_sprite_reports[0],
            "【構築手順】塗りつぶしに失敗しました。Ｘ：20 Ｙ：20 幅：5 高さ：5 Ｒ：300 Ｇ：-5 Ｂ：128\n");

  // The same list again: the very same surface, still failed, reported again.
  auto again = Make(list, failed);
  EXPECT_EQ(again.Get(), first.Get());
  EXPECT_TRUE(failed);
  EXPECT_EQ(m_sprite_reports.size(), 2u);
  EXPECT_EQ(m_maker->CacheCount(), 1u);
}

TEST_F(SurfaceMaker, EqualListsShareOneSurfaceUntilNobodyHoldsIt)
{
  const CConstructionProcessList a = List({Create(4, 4), Step(kFill, {0, 0, 2, 2}, {255, 0, 0})});
  CConstructionProcessList copyOfA = a;
  auto one = Make(a);
  auto two = Make(copyOfA);
  EXPECT_EQ(one.Get(), two.Get());
  // A list that differs in a field no step reads is another key.
  copyOfA.steps[1].text = "unread";
  auto other = Make(copyOfA);
  EXPECT_NE(other.Get(), one.Get());
  EXPECT_EQ(m_maker->CacheCount(), 2u);

  // Let go of the first surface everywhere but the cache: the next addition drops it.
  one.Reset();
  two.Reset();
  auto third = Make(List({Create(3, 3)}));
  EXPECT_EQ(m_maker->CacheCount(), 2u);  // "other" and the new one
  auto rebuilt = Make(a);
  EXPECT_EQ(m_maker->CacheCount(), 3u);
  EXPECT_EQ(At(rebuilt.Get(), 1, 1), (Pixel{255, 0, 0, 255}));
}

TEST_F(SurfaceMaker, ALoadedPictureIsSharedAndNeverDrawnInto)
{
  CConstructionProcess load;
  load.SetCreateCGSurface("hole");
  auto picture = Load("hole");
  // Only loading: the CG manager's own picture.
  auto shared = Make(List({load}));
  EXPECT_EQ(shared.Get(), picture.Get());
  // Drawing works on a private copy.
  auto drawn = Make(List({load, Step(kFill, {0, 0, 4, 4}, {1, 2, 3})}));
  EXPECT_NE(drawn.Get(), picture.Get());
  EXPECT_EQ(At(drawn.Get(), 0, 0), (Pixel{1, 2, 3, 255}));
  EXPECT_EQ(At(picture.Get(), 0, 0), (Pixel{0, 0, 128, 255}));

  bool failed = false;
  CConstructionProcess missing;
  missing.SetCreateCGSurface("missing");
  EXPECT_FALSE(Make(List({Create(2, 2), missing}), failed));
  EXPECT_TRUE(failed);
  EXPECT_EQ(m_sprite_reports.back(), "【構築手順】ＣＧサーフェイスの作成に失敗しました。ＣＧ名：missing\n");
}

TEST_F(SurfaceMaker, CreationRefusesEmptyAndOversizedSurfaces)
{
  struct Case {
    int32_t command, w, h;
    const char* report;
  } cases[] = {
      {kCreateSurface, 0, 3, "【構築手順】サーフェイスの作成に失敗しました。幅：0 高さ：3\n"},
      {kCreateSurface, 5, -1, "【構築手順】サーフェイスの作成に失敗しました。幅：5 高さ：-1\n"},
      {kCreatePixelSurface, 100000, 100000,
       "【構築手順】ピクセルのみサーフェイスの作成に失敗しました。幅：100000 高さ：100000\n"},
  };
  for (const Case& c : cases) {
    bool failed = false;
    EXPECT_FALSE(Make(List({Create(c.w, c.h, c.command)}), failed)) << c.w;
    EXPECT_TRUE(failed);
    EXPECT_EQ(m_sprite_reports.back(), c.report);
  }
  auto pixels = Make(List({Create(4, 3, kCreatePixelSurface)}));
  ASSERT_TRUE(pixels);
  EXPECT_FALSE(pixels->HasAlpha());
  auto opaque = Make(List({Create(4, 3)}));
  ASSERT_TRUE(opaque && opaque->HasAlpha());
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(At(opaque.Get(), x, y), (Pixel{0, 0, 0, 255}));
}

}  // namespace
}  // namespace construction_test
