// A flat part through the plain view, the flat sprite and the sprite scene, drawn on the
// headless GL context at chosen frames and compared with the CPU drawing of its pictures.
// The flat's camera is the game's (same size, 30 degrees), so its pixels are the screen's.
#include <gtest/gtest.h>

#include <memory>

#include "graphics/surfacefactory/surface_factory.h"
#include "parts/core/tree/part.h"
#include "parts/core/tree/parts_table.h"
#include "parts/core/tree/plain_view_maker.h"
#include "parts/flat/flat_sprite.h"
#include "parts/sprites/parts_view.h"
#include "parts/sprites/sprite_services.h"
#include "parts/sprites/sprite_surface.h"
#include "tests/graphics/decodecg/test_decoder.h"
#include "tests/graphics/spriteengine/scene_fixture.h"
#include "testsupport/flat/flat_writer.h"
#include "testsupport/parts/fake_parts_host.h"
#include "testsupport/parts/process_sprite_services.h"
#include "testsupport/writers/picture_files.h"

namespace {

using namespace spriteengine_test;
namespace tf = testsupport::flat;

constexpr int kSide = 16;

// A gradient with a transparent top-right quadrant.
Picture Holed()
{
  Picture p(kSide, kSide);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      uint8_t* px = p.At(x, y);
      px[0] = uint8_t(x * 16), px[1] = uint8_t(y * 16), px[2] = uint8_t(255 - x * 8);
      px[3] = x >= kSide / 2 && y < kSide / 2 ? 0 : 255;
    }
  return p;
}

Picture Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b)
{
  Picture p(w, h);
  for (int i = 0; i < w * h; ++i) {
    p.rgba[size_t(i * 4)] = r, p.rgba[size_t(i * 4 + 1)] = g, p.rgba[size_t(i * 4 + 2)] = b,
                      p.rgba[size_t(i * 4 + 3)] = 255;
  }
  return p;
}

// The one flat of the test, read once per request.
class OneFlat final : public parts::flat::IFlatEngine {
public:
  bool Init(IMainSystem*) override { return true; }
  void Close() override {}
  parts::flat::CFlatData* GetFlatData(std::string_view) override
  {
    auto* flat = new parts::flat::CFlatData;
    if (flat->Read(bytes, decoder)) return flat;
    flat->Release();
    return nullptr;
  }
  bool Exists(std::string_view) override { return true; }
  void PurgeCache() override {}

  std::vector<uint8_t> bytes;
  IDecodeCG* decoder = nullptr;  // not held
};

// Frame 0: "holed" at (2, 3) over "blue" at (5, 20); frame 1: "holed" at (10, 5), alpha 200.
std::vector<uint8_t> TwoFrameFlat()
{
  tf::Header h;
  h.viewWidth = h.partWidth = kViewWidth;
  h.viewHeight = h.partHeight = kViewHeight;
  h.cameraDistance = 10.0f;
  h.viewWidthMetres = 5.3589838f;  // 2 x 10 x tan 15 degrees: a 30-degree camera
  tf::Timeline main;
  tf::Layer top{"top", "holed.png", 3, 0, {}, std::vector<tf::GraphicKey>(2), {}, {}, {}};
  top.keys[0].x = 2, top.keys[0].y = 3;
  top.keys[1].x = 10, top.keys[1].y = 5, top.keys[1].alpha = 200;
  tf::Layer under{"under", "blue.png", 3, 0, {}, std::vector<tf::GraphicKey>(2), {}, {}, {}};
  for (auto& key : under.keys) key.x = 5, key.y = 20;
  main.layers = {top, under};
  return tf::FlatWriter()
      .Head(h)
      .Library({tf::ImageEntry("holed.png", testsupport::writers::WritePng(Holed()), 12),
                tf::ImageEntry("blue.png", testsupport::writers::WritePng(Solid(6, 5, 0, 0, 255)), 12)},
               true)
      .Main(main, 12)
      .Take();
}

class FlatRendering : public SceneTest {
protected:
  void SetUp() override
  {
    SceneTest::SetUp();
    m_decoder = graphics_test::NewDecoder();
    m_flats.decoder = m_decoder.Get();
    m_flats.bytes = TwoFrameFlat();
    parts::sprites::SSpriteServices services = testsupport::parts::ProcessSpriteServices(m_scene);
    services.surfaces = &m_surfaces;
    services.flatEngine = &m_flats;
    m_services = services;
    m_host.spriteServices = &m_services;
    parts::sprites::InstallPlainView();
    parts::flat::InstallFlatSprites();
    m_table = std::make_unique<parts::core::CGUIComponentList>(m_host);
  }
  void TearDown() override
  {
    m_scene->ClearQueue();
    m_surfaces.ReleaseAllDrawables();
    SceneTest::TearDown();
    m_table.reset();
    parts::core::SetPlainViewMaker(nullptr);
    m_services = {};
    m_decoder.Reset();
  }

  parts::core::CGUIComponent& Part(int32_t n) { return *m_table->GetOrCreateComponent(n); }

  // The part updated by the milliseconds and drawn into the scene's queue.
  Picture Frame(int32_t elapsedMs)
  {
    const parts::core::SDrawState root(kViewWidth, kViewHeight);
    m_scene->ClearQueue();
    Part(1).Update(elapsedMs, false, root, 0, 0);
    Part(1).GetView()->Draw();
    return Capture(kViewWidth, kViewHeight);
  }

  common::CRef<IDecodeCG2> m_decoder;
  OneFlat m_flats;
  parts::sprites::SSpriteServices m_services;     // what the test's sprites draw through
  parts::sprites::CSpriteSurfaceList m_surfaces;  // the surfaces made under the test's services
  testsupport::parts::FakePartsHost m_host;
  std::unique_ptr<parts::core::CGUIComponentList> m_table;
};

TEST_F(FlatRendering, FramesMatchTheCpuDrawing)
{
  auto& view = dynamic_cast<parts::sprites::CGUIPartsView&>(*Part(1).GetView());
  ASSERT_TRUE(view.SetSpriteType(parts::flat::kFlatSpriteKind, 1));
  auto* sprite = dynamic_cast<parts::flat::CFlatSprite*>(view.GetHolder().GetSprite(1));
  ASSERT_NE(sprite, nullptr);
  ASSERT_TRUE(sprite->SetFlat("two"));

  const Picture holed = Holed(), blue = Solid(6, 5, 0, 0, 255);
  CReferenceTarget first(kViewWidth, kViewHeight);
  first.Draw({&blue, 5, 20});
  first.Draw({&holed, 2, 3});
  EXPECT_TRUE(SamePicture("flat_frame0", Frame(16), first.Result()));
  EXPECT_EQ(sprite->GetView().GetCurrentFrame(), 0);

  CReferenceTarget second(kViewWidth, kViewHeight);
  second.Draw({&blue, 5, 20});
  second.Draw({&holed, 10, 5, 0, 200});
  EXPECT_TRUE(SamePicture("flat_frame1", Frame(34), second.Result()));
  EXPECT_EQ(sprite->GetView().GetCurrentFrame(), 1);
  EXPECT_TRUE(MessageTexts().empty());
}

}  // namespace
