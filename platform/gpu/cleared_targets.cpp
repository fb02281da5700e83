/*
 * Remembers, per framebuffer name, whether depth is still cleared and which colour was last
 * cleared. The clear notes add entries, while draws, copies and deletions remove or replace them.
 * The bound framebuffer is asked from GL, so these calls need a current context, and the shared
 * state has no lock.
 */
#include "platform/gpu/cleared_targets.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <vector>

#include "platform/gpu/gl_internal.h"

namespace platform::gpu {
namespace {

struct ClearedColor {
  uint32_t id;
  std::array<float, 4> rgba;
};

struct State {
  bool depthWrites = true;  // unknown counts as writing
  std::vector<uint32_t> depth;
  std::vector<ClearedColor> color;
};
State& Current()
{
  static State state;
  return state;
}

uint32_t BoundFramebuffer() { return static_cast<uint32_t>(GetInt(GL_DRAW_FRAMEBUFFER_BINDING)); }

void ForgetColor(uint32_t id)
{
  std::vector<ClearedColor>& color = Current().color;
  color.erase(std::remove_if(color.begin(), color.end(), [id](const ClearedColor& c) { return c.id == id; }),
              color.end());
}

void ForgetDepth(uint32_t id)
{
  std::vector<uint32_t>& depth = Current().depth;
  depth.erase(std::remove(depth.begin(), depth.end(), id), depth.end());
}

}  // namespace

void NoteDepthWrites(bool on) { Current().depthWrites = on; }

void NoteDraw()
{
  State& s = Current();
  // With no colour listed and depth writes off, a draw cannot change either list, so the GL query
  // is skipped.
  if (s.color.empty() && (s.depth.empty() || !s.depthWrites)) return;
  const uint32_t id = BoundFramebuffer();
  ForgetColor(id);
  if (s.depthWrites) ForgetDepth(id);
}

bool DepthStillCleared()
{
  const std::vector<uint32_t>& depth = Current().depth;
  return !depth.empty() && std::find(depth.begin(), depth.end(), BoundFramebuffer()) != depth.end();
}

void NoteDepthCleared()
{
  const uint32_t id = BoundFramebuffer();
  if (id != 0 && !DepthStillCleared()) Current().depth.push_back(id);
}

// Dropping the old entry first keeps at most one colour per framebuffer, the newest.
void NoteColorCleared(const std::array<float, 4>& rgba)
{
  const uint32_t id = BoundFramebuffer();
  ForgetColor(id);
  if (id != 0) Current().color.push_back({id, rgba});
}

// `rgba` is written only when the result is true.
bool ColorStillCleared(uint32_t id, std::array<float, 4>* rgba)
{
  for (const ClearedColor& c : Current().color)
    if (c.id == id) {
      *rgba = c.rgba;
      return true;
    }
  return false;
}

// The source is looked up before the entry of `to` is dropped, so the answer holds even when both
// are the same framebuffer. A source that is no longer cleared leaves `to` unlisted. Depth entries
// are not touched.
void NoteCopied(uint32_t from, uint32_t to)
{
  std::array<float, 4> rgba{};
  const bool cleared = ColorStillCleared(from, &rgba);
  ForgetColor(to);
  if (cleared && to != 0) Current().color.push_back({to, rgba});
}

void ForgetFramebuffer(uint32_t id)
{
  ForgetColor(id);
  ForgetDepth(id);
}

void ForgetAllCleared() { Current() = State{}; }

}  // namespace platform::gpu
