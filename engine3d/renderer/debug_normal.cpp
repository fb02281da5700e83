/*
 * Builds and draws one line per render vertex along its posed normal. Create makes the buffer,
 * Write skins each vertex on the CPU with Pose and stores a base and a tip vertex, and Draw binds
 * the buffer and draws it as lines. Draw does nothing until a Write has stored lines, and Release
 * or a new Create returns to that state.
 */
#include "engine3d/renderer/debug_normal.h"

#include <cmath>

#include "engine3d/models/vertex_writer.h"
#include "engine3d/renderer/debug_draw.h"
#include "engine3d/renderer/line_list_view.h"
#include "engine3d/renderer/renderer.h"

namespace engine3d::renderer {
namespace {

using math3d::S3D;
using math3d::SMatrix;

// Row vector times the upper 3 × 3 part; the translation row is left out because a normal is a
// direction.
S3D Turned(const S3D& n, const SMatrix& m)
{
  return {n.x * m.m[0][0] + n.y * m.m[1][0] + n.z * m.m[2][0], n.x * m.m[0][1] + n.y * m.m[1][1] + n.z * m.m[2][1],
          n.x * m.m[0][2] + n.y * m.m[1][2] + n.z * m.m[2][2]};
}

// A zero vector stays zero.
S3D Unit(const S3D& v)
{
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return length > 0.0f ? S3D{v.x / length, v.y / length, v.z / length} : v;
}

// The posed position and normal of one render vertex.
void Pose(const std::vector<SMatrix>& bones, const models::PolyPosition& at, const S3D& normal, S3D& position,
          S3D& turned)
{
  const S3D rest{at.x, at.y, at.z};
  // One bone moves the vertex fully, whatever its weight; with no bone, or a single one outside
  // the matrices, the rest pose is kept.
  const size_t count = at.bones.size();
  if (count == 1) {
    const auto bone = static_cast<size_t>(at.bones[0]);
    if (at.bones[0] < 0 || bone >= bones.size()) {
      position = rest;
      turned = Unit(normal);
      return;
    }
    math3d::TransformCoord(rest, bones[bone], position);
    turned = Unit(Turned(normal, bones[bone]));
    return;
  }
  if (count == 0) {
    position = rest;
    turned = Unit(normal);
    return;
  }
  position = {};
  S3D sum;
  for (size_t i = 0; i < count; ++i) {
    const int32_t index = at.bones[i];
    if (index < 0 || static_cast<size_t>(index) >= bones.size()) continue;
    // A missing weight counts as 0. The sum isn't divided by the total weight, so the blend relies
    // on weights adding up to 1: 0.75 and 0.25 on x values 1 and 3 give 1.5.
    const float weight = i < at.weights.size() ? at.weights[i] : 0.0f;
    S3D moved;
    math3d::TransformCoord(rest, bones[static_cast<size_t>(index)], moved);
    position = {position.x + moved.x * weight, position.y + moved.y * weight, position.z + moved.z * weight};
    const S3D n = Unit(Turned(normal, bones[static_cast<size_t>(index)]));
    sum = {sum.x + n.x * weight, sum.y + n.y * weight, sum.z + n.z * weight};
  }
  // Blending unit normals that differ shortens them, so the sum is brought back to unit length.
  turned = Unit(sum);
}

}  // namespace

void CDebugNormal::Release()
{
  if (m_buffer) m_buffer->Release();
  m_buffer = nullptr;
  m_lines = 0;
  m_created = false;
}

bool CDebugNormal::Create(int32_t vertexCount, IGraphEngine& graph)
{
  Release();
  m_buffer = graph.CreateVertexBuffer();
  return m_buffer && m_buffer->CreateDynamic(vertexCount, kModelVertexElements, kModelVertexElementCount, 1);
}

bool CDebugNormal::Write(const std::vector<SMatrix>& bones, std::span<const models::PolyPosition> positions,
                         std::span<const models::RenderVertex> vertices)
{
  if (!m_buffer) return false;
  if (vertices.empty()) return true;
  // Each line takes two buffer vertices, so 10 vertices hold 5 lines. Checking before Lock means
  // this failure can't leave the buffer locked.
  if (vertices.size() > static_cast<size_t>(m_buffer->GetVertexCount() / 2)) return false;
  auto* out = static_cast<uint8_t*>(m_buffer->Lock());
  if (!out) return false;
  for (const models::RenderVertex& vertex : vertices) {
    S3D position, normal;
    // An index outside the positions skips Pose, but its two vertices are still written, so later
    // lines keep their places.
    if (vertex.position >= 0 && static_cast<size_t>(vertex.position) < positions.size())
      Pose(bones, positions[static_cast<size_t>(vertex.position)], {vertex.nx, vertex.ny, vertex.nz}, position, normal);
    // A unit normal (0, 1, 0) at y = 1 puts the tip at y = 1.015.
    const S3D tip{position.x + normal.x * kDebugNormalLength, position.y + normal.y * kDebugNormalLength,
                  position.z + normal.z * kDebugNormalLength};
    WriteDebugVertex(out, position, 0xFFFF0000u);
    WriteDebugVertex(out + models::model_vertex::kSize, tip, 0xFF00FF00u);
    out += 2 * models::model_vertex::kSize;
  }
  if (!m_buffer->Unlock()) return false;
  m_lines = static_cast<int32_t>(vertices.size());
  m_created = true;
  return true;
}

bool CDebugNormal::Draw(CRenderer& renderer, IGraphEngine& graph, const SMatrix& world)
{
  if (!m_created || !m_buffer || m_buffer->GetVertexCount() <= 0) return true;
  CDrawParam draw;
  draw.lighting = false;
  draw.alpha = 1.0f;
  draw.world = world;
  draw.addColor[0] = draw.addColor[1] = draw.addColor[2] = draw.addColor[3] = 1.0f;
  // With depth on, nearer surfaces hide the lines behind them.
  graph.SetDepthEnable(true);
  graph.SetDepthWrite(true);
  return m_buffer->Bind() && renderer.ApplyShader(draw) && m_buffer->DrawLines();
}

}  // namespace engine3d::renderer
