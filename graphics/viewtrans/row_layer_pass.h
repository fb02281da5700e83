#pragma once
// The one-pass drawing of two layers of shifted rows (TransitionRowLayers): a full-view
// quad whose pixel shader fetches each layer's texel for its row. It draws what the
// row meshes of the cross fade and the wavy fades draw, without thousands of thin
// triangles and their per-frame upload.
#include <cstdint>

#include "contracts/graphics/view_transition.h"
#include "graphics/glrenderer/buffers.h"
#include "graphics/glrenderer/render_device.h"

namespace viewtrans {

class CRowLayerPass {
public:
  // The tallest view the pass draws; taller views draw their meshes.
  static constexpr int kMaxRows = 4080;

  explicit CRowLayerPass(glrenderer::CRenderDevice* device);
  ~CRowLayerPass();
  CRowLayerPass(const CRowLayerPass&) = delete;
  CRowLayerPass& operator=(const CRowLayerPass&) = delete;

  bool Draw(const TransitionRowLayers& layers, ITexture* oldPicture, ITexture* newPicture);

private:
  // What the pixel shader has to do.
  enum Kind { kWhole, kShifted, kShiftedWithin, kKinds };
  bool Ready(Kind kind);

  glrenderer::CRenderDevice* m_device;
  uint32_t m_programs[kKinds] = {};
  bool m_failed = false;  // a program would not build: stay with the meshes
  glrenderer::CConstantBuffer m_vertexConstants;
  glrenderer::CConstantBuffer m_rowConstants;
  glrenderer::CVertexBuffer m_quad;
};

}  // namespace viewtrans
