#pragma once
// The adventure message engine's row of the component order: the component that keeps the
// message log and the scene keeper.
namespace assembly {

void InstallADVMessageEngine();

}  // namespace assembly
