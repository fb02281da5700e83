#pragma once
// The 3D engine's script library "TorvinEngine" (function numbers 0 to 262), run from the
// function table (torvin_table.h) against the 3D application object its owner binds to
// it; without one every function answers its default. A plug-in index names one scene,
// an instance number one object of that scene.
#include <cstdint>

#include "vm/hll/hll_binder.h"

namespace engine3d::core {
class CApp;
}

korv43vm::CHLLNativeValue* TorvinEngine_Dispatch(korv43vm::CHLLNativeValue* result, int index,
                                                 korv43vm::CHLLArgs* args);

namespace engine3d::library {

// Adds "TorvinEngine" to the machine's binder. Called once at start-up, before the
// program is bound.
void RegisterTorvinEngineLibrary();

// The application object the library's calls work on (borrowed; null: none). Its owner
// binds it once made and binds null before it goes (the binder's calls carry no context);
// binding another one drops the previous one, so a reset starts with its empty plug-in list.
bool Scene3DLib_Init(core::CApp* app);

// Binds a plug-in of the bound application to the part it draws into: false for a bad
// index (nothing called on the drawing plug-in manager), else the plug-in moves from its
// former part to `partNumber`.
bool Scene3DLib_BindPluginSprite(int32_t index, int32_t partNumber);

}  // namespace engine3d::library
