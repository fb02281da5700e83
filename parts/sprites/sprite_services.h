#pragma once
// The graphics services the sprites draw through: the surface factory, the software pixel
// operations, the CG manager, the sprite engine's scene and the report function, plus the
// folder "<save>" picture names are read from. Handed in by whoever runs the sprites (the
// program's assembly, a test); a member left unset is missing (what needs it fails), only
// the report function has a default.
#include <functional>
#include <string>

#include "contracts/graphics/graph.h"
#include "contracts/graphics/surface.h"

namespace cgmanager {
class CCGManager;
}
namespace spriteengine {
class CSceneRenderer;
}

namespace parts::sprites {

class CSpriteSurfaceList;

using SceneSource = spriteengine::CSceneRenderer* (*)();

struct SSpriteServices {
  ISurfaceFactory* factory = nullptr;  // borrowed
  IGraph* graph = nullptr;
  cgmanager::CCGManager* cgManager = nullptr;
  spriteengine::CSceneRenderer* scene = nullptr;
  // The scene asked for at each draw when `scene` is unset, for a scene that its engine
  // may make anew (the sprite engine's after a device change); null: none.
  SceneSource sceneSource = nullptr;
  // Code page 932 text to the debug output (the report function when unset).
  std::function<void(const std::string&)> report;
  // The host folder that holds the save folder's files, ending in a separator; "" when
  // unknown (then "<save>" pictures are never found).
  std::function<std::string()> saveFolder;
  // The list the sprite surfaces made while these services are in place join (borrowed;
  // null: none), so that the owner can let go of their drawables before the renderer goes.
  CSpriteSurfaceList* surfaces = nullptr;
};

// Replaces the services (an empty struct: none).
void SetSpriteServices(const SSpriteServices& services);

ISurfaceFactory* GetSpriteSurfaceFactory();
IGraph* GetSpriteGraph();
cgmanager::CCGManager* GetSpriteCGManager();
spriteengine::CSceneRenderer* GetSpriteScene();
void ReportSpriteMessage(const std::string& text);
std::string GetSpriteSaveFolder();
CSpriteSurfaceList* GetSpriteSurfaceList();

}  // namespace parts::sprites
