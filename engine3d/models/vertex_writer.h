#pragma once
// Vertex writing: the corners of a model instance's faces are gathered in a
// CWriteVertexList, which keeps each distinct corner once and hands out its index, and
// the list then writes every distinct corner in the 88-byte model vertex layout.
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "engine3d/models/poly_mesh.h"

namespace engine3d::models {

class CPolyData;

// The 88-byte model vertex: offsets of its fields.
namespace model_vertex {
inline constexpr size_t kPosition = 0;
inline constexpr size_t kNormal = 12;
inline constexpr size_t kTangent = 24;
inline constexpr size_t kColour = 36;
inline constexpr size_t kSecondColour = 40;
inline constexpr size_t kUV1 = 44;
inline constexpr size_t kUV2 = 52;
inline constexpr size_t kUV3 = 60;
inline constexpr size_t kPalette = 68;
inline constexpr size_t kWeights = 72;
inline constexpr size_t kSize = 88;
}  // namespace model_vertex

// One face corner ready for writing: the render model's corner it stands for (or none)
// and the palette slots of the bones that move it.
class CWriteVertex {
public:
  CWriteVertex() = default;
  explicit CWriteVertex(const CPolyVertex* record, std::vector<int32_t> slots = {})
      : m_record(record), m_slots(std::move(slots))
  {
  }
  virtual ~CWriteVertex() = default;
  CWriteVertex(const CWriteVertex&) = default;
  CWriteVertex& operator=(const CWriteVertex&) = default;

  // Position, render vertex, colour, extra byte, the UV pairs, then the palette slots
  // (fewer first, then element by element). Floats compare exactly, so 0.0 equals -0.0.
  static bool Less(const CWriteVertex& a, const CWriteVertex& b);
  // The record's third UV pair, or zeros without a record.
  const float* GetThirdUV() const;

  const CPolyVertex* GetRecord() const { return m_record; }
  const std::vector<int32_t>& GetSlots() const { return m_slots; }

private:
  const CPolyVertex* m_record = nullptr;
  std::vector<int32_t> m_slots;
};

class CWriteVertexList {
public:
  // The corner's index in the written sequence; an equal corner already there gives its
  // index, else the corner is appended.
  int32_t Add(const CWriteVertex& corner);
  void Clear();
  // Drops the search structure and keeps the sequence for writing.
  void ClearSearch() { m_search.clear(); }
  size_t GetCount() const { return m_vertices.size(); }
  const std::vector<CWriteVertex>& GetVertices() const { return m_vertices; }

  // Writes one 88-byte vertex per entry, in order, from `destination` (room for
  // 88 × count bytes).
  void WriteBuffer(uint8_t* destination, const CPolyData& model, bool secondUV, bool tangent, bool thirdUV,
                   bool skinning) const;

private:
  struct Order {
    bool operator()(const CWriteVertex& a, const CWriteVertex& b) const { return CWriteVertex::Less(a, b); }
  };
  std::vector<CWriteVertex> m_vertices;
  std::map<CWriteVertex, int32_t, Order> m_search;
};

// The scope writers keep alive while a vertex buffer is locked.
class CWriteVB {
public:
  virtual ~CWriteVB() = default;
};

}  // namespace engine3d::models
