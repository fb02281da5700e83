#pragma once
// What a drawable asks of the shadow map while it draws itself as a shadow caster: the
// caster shader for one draw, and the round-shadow disc. The shadow map implements it;
// drawables know nothing else of it.
#include <cstdint>

#include "contracts/graphics/render_param.h"
#include "foundation/math3d/math3d.h"

namespace engine3d::renderer {

class CDrawParam;

class IShadowCasterTarget {
public:
  // Selects the caster shader for a draw with the world matrix (skinned with the bone
  // matrices and the palette when `skinned`) and the draw's parameters (null: defaults);
  // a base texture in them switches the alpha test on. False when it cannot be had.
  virtual bool SetupCasterShader(const math3d::SMatrix& world, bool skinned, const IMatrixList* matrices,
                                 const IMatrixIndexList* palette, const CDrawParam* draw) = 0;
  // Draws the round-shadow disc placed by the matrix.
  virtual bool DrawRoundShadow(const math3d::SMatrix& world) = 0;

protected:
  ~IShadowCasterTarget() = default;
};

}  // namespace engine3d::renderer
