#pragma once
// The "PellixSpriteEngine" script library over the global sprite engine: the program's
// frame (Update, UpdateTransition), pacing (Wait and its flags), frame skipping and
// transitions, 20 functions in index order. Without an engine every function answers
// 0, 0.0 or false and does nothing.

namespace spriteengine {

// Adds the library to the machine's binder. Called once at start-up, before the program
// is bound.
void RegisterScriptLibrary();

}  // namespace spriteengine
