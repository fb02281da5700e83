#pragma once
// The graphics services the sprites draw through: the surface factory, the software pixel
// operations, the CG manager, the sprite engine's scene and the report function, plus the
// folder "<save>" picture names are read from, the sound engine's core their sounds and
// movies play in and the movies' own services. Each parts engine owns one set and hands it
// to what it makes; a sprite keeps the set of what made it (borrowed: the set outlives its
// sprites). A member left unset is missing (what needs it fails), only the report function
// has a default.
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
namespace nembo {
class CMerritSound;
}
namespace parts::construction {
class CConstructionSurfaceMaker;
}
namespace parts::flat {
class IFlatEngine;
}
namespace parts::controls {
struct SControlServices;
}
namespace textsurface {
class CTextSurfaces;
}

namespace parts::sprites {

class CSpriteSurfaceList;
class IGlyphSource;
struct SMovieServices;

using SceneSource = spriteengine::CSceneRenderer* (*)();
// The sound engine's core as it is now; null: none.
using SoundCoreSource = std::function<nembo::CMerritSound*()>;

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
  // What the construction sprites (kind 22) build their pictures with and what the flat
  // sprites play their parts with: the parts engine's own (borrowed; null: none, then
  // those sprites build and play nothing).
  construction::CConstructionSurfaceMaker* constructionMaker = nullptr;
  flat::IFlatEngine* flatEngine = nullptr;
  // What the controls of these parts ask of their parts engine (borrowed; null: none, then
  // they find no flats, no text entry and no cursor).
  const controls::SControlServices* controls = nullptr;
  // The sound engine's core the parts' sounds and the movies' sound play in, asked for at
  // each use (the engine may be made anew while the sprites live); unset or null: none,
  // and they play nothing.
  SoundCoreSource soundCore;
  // What the movie sprites play with (borrowed; null: the defaults, see movie_sprite.h).
  const SMovieServices* movies = nullptr;
  // The text surfaces whose current style the construction text steps set and draw in,
  // and where the text sprites and controls get their characters (usually answering from
  // the same text surfaces). Borrowed; null: none, then no text is drawn or measured.
  // The characters are asked for through Glyphs().
  textsurface::CTextSurfaces* textSurfaces = nullptr;
  IGlyphSource* glyphs = nullptr;

  // The scene to draw into now: `scene`, else what `sceneSource` answers; null: none.
  spriteengine::CSceneRenderer* Scene() const
  {
    if (scene) return scene;
    return sceneSource ? sceneSource() : nullptr;
  }
  // Where the characters come from: `glyphs`, else the source without any.
  IGlyphSource& Glyphs() const;
  void Report(const std::string& text) const;
  std::string SaveFolder() const { return saveFolder ? saveFolder() : std::string(); }
  nembo::CMerritSound* SoundCore() const { return soundCore ? soundCore() : nullptr; }
};

// The set with every member unset: what a sprite made without services draws through.
const SSpriteServices& NoSpriteServices();

// The glyph source of `services`; the one without characters when there are none.
IGlyphSource& GlyphsOf(const SSpriteServices* services);

}  // namespace parts::sprites
