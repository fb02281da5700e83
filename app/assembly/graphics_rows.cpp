#include "app/assembly/graphics_rows.h"

#include "contracts/components/engine_row_names.h"
#include "contracts/mainsystem/guids.h"
#include "graphics/cgmanager/cg_manager.h"
#include "graphics/cgmanager/library/cg_manager_library.h"
#include "graphics/decodecg/decode_cg.h"
#include "graphics/graph/graph.h"
#include "graphics/surfacefactory/surface_factory.h"
#include "graphics/textsurface/text_surfaces.h"
#include "services/usernotice/message_boxes.h"
#include "shell/components/engine_rows.h"

namespace assembly {
namespace {

// True when the object existed: the getters that add a reference are balanced here.
template <typename T>
bool ReleaseCounted(T* (*get)(), void (*release)())
{
  T* object = get();
  if (!object) return false;
  object->Release();
  release();
  return true;
}

template <typename T>
T* Ask(IMainSystem* mainSystem, const GUID& guid)
{
  return mainSystem ? static_cast<T*>(mainSystem->GetInterface(&guid)) : nullptr;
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
  common::CRef<cgmanager::CCGManager> manager = std::move(OwnedCGManager());
  return manager.Get() != nullptr;
}

bool InitTextSurfaces(IMainSystem* mainSystem)
{
  ISurfaceFactory* factory = GetSurfaceFactory();
  bool ok = InitTextSurfaceManager(Ask<IKorv40Ini2>(mainSystem, guids::IKorv40Ini2),
                                   Ask<IKorv4xPath>(mainSystem, guids::IKorv4xPath), factory, GetGraph());
  // The factory outlives the manager in the component order, so the manager keeps it uncounted.
  if (factory) factory->Release();
  return ok;
}

}  // namespace

cgmanager::CCGManager* CGManager() { return OwnedCGManager().Get(); }
IDecodeCG2* ImageDecoder() { return OwnedImageDecoder().Get(); }

void InstallGraphicsEngines()
{
  using components::EngineRow;
  EngineRow factory;
  factory.create = [](const components::ComponentContext&) { return CreateSurfaceFactory(); };
  factory.destroy = [] { return ReleaseCounted(&GetSurfaceFactory, &ReleaseSurfaceFactory); };
  factory.object = []() -> void* { return GetSurfaceFactory(); };
  components::InstallEngine(contracts::kSurfaceFactoryRow, factory);

  EngineRow graph;
  graph.create = [](const components::ComponentContext&) { return CreateGraph(); };
  graph.destroy = [] {
    if (!GetGraph()) return false;
    DestroyGraph();
    return true;
  };
  graph.object = []() -> void* { return GetGraph(); };
  components::InstallEngine(contracts::kSoftwareGraphRow, graph);

  EngineRow decoder;
  // Made over the factory as it is now; the decoder holds its own reference.
  decoder.create = [](const components::ComponentContext&) {
    const auto factory = common::CRef<ISurfaceFactory>::Adopt(GetSurfaceFactory());
    OwnedImageDecoder() = common::CRef<IDecodeCG2>::Adopt(new decodecg::CDecodeCG(factory.Get()));
    return true;
  };
  decoder.destroy = [] {
    const common::CRef<IDecodeCG2> decoder = std::move(OwnedImageDecoder());
    return decoder.Get() != nullptr;
  };
  decoder.object = []() -> void* { return ImageDecoder(); };
  components::InstallEngine(contracts::kImageDecoderRow, decoder);

  EngineRow text;
  text.create = [](const components::ComponentContext&) { return CreateTextSurfaceManager(); };
  text.destroy = [] {
    if (!GetTextSurfaceManager()) return false;
    DestroyTextSurfaceManager();
    return true;
  };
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
    const auto factory = common::CRef<ISurfaceFactory>::Adopt(GetSurfaceFactory());
    return CGManager() && CGManager()->Init(mainSystem, {ImageDecoder(), factory.Get()},
                                            [](const std::string& text) { usernotice::ShowMessageBox(text); });
  };
  components::InstallEngine(contracts::kCGManagerRow, cg);
}

}  // namespace assembly
