#pragma once
// The card flip: the picture turns about the screen's vertical or horizontal axis in true
// perspective, the old picture until half-way and then the new one, which turns back in
// from the other edge. At angle 0 the card covers the view exactly; at 90 degrees it is
// edge-on.
#include <array>

#include "engine3d/transitions/mesh_draw.h"
#include "graphics/viewtrans/effect.h"

namespace engine3d::transitions {

class CTransitionRotate final : public viewtrans::CTransitionType {
public:
  // `axisX` turns about the horizontal axis, else the vertical one; `reverse` runs the
  // turn backwards (the picture still changes at progress 0.5).
  CTransitionRotate(bool axisX, bool reverse) : CTransitionType(4, 0), m_axisX(axisX), m_reverse(reverse) {}

  bool Init(ITransitionDevice* device, int width, int height) override;
  bool Release() override;
  bool Draw(ITransitionDevice* device, ITexture* source, ITexture* destination, float progress) override;
  // The card draws no 2D frame.
  void BuildFrame(const viewtrans::FrameInput&, viewtrans::FramePlan*) const override {}

  // The turn in degrees at `progress`: 0 at both ends, 90 at the middle, then from -90.
  float AngleAt(float progress) const;
  // The card's corners in view space at `progress`, in the order top-left, top-right,
  // bottom-left, bottom-right of the picture, with their texture coordinates.
  std::array<ModelVertex, 4> CornersAt(float progress) const;
  const math3d::SMatrix& GetProjection() const { return m_projection; }

  static constexpr float kNear = 10.0f;
  static constexpr float kFar = 100.0f;

private:
  bool m_axisX;
  bool m_reverse;
  math3d::SMatrix m_projection;
  std::vector<ModelVertex> m_corners;
  CModelVertexBuffer m_buffer;
};

}  // namespace engine3d::transitions
