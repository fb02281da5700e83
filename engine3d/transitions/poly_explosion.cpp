/*
 * Cuts a picture-sized plane into triangles once and then throws them at the viewer. Init finds
 * the plane that fills the view, splits its two halves recursively and makes the buffers. Each
 * Draw places the pieces for the given progress from their stored centroids, speeds and turns, so
 * frames do not build on one another. It then draws the background quad first and the pieces over
 * it.
 */
#include "engine3d/transitions/poly_explosion.h"

#include "foundation/math/runtime_rand.h"

namespace engine3d::transitions {
namespace {

// kPieces must stay 2 * 4^kCutDepth = 128: the buffer is made for 3 * 128 = 384 corners, and Fill
// refuses any other number.
constexpr int kCutDepth = 3;  // 4^3 pieces from each half of the picture

// 0.249 .. 0.747: where a side is cut.
float CutFraction() { return float((math::RuntimeRand() & 0x7F) - 64) / 255.0f + 0.5f; }

// Up to two turns either way, in steps of 4 degrees.
float TurnDegrees() { return float((180 - math::RuntimeRand() % 360) * 4); }

}  // namespace

bool CTransitionPolyExplosion::Init(ITransitionDevice* device, int width, int height)
{
  Release();
  // Cut appends, and Release keeps the pieces, so a second Init would otherwise end up with 256.
  m_pieces.clear();
  m_width = width;
  m_height = height;
  m_projection = TransitionProjection(kNear, kFar);
  // The top-left corner of the view; depth 0.999 between planes 1 and 1000 lies at a view z of
  // about 500.
  const math3d::S3D corner = Unproject(m_projection, -1.0f, 1.0f, 0.999f);
  m_planeX = corner.x;
  m_planeY = corner.y;
  m_planeDepth = corner.z;

  const float r = m_planeX, o = m_planeY;
  const Point topLeft{r, o, 0, 0}, topRight{-r, o, 1, 0}, bottomLeft{r, -o, 0, 1}, bottomRight{-r, -o, 1, 1};
  m_pieces.reserve(kPieces);
  // Both halves list their corners in the same turning direction, and Cut keeps that direction in
  // its four parts.
  Cut(topLeft, topRight, bottomLeft, kCutDepth);
  Cut(topRight, bottomRight, bottomLeft, kCutDepth);

  if (!device) return false;
  std::vector<viewtrans::TransitionVertex> quad;
  viewtrans::FullScreenQuad(width, height, 0xFFFFFFFF, &quad);
  if (device->UsesHalfPixelOffset()) viewtrans::ApplyHalfPixel(&quad);
  if (!m_background.Create(device, 4) || !m_background.Fill(quad) || !m_piecesBuffer.Create(device, 3 * kPieces)) {
    Release();
    return false;
  }
  m_vertices.resize(3 * kPieces);
  return true;
}

void CTransitionPolyExplosion::Cut(const Point& a, const Point& b, const Point& c, int depth)
{
  if (depth == 0) {
    ExplosionPiece piece;
    piece.centroidX = (a.x + b.x + c.x) / 3;
    piece.centroidY = (a.y + b.y + c.y) / 3;
    const Point* corners[3] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i) {
      ExplosionCorner& out = piece.corners[i];
      // Corners are kept relative to the centroid so that a piece later tumbles about itself.
      out.relative = {corners[i]->x - piece.centroidX, corners[i]->y - piece.centroidY, 0.0f};
      out.u = corners[i]->u;
      out.v = corners[i]->v;
    }
    // The plane is at about 500, so even the slowest piece has its centroid at about -500, behind
    // the viewer, at progress 1.
    piece.depthSpeed = -1000 - math::RuntimeRand() % 2000;
    piece.turnY = TurnDegrees();
    piece.turnX = TurnDegrees();
    m_pieces.push_back(piece);
    return;
  }
  // Separate statements fix the order in which the random sequence is used. Neighbouring triangles
  // cut a shared side at different points, but every cut lies on that side, so the pieces still
  // tile the picture.
  const float fAB = CutFraction();
  const float fBC = CutFraction();
  const float fCA = CutFraction();
  const auto along = [](const Point& from, const Point& to, float f) {
    return Point{from.x + f * (to.x - from.x), from.y + f * (to.y - from.y), from.u + f * (to.u - from.u),
                 from.v + f * (to.v - from.v)};
  };
  const Point ab = along(a, b, fAB), bc = along(b, c, fBC), ca = along(c, a, fCA);
  Cut(a, ab, ca, depth - 1);
  Cut(ab, b, bc, depth - 1);
  Cut(bc, c, ca, depth - 1);
  Cut(ab, bc, ca, depth - 1);
}

bool CTransitionPolyExplosion::Release()
{
  m_background.Release();
  m_piecesBuffer.Release();
  return true;
}

const std::vector<ModelVertex>& CTransitionPolyExplosion::PlacePieces(float progress)
{
  const float c = progress * progress;
  m_vertices.resize(3 * m_pieces.size());
  size_t next = 0;
  for (ExplosionPiece& piece : m_pieces) {
    math3d::SMatrix turnY, turnX, move;
    turnY.SetRotationY(c * piece.turnY);
    turnX.SetRotationX(c * piece.turnX);
    move.m[3][0] = piece.centroidX;
    move.m[3][1] = piece.centroidY;
    move.m[3][2] = m_planeDepth + c * float(piece.depthSpeed);
    math3d::SMatrix m;
    // Row vectors: the turn about y comes first, then x, then the move. Moving first would swing
    // the piece around the view's origin.
    math3d::MatrixMultiply(m, turnY, turnX);
    math3d::MatrixMultiply(m, m, move);
    for (ExplosionCorner& corner : piece.corners) {
      math3d::TransformCoord(corner.relative, m, corner.transformed);
      ModelVertex& v = m_vertices[next++];
      v.x = corner.transformed.x;
      v.y = corner.transformed.y;
      v.z = corner.transformed.z;
      v.u = corner.u;
      v.v = corner.v;
    }
  }
  return m_vertices;
}

bool CTransitionPolyExplosion::Draw(ITransitionDevice* device, ITexture* source, ITexture* destination, float progress)
{
  if (!device || !source || !destination) return false;
  // Also the check for a missing Init: with no buffer, Fill fails before the device is touched.
  if (!m_piecesBuffer.Fill(PlacePieces(progress))) return false;

  // The new picture behind everything, as the flat effects draw their screen quad.
  if (!source->Bind(0, 0, 0, 1)) return false;
  device->SetDepthEnable(false);
  device->SetDepthWrite(false);
  if (!device->SetTransformedSpriteShader(true, false, false, false, 0, 0xFFFFFFFF)) return false;
  if (!m_background.Get()->Bind() || !m_background.Get()->DrawTriangleStrip()) return false;

  const MeshDrawInput in{destination, kNear, kFar, &m_projection, m_width, m_height};
  return DrawTexturedMesh(device, in, [&] {
    // The background left depth off; the pieces overlap as they tumble and need it to hide one
    // another.
    device->SetDepthEnable(true);
    device->SetDepthWrite(true);
    device->SetBlendMode(0);
    device->SetRasterizerState(0);
    const bool drawn =
        m_piecesBuffer.Get()->Bind() && device->DrawTriangles(m_piecesBuffer.Get(), 0, m_piecesBuffer.GetCount() / 3);
    // The result is held until here so that this state is set after a failed draw too.
    device->SetRasterizerState(2);
    return drawn;
  });
}

}  // namespace engine3d::transitions
