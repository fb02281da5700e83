// The parts engine's frame on llvmpipe: CG parts of both scenes queued by UpdatePartsEngine
// (scene B under scene A, each controller's parts by z), drawn by the sprite scene and
// compared with the CPU drawing of the same pictures.
#include <gtest/gtest.h>

#include <filesystem>

#include "datafiles/opkfactory/opkfactory.h"
#include "graphics/cgmanager/cg_manager.h"
#include "graphics/decodecg/decode_cg.h"
#include "graphics/surfacefactory/surface_factory.h"
#include "parts/core/part.h"
#include "parts/core/plain_view_maker.h"
#include "parts/engine/parts_engine.h"
#include "parts/sprites/parts_view.h"
#include "parts/sprites/sprite_services.h"
#include "parts/sprites/sprite_surface.h"
#include "tests/graphics/cgmanager/cg_fixture.h"
#include "tests/graphics/spriteengine/scene_fixture.h"
#include "tests/parts/engine/engine_fixture.h"
#include "testsupport/archive/opk_writer.h"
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
    m_folder = std::filesystem::temp_directory_path() / "brenvik-parts-engine-rendering";
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
    filesystem::CFilePath::InitStartDirectory(m_folder.string());
    CreateSurfaceFactory();
    CreateDecodeCG();
    CreateOPKFactory();
    m_main.Answer(guids::IOPKFactory, GetOPKFactory());
    cgmanager::CreateGlobalManager();
    ASSERT_TRUE(testsupport::archive::WriteBytes(
        (m_folder / "gameCG.opk").string(),
        testsupport::archive::WriteArchiveV3({{{"red", testsupport::writers::WritePng(Solid(12, 10, 255, 0, 0))},
                                               {"green", testsupport::writers::WritePng(Solid(10, 8, 0, 255, 0, 160))},
                                               {"back", testsupport::writers::WritePng(Solid(40, 30, 20, 30, 40))}}})));
    ASSERT_TRUE(cgmanager::InitGlobalManager(&m_main, [](const std::string&) {}));
    parts::sprites::SSpriteServices services;
    services.scene = m_scene;
    parts::sprites::SetSpriteServices(services);
    parts::sprites::InstallPlainView();
    m_host.baseWidth = m_host.clientWidth = kViewWidth;
    m_host.baseHeight = m_host.clientHeight = kViewHeight;
    parts::engine::SEngineServices engine;
    engine.host = &m_host;
    engine.makeFlatEngine = [] { return std::make_unique<engine_test::FakeFlatEngine>(); };
    parts::engine::CreatePartsEngine(std::move(engine));
  }
  void TearDown() override
  {
    m_scene->ClearQueue();
    parts::engine::DestroyPartsEngine();
    parts::sprites::CSpriteSurface::ReleaseAllDrawables();
    SceneTest::TearDown();
    parts::core::SetPlainViewMaker(nullptr);
    parts::sprites::SetSpriteServices({});
    cgmanager::DestroyGlobalManager();
    ReleaseDecodeCG();
    ReleaseSurfaceFactory();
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
  testsupport::fakes::EngineMainSystem m_main;
  parts_test::FakeHost m_host;
};

TEST_F(EngineRendering, BothScenesDrawInOrderAndMatchTheCpuDrawing)
{
  parts::engine::CGUIEngine& engine = *parts::engine::GetPartsEngine();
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
