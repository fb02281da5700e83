#pragma once
// Registers "LorvaneADVEngine" (function indexes 0 to 19) with the virtual machine's
// library binder. Called once at start-up, before the program is bound.
namespace lorvane {

void RegisterScriptLibraries();

}  // namespace lorvane
