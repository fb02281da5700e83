/*
 * Merges equal face corners and writes the distinct ones as packed vertices. Add looks a corner up
 * in an ordered map, and the index it returns is the corner's place in the sequence that
 * WriteBuffer walks, so the indices handed out match the vertices written. A corner holds only a
 * pointer to its record, so the records must stay alive and unchanged while the list is searched
 * or written.
 */
#include "engine3d/models/vertex_writer.h"

#include <cstring>

#include "engine3d/models/poly_data.h"

namespace engine3d::models {
namespace {

const CPolyVertex kNoRecord{};
const float kZeroUV[2] = {0, 0};

// A null record becomes the shared kNoRecord, so Less and WriteBuffer can read fields without a
// null branch.
const CPolyVertex& RecordOf(const CWriteVertex& v) { return v.GetRecord() ? *v.GetRecord() : kNoRecord; }

template <class T>
int Compare(T a, T b)
{
  return a < b ? -1 : b < a ? 1 : 0;
}

void Put(uint8_t* at, const void* value, size_t size) { std::memcpy(at, value, size); }

}  // namespace

bool CWriteVertex::Less(const CWriteVertex& a, const CWriteVertex& b)
{
  // Contents are compared, not pointers, so two separate records with the same fields merge into
  // one vertex.
  const CPolyVertex& x = RecordOf(a);
  const CPolyVertex& y = RecordOf(b);
  int c = Compare(x.position, y.position);
  if (!c) c = Compare(x.renderVertex, y.renderVertex);
  if (!c) c = Compare(x.colour, y.colour);
  if (!c) c = Compare(x.extra, y.extra);
  if (!c) c = Compare(x.uv[0][0], y.uv[0][0]);
  if (!c) c = Compare(x.uv[0][1], y.uv[0][1]);
  if (!c) c = Compare(x.uv[1][0], y.uv[1][0]);
  if (!c) c = Compare(x.uv[1][1], y.uv[1][1]);
  if (!c) c = Compare(a.GetThirdUV()[0], b.GetThirdUV()[0]);
  if (!c) c = Compare(a.GetThirdUV()[1], b.GetThirdUV()[1]);
  // Sizes are compared before elements: the loop runs only when both lists are equally long, which
  // keeps b's index in range.
  if (!c) c = Compare(a.m_slots.size(), b.m_slots.size());
  for (size_t i = 0; !c && i < a.m_slots.size(); ++i) c = Compare(a.m_slots[i], b.m_slots[i]);
  return c < 0;
}

const float* CWriteVertex::GetThirdUV() const { return m_record ? m_record->uv[2] : kZeroUV; }

int32_t CWriteVertexList::Add(const CWriteVertex& corner)
{
  // The size is taken before the append, so it is the new corner's index: corners A, B, A give 0,
  // 1, 0.
  const auto [it, added] = m_search.try_emplace(corner, int32_t(m_vertices.size()));
  if (added) m_vertices.push_back(corner);
  return it->second;
}

void CWriteVertexList::Clear()
{
  m_vertices.clear();
  m_search.clear();
}

void CWriteVertexList::WriteBuffer(uint8_t* destination, const CPolyData& model, bool secondUV, bool tangent,
                                   bool thirdUV, bool skinning) const
{
  namespace mv = model_vertex;
  const auto& positions = model.GetPositions();
  const auto& normals = model.GetRenderVertices();
  const auto& tangents = model.GetTangents();
  uint8_t* out = destination;
  for (const CWriteVertex& v : m_vertices) {
    const CPolyVertex& r = RecordOf(v);
    // A corner without a record, or one pointing past the tables, writes zeros there.
    const bool hasPosition = r.position >= 0 && size_t(r.position) < positions.size();
    const PolyPosition* p = hasPosition ? &positions[size_t(r.position)] : nullptr;
    float position[3] = {p ? p->x : 0, p ? p->y : 0, p ? p->z : 0};
    float normal[3] = {0, 0, 0};
    if (r.renderVertex >= 0 && size_t(r.renderVertex) < normals.size()) {
      const RenderVertex& n = normals[size_t(r.renderVertex)];
      normal[0] = n.nx, normal[1] = n.ny, normal[2] = n.nz;
    }
    float t[3] = {0, 0, 0};
    // Tangents are looked up by position index, unlike normals, which go by render vertex index.
    if (tangent && hasPosition && size_t(r.position) < tangents.size()) {
      const auto& s = tangents[size_t(r.position)];
      t[0] = s.x, t[1] = s.y, t[2] = s.z;
    }
    // The extra byte lands in the top eight bits: 5 gives 0x05000000.
    const uint32_t second = thirdUV ? uint32_t(r.extra) << 24 : 0xFFFFFFFFu;
    Put(out + mv::kPosition, position, 12);
    Put(out + mv::kNormal, normal, 12);
    Put(out + mv::kTangent, t, 12);
    Put(out + mv::kColour, &r.colour, 4);
    Put(out + mv::kSecondColour, &second, 4);
    Put(out + mv::kUV1, r.uv[0], 8);
    Put(out + mv::kUV2, secondUV ? r.uv[1] : kZeroUV, 8);
    Put(out + mv::kUV3, thirdUV ? r.uv[2] : kZeroUV, 8);
    uint8_t slots[4] = {0, 0, 0, 0};
    // By default the first slot has the full weight. A position's own weights replace all four, so
    // {0.7, 0.3} becomes 0.7, 0.3, 0, 0.
    float weights[4] = {1, 0, 0, 0};
    if (skinning) {
      for (size_t i = 0; i < 4 && i < v.GetSlots().size(); ++i) slots[i] = uint8_t(v.GetSlots()[i] & 0xFF);
      if (p && !p->weights.empty())
        for (size_t i = 0; i < 4; ++i) weights[i] = i < p->weights.size() ? p->weights[i] : 0.0f;
    }
    Put(out + mv::kPalette, slots, 4);
    Put(out + mv::kWeights, weights, 16);
    out += mv::kSize;
  }
}

}  // namespace engine3d::models
