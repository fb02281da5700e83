/*
 * Creates, clears, resolves, reads back and shows the framebuffers the renderer draws into.
 * Drawing goes to a target's draw framebuffer, ResolveTarget brings multisampled content into the
 * texture, and from there it is read back or shown in the window. Alongside the GL calls, the code
 * keeps the record of framebuffers that still hold just their clear colour, which lets
 * ShowFramebuffer skip a copy. Whatever changes a framebuffer's content or reuses its name must
 * therefore update that record.
 */
#include <epoxy/gl.h>

#include <array>

#include "platform/gpu/cleared_targets.h"
#include "platform/gpu/gl_calls.h"
#include "platform/gpu/gl_internal.h"

namespace platform::gpu {
namespace {

struct FormatInfo {
  GLenum internal;
  GLenum format;
  GLenum type;
};
// CreateTarget uploads no pixels, yet GL still rejects a format and type that do not fit the
// internal format, so the three are kept together.
FormatInfo Info(ColorFormat f)
{
  switch (f) {
  case ColorFormat::Rgba8: return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
  case ColorFormat::Rgba16F: return {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT};
  case ColorFormat::Rg16F: return {GL_RG16F, GL_RG, GL_HALF_FLOAT};
  case ColorFormat::R32F: return {GL_R32F, GL_RED, GL_FLOAT};
  }
  return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
}

}  // namespace

// On failure everything made so far is deleted and `out` is left all zero.
bool CreateTarget(int width, int height, ColorFormat format, int samples, TargetObjects* out)
{
  *out = TargetObjects{};
  int maxSize = MaxTextureSize();
  if (width < 1 || height < 1 || width > maxSize || height > maxSize) return false;
  DrainErrors();
  FormatInfo f = Info(format);
  // This is the draw binding. Restoring it through GL_FRAMEBUFFER further down sets the read
  // binding to the same framebuffer.
  GLint oldFb = GetInt(GL_FRAMEBUFFER_BINDING);
  glGenTextures(1, &out->texture);
  glBindTexture(GL_TEXTURE_2D, out->texture);
  glTexImage2D(GL_TEXTURE_2D, 0, f.internal, width, height, 0, f.format, f.type, nullptr);
  // The default minifying filter expects a full mip chain; limiting the texture to level 0 makes
  // it complete with its single level.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenFramebuffers(1, &out->resolveFramebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, out->resolveFramebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, out->texture, 0);
  out->samples = samples > 1 ? samples : 1;
  if (out->samples > 1) {
    glGenRenderbuffers(1, &out->colorBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, out->colorBuffer);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, out->samples, f.internal, width, height);
    glGenFramebuffers(1, &out->drawFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, out->drawFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, out->colorBuffer);
  } else {
    out->drawFramebuffer = out->resolveFramebuffer;
  }
  glGenRenderbuffers(1, &out->depthBuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, out->depthBuffer);
  // A sample count of 0 gives ordinary storage. Otherwise the count has to match the colour
  // buffer's, or the framebuffer is incomplete.
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, out->samples > 1 ? out->samples : 0, GL_DEPTH24_STENCIL8, width,
                                   height);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  // The draw framebuffer is the one bound on both paths, so depth goes there; a separate resolve
  // framebuffer gets none.
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, out->depthBuffer);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // New names may be ones a deleted framebuffer had.
  ForgetFramebuffer(out->drawFramebuffer);
  ForgetFramebuffer(out->resolveFramebuffer);
  // A new target starts transparent black rather than undefined, and known to be so: a
  // frame nothing draws into is then shown without a copy.
  if (ok) {
    // A separate resolve framebuffer is cleared first, colour only, and the draw framebuffer is
    // bound again for the clear with depth below.
    if (out->drawFramebuffer != out->resolveFramebuffer) {
      glBindFramebuffer(GL_FRAMEBUFFER, out->resolveFramebuffer);
      Clear(0, 0, 0, 0, false);
      glBindFramebuffer(GL_FRAMEBUFFER, out->drawFramebuffer);
    }
    Clear(0, 0, 0, 0, true);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, oldFb);
  if (glGetError() != GL_NO_ERROR) {
    DrainErrors();
    ok = false;
  }
  if (!ok) DeleteTarget(out);
  return ok;
}

// Zero names are skipped and the struct is zeroed at the end, so this also works on a partly built
// target and on one already deleted.
void DeleteTarget(TargetObjects* o)
{
  ForgetFramebuffer(o->drawFramebuffer);
  ForgetFramebuffer(o->resolveFramebuffer);
  // Without multisampling both fields hold one name, which must be deleted only once.
  if (o->drawFramebuffer && o->drawFramebuffer != o->resolveFramebuffer) glDeleteFramebuffers(1, &o->drawFramebuffer);
  if (o->resolveFramebuffer) glDeleteFramebuffers(1, &o->resolveFramebuffer);
  if (o->colorBuffer) glDeleteRenderbuffers(1, &o->colorBuffer);
  if (o->depthBuffer) glDeleteRenderbuffers(1, &o->depthBuffer);
  if (o->texture) glDeleteTextures(1, &o->texture);
  *o = TargetObjects{};
}

void ResolveTarget(const TargetObjects& o, int width, int height)
{
  // Without multisampling, drawing already went straight into the texture.
  if (o.drawFramebuffer == o.resolveFramebuffer) return;
  BlitFramebuffer(o.drawFramebuffer, o.resolveFramebuffer, width, height, false);
  // Has to follow the blit, because BlitFramebuffer forgets what was known of its destination and
  // would wipe an earlier note.
  NoteCopied(o.drawFramebuffer, o.resolveFramebuffer);
}

void BindFramebuffer(uint32_t id)
{
  // Only binds made through this function are counted; the temporary ones elsewhere here call GL
  // directly.
  CallCounted(Call::BindFramebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, id);
  CheckGl("BindFramebuffer");
}

bool ReadTarget(uint32_t framebuffer, int width, int height, uint8_t* dst, int pitch)
{
  // GL takes the row length in pixels, so the pitch must be a multiple of 4 bytes. A width of 100
  // with a pitch of 512 gives a row length of 128, leaving 28 pixels untouched after each row.
  if (width < 1 || height < 1 || !dst || pitch < width * 4 || pitch % 4 != 0) return false;
  CallCounted(Call::ReadPixels);
  // Older errors are dropped first, so a false answer speaks of this read alone.
  DrainErrors();
  GLint old = GetInt(GL_READ_FRAMEBUFFER_BINDING);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glPixelStorei(GL_PACK_ROW_LENGTH, pitch / 4);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, dst);
  // Pack state belongs to the context, and ReadTargetFloats relies on a row length of 0 for its
  // tightly packed rows.
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, old);
  if (glGetError() != GL_NO_ERROR) {
    DrainErrors();
    return false;
  }
  return true;
}

bool ReadTargetFloats(uint32_t framebuffer, int width, int height, float* dst)
{
  if (width < 1 || height < 1 || !dst) return false;
  CallCounted(Call::ReadPixels);
  DrainErrors();
  GLint old = GetInt(GL_READ_FRAMEBUFFER_BINDING);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  // Writes width x height x 4 floats whatever the format. Channels the target lacks read as 0,
  // alpha as 1: an R32F pixel of 2.5 gives 2.5, 0, 0, 1.
  glReadPixels(0, 0, width, height, GL_RGBA, GL_FLOAT, dst);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, old);
  if (glGetError() != GL_NO_ERROR) {
    DrainErrors();
    return false;
  }
  return true;
}

void BlitFramebuffer(uint32_t fromFb, uint32_t toFb, int width, int height, bool flip)
{
  GLint oldRead = GetInt(GL_READ_FRAMEBUFFER_BINDING);
  GLint oldDraw = GetInt(GL_DRAW_FRAMEBUFFER_BINDING);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fromFb);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, toFb);
  // Swapping the destination's y ends does the flip: at height 600, source row 0 lands in row 599.
  // Depth is not copied.
  glBlitFramebuffer(0, 0, width, height, 0, flip ? height : 0, width, flip ? 0 : height, GL_COLOR_BUFFER_BIT,
                    GL_NEAREST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, oldRead);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, oldDraw);
  // The destination has new content, so a clear colour recorded for it no longer holds.
  ForgetFramebuffer(toFb);
  CheckGl("BlitFramebuffer");
}

void ShowFramebuffer(uint32_t fromFb, int width, int height)
{
  std::array<float, 4> rgba{};
  if (!ColorStillCleared(fromFb, &rgba)) {
    BlitFramebuffer(fromFb, 0, width, height, true);
    return;
  }
  // One even colour looks the same upside down, so no flip is needed. Clear acts on the draw
  // binding, so the window is bound just for that call.
  GLint oldDraw = GetInt(GL_DRAW_FRAMEBUFFER_BINDING);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  Clear(rgba[0], rgba[1], rgba[2], rgba[3], false);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, oldDraw);
}

void Clear(float r, float g, float b, float a, bool depth)
{
  // Clears obey the colour and depth write masks; the device's state cache does not
  // track this temporary change, so it is put back.
  GLboolean mask[4];
  // GL_TRUE is only a starting value; the query below replaces it with the current mask.
  GLboolean depthMask = GL_TRUE;
  glGetBooleanv(GL_COLOR_WRITEMASK, mask);
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glClearColor(r, g, b, a);
  // 1.0 is the far end of the depth range, so with the LESS_EQUAL test the first fragment at any
  // pixel passes.
  glClearDepth(1.0);
  glClearStencil(0);
  // Depth nothing has written since its last clear is left as it is.
  depth = depth && !DepthStillCleared();
  // Stencil goes with depth, as both share one packed buffer: when the depth clear is skipped, so
  // is stencil. Colour is cleared on every call.
  glClear(GL_COLOR_BUFFER_BIT | (depth ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : 0));
  // A skipped depth clear needs no new note, since the earlier one still holds.
  if (depth) NoteDepthCleared();
  NoteColorCleared({r, g, b, a});
  glColorMask(mask[0], mask[1], mask[2], mask[3]);
  glDepthMask(depthMask);
  CheckGl("Clear");
}

}  // namespace platform::gpu
