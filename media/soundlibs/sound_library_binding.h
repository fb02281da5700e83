#pragma once
// Registers "NemboSoundEngine" with the virtual machine's library binder.
namespace soundlibs {

void RegisterScriptLibraries();

}  // namespace soundlibs
