#pragma once
// The 3D engine's rows of the component order: the per-frame model registry under
// "3D model engine", with its script library, and the 3D application object under
// "3D engine", which owns the process's 3D plug-ins (one scene per 3D layer part).
namespace assembly {

void Install3DEngine();

}  // namespace assembly
