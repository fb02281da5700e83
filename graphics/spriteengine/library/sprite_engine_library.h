#pragma once
// The "PellixSpriteEngine" script library over the sprite engine bound to it: the program's
// frame (Update, UpdateTransition), pacing (Wait and its flags), frame skipping and
// transitions, 20 functions in index order. Without an engine every function answers
// 0, 0.0 or false and does nothing.

namespace spriteengine {

class CMerritEngine;

// Adds the library to the machine's binder. Called once at start-up, before the program
// is bound.
void RegisterScriptLibrary();
// The engine the functions work on from now; null for none. The engine outlives its binding.
void BindSpriteEngine(CMerritEngine* engine);

}  // namespace spriteengine
