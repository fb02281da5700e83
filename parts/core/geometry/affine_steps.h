#pragma once
// A turned, flipped or moved step's product with a composed matrix, worked out on the
// entries such a step can fill. The step's matrix (scale, turns about Y, X and Z, flip,
// origin, move) is a 3 x 3 block, a zero column and a translation row: each turn is a
// 3 x 3 product instead of a 4 x 4 one, with the same bits. In the 4 x 4 product every
// block entry ends with a product by a zero entry, + 0, and its other zero products can
// only change the sign of a zero sum, which that + 0 makes +0 again; so each block entry
// is the sum of its other products, in the same order, plus 0. That holds while every
// value is finite (a zero times an infinity is not a zero): a product with a value that is
// not finite is not finite itself, so the caller works such steps out in full.
#include "foundation/math3d/math3d.h"
#include "parts/core/geometry/projection.h"
#include "parts/core/geometry/transform_stack.h"

namespace parts::core {

// out = StepToMatrix(step) x b for a step that is not a plain scale and move: true when
// every entry of out is finite, and then bit for bit what the 4 x 4 products give; false
// (out left as it was) otherwise.
bool MultiplyTurnedStep(math3d::SMatrix& out, const CProjection& projection, const STransformStep& step,
                        const math3d::SMatrix& b);

}  // namespace parts::core
