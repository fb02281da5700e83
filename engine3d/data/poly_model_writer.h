#pragma once
// The in-memory model image of a plain triangle list: the same POL bytes a model file
// holds, so that objects made at run time load through the ordinary model loader.
#include <cstdint>
#include <vector>

#include "foundation/math3d/math3d.h"

namespace engine3d::data {

// Sizes of the image's records, for the writer and whoever reads the image back.
inline constexpr int kPolyImageVersion = 4;
inline constexpr int kPolyVertexRecordSize = 14;  // x, y, z and a 16-bit bone-weight count
inline constexpr int kPolyFaceRecordSize = 76;    // 3 x 3 indices, 3 corner normals, a flag word
// Model files are in inches; the triangles come in metres.
inline constexpr float kPolyInchesPerMetre = 39.37008f;

// Writes one "mainmesh" object (and, when `withCollision`, an identical "collision"
// object after it) with one material and no bones. Vertices 3t, 3t+1, 3t+2 make face t;
// vertices after the last whole triangle are written but no face uses them. False, with
// `image` untouched, when the colours do not pair up with the positions.
bool WritePolyModelImage(const std::vector<math3d::S3D>& positions, const std::vector<math3d::SFloatColor>& colours,
                         bool withCollision, std::vector<uint8_t>& image);

}  // namespace engine3d::data
