#pragma once
// Screen images (Alt+S, the window service's SaveScreenImage and SystemService's copy of
// the screen): the sprite engine's row points both capturers at the current scene while
// the engine exists.
class IMainSystem;

namespace assembly {

void InstallScreenCapturer(IMainSystem* mainSystem);
void RemoveScreenCapturer();

}  // namespace assembly
