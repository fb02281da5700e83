#pragma once
// A generated model for drawing tests on the OpenGL renderer: a turned box in the model
// vertex layout, drawn unlit in the opaque pass by a test-side drawable, and the one
// instance view of a scene that holds it.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "engine3d/models/vertex_writer.h"
#include "engine3d/renderer/cassor_view.h"
#include "engine3d/renderer/line_list_view.h"
#include "engine3d/renderer/renderer.h"
#include "graphics/glrenderer/graph_engine.h"

namespace engine3d::renderer::box_test {

using math3d::S3D;

// The model's unlit colour: white vertices times the multiply colour plus the add colour.
constexpr uint32_t kVertexColour = 0xFFFFFFFFu;
constexpr float kMulColour[4] = {120.0f / 255.0f, 60.0f / 255.0f, 200.0f / 255.0f, 1.0f};
constexpr float kAddColour[4] = {20.0f / 255.0f, 40.0f / 255.0f, 0.0f, 0.0f};
constexpr uint8_t kUnlitRGB[3] = {140, 100, 200};

// A box of half extents (1, 0.75, 0.5), turned about Y and X, in the model vertex layout:
// twelve triangles, one colour.
struct SBox {
  math3d::SMatrix world;
  std::vector<S3D> corners;
  std::vector<uint8_t> vertices;
};

SBox MakeBox()
{
  SBox box;
  math3d::SMatrix ry, rx;
  math3d::MatrixRotationY(ry, 35.0f);
  math3d::MatrixRotationX(rx, 20.0f);
  math3d::MatrixMultiply(box.world, ry, rx);
  box.world.m[3][0] = 0.3f;  // moved right a little
  for (int i = 0; i < 8; ++i)
    box.corners.push_back({(i & 1) ? 1.0f : -1.0f, (i & 2) ? 0.75f : -0.75f, (i & 4) ? 0.5f : -0.5f});
  // The six faces as corner quads.
  const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}};
  namespace mv = engine3d::models::model_vertex;
  auto put = [&box](const S3D& p) {
    uint8_t vertex[mv::kSize] = {};
    const float xyz[3] = {p.x, p.y, p.z};
    std::memcpy(vertex + mv::kPosition, xyz, sizeof xyz);
    std::memcpy(vertex + mv::kColour, &kVertexColour, 4);
    const uint32_t second = 0xFFFFFFFFu;
    std::memcpy(vertex + mv::kSecondColour, &second, 4);
    const float weights[4] = {1, 0, 0, 0};
    std::memcpy(vertex + mv::kWeights, weights, sizeof weights);
    box.vertices.insert(box.vertices.end(), vertex, vertex + mv::kSize);
  };
  for (const auto& f : faces)
    for (int corner : {f[0], f[1], f[2], f[0], f[2], f[3]}) put(box.corners[static_cast<size_t>(corner)]);
  return box;
}

// The generated model as a drawable of the opaque pass, unlit.
class CBoxDrawable final : public CDrawInstance {
public:
  CBoxDrawable(glrenderer::CGraphEngine& engine, const SBox& box) : m_box(box)
  {
    m_buffer = static_cast<glrenderer::CVertexBuffer*>(engine.CreateVertexBuffer());
    m_made = m_buffer->CreateStatic(static_cast<int>(box.vertices.size() / engine3d::models::model_vertex::kSize),
                                    kModelVertexElements, kModelVertexElementCount, box.vertices.data());
  }
  ~CBoxDrawable() override { m_buffer->Release(); }
  bool Draw(int32_t pass, CRenderer* renderer, IGraphEngine* graph) override
  {
    if (pass != kPassOpaque) return true;
    ++draws;
    CDrawParam draw;
    draw.world = m_box.world;
    draw.lighting = false;
    std::copy(std::begin(kMulColour), std::end(kMulColour), draw.mulColor);
    std::copy(std::begin(kAddColour), std::end(kAddColour), draw.addColor);
    graph->SetDepthEnable(true);
    graph->SetDepthWrite(true);
    graph->SetBlendMode(0);
    return m_made && m_buffer->Bind() && renderer->ApplyShader(draw) && m_buffer->DrawTriangles(0, 12);
  }
  bool IsTransparent() const override { return false; }
  float GetDepth() const override { return 0.0f; }
  uint32_t GetSortKey(int32_t) const override { return 0; }

  int draws = 0;

private:
  const SBox& m_box;
  glrenderer::CVertexBuffer* m_buffer = nullptr;
  bool m_made = false;
};

// The 3D engine core's side for one scene: a single instance view holding the box.
class CBoxScene final : public IViewScene {
public:
  explicit CBoxScene(CDrawInstance& box) : m_box(box) {}
  bool SetTextureReduction(int32_t) override { return true; }
  bool BuildViews(IInstanceList&, const std::array<int32_t, 6>&, CSurfaceTextureManager&, IGraphEngine&) override
  {
    ++builds;
    return true;
  }
  bool BuildParticleCamera(engine3d::models::CSQT&) override { return true; }
  bool UpdateViews(const SViewUpdate&) override { return true; }
  void CollectBoundingVolumes(engine3d::models::CSphereVolumeList&) override {}
  void PrepareDrawOptions() override {}
  void CollectDrawables(CDrawInstanceList& list) override { list.Add(&m_box); }
  bool IsLoading() override { return false; }
  bool MatchesInstances(IInstanceList&, int32_t) override { return true; }
  void SetThreadLoading(bool) override {}
  void ClearViews() override {}
  bool GetDetectionLines(std::vector<engine3d::geometry::CLine>&) override { return true; }

  int builds = 0;

private:
  CDrawInstance& m_box;
};

}  // namespace engine3d::renderer::box_test
