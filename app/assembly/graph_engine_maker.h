#pragma once
// The renderer the shell's presentation draws through: the GL graphics engine on the main
// window, which is then made for OpenGL.
namespace assembly {

void InstallGraphEngine();

}  // namespace assembly
