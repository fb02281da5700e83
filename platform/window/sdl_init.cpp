/*
 * Picks SDL's video and audio drivers from the process environment and starts or stops those
 * subsystems. Both starts read the environment anew and pass the choice to SDL as hints first,
 * because SDL consults them while a subsystem initialises. IsHeadless repeats the same choice
 * without asking SDL, so it can answer before start-up.
 */
#include "platform/window/sdl_init.h"

#include <SDL.h>

#include <cstdlib>

#include "platform/fs/path.h"

namespace platform::window {
namespace {

bool Set(const char* v) { return v && *v; }

void ApplyHints()
{
  DriverChoice c = ChooseDrivers(CurrentEnvironment());
  if (!c.video.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, c.video.c_str());
  if (!c.audio.empty()) SDL_SetHint(SDL_HINT_AUDIODRIVER, c.audio.c_str());
}

}  // namespace

DriverChoice ChooseDrivers(const DriverEnvironment& env)
{
  DriverChoice c;
  // An empty variable counts as unset. BRENVIK_HEADLESS=0 forces nothing: the display test still
  // decides.
  bool headless =
      (Set(env.headless) && std::string(env.headless) == "1") || (!Set(env.display) && !Set(env.waylandDisplay));
  if (Set(env.videoDriver)) {
    c.video = env.videoDriver;
  } else if (headless) {
    c.video = "offscreen";
  }
  if (Set(env.audioDriver)) {
    // Audio also follows a named video driver: SDL_VIDEODRIVER=dummy with DISPLAY set and no audio
    // driver named still gives dummy audio.
    c.audio = env.audioDriver;
  } else if (headless || c.video == "offscreen" || c.video == "dummy") {
    c.audio = "dummy";
  }
  return c;
}

DriverEnvironment CurrentEnvironment()
{
  DriverEnvironment e;
  // These pointers belong to the environment, so a later setenv or putenv may invalidate them.
  e.videoDriver = std::getenv("SDL_VIDEODRIVER");
  e.audioDriver = std::getenv("SDL_AUDIODRIVER");
  e.display = std::getenv("DISPLAY");
  e.waylandDisplay = std::getenv("WAYLAND_DISPLAY");
  e.headless = std::getenv("BRENVIK_HEADLESS");
  return e;
}

bool IsHeadless()
{
  std::string v = ChooseDrivers(CurrentEnvironment()).video;
  return v == "offscreen" || v == "dummy";
}

bool InitVideo()
{
  ApplyHints();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    fs::Report(std::string("video start-up failed: ") + SDL_GetError());
    return false;
  }
  return true;
}

bool InitAudio()
{
  ApplyHints();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    fs::Report(std::string("audio start-up failed: ") + SDL_GetError());
    return false;
  }
  return true;
}

void ShutdownVideo() { SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS); }

void ShutdownAudio() { SDL_QuitSubSystem(SDL_INIT_AUDIO); }

}  // namespace platform::window
