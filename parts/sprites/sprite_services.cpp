#include "parts/sprites/sprite_services.h"

#include "foundation/report/report.h"

namespace parts::sprites {
namespace {

SSpriteServices& Services()
{
  static SSpriteServices services;
  return services;
}

// The scene, apart: set up before any code runs, so that reading it takes no guard (every
// shown sprite asks for the scene each frame).
constinit spriteengine::CSceneRenderer* sceneSet = nullptr;
constinit SceneSource sceneSource = nullptr;

}  // namespace

void SetSpriteServices(const SSpriteServices& services)
{
  Services() = services;
  sceneSet = services.scene;
  sceneSource = services.sceneSource;
}

ISurfaceFactory* GetSpriteSurfaceFactory() { return Services().factory; }

IGraph* GetSpriteGraph() { return Services().graph; }

cgmanager::CCGManager* GetSpriteCGManager() { return Services().cgManager; }

spriteengine::CSceneRenderer* GetSpriteScene()
{
  if (spriteengine::CSceneRenderer* scene = sceneSet) return scene;
  return sceneSource ? sceneSource() : nullptr;
}

void ReportSpriteMessage(const std::string& text)
{
  if (Services().report)
    Services().report(text);
  else
    ::DebugPrint(text.c_str());
}

std::string GetSpriteSaveFolder() { return Services().saveFolder ? Services().saveFolder() : std::string(); }

CSpriteSurfaceList* GetSpriteSurfaceList() { return Services().surfaces; }

}  // namespace parts::sprites
