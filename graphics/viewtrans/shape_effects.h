#pragma once
// The effects whose geometry moves as a shape: the zooming cross fade, the spin, the
// rotating star and the wavy cross fade.
#include <cstdint>
#include <vector>

#include "graphics/viewtrans/effect.h"

namespace viewtrans {

class CTransitionZoomInCrossFade : public CTransitionType {
public:
  CTransitionZoomInCrossFade() : CTransitionType(4, 4) {}
  void BuildFrame(const FrameInput& in, FramePlan* plan) const override;
};

class CTransitionRotateZ : public CTransitionType {
public:
  CTransitionRotateZ(bool shrink, bool reverse) : CTransitionType(4, 4), m_shrink(shrink), m_reverse(reverse) {}
  void BuildFrame(const FrameInput& in, FramePlan* plan) const override;

private:
  bool m_shrink;
  bool m_reverse;
};

class CTransitionZoomStar : public CTransitionType {
public:
  CTransitionZoomStar(bool reveal, bool sixPoints)
      : CTransitionType(sixPoints ? 6 : 12, 4), m_reveal(reveal), m_sixPoints(sixPoints)
  {
  }
  void BuildFrame(const FrameInput& in, FramePlan* plan) const override;

private:
  bool m_reveal;
  bool m_sixPoints;
};

// Where segments a0-a1 and b0-b1 cross, or a0 when they do not.
struct Point2 {
  float x = 0, y = 0;
};
Point2 SegmentCrossing(Point2 a0, Point2 a1, Point2 b0, Point2 b1);

class CTransitionCrossFadeUneuneY : public CTransitionType {
public:
  // Height is known only at Init, so the buffers are sized there.
  CTransitionCrossFadeUneuneY(float amplitude, bool scroll)
      : CTransitionType(0, 0), m_amplitude(amplitude), m_scroll(scroll)
  {
  }
  bool Init(ITransitionDevice* device, int width, int height) override;
  bool Draw(ITransitionDevice* device, ITexture* source, ITexture* destination, float progress) override;
  void BuildFrame(const FrameInput& in, FramePlan* plan) const override;
  // The sideways offset of row y of the old (layer 0) or new (layer 1) picture.
  int RowOffset(int layer, int y, const FrameInput& in) const;

private:
  // The picture row of view row 0.
  int Shift(const FrameInput& in) const;
  // The layers' alphas, 0..255.
  int Alpha(const FrameInput& in) const;

  float m_amplitude;
  bool m_scroll;
  std::vector<int32_t> m_packedOffsets;  // reused across frames
};

}  // namespace viewtrans
