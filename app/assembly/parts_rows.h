#pragma once
// The parts engine's row of the component order: the engine made and destroyed with the
// components, started after the main definitions, handing out its drawing plug-in
// manager; the sprites read "<save>" pictures from the game's save folder.
namespace assembly {

void InstallPartsEngine();

}  // namespace assembly
