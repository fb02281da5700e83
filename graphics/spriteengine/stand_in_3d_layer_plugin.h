#pragma once
// Stands in for the 3D renderer's layer plug-in until that renderer exists: it fills one
// rectangle of the current target with one colour, so that a 3D layer shows where the
// scene draws it.
#include <cstdint>

#include "contracts/graphics/draw_d3d_plugin.h"
#include "foundation/common/ref_forms.h"

namespace glrenderer {
class CGraphEngine;
class CVertexBuffer;
}  // namespace glrenderer

namespace spriteengine {

class CStandIn3DLayerPlugin : public common::CPlainRefCount<IDrawD3DPlugin> {
public:
  // A rectangle in pixels of the current target, colour 0xAARRGGBB drawn opaque.
  CStandIn3DLayerPlugin(glrenderer::CGraphEngine* engine, int left, int top, int right, int bottom, uint32_t argb);
  ~CStandIn3DLayerPlugin() override;
  CStandIn3DLayerPlugin(const CStandIn3DLayerPlugin&) = delete;
  CStandIn3DLayerPlugin& operator=(const CStandIn3DLayerPlugin&) = delete;

  bool Build() override;
  bool Draw() override;

  // False makes the next Build or Draw fail.
  void SetBuildResult(bool ok) { m_buildOk = ok; }
  int GetBuildCount() const { return m_builds; }
  int GetDrawCount() const { return m_draws; }

private:
  glrenderer::CGraphEngine* m_engine;
  int m_left, m_top, m_right, m_bottom;
  uint32_t m_argb;
  glrenderer::CVertexBuffer* m_quad = nullptr;
  bool m_buildOk = true;
  int m_builds = 0;
  int m_draws = 0;
};

}  // namespace spriteengine
