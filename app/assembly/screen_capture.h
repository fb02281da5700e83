#pragma once
// Screen images (Alt+S and the window service's SaveScreenImage): the sprite engine's
// row points the window's capturer at the current scene while the engine exists.
class IMainSystem;

namespace app {

void InstallScreenCapturer(IMainSystem* mainSystem);
void RemoveScreenCapturer();

}  // namespace app
