#pragma once
// Registers "NemboSoundEngine" with the virtual machine's library binder.
namespace nembo::library {

void RegisterScriptLibraries();

}  // namespace nembo::library
