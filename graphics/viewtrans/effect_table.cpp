#include <array>

#include "graphics/viewtrans/effect.h"
#include "graphics/viewtrans/flat_effects.h"
#include "graphics/viewtrans/shape_effects.h"

namespace viewtrans {
namespace {

using Maker = std::unique_ptr<CTransitionType> (*)();

template <class T, auto... Args>
std::unique_ptr<CTransitionType> Make()
{
  return std::make_unique<T>(Args...);
}

// The wave's swing as a power-of-two fraction of the view: floating-point template
// arguments are not accepted by every compiler we build with.
template <int Denominator, bool Flag>
std::unique_ptr<CTransitionType> MakeWavy()
{
  return std::make_unique<CTransitionCrossFadeUneuneY>(1.0f / Denominator, Flag);
}

struct TypeRow {
  int type;
  Maker make;
};

// Every type number not listed here (1..60 apart from 53) is the plain cross fade.
constexpr TypeRow kTypes[] = {
    {7, Make<CTransitionBlindTB>},
    {8, Make<CTransitionBlindLR>},
    {9, Make<CTransitionBlindTBLR>},
    {12, Make<CTransitionCrossFadeTB>},
    {13, Make<CTransitionCrossFadeBT>},
    {14, Make<CTransitionZoomStar, true, false>},
    {15, Make<CTransitionZoomStar, false, false>},
    {16, Make<CTransitionZoomStar, true, true>},
    {17, Make<CTransitionZoomStar, false, true>},
    {20, Make<CTransitionRotateZ, true, true>},
    {21, Make<CTransitionRotateZ, false, true>},
    {22, Make<CTransitionRotateZ, true, false>},
    {23, Make<CTransitionRotateZ, false, false>},
    {39, MakeWavy<2, true>},
    {43, Make<CTransitionStretchLR, false>},
    {44, Make<CTransitionStretchLR, true>},
    {45, Make<CTransitionCrossFadeLR>},
    {46, Make<CTransitionCrossFadeRL>},
    {48, Make<CTransitionZoomInCrossFade>},
    {54, MakeWavy<4, true>},
    {55, MakeWavy<8, true>},
    {56, MakeWavy<16, true>},
    {57, MakeWavy<2, false>},
    {58, MakeWavy<4, false>},
    {59, MakeWavy<8, false>},
    {60, MakeWavy<16, false>},
};

// The card flip (25, 26, 28, 29) and the explosion (34) draw in 3D and are registered by
// the 3D engine; where they are not, their numbers fall back to the plain cross fade
// rather than failing.
constexpr int kNone = 53;
constexpr int kLastType = 60;

bool HasEffect(int type) { return type >= 1 && type <= kLastType && type != kNone; }

std::array<TransitionTypeMaker, kLastType + 1>& Registered()
{
  static std::array<TransitionTypeMaker, kLastType + 1> makers{};
  return makers;
}

}  // namespace

bool RegisterTransitionType(int type, TransitionTypeMaker maker)
{
  if (!HasEffect(type)) return false;
  Registered()[type] = maker;
  return true;
}

std::unique_ptr<CTransitionType> CreateTransitionType(int type)
{
  if (!HasEffect(type)) return nullptr;
  if (const TransitionTypeMaker make = Registered()[type]) return make();
  for (const TypeRow& row : kTypes)
    if (row.type == type) return row.make();
  return std::make_unique<CTransitionCrossFade>();
}

}  // namespace viewtrans
