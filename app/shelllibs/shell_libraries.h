#pragma once
// The shell's script libraries: "MsgSkip", "CommonSystemData" and "OstrelInputEngine".

namespace shelllibs {

// Adds the libraries to the machine's binder. Called once at start-up, before the
// program is bound.
void RegisterScriptLibraries();

}  // namespace shelllibs
