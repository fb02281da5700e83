// Plain CG parts through the real CG manager, the plain view and the sprite scene, drawn
// on llvmpipe and compared with the CPU drawing of the same pictures.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "datafiles/opkfactory/opkfactory.h"
#include "graphics/cgmanager/cg_manager.h"
#include "graphics/decodecg/decode_cg.h"
#include "graphics/surfacefactory/surface_factory.h"
#include "parts/core/tree/part.h"
#include "parts/core/tree/parts_table.h"
#include "parts/core/tree/plain_view_maker.h"
#include "parts/sprites/parts_view.h"
#include "parts/sprites/sprite_services.h"
#include "parts/sprites/sprite_surface.h"
#include "tests/graphics/cgmanager/cg_fixture.h"
#include "tests/graphics/spriteengine/scene_fixture.h"
#include "testsupport/archive/opk_writer.h"
#include "testsupport/parts/fake_parts_host.h"
#include "testsupport/parts/process_sprite_services.h"
#include "testsupport/writers/picture_files.h"

namespace {

using namespace spriteengine_test;

constexpr int kSide = 16;

// A gradient with a transparent top-right quadrant and a half-transparent bottom-left one.
Picture Holed()
{
  Picture p(kSide, kSide);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      uint8_t* px = p.At(x, y);
      px[0] = uint8_t(x * 16);
      px[1] = uint8_t(y * 16);
      px[2] = uint8_t(255 - x * 8);
      px[3] = x >= kSide / 2 && y < kSide / 2 ? 0 : (x < kSide / 2 && y >= kSide / 2 ? 160 : 255);
    }
  return p;
}

Picture Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b)
{
  Picture p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* px = p.At(x, y);
      px[0] = r, px[1] = g, px[2] = b, px[3] = 255;
    }
  return p;
}

// Mirrored left-right, then the rectangle (x, y, w, h) cut out.
Picture MirroredCut(const Picture& in, int x, int y, int w, int h)
{
  Picture out(w, h);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      for (int k = 0; k < 4; ++k) out.At(i, j)[k] = in.At(in.width - 1 - (x + i), y + j)[k];
  return out;
}

class CGPartsRendering : public SceneTest {
protected:
  void SetUp() override
  {
    SceneTest::SetUp();
    m_folder =
        std::filesystem::temp_directory_path() / ("brenvik-parts-sprites-rendering-" + std::to_string(::getpid()));
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
    filesystem::CFilePath::InitStartDirectory(m_folder.string());
    m_archives = MakeOPKFactory();
    m_main.Answer(guids::IOPKFactory, m_archives.Get());
    m_manager = common::CRef<cgmanager::CCGManager>::Adopt(new cgmanager::CCGManager);
    ASSERT_TRUE(testsupport::archive::WriteBytes(
        (m_folder / "gameCG.opk").string(),
        testsupport::archive::WriteArchiveV3({{{"holed", testsupport::writers::WritePng(Holed())},
                                               {"blue", testsupport::writers::WritePng(Solid(6, 5, 0, 0, 255))}}})));
    ASSERT_TRUE(m_manager->Init(&m_main, graphics_test::TestCGServices().Get(), [](const std::string&) {}));
    parts::sprites::SSpriteServices services = testsupport::parts::ProcessSpriteServices(m_scene);
    services.cgManager = m_manager.Get();
    services.surfaces = &m_surfaces;
    m_services = services;
    m_host.spriteServices = &m_services;
    parts::sprites::InstallPlainView();
    m_table = std::make_unique<parts::core::CGUIComponentList>(m_host);
  }
  void TearDown() override
  {
    // The sprites let go of their drawables (and the drawables of their textures) before
    // the renderer ends; the parts themselves may live on.
    m_scene->ClearQueue();
    m_surfaces.ReleaseAllDrawables();
    SceneTest::TearDown();
    m_table.reset();
    parts::core::SetPlainViewMaker(nullptr);
    m_services = {};
    m_manager.Reset();
    std::filesystem::remove_all(m_folder);
  }

  parts::core::CGUIComponent& Part(int32_t n) { return *m_table->GetOrCreateComponent(n); }
  parts::sprites::CGUIPartsView& View(int32_t n)
  {
    return dynamic_cast<parts::sprites::CGUIPartsView&>(*Part(n).GetView());
  }

  std::filesystem::path m_folder;
  common::CRef<IOPKFactory> m_archives;           // what the main system hands out
  common::CRef<cgmanager::CCGManager> m_manager;  // what the sprites load their pictures through
  testsupport::fakes::EngineMainSystem m_main;
  parts::sprites::SSpriteServices m_services;     // what the test's sprites draw through
  parts::sprites::CSpriteSurfaceList m_surfaces;  // the surfaces made under the test's services
  testsupport::parts::FakePartsHost m_host;
  std::unique_ptr<parts::core::CGUIComponentList> m_table;
};

TEST_F(CGPartsRendering, MatchesTheCpuDrawing)
{
  const parts::core::SDrawState root(kViewWidth, kViewHeight);
  // 1: the picture as it is.
  ASSERT_TRUE(View(1).SetCG("holed", 0, 1));
  Part(1).SetComponentPos(2, 3);
  // 2: mirrored, a rectangle of it, at alpha 200.
  ASSERT_TRUE(View(2).SetCG("holed", 1, 1));
  ASSERT_TRUE(View(2).SetCGSurfaceArea(4, 0, 8, 10, 1));
  Part(2).SetComponentPos(22, 2);
  Part(2).GetModel().SetAlpha(200);
  // 4 under 3: the add colours sum to 300 in the draw state and reach the scene as 255.
  Part(3).GetModel().SetAddColor(0, 200, 0);
  ASSERT_TRUE(View(4).SetCG("blue", 0, 1));
  Part(4).SetComponentPos(5, 20);
  Part(4).GetModel().SetAddColor(0, 100, 0);
  ASSERT_TRUE(Part(3).GetTreeUnit().AttachChild(4));
  Part(3).GetModel().AddChild(4);
  // 6: multiplied, over part 4; its on-cursor state holds another picture and stays hidden.
  ASSERT_TRUE(View(6).SetCG("holed", 0, 1));
  ASSERT_TRUE(View(6).SetCG("blue", 0, 2));
  Part(6).SetComponentPos(9, 12);
  Part(6).GetModel().SetMulColor(64, 255, 128);

  for (int32_t n : {1, 2, 3, 6}) Part(n).Update(16, false, root, 0, 0);
  for (int32_t n : {1, 2, 3, 4, 6}) Part(n).GetView()->Draw();
  ASSERT_EQ(m_scene->GetQueue().size(), 4u);

  const Picture holed = Holed(), blue = Solid(6, 5, 0, 0, 255), cut = MirroredCut(holed, 4, 0, 8, 10);
  CReferenceTarget expected(kViewWidth, kViewHeight);
  expected.Draw({&holed, 2, 3});
  expected.Draw({&cut, 22, 2, 0, 200});
  expected.Draw({&blue, 5, 20, 0, 255, {255, 255, 255}, {0, 255, 0}});
  expected.Draw({&holed, 9, 12, 0, 255, {64, 255, 128}});
  EXPECT_TRUE(SamePicture("cg_parts", Capture(kViewWidth, kViewHeight), expected.Result()));
  EXPECT_TRUE(MessageTexts().empty());
}

}  // namespace
