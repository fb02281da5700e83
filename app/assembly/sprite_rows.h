#pragma once
// The sprite engine's row of the component order.
namespace app {

void InstallSpriteEngine();

}  // namespace app
