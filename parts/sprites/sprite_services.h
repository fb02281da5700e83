#pragma once
// The graphics services the sprites draw through, process-wide: the surface factory, the
// software pixel operations, the CG manager, the sprite engine's scene and the report
// function, plus the folder "<save>" picture names are read from. A member left unset
// falls back to the process's own service (none when that is missing too). Tests set them.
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

struct SSpriteServices {
  ISurfaceFactory* factory = nullptr;  // borrowed
  IGraph* graph = nullptr;
  cgmanager::CCGManager* cgManager = nullptr;
  spriteengine::CSceneRenderer* scene = nullptr;
  // Code page 932 text to the debug output (the report function when unset).
  std::function<void(const std::string&)> report;
  // The host folder that holds the save folder's files, ending in a separator; "" when
  // unknown (then "<save>" pictures are never found).
  std::function<std::string()> saveFolder;
};

// Replaces the services (an empty struct goes back to the process's own).
void SetSpriteServices(const SSpriteServices& services);

ISurfaceFactory* GetSpriteSurfaceFactory();
IGraph* GetSpriteGraph();
cgmanager::CCGManager* GetSpriteCGManager();
spriteengine::CSceneRenderer* GetSpriteScene();
void ReportSpriteMessage(const std::string& text);
std::string GetSpriteSaveFolder();

}  // namespace parts::sprites
