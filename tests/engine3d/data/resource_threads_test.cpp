// The resource manager shared by the entry thread and 3D workers, in the lock order of
// the data layer (polygon, texture manager, surface, cache, object): workers load models
// that load their textures, take images, textures and raw bytes and let them go, while
// the entry thread purges, clears and changes the reduction. Run under ThreadSanitizer
// too (scripts/tsan-tests), which reports any race and any lock taken in the other order.
#include <gtest/gtest.h>

#include <thread>

#include "engine3d/data/game_texture.h"
#include "tests/engine3d/data/resource_fixture.h"

namespace {

using namespace engine3d_data_test;

TEST_F(ResourceTest, ResourceThreadsShareTheCachesInOneLockOrder)
{
  WriteArchive({{"m\\m.pol", TextBytes("model")},
                {"m\\walk.mot", TextBytes("walk")},
                {"t.png", Png(8, 8, 10, 20, 30, 255)},
                {"map.png", Png(8, 8, 1, 1, 1, 1)},
                {"s.wav", TextBytes("sound")}});
  CResourceManager& resources = Open(false);
  engine3d::data::CGameTextureManager* textures = resources.CreateTextureManager();
  m_loaders.loadTexture = true;

  std::atomic<bool> stop{false};
  auto worker = [&] {
    for (int i = 0; i < 300 && !stop; ++i) {
      if (CModelData* model = resources.GetPolyData("m", 0)) model->Release();
      if (CModelData* motion = resources.GetMotionData("m", "walk")) motion->Release();
      if (auto* surface = resources.GetSurfaceWithAlpha("t.png", "map.png")) surface->Release();
      if (auto* texture = textures->GetNormalTexture("t.png", "map.png")) texture->Release();
      if (IMemory* sound = resources.GetRawData("s.wav")) {
        EXPECT_EQ(sound->GetSize(), 5);
        sound->Release();
      }
    }
  };
  std::thread a(worker), b(worker);
  for (int i = 0; i < 200; ++i) {
    resources.PurgeCaches();
    textures->PurgeUnused();
    if (i % 20 == 0) resources.ClearCaches();
    if (i % 30 == 0) textures->SetTextureReduction(i % 60 == 0 ? 1 : 0);
    if (auto* texture = textures->GetTexture("t.png", "")) texture->Release();
    std::this_thread::yield();
  }
  stop = true;
  a.join();
  b.join();
  // Everything let go: two purges empty every cache (a purge uses up the marks it finds).
  resources.PurgeCaches();
  textures->PurgeUnused();
  resources.PurgeCaches();
  EXPECT_EQ(resources.PolyCache().GetCount(), 0u);
  EXPECT_EQ(resources.MotionCache().GetCount(), 0u);
  EXPECT_EQ(resources.SurfaceCache().GetCount(), 0u);
  EXPECT_EQ(textures->GetCount(), 0u);
}

}  // namespace
