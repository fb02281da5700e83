// The parts engine's frame on llvmpipe: CG parts of both scenes queued by UpdatePartsEngine
// (scene B under scene A, each controller's parts by z), drawn by the sprite scene and
// compared with the CPU drawing of the same pictures.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "datafiles/opkfactory/opkfactory.h"
#include "graphics/cgmanager/cg_manager.h"
#include "graphics/decodecg/decode_cg.h"
#include "graphics/surfacefactory/surface_factory.h"
#include "parts/core/tree/part.h"
#include "parts/core/tree/plain_view_maker.h"
#include "parts/engine/parts_engine.h"
#include "parts/sprites/movie_sprite.h"
#include "parts/sprites/parts_view.h"
#include "parts/sprites/sprite_services.h"
#include "parts/sprites/sprite_surface.h"
#include "tests/graphics/cgmanager/cg_fixture.h"
#include "tests/graphics/spriteengine/scene_fixture.h"
#include "tests/media/nembo/buffer_fixture.h"
#include "tests/parts/engine/engine_fixture.h"
#include "testsupport/archive/opk_writer.h"
#include "testsupport/movie/timed_movie.h"
#include "testsupport/parts/process_sprite_services.h"
#include "testsupport/writers/picture_files.h"

namespace {

using namespace spriteengine_test;

Picture Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
{
  Picture p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* px = p.At(x, y);
      px[0] = r, px[1] = g, px[2] = b, px[3] = a;
    }
  return p;
}

class EngineRendering : public SceneTest {
protected:
  void SetUp() override
  {
    SceneTest::SetUp();
    m_folder =
        std::filesystem::temp_directory_path() / ("brenvik-parts-engine-rendering-" + std::to_string(::getpid()));
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
    filesystem::CFilePath::InitStartDirectory(m_folder.string());
    m_archives = MakeOPKFactory();
    m_main.Answer(guids::IOPKFactory, m_archives.Get());
    m_manager = common::CRef<cgmanager::CCGManager>::Adopt(new cgmanager::CCGManager);
    ASSERT_TRUE(testsupport::archive::WriteBytes(
        (m_folder / "gameCG.opk").string(),
        testsupport::archive::WriteArchiveV3({{{"red", testsupport::writers::WritePng(Solid(12, 10, 255, 0, 0))},
                                               {"green", testsupport::writers::WritePng(Solid(10, 8, 0, 255, 0, 160))},
                                               {"back", testsupport::writers::WritePng(Solid(40, 30, 20, 30, 40))}}})));
    ASSERT_TRUE(m_manager->Init(&m_main, graphics_test::TestCGServices().Get(), [](const std::string&) {}));
    parts::sprites::SSpriteServices services = testsupport::parts::ProcessSpriteServices(m_scene);
    services.cgManager = m_manager.Get();
    services.surfaces = &m_surfaces;
    m_services = services;
    m_host.spriteServices = &m_services;
    parts::sprites::InstallPlainView();
    m_host.baseWidth = m_host.clientWidth = kViewWidth;
    m_host.baseHeight = m_host.clientHeight = kViewHeight;
    parts::engine::SEngineServices engine;
    engine.host = &m_host;
    engine.makeFlatEngine = [] { return std::make_unique<engine_test::FakeFlatEngine>(); };
    m_engine = std::make_unique<parts::engine::CGUIEngine>(std::move(engine));
    m_services.constructionMaker = &m_engine->GetConstructionMaker();
    m_services.flatEngine = &m_engine->GetFlatEngine();
    m_services.controls = &m_engine->GetControlServices();
  }
  void TearDown() override
  {
    m_scene->ClearQueue();
    m_engine.reset();
    m_surfaces.ReleaseAllDrawables();
    SceneTest::TearDown();
    parts::core::SetPlainViewMaker(nullptr);
    m_services = {};
    m_manager.Reset();
    std::filesystem::remove_all(m_folder);
  }

  parts::core::CGUIComponent& CG(parts::core::CGUIScene& scene, int32_t n, const char* cg, float x, float y, int z)
  {
    parts::core::CGUIComponent& part = *scene.GetOrCreateComponent(n);
    EXPECT_TRUE(dynamic_cast<parts::sprites::CGUIPartsView&>(*part.GetView()).SetCG(cg, 0, 1));
    part.SetComponentPos(x, y);
    part.GetModel().Set(&parts::core::SModelData::z, z);
    return part;
  }

  std::filesystem::path m_folder;
  common::CRef<IOPKFactory> m_archives;           // what the main system hands out
  common::CRef<cgmanager::CCGManager> m_manager;  // what the sprites load their pictures through
  testsupport::fakes::EngineMainSystem m_main;
  parts::sprites::SSpriteServices m_services;     // what the test's sprites draw through
  parts::sprites::CSpriteSurfaceList m_surfaces;  // the surfaces made under the test's services
  parts_test::FakeHost m_host;
  std::unique_ptr<parts::engine::CGUIEngine> m_engine;
};

TEST_F(EngineRendering, BothScenesDrawInOrderAndMatchTheCpuDrawing)
{
  parts::engine::CGUIEngine& engine = *m_engine;
  // Scene A: the green part first in number but above the red one by z.
  CG(engine.GetSceneA(), 1, "green", 8, 6, 20);
  CG(engine.GetSceneA(), 2, "red", 4, 2, 10).GetModel().SetAlpha(200);
  // Scene B: a background under everything of scene A, whatever its z.
  CG(engine.GetSceneB(), 1, "back", 0, 0, 1000);
  parts::core::SControllerFrame frame;
  frame.elapsedMs = 16;
  // The sort keys come from the previous frame's draw states.
  for (int i = 0; i < 2; ++i) engine.UpdatePartsEngine(frame, {});
  ASSERT_EQ(m_scene->GetQueue().size(), 3u);

  const Picture back = Solid(40, 30, 20, 30, 40), red = Solid(12, 10, 255, 0, 0), green = Solid(10, 8, 0, 255, 0, 160);
  CReferenceTarget expected(kViewWidth, kViewHeight);
  expected.Draw({&back, 0, 0});
  expected.Draw({&red, 4, 2, 0, 200});
  expected.Draw({&green, 8, 6});
  EXPECT_TRUE(SamePicture("parts_engine_frame", Capture(kViewWidth, kViewHeight), expected.Result()));
  EXPECT_TRUE(MessageTexts().empty());
}

}  // namespace

namespace {

// A movie part shows the picture that is due, frame after frame: each frame surface's new
// pixels reach the screen although the surface was drawn before.
TEST_F(EngineRendering, AMoviePartShowsThePictureThatIsDue)
{
  ASSERT_TRUE(testsupport::movie::WriteTimedMovie((m_folder / "m.qmov").string(), 16));
  nembo_test::FakeTimer timer;
  parts::sprites::SMovieServices services;
  services.player.timer = [&] { return &timer; };
  services.gameFolder = [this] { return m_folder.string() + "/"; };
  m_services.movies = &services;
  parts::engine::CGUIEngine& engine = *m_engine;
  parts::core::CGUIComponent& part = *engine.GetSceneA().GetOrCreateComponent(3);
  auto& view = dynamic_cast<parts::sprites::CGUIPartsView&>(*part.GetView());
  ASSERT_TRUE(view.SetSpriteType(parts::sprites::kMovieSpriteKind, 1));
  auto& movie = static_cast<parts::sprites::CMovieSprite&>(*view.GetHolder().GetSprite(1));
  part.SetComponentPos(6, 4);
  ASSERT_TRUE(movie.Create("m.qmov", 0, 0, 90, 60, 30));
  const unsigned start = timer.now;
  ASSERT_TRUE(movie.Play());

  parts::core::SControllerFrame frame;
  frame.elapsedMs = 16;
  for (const uint32_t t : {0u, 250u, 350u}) {
    SCOPED_TRACE(t);
    timer.now = start + t;
    const int luma = testsupport::movie::TimedLuma(t < 200 ? 0 : t < 300 ? 200 : 300);
    // Frames until the decoding thread has handed over the picture, and two more, so that
    // both surfaces have been shown before.
    int more = 2;
    for (int i = 0; i < 5000 && more > 0; ++i) {
      m_scene->ClearQueue();
      engine.UpdatePartsEngine(frame, {});
      if (movie.GetShownSurface()->GetPixelAddress(0, 0)[0] == luma)
        --more;
      else
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(more, 0);
    ISurface* shown = movie.GetShownSurface();
    Picture picture(16, 16);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        std::copy_n(shown->GetPixelAddress(x, y), 3, picture.At(x, y));
        picture.At(x, y)[3] = 255;
      }
    EXPECT_EQ(picture.At(0, 0)[0], luma);
    CReferenceTarget expected(kViewWidth, kViewHeight);
    expected.Draw({&picture, 6, 4});
    EXPECT_TRUE(SamePicture("parts_movie_frame", Capture(kViewWidth, kViewHeight), expected.Result()));
  }
  EXPECT_TRUE(MessageTexts().empty());
}

}  // namespace
