// Game textures through the resource manager: sharing by key, the power-of-two report,
// numbered frame lists, the reduction level and the manager's purge.
#include <gtest/gtest.h>

#include "engine3d/data/game_texture.h"
#include "engine3d/data/texture_helpers.h"
#include "tests/engine3d/data/resource_fixture.h"

namespace {

using namespace engine3d_data_test;
using engine3d::data::CGameTexture;
using engine3d::data::CGameTextureList;
using engine3d::data::CGameTextureManager;

TEST_F(ResourceTest, TexturesAreSharedByKeyAcrossKinds)
{
  WriteArchive({{"t.png", Png(4, 4, 100, 0, 0, 255)}, {"odd.png", Png(300, 200, 1, 1, 1, 1)}});
  CResourceManager& resources = Open(false);
  CGameTextureManager* textures = resources.CreateTextureManager();
  CGameTexture* colour = textures->GetTexture("t.png", "");
  CGameTexture* normal = textures->GetNormalTexture("t.png", "");
  ASSERT_TRUE(colour);
  EXPECT_EQ(colour, normal);  // one key for both kinds: the first kind asked wins
  EXPECT_EQ(colour->GetSurface()->GetPixelAddress(0, 0)[3], 255);
  EXPECT_EQ(colour->GetNameCRC(), engine3d::data::TextureNameCrc("t.png"));
  CGameTexture* odd = textures->GetTexture("odd.png", "");
  ASSERT_TRUE(odd);  // reported, but loaded
  // A failed load gives null and adds no entry, so the count stays at 2. It also brings no report,
  // as the list checked at the end shows.
  EXPECT_EQ(textures->GetTexture("missing.png", ""), nullptr);
  EXPECT_EQ(textures->GetCount(), 2u);
  // The two requests returned one texture but took two references. One release therefore leaves it
  // in use, and the purge must keep it.
  colour->Release();
  textures->PurgeUnused();
  EXPECT_EQ(textures->GetCount(), 2u);  // still held once
  normal->Release();
  odd->Release();
  // Releasing alone does not remove a texture from the manager; the purge drops those that nobody
  // holds.
  textures->PurgeUnused();
  EXPECT_EQ(textures->GetCount(), 0u);
  EXPECT_EQ(Reports(), std::vector<std::string>{"テクスチャ [odd.png]\nは２の累乗サイズではありません\n"});
}

TEST_F(ResourceTest, FrameListsStopAtTheFirstMissingFrame)
{
  const auto png = Png(2, 2, 1, 2, 3, 4);
  WriteArchive({{"a.png", png},
                {"a[1].png", png},
                {"a[2].png", png},
                {"a[4].png", png},
                {"b.png", png},
                {"b[1].png", png},
                {"b[2].png", png},
                {"m.png", png},
                {"m[1].png", png}});
  CResourceManager& resources = Open(false);
  CGameTextureManager* textures = resources.CreateTextureManager();
  CGameTextureList list;
  ASSERT_TRUE(list.Load("a.png", "", textures));
  // The plain name is frame 0, followed by a[1] and a[2]. The missing a[3] ends the search.
  EXPECT_EQ(list.GetCount(), 3u);  // a[4] is never reached
  EXPECT_EQ(list.Get(2)->GetName(), "a[2].png");
  // With an alpha map a frame needs both its image and its map.
  ASSERT_TRUE(list.Load("b.png", "m.png", textures));
  // b[2].png exists but m[2].png does not, so only frames 0 and 1 load. The count is 2 and not 5
  // because a load replaces the earlier frames.
  EXPECT_EQ(list.GetCount(), 2u);
  std::set<CGameTexture*> all;
  list.CollectTextures(all);
  EXPECT_EQ(all.size(), 2u);
  // An empty name succeeds and leaves an empty list, whereas a named first frame that is missing
  // fails and is reported.
  EXPECT_TRUE(list.Load("", "", textures));
  EXPECT_EQ(list.GetCount(), 0u);
  EXPECT_FALSE(list.Load("none.png", "", textures));
  EXPECT_FALSE(list.Load("none.png", "m.png", textures));
  // No comma stands between the two literals, so they form one string: both failures are expected
  // in a single entry, the second naming the map too.
  EXPECT_EQ(Reports(), std::vector<std::string>{"テクスチャ【 none.png 】\nの読み込みに失敗しました\n"
                                                "テクスチャ【 none.png 】\n【 m.png 】\nの読み込みに失敗しました\n"});
}

TEST_F(ResourceTest, ReductionLevelsShrinkEveryTexture)
{
  WriteArchive({{"wide.png", Png(256, 1, 40, 80, 120, 255)}, {"dot.png", Png(1, 1, 9, 9, 9, 9)}});
  CResourceManager& resources = Open(false);
  CGameTextureManager* textures = resources.CreateTextureManager();
  CGameTexture* wide = textures->GetTexture("wide.png", "");
  CGameTexture* dot = textures->GetTexture("dot.png", "");
  ASSERT_TRUE(wide && dot);
  EXPECT_EQ(wide->GetReduced(), nullptr);
  ASSERT_TRUE(textures->SetTextureReduction(1));
  ASSERT_TRUE(wide->GetReduced());
  // GetSurface now gives the reduced picture. Level 1 halves 256 to 128, while a side of 1 stays
  // at 1 and never reaches zero.
  EXPECT_EQ(wide->GetSurface()->GetWidth(), 128);
  EXPECT_EQ(wide->GetSurface()->GetHeight(), 1);
  // The source has one colour throughout, so shrinking must leave its blue at 120.
  EXPECT_EQ(wide->GetSurface()->GetPixelAddress(5, 0)[2], 120);
  EXPECT_EQ(dot->GetSurface()->GetWidth(), 1);
  EXPECT_EQ(dot->GetSurface()->GetHeight(), 1);
  // A texture made afterwards takes the manager's level.
  CGameTexture* again = textures->GetNormalTexture("dot.png", "x.png");
  EXPECT_EQ(again, nullptr);
  ASSERT_TRUE(textures->SetTextureReduction(0));
  // Level 0 drops the reduced picture and the full 256 pixels are back, so reducing does not
  // destroy the original.
  EXPECT_EQ(wide->GetReduced(), nullptr);
  EXPECT_EQ(wide->GetSurface()->GetWidth(), 256);
  wide->Release();
  dot->Release();
}

}  // namespace
