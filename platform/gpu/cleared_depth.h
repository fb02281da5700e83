#pragma once
// Which of our framebuffers still hold the depth and stencil their last clear left, so that
// clearing them again can be skipped. Any draw that could write depth takes its framebuffer
// off the list; so do a deleted framebuffer (its name comes back for a new one) and any
// change of context (names belong to a context).
#include <cstdint>

namespace platform::gpu {

// The depth state now in effect: writes happen when the test and the write mask are both on.
void NoteDepthWrites(bool on);
// A draw into the bound framebuffer.
void NoteDraw();
// The bound framebuffer's depth and stencil hold what the last clear wrote.
bool DepthStillCleared();
void NoteDepthCleared();
void ForgetFramebuffer(uint32_t id);
void ForgetAllClearedDepth();

}  // namespace platform::gpu
