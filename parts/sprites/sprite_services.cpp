#include "parts/sprites/sprite_services.h"

#include "foundation/report/report.h"
#include "graphics/cgmanager/cg_manager.h"
#include "graphics/graph/graph.h"
#include "graphics/spriteengine/merrit_engine.h"
#include "graphics/surfacefactory/surface_factory.h"

namespace parts::sprites {
namespace {

SSpriteServices& Services()
{
  static SSpriteServices services;
  return services;
}

// The scene set, apart: set up before any code runs, so that reading it takes no guard
// (every shown sprite asks for the scene each frame).
constinit spriteengine::CSceneRenderer* sceneSet = nullptr;

}  // namespace

void SetSpriteServices(const SSpriteServices& services)
{
  Services() = services;
  sceneSet = services.scene;
}

ISurfaceFactory* GetSpriteSurfaceFactory()
{
  if (Services().factory) return Services().factory;
  // The process's factory outlives every sprite; the reference taken here is not kept.
  ISurfaceFactory* factory = GetSurfaceFactory();
  if (factory) factory->Release();
  return factory;
}

IGraph* GetSpriteGraph() { return Services().graph ? Services().graph : GetGraph(); }

cgmanager::CCGManager* GetSpriteCGManager()
{
  return Services().cgManager ? Services().cgManager : cgmanager::GetGlobalManager();
}

spriteengine::CSceneRenderer* GetSpriteScene()
{
  if (spriteengine::CSceneRenderer* scene = sceneSet) return scene;
  spriteengine::CMerritEngine* engine = spriteengine::GetMerritEngine();
  return engine ? engine->GetSceneRenderer() : nullptr;
}

void ReportSpriteMessage(const std::string& text)
{
  if (Services().report)
    Services().report(text);
  else
    ::DebugPrint(text.c_str());
}

std::string GetSpriteSaveFolder() { return Services().saveFolder ? Services().saveFolder() : std::string(); }

}  // namespace parts::sprites
