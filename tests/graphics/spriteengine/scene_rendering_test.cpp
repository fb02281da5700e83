// Scenes drawn by the GPU compared with the CPU drawing of the same sprites.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "graphics/spriteengine/stand_in_3d_layer_plugin.h"
#include "scene_fixture.h"

namespace {

using namespace spriteengine_test;
using testsupport::writers::GradientPicture;
using testsupport::writers::RandomPicture;

// The source pictures the scenes draw from, each of a different size. The case table names them by
// pointer to member, so it can be a constant written before a Pictures object exists; each test
// then builds its own set.
struct Pictures {
  Picture opaque = GradientPicture(14, 11);
  Picture translucent = RandomPicture(9, 7, 5);
  Picture odd = GradientPicture(13, 5);
  Picture mask = RandomPicture(10, 9, 11);
  Pictures()
  {
    for (int y = 0; y < opaque.height; ++y)
      for (int x = 0; x < opaque.width; ++x) opaque.At(x, y)[3] = 255;
    // A hard-edged hole in the mask shows a wrongly placed clip rectangle.
    for (int y = 2; y < 5; ++y)
      for (int x = 3; x < 7; ++x) mask.At(x, y)[3] = 0;
  }
};

// One sprite of a scene. The table fills it by position, so the order of the members matters, and
// a short row such as {&Pictures::opaque, 2, 3} gets blend 0, alpha 255, a multiply colour of 255,
// an add colour of 0 and no clipper.
struct SpriteRow {
  const Picture Pictures::*picture;
  int x, y;
  int blend = 0;
  int alpha = 255;
  std::array<int, 3> mul = {255, 255, 255};
  std::array<int, 3> add = {0, 0, 0};
  int filter = 1;
  // Null leaves the sprite unclipped. The clip position is in scene coordinates like x and y, not
  // relative to the sprite.
  const Picture Pictures::*clipper = nullptr;
  int clipX = 0, clipY = 0;
};

struct SceneCase {
  const char* name;
  std::vector<SpriteRow> sprites;
  int width = kViewWidth, height = kViewHeight;
  // Shift handed to Capture; the test adds it to the expected positions too. In capture_offset, -4
  // and 9 bring the sprite queued at 20, 2 to 16, 11, where the 29 by 17 capture cuts off its last
  // column and its rows from 17 down.
  int x0 = 0, y0 = 0;
};

// The first two cases hold the same overlapping sprites in opposite orders. In the clipper cases
// the mask at 4, 3 has its hole over columns 7 to 10 and rows 5 to 7, inside the sprite at 6, 5,
// whose last column, 14, lies beyond the mask's last, 13.
const SceneCase kCases[] = {
    {"queue_order", {{&Pictures::opaque, 2, 3}, {&Pictures::translucent, 9, 6}, {&Pictures::odd, 5, 10}}},
    {"reversed_order", {{&Pictures::odd, 5, 10}, {&Pictures::translucent, 9, 6}, {&Pictures::opaque, 2, 3}}},
    {"add", {{&Pictures::opaque, 2, 3}, {&Pictures::translucent, 6, 5, 1}}},
    {"multiply", {{&Pictures::opaque, 2, 3}, {&Pictures::translucent, 6, 5, 2}}},
    {"screen", {{&Pictures::opaque, 2, 3}, {&Pictures::translucent, 6, 5, 3}}},
    {"colours_and_alpha",
     {{&Pictures::opaque, 2, 3, 0, 255, {200, 90, 255}},
      {&Pictures::translucent, 6, 5, 0, 128, {255, 255, 255}, {40, 0, 90}},
      {&Pictures::odd, 20, 20, 1, 200, {30, 250, 120}, {10, 20, 0}}}},
    {"point_filter", {{&Pictures::translucent, 3, 4, 0, 255, {255, 255, 255}, {0, 0, 0}, 0}}},
    {"alpha_clipper",
     {{&Pictures::opaque, 1, 1},
      {&Pictures::translucent, 6, 5, 0, 255, {255, 255, 255}, {0, 0, 0}, 1, &Pictures::mask, 4, 3}}},
    {"offset_moves_clip_alike",
     {{&Pictures::opaque, 1, 1},
      {&Pictures::translucent, 6, 5, 0, 255, {255, 255, 255}, {0, 0, 0}, 1, &Pictures::mask, 4, 3}},
     kViewWidth,
     kViewHeight,
     10,
     7},
    {"odd_capture_size", {{&Pictures::opaque, 25, 10}, {&Pictures::odd, -3, 16}}, 37, 23},
    {"capture_offset", {{&Pictures::translucent, 0, 0}, {&Pictures::opaque, 20, 2}}, 29, 17, -4, 9},
};

class SceneRenderingTest : public SceneTest, public ::testing::WithParamInterface<SceneCase> {};

TEST_P(SceneRenderingTest, MatchesTheCpuDrawing)
{
  const SceneCase& c = GetParam();
  Pictures pictures;
  CReferenceTarget expected(c.width, c.height);
  // Keeps a reference to each surface until the capture is done. The vector may move its elements
  // as it grows, but the pointers given to the sprites are to the surfaces themselves and stay
  // good.
  std::vector<common::CRef<ISurface>> surfaces;
  for (const SpriteRow& row : c.sprites) {
    const Picture& picture = pictures.*row.picture;
    surfaces.push_back(graphics_test::FromPicture(picture));
    spriteengine::CSprite* sprite = AddSprite(surfaces.back().Get(), float(row.x), float(row.y));
    sprite->SetBlendMode(row.blend);
    sprite->SetAlpha(row.alpha);
    sprite->SetMultiplyColor(row.mul[0], row.mul[1], row.mul[2], 255);
    sprite->SetAddColor(row.add[0], row.add[1], row.add[2], 0);
    sprite->SetFilter(row.filter);
    // The filter is not handed on: sprites sit on whole pixels at their own size, so either filter
    // must give this same picture.
    ReferenceSprite ref{&picture, row.x + c.x0, row.y + c.y0, row.blend, row.alpha, row.mul, row.add};
    if (row.clipper) {
      const Picture& mask = pictures.*row.clipper;
      surfaces.push_back(graphics_test::FromPicture(mask));
      spriteengine::CSprite* clipper = AddSprite(surfaces.back().Get(), float(row.clipX), float(row.clipY));
      // The clipper is set on the sprite but not queued, so the mask shapes the sprite without
      // being drawn itself.
      sprite->SetAlphaClipper(clipper);
      ref.clipper = &mask;
      ref.clipX = row.clipX + c.x0;
      ref.clipY = row.clipY + c.y0;
    }
    // Queueing and the CPU drawing go row by row in step, because overlapping sprites depend on
    // the order.
    m_scene->QueueSprite(sprite);
    expected.Draw(ref);
  }
  EXPECT_TRUE(SamePicture(c.name, Capture(c.width, c.height, c.x0, c.y0), expected.Result()));
  EXPECT_TRUE(MessageTexts().empty());
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Scenes, SceneRenderingTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A 3D layer between two sprites splits the list: the first sprite, the layer over it,
// then the second sprite over the layer.
TEST_F(SceneTest, ThreeDLayerIsDrawnInItsPlace)
{
  Pictures pictures;
  auto a = graphics_test::FromPicture(pictures.opaque);
  auto b = graphics_test::FromPicture(pictures.translucent);
  auto* layer = new spriteengine::CStandIn3DLayerPlugin(m_engine, 8, 4, 30, 12, 0xFF2080F0);
  spriteengine::CSprite* first = AddSprite(a.Get(), 2, 3);
  spriteengine::CSprite* holder = AddSprite(b.Get(), 0, 0);
  // The layer takes the place of the holder's own picture: the expected drawing has no sprite at
  // 0, 0.
  holder->Set3DLayerPlugin(layer);
  // Gives back the reference from new. The layer is still used below, so it relies on the one the
  // holder keeps.
  layer->Release();
  spriteengine::CSprite* last = AddSprite(b.Get(), 12, 8);
  for (spriteengine::CSprite* s : {first, holder, last}) m_scene->QueueSprite(s);
  ASSERT_TRUE(holder->BuildPlugin());

  CReferenceTarget expected(kViewWidth, kViewHeight);
  expected.Draw({&pictures.opaque, 2, 3});
  expected.Fill(8, 4, 30, 12, 0xFF2080F0);
  expected.Draw({&pictures.translucent, 12, 8});
  EXPECT_TRUE(SamePicture("three_d_layer", Capture(kViewWidth, kViewHeight), expected.Result()));
  // One capture draws the layer once, even though the sprite list is split around it.
  EXPECT_EQ(layer->GetDrawCount(), 1);

  layer->SetBuildResult(false);
  EXPECT_FALSE(holder->BuildPlugin());
  // Exactly one message also shows that the successful build and the capture reported nothing. The
  // assertion stops the test before an empty list is indexed.
  ASSERT_EQ(MessageTexts().size(), 1u);
  EXPECT_EQ(MessageTexts()[0], common::SJIS("Direct3Dプラグインのビルドに失敗しました"));
}

// The picture built before a transition starts is its old picture; the queue built while
// it runs is the new one.
TEST_F(SceneTest, SnapshotIsTheOldPictureOfATransition)
{
  Pictures pictures;
  auto oldSurface = graphics_test::FromPicture(pictures.opaque);
  auto newSurface = graphics_test::FromPicture(pictures.odd);
  m_scene->QueueSprite(AddSprite(oldSurface.Get(), 3, 2));
  ASSERT_TRUE(m_scene->Build(m_engine, 0, 0, kViewWidth, kViewHeight));
  // Must come after Build and before the queue is cleared, as it keeps the picture just built for
  // the transition to start from.
  ASSERT_TRUE(m_scene->TakeSnapshot());
  ASSERT_EQ(m_scene->GetSnapshot().size(), 1u);

  ASSERT_TRUE(m_transition->Prepare(m_scene->GetTransitionDevice(m_engine), kViewWidth, kViewHeight, 0));
  ASSERT_TRUE(m_transition->Start(1));
  // Without this the old sprite would stay in the new picture too, and the comparison at progress
  // 1 would fail.
  m_scene->ClearQueue();
  m_scene->QueueSprite(AddSprite(newSurface.Get(), 20, 15));

  CReferenceTarget oldPicture(kViewWidth, kViewHeight), newPicture(kViewWidth, kViewHeight);
  // Both pictures are drawn over opaque black, so translucent pixels of the sprites show their
  // colour mixed with black.
  oldPicture.Fill(0, 0, kViewWidth, kViewHeight, 0xFF000000);
  newPicture.Fill(0, 0, kViewWidth, kViewHeight, 0xFF000000);
  oldPicture.Draw({&pictures.opaque, 3, 2});
  newPicture.Draw({&pictures.odd, 20, 15});
  // Colour only: the transition's own draw decides what lands in the alpha channel.
  auto opaque = [](Picture p) {
    // Every fourth byte from the third index on is an alpha. The picture is passed by value, so
    // the caller's copy keeps its own.
    for (size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = 255;
    return p;
  };
  // The two ends of the progress range show one picture each, so neither check depends on how the
  // pictures are mixed in between.
  m_transition->SetProgress(0);
  EXPECT_TRUE(SamePicture("transition_start", opaque(Capture(kViewWidth, kViewHeight)), opaque(oldPicture.Result())));
  m_transition->SetProgress(1);
  EXPECT_TRUE(SamePicture("transition_end", opaque(Capture(kViewWidth, kViewHeight)), opaque(newPicture.Result())));
  // The snapshot outlives builds while the transition runs, and goes at the first build after it.
  EXPECT_EQ(m_scene->GetSnapshot().size(), 1u);
  // Ending alone is not what the test relies on to drop the snapshot; the Build that follows does
  // it.
  ASSERT_TRUE(m_transition->End());
  ASSERT_TRUE(m_scene->Build(m_engine, 0, 0, kViewWidth, kViewHeight));
  EXPECT_TRUE(m_scene->GetSnapshot().empty());
}

}  // namespace
