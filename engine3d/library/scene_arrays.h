#pragma once
// Point lists and colour counts handed back to the program through its arrays.
#include <vector>

#include "engine3d/renderer/cassor_engine.h"
#include "foundation/math3d/math3d.h"

class IVMArray;

namespace engine3d::library {

// The points' x, y and z into three float arrays of one dimension each: an empty list
// frees the three and answers true; false when an array is missing, cannot be sized or
// refuses an element (the copy stops there).
bool CopyPointsToArrays(const std::vector<math3d::S3D>& points, IVMArray* x, IVMArray* y, IVMArray* z);

// Sizes `counts` to 256 ints, renders one frame of the scene into a private target and
// adds 1 to counts[v] for each of a pixel's B, G and R bytes. False when the array cannot
// be sized, the scene has no view (draw mode below 1 or suspended) or the frame cannot be
// drawn or read back.
bool CountSceneColours(renderer::CCassorEngine& engine, IVMArray* counts);

}  // namespace engine3d::library
