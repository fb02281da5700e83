// The scene's bookkeeping: vertex data, buffers, textures, messages and the Build/Draw pairing.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/format/format.h"
#include "graphics/glrenderer/texture.h"
#include "graphics/spriteengine/stand_in_3d_layer_plugin.h"
#include "scene_fixture.h"

namespace {

using namespace spriteengine_test;

const std::string kZMessage =
    Format(common::SJIS("テクスチャを作成しません。正しいデータを使用してください。【Ｚ値：%d】"), 7);

TEST(SpriteTest, ScreenTermsTakeOneOverWAsOneAtWZero)
{
  struct Case {
    spriteengine::SpriteCorner corner;
    spriteengine::ScreenTerm expected;
  } cases[] = {
      {{0.5f, -0.5f, 0.25f, 1}, {25, 15, 0.25f, 1}},
      {{1.0f, -1.0f, 0.5f, 2}, {25, 15, 0.25f, 2}},
      {{0.5f, -0.5f, 0.25f, 0}, {25, 15, 0.25f, 0}},
  };
  for (const Case& c : cases) {
    spriteengine::CSprite sprite;
    sprite.SetDrawParams({c.corner, c.corner, c.corner, c.corner}, 100, 60);
    const spriteengine::ScreenTerm& t = sprite.GetScreenTerms()[2];
    EXPECT_FLOAT_EQ(t.px, c.expected.px) << "w " << c.corner.w;
    EXPECT_FLOAT_EQ(t.py, c.expected.py) << "w " << c.corner.w;
    EXPECT_FLOAT_EQ(t.pz, c.expected.pz) << "w " << c.corner.w;
    EXPECT_FLOAT_EQ(t.pw, c.expected.pw) << "w " << c.corner.w;
  }
}

// Four different corners, given whole or coordinate by coordinate, each keep their own
// fields and take their own terms: bit for bit the per-corner formula, 1 / w of 1 at either
// zero, and the kept 1 / w moving the corners afterwards.
TEST(SpriteTest, EachCornerTakesItsOwnScreenTerms)
{
  const std::array<spriteengine::SpriteCorner, 4> corners = {{{0.5f, -0.25f, 0.125f, 2.0f, 1.0f, 2.0f},
                                                              {-3.0f, 7.0f, 0.75f, 0.0f, 3.0f, 4.0f},
                                                              {1e-3f, 3e5f, -0.5f, -0.0f, 5.0f, 6.0f},
                                                              {0.1f, 0.3f, 0.7f, -3.0f, 7.0f, 8.0f}}};
  spriteengine::SpriteCornerLanes lanes;
  for (size_t i = 0; i < 4; ++i) {
    const auto& c = corners[i];
    lanes.x[i] = c.x, lanes.y[i] = c.y, lanes.z[i] = c.z, lanes.w[i] = c.w, lanes.u[i] = c.u, lanes.v[i] = c.v;
  }
  const auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
  const float halfW = 50.0f, halfH = 30.0f;
  spriteengine::CSprite whole, byLanes;
  whole.SetDrawParams(corners, 100, 60);
  byLanes.SetDrawParams(lanes, 100, 60);
  for (const spriteengine::CSprite* sprite : {&whole, &byLanes}) {
    for (size_t i = 0; i < 4; ++i) {
      const auto& c = corners[i];
      const auto& kept = sprite->GetCorners()[i];
      const auto& t = sprite->GetScreenTerms()[i];
      const float inverse = c.w == 0.0f ? 1.0f : 1.0f / c.w;
      EXPECT_TRUE(bits(kept.x) == bits(c.x) && bits(kept.y) == bits(c.y) && bits(kept.z) == bits(c.z) &&
                  bits(kept.w) == bits(c.w) && bits(kept.u) == bits(c.u) && bits(kept.v) == bits(c.v))
          << "corner " << i;
      EXPECT_TRUE(bits(t.px) == bits(c.x * inverse * halfW) && bits(t.py) == bits(-halfH * (c.y * inverse)) &&
                  bits(t.pz) == bits(c.z * inverse) && bits(t.pw) == bits(c.w))
          << "corner " << i << ": " << t.px << " " << t.py << " " << t.pz << " " << t.pw;
    }
  }
  const float x[4] = {1.0f, 2.0f, 3.0f, 4.0f}, y[4] = {-1.0f, -2.0f, -3.0f, -4.0f};
  byLanes.MoveCorners(x, y);
  for (size_t i = 0; i < 4; ++i) {
    const float inverse = corners[i].w == 0.0f ? 1.0f : 1.0f / corners[i].w;
    EXPECT_EQ(bits(byLanes.GetScreenTerms()[i].px), bits(x[i] * inverse * halfW)) << "corner " << i;
    EXPECT_EQ(bits(byLanes.GetScreenTerms()[i].py), bits(-halfH * (y[i] * inverse))) << "corner " << i;
  }
}

// Six vertices per quad (corners 0, 1, 2, 2, 1, 3), the pixel corner mapped into the
// target with the offset, the texel normalised and w carried along in TEXCOORD1.
TEST_F(SceneTest, WriteQuadPlacesTheCornersInTheTarget)
{
  auto surface = graphics_test::NewSurface(8, 4);
  struct Case {
    float w;
    int x0, y0, c, d;
  } cases[] = {{1, 0, 0, kViewWidth, kViewHeight}, {1, 10, 20, 64, 48}, {2, -3, 5, 37, 23}};
  for (const Case& k : cases) {
    spriteengine::CSprite* sprite = AddSprite(surface.Get(), 0, 0);
    sprite->SetDrawParams(PixelQuad(6, 9, 8, 4, 0, 0, k.w), kViewWidth, kViewHeight);
    ASSERT_TRUE(sprite->PrepareTexture(m_engine));
    std::vector<uint8_t> bytes(2 * spriteengine::kBytesPerSprite);
    int counter = 6;
    uint8_t* end = sprite->WriteQuad(bytes.data() + 5, &counter, k.x0, k.y0, k.c, k.d, m_engine);
    EXPECT_EQ(end, bytes.data() + 5 + 168);
    EXPECT_EQ(counter, 12);
    EXPECT_EQ(sprite->GetFirstVertex(), 6);
    const float px[4] = {6, 14, 6, 14}, py[4] = {9, 9, 13, 13}, u[4] = {0, 1, 0, 1}, v[4] = {0, 0, 1, 1};
    for (int i = 0; i < 6; ++i) {
      spriteengine::SpriteVertex vertex;
      std::memcpy(&vertex, bytes.data() + 5 + i * 28, sizeof vertex);
      const int corner = spriteengine::kQuadCorners[size_t(i)];
      EXPECT_NEAR(vertex.x, k.w * ((float(k.x0) + px[corner]) / (float(k.c) / 2) - 1), 1e-5) << i;
      EXPECT_NEAR(vertex.y, k.w * (1 - (float(k.y0) + py[corner]) / (float(k.d) / 2)), 1e-5) << i;
      EXPECT_EQ(vertex.z, 0.0f);
      EXPECT_FLOAT_EQ(vertex.u, u[corner]);
      EXPECT_FLOAT_EQ(vertex.v, v[corner]);
      EXPECT_EQ(vertex.w, k.w);
      EXPECT_EQ(vertex.slot, 0.0f);
    }
  }
  // Without a texture nothing is written.
  spriteengine::CSprite bare;
  int counter = 3;
  uint8_t byte = 0;
  EXPECT_EQ(bare.WriteQuad(&byte, &counter, 0, 0, 10, 10, m_engine), &byte);
  EXPECT_EQ(counter, 3);
  EXPECT_EQ(bare.GetFirstVertex(), 0);
}

// A corner at w = 0 keeps w = 0 in its vertex and is placed without the perspective divide.
TEST_F(SceneTest, WriteQuadKeepsWZero)
{
  auto surface = graphics_test::NewSurface(4, 4);
  spriteengine::CSprite* sprite = AddSprite(surface.Get(), 0, 0);
  const spriteengine::SpriteCorner corner{0.5f, -0.25f, 0.125f, 0, 4, 2};
  sprite->SetDrawParams({corner, corner, corner, corner}, kViewWidth, kViewHeight);
  ASSERT_TRUE(sprite->PrepareTexture(m_engine));
  spriteengine::SpriteVertex vertices[6];
  int counter = 0;
  sprite->WriteQuad(reinterpret_cast<uint8_t*>(vertices), &counter, 7, 3, 80, 60, m_engine);
  EXPECT_FLOAT_EQ(vertices[0].x, 0.5f * kViewWidth / 2 / 40);
  EXPECT_FLOAT_EQ(vertices[0].y, -0.25f * kViewHeight / 2 / 30);
  EXPECT_FLOAT_EQ(vertices[0].u, 1.0f);
  EXPECT_FLOAT_EQ(vertices[0].v, 0.5f);
  EXPECT_EQ(vertices[0].w, 0.0f);
  EXPECT_FLOAT_EQ(sprite->GetScreenTerms()[0].px, 0.5f * kViewWidth / 2);
}

// One Build is drawn by one Draw; the next frame without a Build draws nothing.
TEST_F(SceneTest, OneBuildIsDrawnOnce)
{
  auto surface = graphics_test::FromPicture(testsupport::writers::GradientPicture(6, 6));
  auto* layer = new spriteengine::CStandIn3DLayerPlugin(m_engine, 0, 0, 4, 4, 0xFFFFFFFF);
  spriteengine::CSprite* sprite = AddSprite(surface.Get(), 1, 1);
  spriteengine::CSprite* holder = AddSprite(surface.Get(), 0, 0);
  holder->Set3DLayerPlugin(layer);
  layer->Release();
  m_scene->QueueSprite(sprite);
  m_scene->QueueSprite(holder);
  const Picture drawn = Capture(kViewWidth, kViewHeight);
  EXPECT_FALSE(m_scene->IsBuilt());
  EXPECT_EQ(layer->GetDrawCount(), 1);
  EXPECT_NE(drawn.At(1, 1)[3], 0);

  auto again = graphics_test::NewSurface(kViewWidth, kViewHeight);
  EXPECT_TRUE(m_engine->RenderToSurface(again.Get()));
  EXPECT_EQ(layer->GetDrawCount(), 1);
  EXPECT_EQ(again->GetPixelAddress(1, 1)[3], 0);
}

TEST_F(SceneTest, WithoutATransitionNothingIsBuiltOrDrawn)
{
  auto surface = graphics_test::NewSurface(6, 6);
  spriteengine::CSprite* sprite = AddSprite(surface.Get(), 1, 1);
  m_scene->QueueSprite(sprite);
  m_scene->SetTransition(nullptr);
  EXPECT_TRUE(m_scene->Build(m_engine, 0, 0, kViewWidth, kViewHeight));
  EXPECT_FALSE(m_scene->IsBuilt());
  EXPECT_EQ(sprite->GetTexture(), nullptr);
  EXPECT_TRUE(m_scene->GetLiveList().GetPool().empty());
  EXPECT_TRUE(m_scene->Draw(m_engine));
}

// Five buffers per list in rotation, each growing to the need and never shrinking; an
// empty queue takes a buffer but writes nothing into it.
TEST_F(SceneTest, VertexBuffersRotateAndOnlyGrow)
{
  const spriteengine::CSpriteListRenderer& live = m_scene->GetLiveList();
  ASSERT_TRUE(m_scene->Build(m_engine, 0, 0, kViewWidth, kViewHeight));
  ASSERT_EQ(live.GetPool().size(), 5u);
  EXPECT_EQ(live.GetCurrentBuffer()->GetVertexCount(), 0);
  EXPECT_FALSE(live.GetCurrentBuffer()->IsFilled());
  // The first build took the first buffer and moved it to the back.
  const auto pool = live.GetPool();

  auto surface = graphics_test::NewSurface(4, 4);
  for (int i = 0; i < 3; ++i) m_scene->QueueSprite(AddSprite(surface.Get(), float(i), 0));
  for (int build = 1; build <= 5; ++build) {
    ASSERT_TRUE(m_scene->Build(m_engine, 0, 0, kViewWidth, kViewHeight));
    EXPECT_EQ(live.GetCurrentBuffer(), pool[size_t(build - 1)]);
    EXPECT_EQ(live.GetCurrentBuffer()->GetVertexCount(), 18);
  }
  m_scene->ClearQueue();
  m_scene->QueueSprite(m_sprites[0]);
  ASSERT_TRUE(m_scene->Build(m_engine, 0, 0, kViewWidth, kViewHeight));
  EXPECT_EQ(live.GetCurrentBuffer(), pool[0]);
  EXPECT_EQ(live.GetCurrentBuffer()->GetVertexCount(), 18);
  for (int i = 0; i < 3; ++i) m_scene->QueueSprite(m_sprites[size_t(i)]);
  ASSERT_TRUE(m_scene->Build(m_engine, 0, 0, kViewWidth, kViewHeight));
  EXPECT_EQ(live.GetCurrentBuffer()->GetVertexCount(), 24);
  EXPECT_EQ(live.GetPool().size(), 5u);
}

// 2048 is taken; one pixel more is reported once per surface object (then the Z value)
// and the sprite stays undrawn until another surface object comes.
TEST_F(SceneTest, OversizedSurfacesAreReportedOncePerSurface)
{
  struct Case {
    int width, height;
    const char* problem;  // null when the texture is made
  } cases[] = {
      {2048, 2048, nullptr},
      {2049, 1, "テクスチャの幅が2048pxを超えています。"},
      {1, 2049, "テクスチャの高さが2048pxを超えています。"},
  };
  for (const Case& c : cases) {
    m_boxes.shown.clear();
    auto surface = graphics_test::NewSurface(c.width, c.height);
    spriteengine::CSprite* sprite = AddSprite(surface.Get(), 0, 0);
    sprite->SetZ(7);
    m_scene->ClearQueue();
    m_scene->QueueSprite(sprite);
    for (int build = 0; build < 2; ++build) ASSERT_TRUE(m_scene->Build(m_engine, 0, 0, kViewWidth, kViewHeight));
    if (!c.problem) {
      EXPECT_NE(sprite->GetTexture(), nullptr);
      EXPECT_TRUE(MessageTexts().empty());
      continue;
    }
    EXPECT_EQ(sprite->GetTexture(), nullptr);
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{common::SJIS(c.problem), kZMessage}));
    // Re-attaching the same object changes nothing; a new one is textured.
    sprite->SetSurface(surface.Get());
    ASSERT_TRUE(m_scene->Build(m_engine, 0, 0, kViewWidth, kViewHeight));
    EXPECT_EQ(MessageTexts().size(), 2u);
    auto fine = graphics_test::NewSurface(3, 3);
    sprite->SetSurface(fine.Get());
    ASSERT_TRUE(m_scene->Build(m_engine, 0, 0, kViewWidth, kViewHeight));
    EXPECT_NE(sprite->GetTexture(), nullptr);
    EXPECT_EQ(MessageTexts().size(), 2u);
  }
  // A surface taken away is reported as missing.
  m_boxes.shown.clear();
  m_sprites.back()->SetSurface(nullptr);
  EXPECT_TRUE(m_sprites.back()->PrepareTexture(m_engine));
  EXPECT_EQ(MessageTexts(), (std::vector<std::string>{common::SJIS("テクスチャが存在しませんでした。"), kZMessage}));
}

// Setting the surface a sprite already shows keeps its texture (and its picture).
TEST_F(SceneTest, ReattachingTheSameSurfaceKeepsThePicture)
{
  const Picture picture = testsupport::writers::GradientPicture(9, 6);
  auto surface = graphics_test::FromPicture(picture);
  spriteengine::CSprite* sprite = AddSprite(surface.Get(), 4, 5);
  m_scene->QueueSprite(sprite);
  ASSERT_TRUE(m_scene->Build(m_engine, 0, 0, kViewWidth, kViewHeight));
  glrenderer::CTexture* texture = sprite->GetTexture();
  ASSERT_NE(texture, nullptr);
  sprite->SetSurface(surface.Get());
  EXPECT_EQ(sprite->GetTexture(), texture);

  CReferenceTarget expected(kViewWidth, kViewHeight);
  expected.Draw({&picture, 4, 5});
  EXPECT_TRUE(SamePicture("same_surface_again", Capture(kViewWidth, kViewHeight), expected.Result()));
}

TEST_F(SceneTest, MipmapChangeRebuildsTheTexture)
{
  auto surface = graphics_test::NewSurface(8, 8);
  spriteengine::CSprite* sprite = AddSprite(surface.Get(), 0, 0);
  ASSERT_TRUE(sprite->PrepareTexture(m_engine));
  glrenderer::CTexture* plain = sprite->GetTexture();
  ASSERT_TRUE(sprite->PrepareTexture(m_engine));
  EXPECT_EQ(sprite->GetTexture(), plain);
  sprite->SetMipmap(true);
  ASSERT_TRUE(sprite->PrepareTexture(m_engine));
  ASSERT_NE(sprite->GetTexture(), nullptr);
  EXPECT_TRUE(sprite->GetTexture()->HasMipmaps());
}

// Every queued sprite is held once and kept in queue order, whether the queue had room or
// had to grow; a null is left out, and clearing lets every hold go.
TEST_F(SceneTest, QueueHoldsEachSpriteOnceInOrder)
{
  auto surface = graphics_test::NewSurface(2, 2);
  std::vector<spriteengine::CSprite*> queued;
  for (int i = 0; i < 9; ++i) {
    queued.push_back(AddSprite(surface.Get(), float(i), 0));
    m_scene->QueueSprite(queued.back());
    m_scene->QueueSprite(nullptr);
  }
  m_scene->QueueSprite(queued[0]);  // the same sprite twice: two holds
  queued.push_back(queued[0]);
  EXPECT_EQ(m_scene->GetQueue(), queued);
  EXPECT_EQ(queued[0]->GetRefCount(), 3);
  for (size_t i = 1; i < 9; ++i) EXPECT_EQ(queued[i]->GetRefCount(), 2) << i;
  m_scene->ClearQueue();
  EXPECT_TRUE(m_scene->GetQueue().empty());
  for (size_t i = 0; i < 9; ++i) EXPECT_EQ(queued[i]->GetRefCount(), 1) << i;
}

// A snapshot copy shares the surface, clipper and 3D layer of its original but makes its
// own texture wrapper, so it never joins a run with it.
TEST_F(SceneTest, SnapshotCopiesShareObjectsButNotTextures)
{
  auto surface = graphics_test::NewSurface(5, 5);
  spriteengine::CSprite* clipper = AddSprite(surface.Get(), 0, 0);
  spriteengine::CSprite* sprite = AddSprite(surface.Get(), 2, 2);
  auto* layer = new spriteengine::CStandIn3DLayerPlugin(m_engine, 0, 0, 1, 1, 0);
  sprite->SetAlphaClipper(clipper);
  sprite->Set3DLayerPlugin(layer);
  sprite->SetAlpha(99);
  sprite->SetZ(12);
  ASSERT_TRUE(sprite->PrepareTexture(m_engine));
  m_scene->QueueSprite(sprite);
  EXPECT_EQ(sprite->GetRefCount(), 2);
  ASSERT_TRUE(m_scene->TakeSnapshot());
  ASSERT_EQ(m_scene->GetSnapshot().size(), 1u);
  const spriteengine::CSprite* copy = m_scene->GetSnapshot()[0];
  EXPECT_EQ(copy->GetIdentity(), sprite);
  EXPECT_EQ(copy->GetSurface(), sprite->GetSurface());
  EXPECT_EQ(copy->GetAlphaClipper(), clipper);
  EXPECT_EQ(copy->GetAlpha(), 99);
  EXPECT_EQ(copy->GetZ(), 12);
  EXPECT_EQ(copy->GetTexture(), nullptr);
  EXPECT_EQ(clipper->GetRefCount(), 3);
  EXPECT_TRUE(sprite->IsSameDrawState(*sprite));
  EXPECT_FALSE(sprite->IsSameDrawState(*copy));

  EXPECT_EQ(layer->AddRef(), 4);  // the test, the sprite, the copy
  m_scene->ReleaseSpritePlugins();
  EXPECT_EQ(copy->Get3DLayerPlugin(), nullptr);
  EXPECT_EQ(layer->Release(), 2);
  layer->Release();

  m_scene->ReleaseDeviceObjects();
  EXPECT_EQ(m_scene->GetTransition(), nullptr);
  EXPECT_TRUE(m_scene->GetSnapshot().empty() && m_scene->GetQueue().empty());
  EXPECT_TRUE(m_scene->GetLiveList().GetPool().empty());
  EXPECT_EQ(sprite->GetRefCount(), 1);
  EXPECT_EQ(clipper->GetRefCount(), 2);
  EXPECT_TRUE(m_scene->Build(m_engine, 0, 0, kViewWidth, kViewHeight));
  EXPECT_FALSE(m_scene->IsBuilt());
}

}  // namespace
