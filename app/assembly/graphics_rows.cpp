#include "app/assembly/graphics_rows.h"

#include <memory>

#include "contracts/components/engine_row_names.h"
#include "contracts/mainsystem/guids.h"
#include "graphics/cgmanager/cg_manager.h"
#include "graphics/cgmanager/library/cg_manager_library.h"
#include "graphics/decodecg/decode_cg.h"
#include "graphics/graph/graph.h"
#include "graphics/surfacefactory/surface_factory.h"
#include "graphics/textsurface/library/textsurface_library.h"
#include "graphics/textsurface/text_surfaces.h"
#include "parts/sprites/glyph_source.h"
#include "services/usernotice/message_boxes.h"
#include "shell/components/engine_rows.h"

namespace assembly {
namespace {

// Lets go of a row's object; true when there was one.
template <typename T>
bool ReleaseOwned(common::CRef<T>& owned)
{
  const common::CRef<T> object = std::move(owned);
  return object.Get() != nullptr;
}

// A row's object as the component supplier hands it out: with a reference for the caller.
template <typename T>
void* Supplied(T* object)
{
  return common::CRef<T>::Share(object).Detach();
}

template <typename T>
T* Ask(IMainSystem* mainSystem, const GUID& guid)
{
  return mainSystem ? static_cast<T*>(mainSystem->GetInterface(&guid)) : nullptr;
}

common::CRef<ISurfaceFactory>& OwnedSurfaceFactory()
{
  static common::CRef<ISurfaceFactory> factory;
  return factory;
}

std::unique_ptr<graph::CGraph>& OwnedGraph()
{
  static std::unique_ptr<graph::CGraph> graph;
  return graph;
}

common::CRef<IDecodeCG2>& OwnedImageDecoder()
{
  static common::CRef<IDecodeCG2> decoder;
  return decoder;
}

common::CRef<cgmanager::CCGManager>& OwnedCGManager()
{
  static common::CRef<cgmanager::CCGManager> manager;
  return manager;
}

// Lets go of the manager the script library works on, then of the manager; true when
// there was one.
bool DestroyCGManager()
{
  cgmanager::BindCGManager(nullptr);
  return ReleaseOwned(OwnedCGManager());
}

std::unique_ptr<textsurface::CTextSurfaces>& OwnedTextSurfaces()
{
  static std::unique_ptr<textsurface::CTextSurfaces> surfaces;
  return surfaces;
}

std::unique_ptr<parts::sprites::CTextSurfaceGlyphs>& OwnedTextGlyphs()
{
  static std::unique_ptr<parts::sprites::CTextSurfaceGlyphs> glyphs;
  return glyphs;
}

// Lets go of the text surfaces the script library works on, of the glyphs over them, then
// of them; true when there were some.
bool DestroyTextSurfaces()
{
  textsurface::BindTextSurfaces(nullptr);
  OwnedTextGlyphs().reset();
  const std::unique_ptr<textsurface::CTextSurfaces> gone = std::move(OwnedTextSurfaces());
  return gone != nullptr;
}

bool InitTextSurfaces(IMainSystem* mainSystem)
{
  // The factory outlives the text surfaces in the component order.
  return TextSurfaces() &&
         TextSurfaces()->Init(Ask<IKorv40Ini2>(mainSystem, guids::IKorv40Ini2),
                              Ask<IKorv4xPath>(mainSystem, guids::IKorv4xPath), SurfaceFactory(), SoftwareGraph());
}

}  // namespace

cgmanager::CCGManager* CGManager() { return OwnedCGManager().Get(); }
IDecodeCG2* ImageDecoder() { return OwnedImageDecoder().Get(); }
ISurfaceFactory* SurfaceFactory() { return OwnedSurfaceFactory().Get(); }
IGraph* SoftwareGraph() { return OwnedGraph().get(); }
textsurface::CTextSurfaces* TextSurfaces() { return OwnedTextSurfaces().get(); }
parts::sprites::IGlyphSource* TextGlyphs() { return OwnedTextGlyphs().get(); }

void InstallGraphicsEngines()
{
  using components::EngineRow;
  EngineRow factory;
  factory.create = [](const components::ComponentContext&) {
    OwnedSurfaceFactory() = common::CRef<ISurfaceFactory>::Adopt(new surfacefactory::CSurfaceFactory);
    return true;
  };
  factory.destroy = [] { return ReleaseOwned(OwnedSurfaceFactory()); };
  factory.object = []() -> void* { return Supplied(SurfaceFactory()); };
  components::InstallEngine(contracts::kSurfaceFactoryRow, factory);

  EngineRow graph;
  graph.create = [](const components::ComponentContext&) {
    OwnedGraph() = std::make_unique<graph::CGraph>();
    return true;
  };
  graph.destroy = [] {
    const std::unique_ptr<graph::CGraph> gone = std::move(OwnedGraph());
    return gone != nullptr;
  };
  // Handed out as it is: the graph's count is fixed (a process-wide object whose AddRef and
  // Release do nothing), so a reference taken for the receiver would change nothing.
  graph.object = []() -> void* { return SoftwareGraph(); };
  components::InstallEngine(contracts::kSoftwareGraphRow, graph);

  EngineRow decoder;
  // Made over the factory as it is now; the decoder holds its own reference.
  decoder.create = [](const components::ComponentContext&) {
    OwnedImageDecoder() = common::CRef<IDecodeCG2>::Adopt(new decodecg::CDecodeCG(SurfaceFactory()));
    return true;
  };
  decoder.destroy = [] { return ReleaseOwned(OwnedImageDecoder()); };
  decoder.object = []() -> void* { return Supplied(ImageDecoder()); };
  components::InstallEngine(contracts::kImageDecoderRow, decoder);

  EngineRow text;
  // Made anew (default style) by each creation.
  text.create = [](const components::ComponentContext&) {
    DestroyTextSurfaces();
    OwnedTextSurfaces() = std::make_unique<textsurface::CTextSurfaces>();
    OwnedTextGlyphs() = std::make_unique<parts::sprites::CTextSurfaceGlyphs>(*TextSurfaces());
    textsurface::BindTextSurfaces(TextSurfaces());
    return true;
  };
  text.destroy = [] { return DestroyTextSurfaces(); };
  text.init = &InitTextSurfaces;
  components::InstallEngine(contracts::kTextSurfaceManagerRow, text);

  EngineRow cg;
  cg.create = [](const components::ComponentContext&) {
    DestroyCGManager();
    OwnedCGManager() = common::CRef<cgmanager::CCGManager>::Adopt(new cgmanager::CCGManager);
    cgmanager::BindCGManager(CGManager());
    return true;
  };
  cg.destroy = [] { return DestroyCGManager(); };
  // The CG archive's read failure is shown in the game's own box.
  cg.init = [](IMainSystem* mainSystem) {
    // The program's decoder and surface factory, made before the manager and gone after it.
    return CGManager() && CGManager()->Init(mainSystem, {ImageDecoder(), SurfaceFactory()},
                                            [](const std::string& text) { usernotice::ShowMessageBox(text); });
  };
  components::InstallEngine(contracts::kCGManagerRow, cg);
}

}  // namespace assembly
