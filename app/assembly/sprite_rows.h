#pragma once
// The sprite engine's row of the component order.
namespace assembly {

void InstallSpriteEngine();

}  // namespace assembly
