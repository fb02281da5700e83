#pragma once
// The effects that move a boundary across the screen: the plain cross fade, the soft
// wipes with their 254-pixel alpha ramp, the 16-pixel blinds and the stretch.
#include "graphics/viewtrans/effect.h"

namespace viewtrans {

// Where a soft wipe stands along an axis of `extent` pixels: the opaque part [0, f), the
// ramp from f (alpha a0) to f + c (alpha a1).
struct WipeFront {
  int f = 0, c = 0, a0 = 0, a1 = 0;
};
WipeFront ComputeWipeFront(int extent, float progress);

// A blinds front along an axis: the passed part [0, base) and 15 narrowing strips after it.
int BlindBase(int extent, float progress);

class CDXTransitionCrossFade : public CDXTransitionType {
public:
  CDXTransitionCrossFade() : CDXTransitionType(4, 4) {}
  bool Draw(ITransitionDevice* device, ITexture* source, ITexture* destination, float progress) override;
  void BuildFrame(const FrameInput& in, FramePlan* plan) const override;
};

// A soft wipe along x (vertical = false) or y, from the near or the far edge.
class CDXTransitionSoftWipe : public CDXTransitionType {
public:
  void BuildFrame(const FrameInput& in, FramePlan* plan) const override;

protected:
  CDXTransitionSoftWipe(bool vertical, bool fromFar) : CDXTransitionType(6, 4), m_vertical(vertical), m_fromFar(fromFar)
  {
  }

private:
  bool m_vertical;
  bool m_fromFar;
};

class CDXTransitionCrossFadeLR : public CDXTransitionSoftWipe {
public:
  CDXTransitionCrossFadeLR() : CDXTransitionSoftWipe(false, false) {}
};
class CDXTransitionCrossFadeRL : public CDXTransitionSoftWipe {
public:
  CDXTransitionCrossFadeRL() : CDXTransitionSoftWipe(false, true) {}
};
class CDXTransitionCrossFadeTB : public CDXTransitionSoftWipe {
public:
  CDXTransitionCrossFadeTB() : CDXTransitionSoftWipe(true, false) {}
};
class CDXTransitionCrossFadeBT : public CDXTransitionSoftWipe {
public:
  CDXTransitionCrossFadeBT() : CDXTransitionSoftWipe(true, true) {}
};

// Blinds along x (bands opening left to right), along y, or both.
class CDXTransitionBlind : public CDXTransitionType {
public:
  void BuildFrame(const FrameInput& in, FramePlan* plan) const override;

protected:
  CDXTransitionBlind(bool alongX, bool alongY)
      : CDXTransitionType(alongX && alongY ? 192 : 96, 4), m_alongX(alongX), m_alongY(alongY)
  {
  }

private:
  bool m_alongX;
  bool m_alongY;
};

class CDXTransitionBlindLR : public CDXTransitionBlind {
public:
  CDXTransitionBlindLR() : CDXTransitionBlind(true, false) {}
};
class CDXTransitionBlindTB : public CDXTransitionBlind {
public:
  CDXTransitionBlindTB() : CDXTransitionBlind(false, true) {}
};
class CDXTransitionBlindTBLR : public CDXTransitionBlind {
public:
  CDXTransitionBlindTBLR() : CDXTransitionBlind(true, true) {}
};

class CDXTransitionStretchLR : public CDXTransitionType {
public:
  explicit CDXTransitionStretchLR(bool fromRight) : CDXTransitionType(4, 4), m_fromRight(fromRight) {}
  void BuildFrame(const FrameInput& in, FramePlan* plan) const override;

private:
  bool m_fromRight;
};

}  // namespace viewtrans
