#pragma once
// Spheres: the bounding sphere record and its list (one sphere enclosing them all), and
// the unit sphere mesh of R rings and S segments the round-shadow sphere draws:
// (R - 2) × S + 2 vertices in the model vertex layout (position and normal set, every
// other field 0) and (R - 2) × S × 6 16-bit indices.
#include <cstdint>
#include <vector>

namespace engine3d::models {

struct CSphereVolume {
  float x = 0, y = 0, z = 0;
  float radius = 0;
};

class CSphereVolumeList {
public:
  void Add(const CSphereVolume& volume) { m_volumes.push_back(volume); }
  void Clear() { m_volumes.clear(); }
  const std::vector<CSphereVolume>& All() const { return m_volumes; }
  // Centred on the middle of the box of the centres; reaches the far side of every
  // volume. Centre 0 and radius 0 for an empty list.
  CSphereVolume GetEnclosingSphere() const;

private:
  std::vector<CSphereVolume> m_volumes;
};

inline constexpr int kSphereRings = 16;
inline constexpr int kSphereSegments = 16;

// 88 bytes a vertex: the top pole, the rings 1 .. R - 2, the bottom pole.
std::vector<uint8_t> BuildSphereVertices(int rings = kSphereRings, int segments = kSphereSegments);
// Three indices a triangle: the top cap, the bands, the bottom cap.
std::vector<uint16_t> BuildSphereIndices(int rings = kSphereRings, int segments = kSphereSegments);

}  // namespace engine3d::models
