#pragma once
// A control part drawn through the system's Japanese font, real text surfaces of its own,
// the construction surface maker and the sprite scene on llvmpipe, into a w x h picture
// (skipped without a Japanese gothic font). The part is made over a fake host; each test
// reads back what it drew and the construction pictures its children were built from.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "graphics/surfacefactory/surface_factory.h"
#include "graphics/textsurface/text_surface_manager.h"
#include "graphics/textsurface/text_surfaces.h"
#include "parts/construction/construction_sprite.h"
#include "parts/construction/surface_maker.h"
#include "parts/controls/control_services.h"
#include "parts/controls/control_views.h"
#include "parts/core/tree/part.h"
#include "parts/core/tree/plain_view_maker.h"
#include "parts/sprites/glyph_source.h"
#include "parts/sprites/parts_view.h"
#include "parts/sprites/sprite_services.h"
#include "parts/sprites/sprite_surface.h"
#include "platform/text/font_lookup.h"
#include "tests/graphics/spriteengine/scene_fixture.h"
#include "testsupport/parts/fake_parts_host.h"
#include "testsupport/parts/process_sprite_services.h"

namespace controls_rendering_test {

using spriteengine_test::Picture;

class ControlRendering : public spriteengine_test::SceneTest {
protected:
  ControlRendering(int width, int height) : m_width(width), m_height(height) {}

  void SetUp() override
  {
    std::string path;
    int face = 0;
    if (!platform::text::FindFaceFile(platform::text::FaceKind::Gothic, path, face))
      GTEST_SKIP() << "no Japanese gothic font installed";
    m_viewWidth = m_width;
    m_viewHeight = m_height;
    SceneTest::SetUp();
    if (HasFatalFailure()) return;
    m_ready = true;
    m_factory = common::CRef<ISurfaceFactory>::Share(testsupport::parts::TestSurfaceFactory());
    m_text = std::make_unique<textsurface::CTextSurfaces>();
    m_text->Manager().Configure(m_factory.Get(), testsupport::parts::TestGraph(), "");
    m_glyphs = std::make_unique<parts::sprites::CTextSurfaceGlyphs>(*m_text);
    parts::sprites::SSpriteServices services = testsupport::parts::ProcessSpriteServices();
    services.factory = m_factory.Get();
    services.graph = testsupport::parts::TestGraph();
    services.scene = m_scene;
    services.surfaces = &m_surfaces;
    m_maker = std::make_unique<parts::construction::CConstructionSurfaceMaker>();
    services.constructionMaker = m_maker.get();
    services.controls = &m_controls;
    services.textSurfaces = m_text.get();
    services.glyphs = m_glyphs.get();
    m_services = services;
    m_host.spriteServices = &m_services;
    parts::sprites::InstallPlainView();
    parts::construction::InstallConstructionSprites();
    parts::controls::InstallControlViews();
  }
  void TearDown() override
  {
    if (!m_ready) return;  // skipped before the scene was made
    m_part.Reset();
    m_scene->ClearQueue();
    m_surfaces.ReleaseAllDrawables();
    parts::controls::RemoveControlViews();
    m_maker.reset();
    parts::core::SetPlainViewMaker(nullptr);
    m_services = {};
    m_glyphs.reset();
    m_text.reset();
    m_factory.Reset();
    SceneTest::TearDown();
  }

  // The part of the view type; its view.
  template <class View>
  View& MakePart(int32_t viewType)
  {
    m_part =
        common::CRef<parts::core::CGUIComponent>::Adopt(new parts::core::CGUIComponent(1, nullptr, nullptr, m_host));
    EXPECT_TRUE(m_part->SetType(viewType, 1));
    return *dynamic_cast<View*>(m_part->GetView());
  }
  // The part drawn and rendered, every pixel made opaque.
  Picture Capture()
  {
    m_part->GetView()->Draw();
    EXPECT_TRUE(m_scene->Build(m_engine, 0, 0, m_width, m_height));
    auto surface = graphics_test::NewSurface(m_width, m_height);
    EXPECT_TRUE(m_engine->RenderToSurface(surface.Get()));
    m_scene->ClearQueue();
    return Opaque(graphics_test::ToPicture(surface.Get()));
  }
  // The controls are opaque: the colours are compared, not how each side writes alpha.
  static Picture Opaque(Picture p)
  {
    for (size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = 255;
    return p;
  }

  const int m_width, m_height;
  bool m_ready = false;
  common::CRef<ISurfaceFactory> m_factory;
  std::unique_ptr<textsurface::CTextSurfaces> m_text;  // what the test's text is drawn with
  std::unique_ptr<parts::sprites::CTextSurfaceGlyphs> m_glyphs;
  std::unique_ptr<parts::construction::CConstructionSurfaceMaker> m_maker;
  parts::controls::SControlServices m_controls;   // what the test's controls ask
  parts::sprites::SSpriteServices m_services;     // what the test's sprites draw through
  parts::sprites::CSpriteSurfaceList m_surfaces;  // the surfaces made under the test's services
  testsupport::parts::FakePartsHost m_host;
  common::CRef<parts::core::CGUIComponent> m_part;
};

}  // namespace controls_rendering_test
