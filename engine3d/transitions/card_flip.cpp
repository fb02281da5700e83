/*
 * Draws one textured quad that turns about an axis through its centre. Init stores the size and
 * projection and makes a four-vertex buffer; each Draw then works out the corners from the
 * progress, copies them into that buffer and draws them as a strip. Without a successful Init, or
 * after Release, Draw fails because there is no buffer to fill.
 */
#include "engine3d/transitions/card_flip.h"

namespace engine3d::transitions {

bool CTransitionRotate::Init(ITransitionDevice* device, int width, int height)
{
  Release();
  m_width = width;
  m_height = height;
  m_projection = TransitionProjection(kNear, kFar);
  if (!device || !m_buffer.Create(device, 4)) return false;
  m_corners.resize(4);
  return true;
}

bool CTransitionRotate::Release()
{
  m_buffer.Release();
  return true;
}

float CTransitionRotate::AngleAt(float progress) const
{
  const float t = m_reverse ? 1.0f - progress : progress;
  // The jump from 90 to -90 falls where the card is edge-on, and it keeps the second picture from
  // showing mirrored: progress 0.25 gives 45 degrees, 0.75 gives -45.
  return t < 0.5f ? 180.0f * t : -180.0f * (1.0f - t);
}

std::array<ModelVertex, 4> CTransitionRotate::CornersAt(float progress) const
{
  math3d::SMatrix rotation;
  if (m_axisX) {
    rotation.SetRotationX(AngleAt(progress));
  } else {
    rotation.SetRotationY(AngleAt(progress));
  }
  // The picture plane halfway between the clip planes, where the card fills the view.
  const float middle = (kNear + kFar) / 2;
  // The projected depth of view depth 55, divided by w: about 0.909 for planes 10 and 100.
  const float depth = (middle * m_projection.m[2][2] + m_projection.m[3][2]) / middle;
  const float screen[4][2] = {{0, 0}, {float(m_width), 0}, {0, float(m_height)}, {float(m_width), float(m_height)}};
  std::array<ModelVertex, 4> out;
  for (int i = 0; i < 4; ++i) {
    const float x = 2 * screen[i][0] / float(m_width) - 1;
    const float y = 1 - 2 * screen[i][1] / float(m_height);
    const math3d::S3D onPlane = Unproject(m_projection, x, y, depth);
    math3d::S3D turned;
    // Turned at z 0 and only then pushed out to the middle, so the card spins about its own centre
    // and not about the viewer.
    math3d::TransformCoord({onPlane.x, onPlane.y, 0.0f}, rotation, turned);
    out[i].x = turned.x;
    out[i].y = turned.y;
    out[i].z = turned.z + middle;
    out[i].u = float(i & 1);
    out[i].v = float(i >> 1);
  }
  return out;
}

bool CTransitionRotate::Draw(ITransitionDevice* device, ITexture* source, ITexture* destination, float progress)
{
  if (!device) return false;
  const std::array<ModelVertex, 4> corners = CornersAt(progress);
  m_corners.assign(corners.begin(), corners.end());
  if (!m_buffer.Fill(m_corners)) return false;
  device->ClearTargetAndDepth(0, 1.0f);
  // The raw progress picks the picture, also when the turn runs backwards.
  const MeshDrawInput in{progress < 0.5f ? destination : source, kNear, kFar, &m_projection, m_width, m_height};
  return DrawTexturedMesh(device, in, [&] {
    device->SetDepthEnable(false);
    device->SetDepthWrite(false);
    device->SetBlendMode(0);
    return m_buffer.Get()->Bind() && m_buffer.Get()->DrawTriangleStrip();
  });
}

}  // namespace engine3d::transitions
