/*
 * Makes a texture that can be drawn into, sampled and read back. BeginDraw saves the device's
 * target and viewport and puts its own in place; EndDraw restores them and resolves the drawing
 * into the texture that Bind hands to a stage. Creation values outlive ReleaseForReset, so
 * RestoreAfterReset can build the objects again, while Destroy forgets them.
 */
#include "graphics/glrenderer/render_target.h"

namespace glrenderer {
namespace {

namespace gpu = platform::gpu;

constexpr gpu::ColorFormat kFormats[] = {gpu::ColorFormat::Rgba8, gpu::ColorFormat::Rgba16F, gpu::ColorFormat::Rg16F,
                                         gpu::ColorFormat::R32F};
constexpr int kLevelSamples[] = {1, 2, 4, 8, 16};

}  // namespace

bool CRenderTarget::Create(int width, int height, int levels, int format, int multiSampleLevel, bool extra)
{
  // Old objects and values go first, so a Create that fails below leaves width 0, which
  // RestoreAfterReset takes as nothing to make. Its own call passes the members by value, so
  // clearing them here does no harm.
  Destroy();
  if (format < 1 || format > 4 || !m_device || !m_device->HasDevice()) return false;
  int requested = multiSampleLevel >= 1 && multiSampleLevel <= 4 ? kLevelSamples[multiSampleLevel] : 1;
  int samples = ChooseSampleCount(requested, gpu::MaxSamples());
  if (!gpu::CreateTarget(width, height, kFormats[format - 1], samples, &m_objects)) return false;
  m_width = width;
  m_height = height;
  m_levels = levels;
  m_format = format;
  m_multiSampleLevel = multiSampleLevel;
  m_extra = extra;
  m_hasColor = m_hasAlpha = true;
  // Estimates in 32 bits; the sizes are capped by the device's maximum texture side.
  int64_t memory = int64_t(width) * height * (format == 2 ? 8 : 4) * (multiSampleLevel != 0 ? 4 : 1);
  // 1920 x 1080 in format 2 with multisampling counts 8 x 4 bytes a pixel, 66,355,200 in all; the
  // factor 4 is the same for every nonzero level, whatever count was granted.
  m_memory = memory > INT32_MAX ? INT32_MAX : static_cast<int>(memory);
  return true;
}

void CRenderTarget::ReleaseObjects()
{
  // Ending the draw first puts the saved target back, so the device is not left bound to a
  // framebuffer about to be deleted.
  if (m_drawing) EndDraw();
  gpu::DeleteTarget(&m_objects);
}

void CRenderTarget::Destroy()
{
  ReleaseObjects();
  m_width = m_height = m_levels = m_format = m_multiSampleLevel = m_memory = 0;
  m_extra = m_hasColor = m_hasAlpha = false;
}

bool CRenderTarget::Bind(int stage, int filter, int, int clamp)
{
  if (!m_objects.texture || stage < 0 || stage >= CSamplerStateManager::kBindStages) return false;
  gpu::BindTexture(stage, m_objects.texture);
  return m_device->SelectSampler(stage, filter, clamp != 0);
}

bool CRenderTarget::Unbind(int stage)
{
  if (stage < 0 || stage >= CSamplerStateManager::kBindStages) return false;
  gpu::BindTexture(stage, 0);
  return true;
}

bool CRenderTarget::BeginDraw()
{
  // One target cannot be begun twice, but different ones may nest. Each saves what it found, so
  // they must end in reverse order.
  if (m_drawing || !m_objects.drawFramebuffer) return false;
  m_savedTarget = m_device->GetCurrentTarget();
  m_savedViewport = m_device->GetViewport();
  m_device->BindRenderTarget(m_objects.drawFramebuffer);
  m_device->SetViewport({0, 0, float(m_width), float(m_height), 0.0f, 1.0f});
  m_drawing = true;
  return true;
}

bool CRenderTarget::EndDraw()
{
  if (!m_drawing) return false;
  m_device->BindRenderTarget(m_savedTarget);
  m_device->SetViewport(m_savedViewport);
  m_savedTarget = 0;
  m_drawing = false;
  if (!m_objects.texture) return false;
  gpu::ResolveTarget(m_objects, m_width, m_height);
  return true;
}

bool CRenderTarget::CopyToSurface(ISurface* surface)
{
  // The pitch may exceed the row but must be whole pixels: for width 100, 400 and 416 pass, 396
  // and 402 do not.
  if (!m_objects.texture || !surface || surface->GetWidth() != m_width || surface->GetHeight() != m_height ||
      surface->GetBitsPerPixel() != 32 || surface->GetPitch() < m_width * 4 || surface->GetPitch() % 4 != 0)
    return false;
  return gpu::ReadTarget(m_objects.resolveFramebuffer, m_width, m_height, surface->GetPixelAddress(0, 0),
                         surface->GetPitch());
}

bool CRenderTarget::CopyToFloats(std::vector<float>* texels)
{
  if (!m_objects.texture || !texels) return false;
  // Four floats per texel whatever the format, so a 4 x 2 target gives 32.
  texels->resize(size_t(m_width) * size_t(m_height) * 4);
  return gpu::ReadTargetFloats(m_objects.resolveFramebuffer, m_width, m_height, texels->data());
}

void CRenderTarget::ReleaseForReset() { ReleaseObjects(); }

bool CRenderTarget::RestoreAfterReset()
{
  if (m_width <= 0) return true;
  return Create(m_width, m_height, m_levels, m_format, m_multiSampleLevel, m_extra);
}

}  // namespace glrenderer
