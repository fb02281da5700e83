#pragma once
// The sound engine's row of the component order: the engine made and destroyed with the
// components (a new creation first lets go of the engine before), started on first use,
// bound to its script library and the tools' rows while it lives.
namespace nembo {
class CMerritSound;
}

namespace assembly {

void InstallSoundEngine();

// The core of the program's sound engine now; null while there is no engine or it has not
// started.
nembo::CMerritSound* SoundCore();

}  // namespace assembly
