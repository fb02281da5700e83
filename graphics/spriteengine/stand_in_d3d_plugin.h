#pragma once
// Stands in for the 3D renderer's layer plug-in until that renderer exists: it fills one
// rectangle of the current target with one colour, so that a 3D layer shows where the
// scene draws it.
#include <cstdint>

#include "contracts/graphics/draw_d3d_plugin.h"

namespace graphengined3d11 {
class CGraphEngine;
class CVertexBuffer;
}  // namespace graphengined3d11

namespace pellix {

class CStandInD3DPlugin : public IDrawD3DPlugin {
public:
  // A rectangle in pixels of the current target, colour 0xAARRGGBB drawn opaque.
  CStandInD3DPlugin(graphengined3d11::CGraphEngine* engine, int left, int top, int right, int bottom, uint32_t argb);
  ~CStandInD3DPlugin() override;
  CStandInD3DPlugin(const CStandInD3DPlugin&) = delete;
  CStandInD3DPlugin& operator=(const CStandInD3DPlugin&) = delete;

  int AddRef() override { return ++m_refs; }
  int Release() override;
  bool Build() override;
  bool Draw() override;

  // False makes the next Build or Draw fail.
  void SetBuildResult(bool ok) { m_buildOk = ok; }
  int GetBuildCount() const { return m_builds; }
  int GetDrawCount() const { return m_draws; }

private:
  int m_refs = 1;
  graphengined3d11::CGraphEngine* m_engine;
  int m_left, m_top, m_right, m_bottom;
  uint32_t m_argb;
  graphengined3d11::CVertexBuffer* m_quad = nullptr;
  bool m_buildOk = true;
  int m_builds = 0;
  int m_draws = 0;
};

}  // namespace pellix
