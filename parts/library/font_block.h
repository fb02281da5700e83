#pragma once
// The block of ten font values that text and control functions share after the part
// number: type, size, r, g, b, weight, edge r, g, b, edge width.
#include "parts/library/library_call.h"
#include "parts/sprites/char_property.h"

namespace parts::library {

// The font from arguments 1..10 (colours clamped to 0..255, alphas 255).
sprites::CCharSpriteProperty FontArguments(const CLibraryCall& c);
// Writes a font into the ten references from argument 1 on, in the order of FontArguments.
// A reference that designates no variable is skipped, or, when `allOrNone`, nothing is written.
void PutFont(const CLibraryCall& c, const sprites::CCharSpriteProperty& p, bool allOrNone);

}  // namespace parts::library
