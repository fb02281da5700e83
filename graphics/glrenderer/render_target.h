#pragma once
// A texture drawn into: a single-sample colour texture that is sampled and read back,
// drawn through multisampled buffers when asked and resolved at EndDraw. Its creation
// values are kept so that it can be made again after a reset.
#include <cstdint>

#include "contracts/graphics/graph_engine.h"
#include "contracts/graphics/surface.h"
#include "foundation/common/ref_forms.h"
#include "graphics/glrenderer/render_device.h"
#include "platform/gpu/gl_calls.h"

namespace glrenderer {

class CRenderTarget : public common::CPurgeableRefCount<IRenderTexture> {
public:
  explicit CRenderTarget(CRenderDevice* device) : m_device(device) {}
  ~CRenderTarget() override { Destroy(); }
  CRenderTarget(const CRenderTarget&) = delete;
  CRenderTarget& operator=(const CRenderTarget&) = delete;

  // Format 1 RGBA8, 2 RGBA16F, 3 RG16F, 4 R32F; multisample level 0..4 asks for 1, 2, 4,
  // 8 or 16 samples, counted down to what the device has.
  bool Create(int width, int height, int levels, int format, int multiSampleLevel, bool extra);
  bool Create(int width, int height, int levels, int format, int multiSampleLevel) override
  {
    return Create(width, height, levels, format, multiSampleLevel, false);
  }
  void Destroy();
  bool IsCreated() const { return m_objects.texture != 0; }
  int GetWidth() override { return m_width; }
  int GetHeight() override { return m_height; }
  int GetSampleCount() const { return m_objects.samples; }
  int GetMemoryEstimate() const { return m_memory; }
  bool HasColor() const { return m_hasColor; }
  bool HasAlpha() const override { return m_hasAlpha; }

  bool Bind(int stage, int filter, int ignored, int clamp) override;
  bool Unbind(int stage);
  bool BeginDraw() override;
  bool EndDraw() override;
  // Rows of width x 4 bytes into a surface of the same size.
  bool CopyToSurface(ISurface* surface);

  void ReleaseForReset();
  bool RestoreAfterReset();

private:
  void ReleaseObjects();

  CRenderDevice* m_device;
  platform::gpu::TargetObjects m_objects;
  int m_width = 0;
  int m_height = 0;
  int m_levels = 0;
  int m_format = 0;
  int m_multiSampleLevel = 0;
  bool m_extra = false;
  bool m_hasColor = false;
  bool m_hasAlpha = false;
  bool m_drawing = false;
  uint32_t m_savedTarget = 0;
  CViewportRect m_savedViewport;
  int m_memory = 0;
};

}  // namespace glrenderer
