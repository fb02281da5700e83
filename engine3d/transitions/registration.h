#pragma once
// Hands the transition engine the effects of this folder: the card flip for types 25, 26,
// 28 and 29 and the explosion for type 34. Called once at start-up, before the first
// transition starts.
namespace engine3d::transitions {

void RegisterTransitions();

}  // namespace engine3d::transitions
