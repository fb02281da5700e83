#pragma once
// The one-pass drawing of two layers of shifted rows (TransitionRowLayers): a full-view
// quad whose pixel shader fetches each layer's texel for its row. It draws what the
// row meshes of the cross fade and the wavy fades draw, without thousands of thin
// triangles and their per-frame upload.
#include <cstdint>

#include "contracts/graphics/view_transition.h"
#include "graphics/graphengined3d11/buffers.h"
#include "graphics/graphengined3d11/direct3d_device.h"

namespace viewtrans {

class CRowLayerPass {
public:
  // The tallest view the pass draws; taller views draw their meshes.
  static constexpr int kMaxRows = 4080;

  explicit CRowLayerPass(graphengined3d11::CDirect3DDevice* device);
  ~CRowLayerPass();
  CRowLayerPass(const CRowLayerPass&) = delete;
  CRowLayerPass& operator=(const CRowLayerPass&) = delete;

  bool Draw(const TransitionRowLayers& layers, ITexture* oldPicture, ITexture* newPicture);

private:
  // What the pixel shader has to do.
  enum Kind { kWhole, kShifted, kShiftedWithin, kKinds };
  bool Ready(Kind kind);

  graphengined3d11::CDirect3DDevice* m_device;
  uint32_t m_programs[kKinds] = {};
  bool m_failed = false;  // a program would not build: stay with the meshes
  graphengined3d11::CConstantBuffer m_vertexConstants;
  graphengined3d11::CConstantBuffer m_rowConstants;
  graphengined3d11::CVertexBuffer m_quad;
};

}  // namespace viewtrans
