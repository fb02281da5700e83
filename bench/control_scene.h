#pragma once
// The scene a control benchmark draws into: the hidden GL context of a W x H screen, the
// real text-surface manager with the benchmarks' font pack, the sprite services, the plain
// part view, the construction sprites and the control views, and a fake host to make parts
// over. Ends the process when a part of a view type cannot be made.
#include <cstdlib>

#include "bench/font_pack.h"
#include "bench/gl_scene.h"
#include "foundation/common/ref_forms.h"
#include "graphics/surfacefactory/surface_factory.h"
#include "graphics/textsurface/text_surface_manager.h"
#include "graphics/textsurface/text_surfaces.h"
#include "parts/construction/construction_sprite.h"
#include "parts/construction/surface_maker.h"
#include "parts/controls/control_views.h"
#include "parts/core/tree/part.h"
#include "parts/sprites/glyph_source.h"
#include "parts/sprites/parts_view.h"
#include "parts/sprites/sprite_services.h"
#include "testsupport/parts/fake_parts_host.h"
#include "testsupport/parts/process_sprite_services.h"

namespace bench {

struct CControlScene {
  // `fontPackName`: the file the font pack is written to in the temporary folder.
  CControlScene(int w, int h, const char* fontPackName) : gl(w, h)
  {
    text.Manager().Configure(factory.Get(), testsupport::parts::TestGraph(), WriteBenchFontPack(fontPackName));
    parts::sprites::SSpriteServices services = testsupport::parts::ProcessSpriteServices();
    services.factory = factory.Get();
    services.graph = testsupport::parts::TestGraph();
    services.scene = gl.scene;
    services.surfaces = &surfaces;
    services.constructionMaker = &maker;
    services.textSurfaces = &text;
    services.glyphs = &glyphs;
    spriteServices = services;
    host.spriteServices = &spriteServices;
    parts::sprites::InstallPlainView();
    parts::construction::InstallConstructionSprites();
    parts::controls::InstallControlViews();
  }

  // A part of the view type and its view.
  template <class View>
  View& MakePart(common::CRef<parts::core::CGUIComponent>& part, int32_t viewType)
  {
    part = common::CRef<parts::core::CGUIComponent>::Adopt(new parts::core::CGUIComponent(1, nullptr, nullptr, host));
    part->SetType(viewType, 1);
    auto* view = dynamic_cast<View*>(part->GetView());
    if (!view) std::exit(1);
    return *view;
  }

  // The surfaces made under this setup's services, let go of before the renderer.
  parts::sprites::CSpriteSurfaceList surfaces;
  parts::sprites::SSpriteServices spriteServices;  // what the sprites draw through
  CGlScene gl;
  common::CRef<ISurfaceFactory> factory = common::CRef<ISurfaceFactory>::Adopt(new surfacefactory::CSurfaceFactory);
  parts::construction::CConstructionSurfaceMaker maker;
  testsupport::parts::FakePartsHost host;
  textsurface::CTextSurfaces text;  // what the text is drawn with
  parts::sprites::CTextSurfaceGlyphs glyphs{text};
};

}  // namespace bench
