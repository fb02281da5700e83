#pragma once
// Inside the platform layer: the window's pump hands every SDL event here before turning
// it into messages.
union SDL_Event;

namespace platform::input {

void ObserveEvent(const SDL_Event& event);

}  // namespace platform::input
