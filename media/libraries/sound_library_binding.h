#pragma once
// Registers "NemboSoundEngine" with the virtual machine's library binder.
namespace nembo {

void RegisterScriptLibraries();

}  // namespace nembo
