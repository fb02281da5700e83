#pragma once
// Inside the platform layer: the window's queue hands each key and mouse-button event
// here when the message made from it is taken (or dropped with its window).
union SDL_Event;

namespace platform::input {

void ObserveEvent(const SDL_Event& event);

}  // namespace platform::input
