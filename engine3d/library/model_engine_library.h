#pragma once
// The "GavrelModelEngine" script library: its one function (index 0, "Update") runs the
// frame step of every model in the process's model registry, in registration order, and
// answers false at the first step that fails; true also with nothing registered.

namespace engine3d::library {

// Adds the library to the machine's binder. Called once at start-up, before the program
// is bound.
void RegisterModelEngineLibrary();

}  // namespace engine3d::library
