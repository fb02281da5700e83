/*
 * Answers the 3D view's questions to the OpenGL engine and carries out its state changes, clears
 * and copies. Reading a target back wraps the caller's byte vector in a temporary surface that the
 * render target copies itself into. Interface objects are cast to the renderer's own classes, and
 * one of another class gives false.
 */
#include "engine3d/renderer/gl_view_device.h"

#include "foundation/common/ref_forms.h"
#include "graphics/glrenderer/graph_engine.h"

namespace engine3d::renderer {
namespace {

// Rows of 32-bit pixels in memory, for reading a target back.
class CPixelRows final : public common::CKeptRefCount<ISurface> {
public:
  // Keeps a reference to the caller's vector and sizes it here to four zeroed bytes a pixel. The
  // vector must outlive the rows and not be resized meanwhile, or the addresses handed out would
  // dangle.
  CPixelRows(std::vector<uint8_t>& pixels, int width, int height) : m_pixels(pixels), m_width(width), m_height(height)
  {
    m_pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4u, 0);
  }
  uint8_t* GetPixelAddress(int x, int y) override
  {
    // In a surface 100 pixels wide, pixel (3, 2) starts at byte (2 * 100 + 3) * 4 = 812.
    return m_pixels.data() + (static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 4u;
  }
  uint8_t* GetAlphaAddress(int, int) override { return nullptr; }
  int GetWidth() override { return m_width; }
  int GetHeight() override { return m_height; }
  int GetBitsPerPixel() override { return 32; }
  int GetPitch() override { return m_width * 4; }
  int GetAlphaPitch() override { return 0; }
  bool HasColor() override { return true; }
  bool HasAlpha() override { return true; }

private:
  std::vector<uint8_t>& m_pixels;
  int m_width;
  int m_height;
};

}  // namespace

SViewCaps CGLViewDevice::QueryCaps()
{
  SViewCaps caps;
  caps.shaderLevel2 = caps.shaderLevel3 = caps.shaderLevel4 = true;
  caps.caps35 = true;
  caps.filterShaders = m_engine.CanUseFilterShaders();
  caps.caps40 = caps.caps41 = caps.caps42 = caps.caps43 = true;
  return caps;
}

void CGLViewDevice::SetRasterizerState(int32_t state) { m_engine.SetRasterizerState(state); }

void CGLViewDevice::SetColorWrites(bool on) { m_engine.SetColorWriteEnable(on); }

// The graph argument is ignored: the clear goes to the device's own engine, with depth 1, the far
// end.
void CGLViewDevice::ClearColourAndDepth(IGraphEngine&, uint32_t argb) { m_engine.ClearTargetAndDepth(argb, 1.0f); }

bool CGLViewDevice::ReadTarget(IRenderTexture& target, std::vector<uint8_t>& pixels, int32_t& pitch)
{
  auto* own = dynamic_cast<glrenderer::CRenderTarget*>(&target);
  // Sizes are checked before the rows are made, since a negative one would become huge as a
  // size_t.
  if (!own || own->GetWidth() <= 0 || own->GetHeight() <= 0) return false;
  CPixelRows rows(pixels, own->GetWidth(), own->GetHeight());
  // The pitch is set before the copy, so it says nothing about success; only the result does.
  pitch = rows.GetPitch();
  return own->CopyToSurface(&rows);
}

ITexture* CGLViewDevice::MakeSurfaceTexture(ISurface& surface)
{
  glrenderer::CTexture* texture = m_engine.CreateTexture();
  // On success the caller gets the reference that came with the new texture; after a failed Create
  // it is given up here.
  if (texture && texture->Create(&surface, true)) return texture;
  if (texture) texture->Release();
  return nullptr;
}

bool CGLViewDevice::IsTextureCreated(ITexture& texture)
{
  auto* own = dynamic_cast<glrenderer::CTexture*>(&texture);
  return own && own->IsCreated();
}

}  // namespace engine3d::renderer
