// Sprites whose pictures differ share a draw through texture slots; the pixels are those of
// the same scene drawn one picture per draw.
#include <gtest/gtest.h>

#include "scene_fixture.h"

namespace {

using namespace spriteengine_test;
using testsupport::writers::GradientPicture;
using testsupport::writers::RandomPicture;

enum class SurfaceKind { ColorAlpha, Color, Alpha };

// Ten pictures, more than one draw's slots, in the three surface formats.
struct BatchPictures {
  struct Entry {
    Picture picture;
    SurfaceKind format;
  };
  std::vector<Entry> entries;
  std::vector<common::CRef<ISurface>> surfaces;
  BatchPictures()
  {
    // The cases refer to pictures by index: 0 to 7 have colour and alpha, 8 and 9 colour alone, 10
    // and 11 alpha alone. Widths run from 5 to 12 here, so these eight all differ in size.
    for (int i = 0; i < 8; ++i)
      entries.push_back({RandomPicture(5 + i, 4 + (i * 3) % 7, uint32_t(i + 1)), SurfaceKind::ColorAlpha});
    entries.push_back({GradientPicture(9, 8), SurfaceKind::Color});
    entries.push_back({RandomPicture(7, 9, 42), SurfaceKind::Color});
    entries.push_back({RandomPicture(8, 6, 43), SurfaceKind::Alpha});
    entries.push_back({RandomPicture(6, 5, 44), SurfaceKind::Alpha});
    for (const Entry& e : entries)
      surfaces.push_back(
          graphics_test::FromPicture(e.picture, e.format != SurfaceKind::Alpha, e.format != SurfaceKind::Color));
  }
};

// The defaults describe a plain opaque sprite, so a case names just what it changes. picture is an
// index into BatchPictures, and surfaces and entries share that index.
struct BatchSprite {
  int picture;
  int x, y;
  int blend = 0;
  int alpha = 255;
  std::array<int, 3> mul = {255, 255, 255};
  std::array<int, 3> add = {0, 0, 0};
  int filter = 1;
  float scale = 1;
  bool mipmap = false;
  int clipper = -1;  // picture of the alpha clipper, placed at (2, 3)
  bool yuv = false;
};

struct BatchCase {
  const char* name;
  std::vector<BatchSprite> sprites;
  // A sprite whose alpha changes between the build and the draw (-1 for none).
  int changedAfterBuild = -1;
};

// `n` sprites in one state cycling through pictures first..first + count - 1, overlapping.
std::vector<BatchSprite> Cycle(int n, int first, int count, BatchSprite base = {0, 0, 0})
{
  std::vector<BatchSprite> out;
  // x runs from -2 to 30 and y from -1 to 19, so some sprites start beyond the left or top edge.
  // Sprite 5 gets x = 35 % 33 - 2 = 0 and y = 25 % 25 - 1 = -1. With count above 1, neighbours
  // show different pictures, which is what makes them need separate slots.
  for (int i = 0; i < n; ++i) {
    BatchSprite s = base;
    s.picture = first + i % count;
    s.x = (i * 7) % 33 - 2;
    s.y = (i * 5) % 25 - 1;
    out.push_back(s);
  }
  return out;
}

// Keeps the order of the parts, since it becomes the queue order; each seam is a place where the
// drawing state or the set of pictures changes.
std::vector<BatchSprite> Join(std::initializer_list<std::vector<BatchSprite>> parts)
{
  std::vector<BatchSprite> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

BatchSprite With(int blend, int alpha, std::array<int, 3> mul = {255, 255, 255}, std::array<int, 3> add = {0, 0, 0})
{
  BatchSprite s{0, 0, 0};
  s.blend = blend, s.alpha = alpha, s.mul = mul, s.add = add;
  return s;
}

BatchSprite Scaled(float scale, int filter, bool mipmap)
{
  BatchSprite s{0, 0, 0};
  s.scale = scale, s.filter = filter, s.mipmap = mipmap;
  return s;
}

BatchSprite Yuv()
{
  BatchSprite s{0, 0, 0};
  s.yuv = true;
  return s;
}

BatchSprite Clipped(int clipper)
{
  BatchSprite s{0, 0, 0};
  s.clipper = clipper;
  return s;
}

// The names become test name suffixes, so they must be unique and hold just letters, digits and
// underscores. Picture ranges, first + count, must not pass 12.
const BatchCase kBatchCases[] = {
    {"more_pictures_than_slots", Cycle(24, 0, 8 + 2)},
    {"pictures_repeat", Cycle(16, 2, 3)},
    {"blend_modes", Join({Cycle(6, 0, 6, With(1, 255)), Cycle(6, 1, 6, With(2, 255)), Cycle(6, 2, 6, With(3, 255)),
                          Cycle(4, 3, 4, With(0, 255))})},
    {"alpha_and_colours", Join({Cycle(5, 0, 5, With(0, 128)), Cycle(5, 4, 4, With(0, 200, {200, 90, 255}, {40, 0, 90})),
                                Cycle(5, 1, 5, With(1, 255, {30, 250, 120}, {10, 20, 0}))})},
    {"formats", Join({Cycle(9, 6, 6), Cycle(6, 8, 4, With(0, 160))})},
    {"filters_and_scale", Join({Cycle(6, 0, 6, Scaled(1.75f, 1, false)), Cycle(6, 2, 6, Scaled(1.5f, 0, false)),
                                Cycle(6, 4, 4, Scaled(0.5f, 1, true))})},
    {"alpha_clipper", Join({Cycle(6, 0, 6, Clipped(5)), Cycle(3, 6, 3), Cycle(4, 2, 4, Clipped(1))})},
    {"yuv_variant", Join({Cycle(6, 0, 6, Yuv()), Cycle(4, 6, 4, Yuv())})},
    {"state_changed_after_the_build", Cycle(12, 0, 6), 5},
};

class BatchedDrawTest : public SceneTest, public ::testing::WithParamInterface<BatchCase> {
protected:
  // The case's scene with at most `slots` pictures a draw; the draw calls it took in `draws`.
  Picture Draw(const BatchCase& c, int slots, uint64_t* draws)
  {
    m_engine->SetSpriteTextureSlotLimit(slots);
    // Both renderings of a case use the same scene, so the sprites of the first must go before
    // those of the second are queued.
    m_scene->ClearQueue();
    for (spriteengine::CSprite* sprite : Sprites(c)) {
      m_scene->QueueSprite(sprite);
      // Gives up the reference from Sprites; from here the queue keeps the sprite alive.
      sprite->Release();
    }
    EXPECT_TRUE(m_scene->Build(m_engine, 0, 0, kViewWidth, kViewHeight));
    // Queue positions match the case's sprite list. The change comes after Build and before the
    // draw, so it tests whether a late change is treated alike in both renderings.
    if (c.changedAfterBuild >= 0) m_scene->GetQueue()[size_t(c.changedAfterBuild)]->SetAlpha(90);
    auto surface = graphics_test::NewSurface(kViewWidth, kViewHeight);
    // The counter runs on across tests, so the draws of this frame are the difference around the
    // render call.
    const uint64_t before = platform::gpu::CallCount(platform::gpu::Call::Draw);
    EXPECT_TRUE(m_engine->RenderToSurface(surface.Get()));
    *draws = platform::gpu::CallCount(platform::gpu::Call::Draw) - before;
    return graphics_test::ToPicture(surface.Get());
  }

  // The caller receives one reference to each sprite and has to release it.
  std::vector<spriteengine::CSprite*> Sprites(const BatchCase& c)
  {
    std::vector<spriteengine::CSprite*> out;
    for (const BatchSprite& b : c.sprites) {
      const Picture& p = m_pictures.entries[size_t(b.picture)].picture;
      auto* sprite = new spriteengine::CSprite();
      sprite->SetSurface(m_pictures.surfaces[size_t(b.picture)].Get());
      const float w = float(p.width), h = float(p.height);
      // Turns view pixels into a span of 0 to 2 across and 0 to -2 down, while u and v stay in
      // picture pixels. Scale therefore affects positions alone: a picture 8 wide at 0.5 covers 4
      // pixels but still has u from 0 to 8.
      auto corner = [&](float px, float py, float u, float v) {
        return spriteengine::SpriteCorner{2 * px / kViewWidth, -2 * py / kViewHeight, 0, 1, u, v};
      };
      const float x = float(b.x), y = float(b.y), sw = w * b.scale, sh = h * b.scale;
      sprite->SetDrawParams(
          {corner(x, y, 0, 0), corner(x + sw, y, w, 0), corner(x, y + sh, 0, h), corner(x + sw, y + sh, w, h)},
          kViewWidth, kViewHeight);
      sprite->SetBlendMode(b.blend);
      sprite->SetAlpha(b.alpha);
      sprite->SetMultiplyColor(b.mul[0], b.mul[1], b.mul[2], 255);
      sprite->SetAddColor(b.add[0], b.add[1], b.add[2], 0);
      sprite->SetFilter(b.filter);
      sprite->SetMipmap(b.mipmap);
      sprite->SetShaderVariant(b.yuv);
      if (b.clipper >= 0) sprite->SetAlphaClipper(Clipper(b.clipper));
      out.push_back(sprite);
    }
    return out;
  }

  // Reuses a fixture sprite that already shows the picture, so the sprites that name the same
  // clipper can share one instead of each adding another.
  spriteengine::CSprite* Clipper(int picture)
  {
    for (spriteengine::CSprite* s : m_sprites)
      if (s->GetSurface() == m_pictures.surfaces[size_t(picture)].Get()) return s;
    return AddSprite(m_pictures.surfaces[size_t(picture)].Get(), 2, 3);
  }

  BatchPictures m_pictures;
};

TEST_P(BatchedDrawTest, GivesThePixelsOfOneDrawPerPicture)
{
  const BatchCase& c = GetParam();
  uint64_t batchedDraws = 0, separateDraws = 0;
  // A limit of one picture per draw gives the reference; the same scene is then built again with
  // the full number of slots.
  const Picture separate = Draw(c, 1, &separateDraws);
  const Picture batched = Draw(c, glrenderer::kMaxSpriteTextureSlots, &batchedDraws);
  EXPECT_TRUE(
      testsupport::gpu::ComparePixels(c.name, {batched.rgba.data(), batched.width, batched.height, batched.width * 4},
                                      {separate.rgba.data(), separate.width, separate.height, separate.width * 4}, 0));
  // Not a comparison of one path with itself: the slots took fewer draws.
  EXPECT_LT(batchedDraws, separateDraws);
  // With one slot each sprite costs its own draw. This relies on the cases never queueing the same
  // picture twice in a row with the same state.
  EXPECT_EQ(separateDraws, c.sprites.size());
  EXPECT_TRUE(MessageTexts().empty());
}

INSTANTIATE_TEST_SUITE_P(Scenes, BatchedDrawTest, ::testing::ValuesIn(kBatchCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
