#pragma once
// Which of our framebuffers still hold what their last clear left: the depth and stencil (so
// that clearing them again can be skipped) and the colour (so that showing a frame nothing
// was drawn into is a clear of the window, not a copy). Any draw takes its framebuffer's
// colour off the list, and its depth too when the draw could write depth; so do a deleted
// framebuffer (its name comes back for a new one) and any change of context (names belong
// to a context). The window's framebuffer (0) is never listed.
#include <array>
#include <cstdint>

namespace platform::gpu {

// The depth state now in effect: writes happen when the test and the write mask are both on.
void NoteDepthWrites(bool on);
// A draw into the bound framebuffer.
void NoteDraw();
// The bound framebuffer's depth and stencil hold what the last clear wrote.
bool DepthStillCleared();
void NoteDepthCleared();
// The bound framebuffer's colour was cleared to `rgba` everywhere.
void NoteColorCleared(const std::array<float, 4>& rgba);
// The colour `id` was last cleared to, when nothing has been drawn or copied into it since.
bool ColorStillCleared(uint32_t id, std::array<float, 4>* rgba);
// `to` now holds a whole copy of `from`.
void NoteCopied(uint32_t from, uint32_t to);
void ForgetFramebuffer(uint32_t id);
void ForgetAllCleared();

}  // namespace platform::gpu
