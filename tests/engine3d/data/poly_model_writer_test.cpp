// The in-memory model image, read back field by field by a small reader of its own: the
// bytes are what model files hold.
#include "engine3d/data/poly_model_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/fileimage/byte_reader.h"

namespace {

using engine3d::data::WritePolyModelImage;
using math3d::S3D;
using math3d::SFloatColor;

// Checks the model image writer by parsing its bytes with an independent reader and comparing the
// result with the input. The reader fills a tree of model, objects and faces in file order, and
// fails on a wrong constant, a count that cannot fit or bytes left at the end. Tests then look at
// vertices, face indices, normals and colours, at the optional collision object, and at empty or
// mismatched input. One colour is also looked up at its byte offset, without the reader.
struct Face {
  uint32_t positions[3], uvs[3], colours[3];
  S3D normals[3];
  uint32_t flag;
};
struct Object {
  std::string name;
  std::vector<S3D> positions;
  std::vector<uint32_t> colours;
  std::vector<Face> faces;
};
struct Model {
  std::string material;
  std::vector<Object> objects;
  // Starts at a value the image should not hold, so finding 0 later proves that the field was
  // read.
  uint32_t bones = 99;
};

bool ReadVector(fileimage::CByteReader& in, S3D& v) { return in.F32(v.x, "x") && in.F32(v.y, "y") && in.F32(v.z, "z"); }

// Reads the image as the model loader will: every count checked against the bytes left.
bool ReadModel(const std::vector<uint8_t>& image, Model& model)
{
  fileimage::CByteReader in(image, "model");
  std::string signature;
  uint32_t version = 0, materials = 0, u = 0, objects = 0;
  // The signature field takes four bytes but compares as three characters.
  if (!in.FixedString(signature, 4, "signature") || signature != "POL" || !in.U32(version, "version") || version != 4)
    return false;
  if (!in.U32(materials, "materials") || materials != 1 || !in.CString(model.material, "material")) return false;
  for (int i = 0; i < 3; ++i)
    if (!in.U32(u, "material word") || u != 0) return false;
  // The second argument is the least number of bytes one element can take, so a count that could
  // not fit in the rest of the image is refused before the loop starts.
  if (!in.U32(objects, "objects") || !in.CheckCount(objects, 4, "objects")) return false;
  for (uint32_t o = 0; o < objects; ++o) {
    Object& object = model.objects.emplace_back();
    uint32_t count = 0;
    if (!in.U32(u, "marker") || u != 0 || !in.CString(object.name, "name") || !in.U32(u, "header") || u != 0)
      return false;
    // A vertex takes at least 14 bytes: three floats and a 16-bit weight count, which must be 0
    // here.
    if (!in.U32(count, "vertices") || !in.CheckCount(count, 14, "vertices")) return false;
    for (uint32_t i = 0; i < count; ++i) {
      uint16_t weights = 1;
      if (!ReadVector(in, object.positions.emplace_back()) || !in.U16(weights, "weights") || weights != 0) return false;
    }
    // Three texture coordinates of two floats each, all zero, which accounts for the six reads
    // that follow.
    if (!in.U32(u, "uv count") || u != 3) return false;
    for (int i = 0; i < 6; ++i) {
      float f = 1;
      if (!in.F32(f, "uv") || f != 0.0f) return false;
    }
    for (int i = 0; i < 2; ++i)
      if (!in.U32(u, "list") || u != 0) return false;
    if (!in.U32(count, "colours") || !in.CheckCount(count, 4, "colours")) return false;
    object.colours.resize(count);
    for (uint32_t& c : object.colours)
      if (!in.U32(c, "colour")) return false;
    for (int i = 0; i < 2; ++i)
      if (!in.U32(u, "list") || u != 0) return false;
    // 76 bytes a face: nine indices (36), three normals of three floats (36) and the flag (4).
    if (!in.U32(count, "faces") || !in.CheckCount(count, 76, "faces")) return false;
    for (uint32_t i = 0; i < count; ++i) {
      Face& f = object.faces.emplace_back();
      // The arrays decay to pointers into f, so the reads fill the face itself. Their order here
      // is the order in the file: positions, then texture coordinates, then colours.
      for (auto* list : {f.positions, f.uvs, f.colours})
        for (int k = 0; k < 3; ++k)
          if (!in.U32(list[k], "index")) return false;
      for (S3D& n : f.normals)
        if (!ReadVector(in, n)) return false;
      if (!in.U32(f.flag, "face flag")) return false;
    }
  }
  // The bone count is the last field, and any bytes after it make the image invalid.
  return in.U32(model.bones, "bones") && in.AtEnd();
}

std::vector<S3D> Corners(int count)
{
  std::vector<S3D> v;
  // The uneven y values keep the corners off a straight line, so the face normals are not zero.
  // The first three corners are (0, 0, 1), (1, 1, 0) and (2, 4, -1).
  for (int i = 0; i < count; ++i) v.push_back({float(i), float(i * i % 5), float(1 - i)});
  return v;
}

TEST(PolyModelWriter, VerticesFacesAndNormalsReadBack)
{
  const std::vector<S3D> positions = Corners(7);
  const std::vector<SFloatColor> colours(7, SFloatColor{0.25f, 0.5f, 0.75f, 1.0f});
  std::vector<uint8_t> image;
  ASSERT_TRUE(WritePolyModelImage(positions, colours, false, image));
  Model model;
  ASSERT_TRUE(ReadModel(image, model));
  EXPECT_EQ(model.material, "material");
  EXPECT_EQ(model.bones, 0u);
  ASSERT_EQ(model.objects.size(), 1u);
  const Object& o = model.objects[0];
  EXPECT_EQ(o.name, "mainmesh");
  ASSERT_EQ(o.positions.size(), 7u);
  EXPECT_EQ(o.colours.size(), 7u);
  // Seven vertices make two faces; none uses the seventh.
  ASSERT_EQ(o.faces.size(), 2u);
  for (size_t t = 0; t < 2; ++t) {
    const Face& f = o.faces[t];
    for (uint32_t k = 0; k < 3; ++k) {
      // Vertices are not shared between faces: face t uses 3t, 3t + 1 and 3t + 2, so the second
      // face has 3, 4 and 5.
      EXPECT_EQ(f.positions[k], 3 * t + k);
      EXPECT_EQ(f.colours[k], 3 * t + k);
      EXPECT_EQ(f.uvs[k], 0u);
    }
    EXPECT_EQ(f.flag, 0u);
    // Every corner has the same unnormalised face vector (P2 - P0) x (P1 - P0).
    const S3D& p0 = positions[3 * t];
    const S3D& p1 = positions[3 * t + 1];
    const S3D& p2 = positions[3 * t + 2];
    // The normals follow from the positions as passed in, before the conversion to inches. For the
    // first face a = (2, 4, -2) and b = (1, 1, -1), which gives n = (-2, 0, -2). Swapping a and b
    // would reverse the sign.
    const S3D a{p2.x - p0.x, p2.y - p0.y, p2.z - p0.z}, b{p1.x - p0.x, p1.y - p0.y, p1.z - p0.z};
    const S3D n{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    for (const S3D& c : f.normals) {
      EXPECT_FLOAT_EQ(c.x, n.x);
      EXPECT_FLOAT_EQ(c.y, n.y);
      EXPECT_FLOAT_EQ(c.z, n.z);
    }
  }
  // Positions are written in inches.
  EXPECT_FLOAT_EQ(o.positions[3].x, 3 * 39.37008f);
  EXPECT_FLOAT_EQ(o.positions[3].z, -2 * 39.37008f);
}

TEST(PolyModelWriter, CollisionObjectIsAnIdenticalSecondObject)
{
  const std::vector<S3D> positions = Corners(6);
  const std::vector<SFloatColor> colours(6, SFloatColor{1, 1, 1, 1});
  std::vector<uint8_t> plain, both;
  ASSERT_TRUE(WritePolyModelImage(positions, colours, false, plain));
  ASSERT_TRUE(WritePolyModelImage(positions, colours, true, both));
  Model model;
  ASSERT_TRUE(ReadModel(both, model));
  ASSERT_EQ(model.objects.size(), 2u);
  EXPECT_EQ(model.objects[0].name, "mainmesh");
  EXPECT_EQ(model.objects[1].name, "collision");
  EXPECT_EQ(model.objects[1].faces.size(), 2u);
  // The second object's bytes equal the first's but for the name.
  const size_t objectBytes = plain.size() - 4 * 8 - std::strlen("material") - 1;
  EXPECT_EQ(both.size(), plain.size() + objectBytes + 1);  // "collision" is one byte longer
}

TEST(PolyModelWriter, EmptyListsMismatchAndColourBytes)
{
  std::vector<uint8_t> image;
  // Empty lists are valid input and still give a complete image with one object, rather than a
  // failure.
  ASSERT_TRUE(WritePolyModelImage({}, {}, false, image));
  Model empty;
  ASSERT_TRUE(ReadModel(image, empty));
  ASSERT_EQ(empty.objects.size(), 1u);
  EXPECT_TRUE(empty.objects[0].positions.empty());
  EXPECT_TRUE(empty.objects[0].faces.empty());

  std::vector<uint8_t> untouched{1, 2, 3};
  // Three positions with two colours are refused, and the output vector must keep its earlier
  // contents.
  EXPECT_FALSE(WritePolyModelImage(Corners(3), std::vector<SFloatColor>(2), false, untouched));
  EXPECT_EQ(untouched, (std::vector<uint8_t>{1, 2, 3}));

  // (1, 0.5, 0, 1) is 0xFFFF7F00, stored 00 7F FF FF.
  ASSERT_TRUE(
      WritePolyModelImage(Corners(3), std::vector<SFloatColor>(3, SFloatColor{1.0f, 0.5f, 0.0f, 1.0f}), false, image));
  Model model;
  ASSERT_TRUE(ReadModel(image, model));
  // Alpha sits in the highest byte, then red, green and blue. Half of 255 is 127.5, which is cut
  // down to 0x7F and not rounded up to 0x80.
  EXPECT_EQ(model.objects[0].colours[0], 0xFFFF7F00u);
  const uint8_t expected[4] = {0x00, 0x7F, 0xFF, 0xFF};
  // Adds up the fields before the first colour: 37 bytes to the end of the object count, 21 for
  // marker, name and header, 46 for the vertex count and three vertices, 28 for the texture
  // coordinates, 8 for two empty lists and 4 for the colour count, 144 less the 4 of the uv count
  // already in the 28, so 140.
  const size_t at = 4 + 4 + 4 + 9 + 12 + 4 + 4 + 9 + 4 + 4 + 3 * 14 + 4 + 24 + 8 + 4;
  EXPECT_EQ(std::memcmp(image.data() + at, expected, 4), 0);
}

}  // namespace
