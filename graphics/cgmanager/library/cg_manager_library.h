#pragma once
// The "CGManager" script library over the CG manager bound to it: 0 IsExistCG (name) -> bool,
// 1 GetCGInfo (name, ref width, ref height, ref bits per pixel, ref has colour, ref has
// alpha) -> bool. Without a manager both answer false; outputs are written only for a
// picture that was found, and a reference that is no int or bool cell is skipped.

namespace cgmanager {

class CCGManager;

// Adds the library to the machine's binder. Called once at start-up, before the program
// is bound.
void RegisterScriptLibrary();
// The manager the functions work on from now (borrowed; null: none). The manager outlives
// its binding.
void BindCGManager(CCGManager* manager);

}  // namespace cgmanager
