// A marked-up line of text parts drawn through the plain view, real text surfaces with a
// test font pack and the sprite scene on llvmpipe, compared with the CPU
// drawing of the same character pictures at the positions the layout rules give.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "graphics/graph/graph.h"
#include "graphics/surfacefactory/surface_factory.h"
#include "graphics/textsurface/text_surface_manager.h"
#include "graphics/textsurface/text_surfaces.h"
#include "parts/core/tree/part.h"
#include "parts/core/tree/parts_table.h"
#include "parts/core/tree/plain_view_maker.h"
#include "parts/sprites/glyph_source.h"
#include "parts/sprites/parts_view.h"
#include "parts/sprites/sprite_services.h"
#include "parts/sprites/sprite_surface.h"
#include "tests/graphics/spriteengine/scene_fixture.h"
#include "tests/graphics/surface_helpers.h"
#include "tests/parts/sprites/test_font.h"
#include "testsupport/archive/opk_writer.h"
#include "testsupport/parts/fake_parts_host.h"
#include "testsupport/parts/process_sprite_services.h"

namespace {

using namespace spriteengine_test;
namespace fonts = testsupport::fonts;
using text_test::TestPack;

class TextPartsRendering : public SceneTest {
protected:
  void SetUp() override
  {
    SceneTest::SetUp();
    m_folder = std::filesystem::temp_directory_path() / ("brenvik-text-parts-rendering-" + std::to_string(::getpid()));
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
    const std::string pack = (m_folder / "Font.fnl").string();
    ASSERT_TRUE(testsupport::archive::WriteBytes(pack, fonts::WritePack(TestPack())));
    m_text = std::make_unique<textsurface::CTextSurfaces>();
    m_text->Manager().Configure(m_factory.Get(), &m_graph, pack);
    m_glyphs = std::make_unique<parts::sprites::CTextSurfaceGlyphs>(*m_text);
    parts::sprites::SSpriteServices services = testsupport::parts::ProcessSpriteServices();
    services.factory = m_factory.Get();
    services.graph = &m_graph;
    services.scene = m_scene;
    services.surfaces = &m_surfaces;
    services.textSurfaces = m_text.get();
    services.glyphs = m_glyphs.get();
    m_services = services;
    m_host.spriteServices = &m_services;
    parts::sprites::InstallPlainView();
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
    m_glyphs.reset();
    m_text.reset();
    std::filesystem::remove_all(m_folder);
  }

  parts::core::CGUIComponent& Part(int32_t n) { return *m_table->GetOrCreateComponent(n); }
  parts::sprites::CTextSprite& Text(int32_t n)
  {
    auto& view = dynamic_cast<parts::sprites::CGUIPartsView&>(*Part(n).GetView());
    parts::sprites::CTextSprite* text = view.GetTextSprite(1);
    EXPECT_NE(text, nullptr);
    text->SetFontType(256);
    text->SetFontSize(8);
    return *text;
  }
  // The text surfaces' picture of a character in pack font 0 at size 8.
  Picture Glyph(const char* c, int r, int g, int b) { return text_test::PackGlyph(m_text->Manager(), c, 8, r, g, b); }

  common::CRef<ISurfaceFactory> m_factory = common::CRef<ISurfaceFactory>::Adopt(new surfacefactory::CSurfaceFactory);
  graph::CGraph m_graph;
  std::filesystem::path m_folder;
  std::unique_ptr<textsurface::CTextSurfaces> m_text;  // what the test's text is drawn with
  std::unique_ptr<parts::sprites::CTextSurfaceGlyphs> m_glyphs;
  parts::sprites::SSpriteServices m_services;     // what the test's sprites draw through
  parts::sprites::CSpriteSurfaceList m_surfaces;  // the surfaces made under the test's services
  testsupport::parts::FakePartsHost m_host;
  std::unique_ptr<parts::core::CGUIComponentList> m_table;
};

TEST_F(TextPartsRendering, MatchesTheCpuDrawing)
{
  const parts::core::SDrawState root(kViewWidth, kViewHeight);
  // 1: "AB" then a red "A" through a font tag, "B" highlighted in blue.
  parts::sprites::CTextSprite& line = Text(1);
  line.SetTagProcessing(true);
  line.SetText("AB${font r=255 g=0 b=0}A${/font}");
  line.AddHighlight(1, 1, 0, 0, 255);
  Part(1).SetComponentPos(2, 3);
  // 2: "BA" revealing at 100 ms per character, 150 ms in: 0.75 and 0.25 of the way.
  parts::sprites::CTextSprite& reveal = Text(2);
  reveal.SetMsPerChar(100);
  reveal.SetText("BA");
  Part(2).SetComponentPos(4, 16);
  // 3: "AB" seen through a window 6 pixels wide from x 2: half of the "A" and the "B"'s start.
  parts::sprites::CTextSprite& window = Text(3);
  window.SetText("AB");
  window.SetSurfaceArea(2, 0, 6, 8);
  Part(3).SetComponentPos(26, 16);

  Part(1).Update(16, false, root, 0, 0);
  Part(2).Update(150, false, root, 0, 0);
  Part(3).Update(16, false, root, 0, 0);
  for (int32_t n : {1, 2, 3}) Part(n).GetView()->Draw();

  const Picture a = Glyph("A", 255, 255, 255), b = Glyph("B", 255, 255, 255), red = Glyph("A", 255, 0, 0);
  ASSERT_EQ(a.width, 4);
  ASSERT_EQ(a.height, 8);
  ASSERT_EQ(a.At(1, 4)[3], 255);  // the block is ink, the frame's middle is not
  ASSERT_EQ(b.At(2, 4)[3], 0);
  Picture blue(b.width, 8);
  for (int y = 0; y < blue.height; ++y)
    for (int x = 0; x < blue.width; ++x) {
      uint8_t* px = blue.At(x, y);
      px[0] = 0, px[1] = 0, px[2] = 255, px[3] = 255;
    }
  Picture aCut(2, 8), bCut(4, 8);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 2; ++x)
      for (int k = 0; k < 4; ++k) aCut.At(x, y)[k] = a.At(x + 2, y)[k];
    for (int x = 0; x < 4; ++x)
      for (int k = 0; k < 4; ++k) bCut.At(x, y)[k] = b.At(x, y)[k];
  }

  CReferenceTarget expected(kViewWidth, kViewHeight);
  expected.Draw({&blue, 6, 3});  // highlights lie behind the glyphs
  expected.Draw({&a, 2, 3});
  expected.Draw({&b, 6, 3});
  expected.Draw({&red, 10, 3});
  expected.Draw({&b, 4, 16, 0, 191});
  expected.Draw({&a, 8, 16, 0, 63});
  expected.Draw({&aCut, 26, 16});
  expected.Draw({&bCut, 28, 16});
  EXPECT_TRUE(SamePicture("text_parts", Capture(kViewWidth, kViewHeight), expected.Result()));
  EXPECT_TRUE(MessageTexts().empty());

  auto& view = dynamic_cast<parts::sprites::CGUIPartsView&>(*Part(2).GetView());
  EXPECT_FALSE(view.IsTextDisplayComplete(1));
  EXPECT_TRUE(view.CompleteTextDisplay(1));
  EXPECT_TRUE(view.IsTextDisplayComplete(1));
}

}  // namespace
