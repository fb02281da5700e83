#pragma once
// The parts engine's row of the component order: the engine made and destroyed with the
// components, started after the main definitions, handing out its drawing plug-in
// manager; the sprites read "<save>" pictures from the game's save folder.
namespace parts::engine {
class CGUIEngine;
}
namespace parts::sprites {
class CSpriteSurfaceList;
}

namespace assembly {

void InstallPartsEngine();

// The program's parts engine now; null while there is none.
parts::engine::CGUIEngine* PartsEngine();

// The sprite surfaces made under the parts' sprite services, for letting go of their
// drawables before the renderer goes (the program's one list; it outlives every engine).
parts::sprites::CSpriteSurfaceList& PartsSurfaces();

}  // namespace assembly
