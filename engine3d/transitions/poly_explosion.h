#pragma once
// The explosion: the old picture is cut into 128 random triangles that tumble towards the
// viewer and past it with the square of the progress, uncovering the new picture behind
// them. The pieces are cut once at Init from the program's shared random sequence, so
// two starts in a row cut differently; each frame only moves them.
#include <array>
#include <vector>

#include "engine3d/transitions/mesh_draw.h"
#include "graphics/viewtrans/effect.h"

namespace engine3d::transitions {

struct ExplosionCorner {
  math3d::S3D relative;     // to the piece's centroid, z 0
  math3d::S3D transformed;  // where the last frame put it
  float u = 0, v = 0;
};

struct ExplosionPiece {
  float centroidX = 0, centroidY = 0;
  int32_t depthSpeed = 0;  // -1000 .. -2999: towards the viewer
  std::array<ExplosionCorner, 3> corners;
  float turnY = 0;  // degrees at progress 1
  float turnX = 0;
};

class CTransitionPolyExplosion final : public viewtrans::CTransitionType {
public:
  static constexpr int kPieces = 128;
  static constexpr float kNear = 1.0f;
  static constexpr float kFar = 1000.0f;

  CTransitionPolyExplosion() : CTransitionType(3 * kPieces, 4) {}

  bool Init(ITransitionDevice* device, int width, int height) override;
  bool Release() override;
  bool Draw(ITransitionDevice* device, ITexture* source, ITexture* destination, float progress) override;
  // The pieces are no 2D frame.
  void BuildFrame(const viewtrans::FrameInput&, viewtrans::FramePlan*) const override {}

  // Moves every piece to `progress` and gives their corners, three a piece.
  const std::vector<ModelVertex>& PlacePieces(float progress);
  const std::vector<ExplosionPiece>& GetPieces() const { return m_pieces; }
  const math3d::SMatrix& GetProjection() const { return m_projection; }
  // The picture plane: x from `planeX` to -planeX (planeX < 0), y from -planeY to planeY, at
  // view depth `planeDepth`, where it fills the view exactly.
  float GetPlaneX() const { return m_planeX; }
  float GetPlaneY() const { return m_planeY; }
  float GetPlaneDepth() const { return m_planeDepth; }

private:
  struct Point {
    float x, y, u, v;
  };
  void Cut(const Point& a, const Point& b, const Point& c, int depth);

  math3d::SMatrix m_projection;
  std::vector<ExplosionPiece> m_pieces;
  float m_planeX = 0, m_planeY = 0, m_planeDepth = 0;
  viewtrans::CVertexBuffer m_background;
  CModelVertexBuffer m_piecesBuffer;
  std::vector<ModelVertex> m_vertices;
};

}  // namespace engine3d::transitions
