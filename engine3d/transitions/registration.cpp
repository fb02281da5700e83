/*
 * Binds each type number to a function that builds a fresh effect object on every call and hands
 * it over as a unique_ptr.
 */
#include "engine3d/transitions/registration.h"

#include "engine3d/transitions/card_flip.h"
#include "engine3d/transitions/poly_explosion.h"

namespace engine3d::transitions {
namespace {

// The flags are template arguments so that each variant is a plain function without parameters.
template <bool AxisX, bool Reverse>
std::unique_ptr<viewtrans::CTransitionType> MakeCardFlip()
{
  return std::make_unique<CTransitionRotate>(AxisX, Reverse);
}

std::unique_ptr<viewtrans::CTransitionType> MakeExplosion() { return std::make_unique<CTransitionPolyExplosion>(); }

}  // namespace

void RegisterTransitions()
{
  viewtrans::RegisterTransitionType(25, MakeCardFlip<false, false>);
  viewtrans::RegisterTransitionType(26, MakeCardFlip<false, true>);
  // This pair runs reversed first, unlike 25 and 26.
  viewtrans::RegisterTransitionType(28, MakeCardFlip<true, true>);
  viewtrans::RegisterTransitionType(29, MakeCardFlip<true, false>);
  viewtrans::RegisterTransitionType(34, MakeExplosion);
}

}  // namespace engine3d::transitions
