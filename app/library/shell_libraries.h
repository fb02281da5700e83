#pragma once
// The shell's script libraries: "MsgSkip", "CommonSystemData", "OstrelInputEngine", "OutputLog",
// "InstallInfo", "PassRegister", "VSFile", "SystemService" and "InputString".

namespace shelllibs {

// Adds the libraries to the machine's binder. Called once at start-up, before the
// program is bound.
void RegisterScriptLibraries();

}  // namespace shelllibs
