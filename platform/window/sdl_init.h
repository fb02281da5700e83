#pragma once
// Start-up of SDL's video and audio parts. Without a display (no DISPLAY and no
// WAYLAND_DISPLAY) or when BRENVIK_HEADLESS=1, the `offscreen` video and `dummy` audio
// drivers are chosen by name; a driver named in SDL_VIDEODRIVER / SDL_AUDIODRIVER wins.
// A failing real driver is reported, never silently replaced by a headless one.
#include <string>

namespace platform::window {

struct DriverEnvironment {
  const char* videoDriver = nullptr;  // SDL_VIDEODRIVER
  const char* audioDriver = nullptr;  // SDL_AUDIODRIVER
  const char* display = nullptr;      // DISPLAY
  const char* waylandDisplay = nullptr;
  const char* headless = nullptr;  // BRENVIK_HEADLESS
};
struct DriverChoice {
  std::string video;  // "" lets SDL choose
  std::string audio;
};
DriverChoice ChooseDrivers(const DriverEnvironment& env);
DriverEnvironment CurrentEnvironment();

// True when the process runs without a window system (the chosen video driver is
// `offscreen` or `dummy`).
bool IsHeadless();

// Each call adds one use of the subsystem; Shutdown* gives one back.
bool InitVideo();
bool InitAudio();
void ShutdownVideo();
void ShutdownAudio();

}  // namespace platform::window
