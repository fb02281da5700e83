#pragma once
// The "CGManager" script library over the global CG manager: 0 IsExistCG (name) -> bool,
// 1 GetCGInfo (name, ref width, ref height, ref bits per pixel, ref has colour, ref has
// alpha) -> bool. Without a manager both answer false; outputs are written only for a
// picture that was found, and a reference that is no int or bool cell is skipped.

namespace cgmanager {

// Adds the library to the machine's binder. Called once at start-up, before the program
// is bound.
void RegisterScriptLibrary();

}  // namespace cgmanager
