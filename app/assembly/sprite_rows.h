#pragma once
// The sprite engine's row of the component order: the engine made and destroyed with the
// components (a new creation first lets go of the engine before), bound to its script
// library while it lives.
namespace spriteengine {
class CMerritEngine;
}

namespace assembly {

void InstallSpriteEngine();

// The program's sprite engine now; null while there is none.
spriteengine::CMerritEngine* SpriteEngine();

}  // namespace assembly
