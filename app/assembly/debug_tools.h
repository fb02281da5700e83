#pragma once
// The tools of debug mode: the plug-in host behind the shell's debug plug-in hooks, and the
// query functions of the main system that the host hands to the support library.
namespace assembly {

void InstallDebugTools();

}  // namespace assembly
