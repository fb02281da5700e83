/*
 * Keeps a list of framebuffer names whose depth is as the last clear left it. NoteDepthCleared
 * adds the bound framebuffer, and NoteDraw removes it unless the latest NoteDepthWrites said that
 * writes are off. The bound name is asked from GL, so a context must be current, and the list has
 * no lock.
 */
#include "platform/gpu/cleared_depth.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <vector>

#include "platform/gpu/gl_internal.h"

namespace platform::gpu {
namespace {

struct State {
  bool depthWrites = true;  // unknown counts as writing
  std::vector<uint32_t> cleared;
};
State& Current()
{
  static State state;
  return state;
}

// The window's framebuffer (0) loses its contents when shown, so it is never listed.
uint32_t BoundFramebuffer() { return static_cast<uint32_t>(GetInt(GL_DRAW_FRAMEBUFFER_BINDING)); }

}  // namespace

void NoteDepthWrites(bool on) { Current().depthWrites = on; }

void NoteDraw()
{
  State& s = Current();
  // Tested first to spare a GL query on each draw that cannot change the list.
  if (s.cleared.empty() || !s.depthWrites) return;
  ForgetFramebuffer(BoundFramebuffer());
}

bool DepthStillCleared()
{
  const std::vector<uint32_t>& cleared = Current().cleared;
  return !cleared.empty() && std::find(cleared.begin(), cleared.end(), BoundFramebuffer()) != cleared.end();
}

void NoteDepthCleared()
{
  const uint32_t id = BoundFramebuffer();
  if (id != 0 && !DepthStillCleared()) Current().cleared.push_back(id);
}

void ForgetFramebuffer(uint32_t id)
{
  std::vector<uint32_t>& cleared = Current().cleared;
  cleared.erase(std::remove(cleared.begin(), cleared.end(), id), cleared.end());
}

// Also returns the depth-write flag to its cautious starting value.
void ForgetAllClearedDepth() { Current() = State{}; }

}  // namespace platform::gpu
