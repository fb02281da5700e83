// Corner de-duplication and the 88-byte model vertex.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine3d/models/poly_data.h"
#include "engine3d/models/vertex_writer.h"
#include "testsupport/writers/pol_writer.h"

namespace {

using namespace engine3d::models;
namespace mv = model_vertex;
namespace tw = testsupport::writers;

// Two stages are tested: CWriteVertexList gives each distinct pair of corner record and bone slots
// an index, and WriteBuffer then turns the listed vertices into bytes with the help of a loaded
// CPolyData. The corner holds only indices for position and normal, so the model must be loaded
// before writing. The template below copies one value out of the bytes at an offset.
template <class T>
T At(const std::vector<uint8_t>& bytes, size_t offset)
{
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

// The six UV numbers all differ, as do the three indices, so a swapped field shows up in the
// written bytes.
CPolyVertex Corner()
{
  CPolyVertex c;
  c.position = 1;
  c.renderVertex = 2;
  c.colour = 0x80FF0000u;
  c.extra = 3;
  c.uv[0][0] = 0.25f, c.uv[0][1] = 0.5f;
  c.uv[1][0] = 0.75f, c.uv[1][1] = 1.0f;
  c.uv[2][0] = 0.125f, c.uv[2][1] = 0.375f;
  return c;
}

TEST(WriteVertexList, EqualCornersShareOneVertex)
{
  const CPolyVertex base = Corner();
  // Each copy differs from the base in a single field, so ten new indices, 1 to 10, prove that
  // every one of these fields takes part in the comparison.
  std::vector<CPolyVertex> others(10, base);
  others[0].position = 9;
  others[1].renderVertex = 9;
  others[2].colour = 1;
  others[3].extra = 4;
  others[4].uv[0][0] = 0;
  others[5].uv[0][1] = 0;
  others[6].uv[1][0] = 0;
  others[7].uv[1][1] = 0;
  others[8].uv[2][0] = 0;  // only the third UV differs: still another vertex
  others[9].uv[2][1] = 0;
  CWriteVertexList list;
  EXPECT_EQ(list.Add(CWriteVertex(&base, {1, 2})), 0);
  CPolyVertex same = base;
  // The sum is exactly 0.25, so this is an equal corner at another address: records are compared
  // by value, not by pointer.
  same.uv[0][0] = -0.0f + 0.25f;
  EXPECT_EQ(list.Add(CWriteVertex(&same, {1, 2})), 0);
  for (size_t i = 0; i < others.size(); ++i) EXPECT_EQ(list.Add(CWriteVertex(&others[i], {1, 2})), int32_t(i + 1));
  EXPECT_EQ(list.Add(CWriteVertex(&base, {1})), 11);     // fewer slots
  EXPECT_EQ(list.Add(CWriteVertex(&base, {1, 3})), 12);  // another slot
  // Added fourth in the loop above, this corner must be found again at index 4 although later
  // vertices followed it.
  EXPECT_EQ(list.Add(CWriteVertex(&others[3], {1, 2})), 4);
  // Corners without a record read as -1 and zeros; they share one vertex.
  EXPECT_EQ(list.Add(CWriteVertex()), 13);
  EXPECT_EQ(list.Add(CWriteVertex(nullptr, {})), 13);
  CPolyVertex zeroNegative;
  zeroNegative.uv[0][0] = -0.0f;
  // A default record equals a missing one, and the sign of zero must not split them; a bytewise
  // comparison would.
  EXPECT_EQ(list.Add(CWriteVertex(&zeroNegative)), 13);  // -0.0 equals 0.0
  EXPECT_EQ(list.GetCount(), 14u);
  list.ClearSearch();
  // Dropping the search data must leave the vertices in place, since they are still needed for
  // writing.
  EXPECT_EQ(list.GetCount(), 14u);
  list.Clear();
  EXPECT_EQ(list.GetCount(), 0u);
}

TEST(WriteVertexList, WritesTheModelVertexLayout)
{
  tw::PolModel pol;
  pol.materials = {{"m", false, {}, {}}};
  tw::PolObject o;
  o.vertices = {
      {10, 20, 30, {{0, 0.1f}, {1, 0.2f}, {2, 0.3f}, {3, 0.4f}}}, {1, 1, 1, {{0, 1.0f}}}, {0, 0, 0, {{1, 1.0f}}}};
  o.uvA = {0.5f, 0.5f};
  tw::PolFace f;
  f.normals[2][0] = 0.6f, f.normals[2][1] = 0.8f, f.normals[2][2] = 0;
  o.faces = {f};
  pol.objects = {o};
  // Four bones cover the bone indices 0 to 3 used in the weights of the first vertex.
  for (uint32_t b = 0; b < 4; ++b) pol.bones.push_back({"b", b, 0xFFFFFFFFu, {}, {1, 0, 0, 0}});
  auto* model = new CPolyData("m");
  ASSERT_TRUE(model->Load(tw::WritePol(pol), nullptr, "m.pol", {}, false));

  CPolyVertex c = Corner();
  c.position = 0;
  c.renderVertex = 0;  // POL corner 2 came first: (0.6, 0.8, 0)
  CWriteVertexList list;
  // The slot 300 would not fit in a byte, but it is the fifth and is not written.
  list.Add(CWriteVertex(&c, {5, 6, 7, 8, 300}));
  CPolyVertex unweighted = c;
  unweighted.position = -1;  // no position: zeros, and weights (1, 0, 0, 0)
  list.Add(CWriteVertex(&unweighted, {9}));

  // The filler is not zero, so each zero expected below must have been written by WriteBuffer.
  std::vector<uint8_t> bytes(2 * mv::kSize, 0xEE);
  list.WriteBuffer(bytes.data(), *model, true, false, true, true);
  // Positions are scaled by 0.0254 on the way out: 10 becomes 0.254.
  EXPECT_FLOAT_EQ(At<float>(bytes, mv::kPosition), 10 * 0.0254f);
  EXPECT_FLOAT_EQ(At<float>(bytes, mv::kPosition + 8), 30 * 0.0254f);
  EXPECT_EQ(At<float>(bytes, mv::kNormal), 0.6f);
  EXPECT_EQ(At<float>(bytes, mv::kNormal + 4), 0.8f);
  EXPECT_EQ(At<float>(bytes, mv::kTangent), 0.0f);
  EXPECT_EQ(At<uint32_t>(bytes, mv::kColour), 0x80FF0000u);
  // The corner's extra value 3 lands in the top byte.
  EXPECT_EQ(At<uint32_t>(bytes, mv::kSecondColour), 0x03000000u);
  EXPECT_EQ(At<float>(bytes, mv::kUV1 + 4), 0.5f);
  EXPECT_EQ(At<float>(bytes, mv::kUV2), 0.75f);
  EXPECT_EQ(At<float>(bytes, mv::kUV3 + 4), 0.375f);
  EXPECT_EQ(At<uint32_t>(bytes, mv::kPalette), 0x08070605u);  // four slot bytes of five
  EXPECT_FLOAT_EQ(At<float>(bytes, mv::kWeights), 0.1f);
  EXPECT_FLOAT_EQ(At<float>(bytes, mv::kWeights + 12), 0.4f);
  EXPECT_EQ(At<float>(bytes, mv::kSize + mv::kPosition), 0.0f);
  // A single slot fills the lowest byte and the other three become zero.
  EXPECT_EQ(At<uint32_t>(bytes, mv::kSize + mv::kPalette), 9u);
  EXPECT_EQ(At<float>(bytes, mv::kSize + mv::kWeights), 1.0f);
  EXPECT_EQ(At<float>(bytes, mv::kSize + mv::kWeights + 4), 0.0f);

  // Without the flags: no second or third UV, white second colour, no skinning.
  list.WriteBuffer(bytes.data(), *model, false, false, false, false);
  // The same buffer still holds 0.75 here from the first call, so switched-off fields must be
  // overwritten, not skipped.
  EXPECT_EQ(At<float>(bytes, mv::kUV2), 0.0f);
  EXPECT_EQ(At<float>(bytes, mv::kUV3 + 4), 0.0f);
  EXPECT_EQ(At<uint32_t>(bytes, mv::kSecondColour), 0xFFFFFFFFu);
  EXPECT_EQ(At<uint32_t>(bytes, mv::kPalette), 0u);
  EXPECT_EQ(At<float>(bytes, mv::kWeights), 1.0f);
  EXPECT_EQ(At<float>(bytes, mv::kWeights + 4), 0.0f);
  // The model is given up through Release, not delete.
  model->Release();
}

}  // namespace
