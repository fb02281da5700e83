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

class CTransitionCrossFade : public CTransitionType {
public:
  CTransitionCrossFade() : CTransitionType(4, 4) {}
  bool Draw(ITransitionDevice* device, ITexture* source, ITexture* destination, float progress) override;
  void BuildFrame(const FrameInput& in, FramePlan* plan) const override;
};

// A soft wipe along x (vertical = false) or y, from the near or the far edge.
class CTransitionSoftWipe : public CTransitionType {
public:
  void BuildFrame(const FrameInput& in, FramePlan* plan) const override;

protected:
  CTransitionSoftWipe(bool vertical, bool fromFar) : CTransitionType(6, 4), m_vertical(vertical), m_fromFar(fromFar) {}

private:
  bool m_vertical;
  bool m_fromFar;
};

class CTransitionCrossFadeLR : public CTransitionSoftWipe {
public:
  CTransitionCrossFadeLR() : CTransitionSoftWipe(false, false) {}
};
class CTransitionCrossFadeRL : public CTransitionSoftWipe {
public:
  CTransitionCrossFadeRL() : CTransitionSoftWipe(false, true) {}
};
class CTransitionCrossFadeTB : public CTransitionSoftWipe {
public:
  CTransitionCrossFadeTB() : CTransitionSoftWipe(true, false) {}
};
class CTransitionCrossFadeBT : public CTransitionSoftWipe {
public:
  CTransitionCrossFadeBT() : CTransitionSoftWipe(true, true) {}
};

// Blinds along x (bands opening left to right), along y, or both.
class CTransitionBlind : public CTransitionType {
public:
  void BuildFrame(const FrameInput& in, FramePlan* plan) const override;

protected:
  CTransitionBlind(bool alongX, bool alongY)
      : CTransitionType(alongX && alongY ? 192 : 96, 4), m_alongX(alongX), m_alongY(alongY)
  {
  }

private:
  bool m_alongX;
  bool m_alongY;
};

class CTransitionBlindLR : public CTransitionBlind {
public:
  CTransitionBlindLR() : CTransitionBlind(true, false) {}
};
class CTransitionBlindTB : public CTransitionBlind {
public:
  CTransitionBlindTB() : CTransitionBlind(false, true) {}
};
class CTransitionBlindTBLR : public CTransitionBlind {
public:
  CTransitionBlindTBLR() : CTransitionBlind(true, true) {}
};

class CTransitionStretchLR : public CTransitionType {
public:
  explicit CTransitionStretchLR(bool fromRight) : CTransitionType(4, 4), m_fromRight(fromRight) {}
  void BuildFrame(const FrameInput& in, FramePlan* plan) const override;

private:
  bool m_fromRight;
};

}  // namespace viewtrans
