// The POL image of a triangle list.
#include "engine3d/data/poly_model_writer.h"

#include "foundation/fileimage/maker.h"

namespace engine3d::data {
namespace {

// Builds the bytes of a POL model in memory from loose triangles. WritePolyModelImage writes the
// signature, version, single material and object count, then passes the same positions and colours
// to WriteObject once or twice. WriteObject writes vertices, colours and faces in that order
// through the one shared CFileImageMaker, so the order of the write calls is itself the layout.
math3d::S3D Cross(const math3d::S3D& a, const math3d::S3D& b)
{
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

math3d::S3D Minus(const math3d::S3D& a, const math3d::S3D& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

void WriteVector(fileimage::CFileImageMaker& out, const math3d::S3D& v)
{
  out.WriteFloat(v.x);
  out.WriteFloat(v.y);
  out.WriteFloat(v.z);
}

void WriteObject(fileimage::CFileImageMaker& out, const char* name, const std::vector<math3d::S3D>& positions,
                 const std::vector<math3d::SFloatColor>& colours)
{
  const auto count = static_cast<uint32_t>(positions.size());
  out.WriteUInt(0);  // an object follows
  out.WriteString(name);
  out.WriteUInt(0);
  out.WriteUInt(count);
  for (const math3d::S3D& p : positions) {
    // Only the written vertices are scaled, so 2 m becomes 78.74016; the normals below use the
    // metre positions.
    WriteVector(out, {p.x * kPolyInchesPerMetre, p.y * kPolyInchesPerMetre, p.z * kPolyInchesPerMetre});
    out.WriteUInt16(0);  // no bone weights
  }
  out.WriteUInt(3);  // three texture coordinates, all zero
  for (int i = 0; i < 6; ++i) out.WriteFloat(0.0f);
  out.WriteUInt(0);
  out.WriteUInt(0);
  out.WriteUInt(count);
  for (const math3d::SFloatColor& c : colours) out.WriteUInt(math3d::ColorToARGB(c));
  out.WriteUInt(0);
  out.WriteUInt(0);
  // Whole division: 7 vertices give 2 faces, and vertex 6 stays unused.
  const uint32_t faces = count / 3;
  out.WriteUInt(faces);
  for (uint32_t t = 0; t < faces; ++t) {
    const uint32_t i = 3 * t;
    // For t = 2 the first and third index triples are both 6, 7, 8, and the middle one is all
    // zero.
    for (uint32_t k = 0; k < 3; ++k) out.WriteUInt(i + k);
    for (int k = 0; k < 3; ++k) out.WriteUInt(0);
    for (uint32_t k = 0; k < 3; ++k) out.WriteUInt(i + k);
    const math3d::S3D& p0 = positions[i];
    const math3d::S3D& p1 = positions[i + 1];
    const math3d::S3D& p2 = positions[i + 2];
    // Not normalised: each is the face vector, twice the face's area long.
    WriteVector(out, Cross(Minus(p2, p0), Minus(p1, p0)));
    WriteVector(out, Cross(Minus(p0, p1), Minus(p2, p1)));
    WriteVector(out, Cross(Minus(p1, p2), Minus(p0, p2)));
    out.WriteUInt(0);
  }
}

}  // namespace

bool WritePolyModelImage(const std::vector<math3d::S3D>& positions, const std::vector<math3d::SFloatColor>& colours,
                         bool withCollision, std::vector<uint8_t>& image)
{
  // WriteObject writes the position count ahead of the colours too, so a mismatch would shift
  // everything behind them.
  if (colours.size() != positions.size()) return false;
  fileimage::CFileImageMaker out;
  // The explicit length keeps the closing zero byte, which a plain literal would lose.
  out.WriteText({"POL\0", 4});
  out.WriteUInt(kPolyImageVersion);
  out.WriteUInt(1);  // one material
  out.WriteString("material");
  out.WriteUInt(0);
  out.WriteUInt(0);
  out.WriteUInt(0);
  // Must equal the number of WriteObject calls below.
  out.WriteUInt(withCollision ? 2 : 1);
  WriteObject(out, "mainmesh", positions, colours);
  if (withCollision) WriteObject(out, "collision", positions, colours);
  out.WriteUInt(0);  // no bones
  image = out.GetBytes();
  return true;
}

}  // namespace engine3d::data
