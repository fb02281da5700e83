#pragma once
// The sound engine's row of the component order.
namespace assembly {

void InstallSoundEngine();

}  // namespace assembly
