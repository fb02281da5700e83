#include <array>
#include <functional>

#include "graphics/viewtrans/effect.h"
#include "graphics/viewtrans/flat_effects.h"
#include "graphics/viewtrans/shape_effects.h"

namespace viewtrans {
namespace {

using Maker = std::unique_ptr<CDXTransitionType> (*)();

template <class T, auto... Args>
std::unique_ptr<CDXTransitionType> Make()
{
  return std::make_unique<T>(Args...);
}

struct TypeRow {
  int type;
  Maker make;
};

// Every type number not listed here (1..60 apart from 53) is the plain cross fade.
constexpr TypeRow kTypes[] = {
    {7, Make<CDXTransitionBlindTB>},
    {8, Make<CDXTransitionBlindLR>},
    {9, Make<CDXTransitionBlindTBLR>},
    {12, Make<CDXTransitionCrossFadeTB>},
    {13, Make<CDXTransitionCrossFadeBT>},
    {14, Make<CDXTransitionZoomStar, true, false>},
    {15, Make<CDXTransitionZoomStar, false, false>},
    {16, Make<CDXTransitionZoomStar, true, true>},
    {17, Make<CDXTransitionZoomStar, false, true>},
    {20, Make<CDXTransitionRotateZ, true, true>},
    {21, Make<CDXTransitionRotateZ, false, true>},
    {22, Make<CDXTransitionRotateZ, true, false>},
    {23, Make<CDXTransitionRotateZ, false, false>},
    {39, Make<CDXTransitionCrossFadeUneuneY, 0.5f, true>},
    {43, Make<CDXTransitionStretchLR, false>},
    {44, Make<CDXTransitionStretchLR, true>},
    {45, Make<CDXTransitionCrossFadeLR>},
    {46, Make<CDXTransitionCrossFadeRL>},
    {48, Make<CDXTransitionZoomInCrossFade>},
    {54, Make<CDXTransitionCrossFadeUneuneY, 0.25f, true>},
    {55, Make<CDXTransitionCrossFadeUneuneY, 0.125f, true>},
    {56, Make<CDXTransitionCrossFadeUneuneY, 0.0625f, true>},
    {57, Make<CDXTransitionCrossFadeUneuneY, 0.5f, false>},
    {58, Make<CDXTransitionCrossFadeUneuneY, 0.25f, false>},
    {59, Make<CDXTransitionCrossFadeUneuneY, 0.125f, false>},
    {60, Make<CDXTransitionCrossFadeUneuneY, 0.0625f, false>},
};

// The card flip (25, 26, 28, 29) and the explosion (34) draw in 3D and are not built yet;
// until they are, their numbers fall back to the plain cross fade rather than failing.
constexpr int kNone = 53;
constexpr int kLastType = 60;

}  // namespace

std::unique_ptr<CDXTransitionType> CreateTransitionType(int type)
{
  if (type < 1 || type > kLastType || type == kNone) return nullptr;
  for (const TypeRow& row : kTypes)
    if (row.type == type) return row.make();
  return std::make_unique<CDXTransitionCrossFade>();
}

}  // namespace viewtrans
