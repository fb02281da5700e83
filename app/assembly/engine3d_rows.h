#pragma once
// The 3D engine's rows of the component order: the per-frame model registry under
// "3D model engine", with its script library.
namespace assembly {

void Install3DEngine();

}  // namespace assembly
