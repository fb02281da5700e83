/*
 * Copies engine data into the script's arrays: a point list split into three parallel float
 * arrays, and counts of colour byte values. Each array is sized before it is written and the first
 * refusal ends the work, so a false answer can leave arrays already resized or partly filled.
 */
#include "engine3d/library/scene_arrays.h"

#include <array>
#include <cstdint>

#include "vm/views/script_views.h"

namespace engine3d::library {

bool CopyPointsToArrays(const std::vector<math3d::S3D>& points, IVMArray* x, IVMArray* y, IVMArray* z)
{
  if (!x || !y || !z) return false;
  if (points.empty()) {
    x->Free();
    y->Free();
    z->Free();
    return true;
  }
  const int size = static_cast<int>(points.size());
  if (!x->Alloc(&size, 1) || !y->Alloc(&size, 1) || !z->Alloc(&size, 1)) return false;
  for (int i = 0; i < size; ++i) {
    const math3d::S3D& p = points[static_cast<size_t>(i)];
    if (!x->SetFloat(i, p.x) || !y->SetFloat(i, p.y) || !z->SetFloat(i, p.z)) return false;
  }
  return true;
}

bool CountSceneColours(renderer::CCassorEngine& engine, IVMArray* counts)
{
  constexpr int kValues = 256;
  if (!counts || !counts->Alloc(&kValues, 1)) return false;
  renderer::ISceneView* view = engine.View();
  // Checked only after Alloc, so a suspended scene answers false with the array already resized.
  if (!view || engine.IsSuspended() || engine.Model().Settings().drawMode < 1) return false;
  std::array<uint32_t, kValues> counters{};
  if (!view->CountRenderedColours(counters)) return false;
  for (int v = 0; v < kValues; ++v)
    if (!counts->SetInt(v, static_cast<int>(counters[static_cast<size_t>(v)]))) return false;
  return true;
}

}  // namespace engine3d::library
