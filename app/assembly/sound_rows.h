#pragma once
// The sound engine's row of the component order.
namespace app {

void InstallSoundEngine();

}  // namespace app
