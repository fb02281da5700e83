/*
 * Evaluates a motion's colours at one frame and stores the results in the meshes. The object
 * tracks are worked out once and serve as the base for every mesh, whose own tracks are found by
 * its name. Each call overwrites the previous values, so nothing builds up between frames.
 */
#include "engine3d/drawables/mesh_motion_colors.h"

namespace engine3d::drawables {
namespace {

void Store(float (&out)[4], const math3d::SFloatColor& c) { out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a; }

}  // namespace

void ApplyMotionColors(CMeshList& meshes, const skeleton::CMotionData* motion, float frame,
                       const skeleton::MotionColors& instance)
{
  const skeleton::MotionColors base = skeleton::ApplyObjectTracks(motion, frame, instance);
  for (size_t i = 0; i < meshes.GetSize(); ++i) {
    CMesh& mesh = meshes.Get(i);
    const std::string& name = mesh.GetName();
    Store(mesh.mulColor, skeleton::MeshMulColor(motion, name, frame, base.mul));
    Store(mesh.addColor, skeleton::MeshAddColor(motion, name, frame, base.add));
    mesh.alpha = skeleton::MeshMulAlpha(motion, name, frame, base.alpha);
    mesh.textureFrame = skeleton::MeshTextureFrame(motion, name, frame);
  }
}

}  // namespace engine3d::drawables
