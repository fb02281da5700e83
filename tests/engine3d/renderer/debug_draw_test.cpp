/*
 * Checks the colour product, the choice of pass and the two debug line drawers against a recording
 * graphics engine instead of a real device. A drawing test builds a fixture, hands lines or
 * vertices to a drawer, then reads back the bytes in the last vertex buffer and the log of engine
 * calls. Logs are compared whole and in order, so an added, dropped or reordered engine call fails
 * a test even where the picture would be the same.
 */
#include "engine3d/renderer/debug_draw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine3d/models/vertex_writer.h"
#include "engine3d/renderer/debug_normal.h"
#include "engine3d/renderer/line_list_view.h"
#include "engine3d/renderer/renderer.h"
#include "graph_engine_fake.h"

namespace engine3d::renderer {
namespace {

TEST(DebugDrawTest, MulColorMultipliesEachChannel)
{
  struct SCase {
    uint32_t a, b, product;
  };
  const SCase cases[] = {
      {0xFFFFFFFFu, 0x12345678u, 0x12345678u},
      {0x80808080u, 0x80808080u, 0x40404040u},  // 128 × 128 / 255 = 64
      {0xFF000000u, 0x00FFFFFFu, 0x00000000u},
      {0x01FE7F02u, 0xFFFF02FFu, 0x01FE0002u},  // 127 × 2 / 255 = 0 (truncated)
  };
  for (const SCase& c : cases) EXPECT_EQ(MulColor(c.a, c.b), c.product) << std::hex << c.a << " " << c.b;
}

TEST(DebugDrawTest, LineListsDrawInOnePass)
{
  // Counting up from one pass to the other relies on the pass constants being consecutive
  // integers. Only a list with depth test and depth write both off moves to the overlay pass;
  // either flag alone keeps it in the opaque one.
  for (int32_t pass = kPassOpaque; pass <= kPassOverlay; ++pass) {
    EXPECT_EQ(LineListDrawsInPass(pass, true, true), pass == kPassOpaque) << pass;
    EXPECT_EQ(LineListDrawsInPass(pass, true, false), pass == kPassOpaque) << pass;
    EXPECT_EQ(LineListDrawsInPass(pass, false, true), pass == kPassOpaque) << pass;
    EXPECT_EQ(LineListDrawsInPass(pass, false, false), pass == kPassOverlay) << pass;
  }
}

namespace mv = models::model_vertex;

// Copies the field out with memcpy because a byte buffer promises no alignment for T. Nothing
// checks the range, so vertex * kSize + offset + sizeof(T) must stay within bytes.
template <class T>
T At(const std::vector<uint8_t>& bytes, size_t vertex, size_t offset)
{
  T value;
  std::memcpy(&value, bytes.data() + vertex * mv::kSize + offset, sizeof value);
  return value;
}

math3d::S3D PositionAt(const std::vector<uint8_t>& bytes, size_t vertex)
{
  return {At<float>(bytes, vertex, mv::kPosition), At<float>(bytes, vertex, mv::kPosition + 4),
          At<float>(bytes, vertex, mv::kPosition + 8)};
}

// Every field but position, colour and second colour is zero.
bool OtherFieldsZero(const std::vector<uint8_t>& bytes, size_t vertex)
{
  // The two loops step over the bytes from kColour up to kUV1, so they depend on both colours
  // lying there and on the position lying before kNormal. Moving a field in the layout means
  // changing these bounds too.
  for (size_t i = mv::kNormal; i < mv::kColour; ++i)
    if (bytes[vertex * mv::kSize + i] != 0) return false;
  for (size_t i = mv::kUV1; i < mv::kSize; ++i)
    if (bytes[vertex * mv::kSize + i] != 0) return false;
  return true;
}

// The engine is declared before the renderer, so it is built first and destroyed last, and
// outlives the renderer that received it in CreateShader. Clearing the log last leaves each test
// with only the calls it causes itself.
struct SLineFixture {
  SLineFixture()
  {
    renderer.CreateShader(graph);
    renderer.Config().renderLevel = 1;
    graph.log.clear();
  }
  fakes::CRecordingGraphEngine graph;
  CRenderer renderer;
};

TEST(DebugDrawTest, LineVerticesCarryTheTintedPointColours)
{
  SLineFixture f;
  CLineListView lines;
  const std::vector<geometry::CLine> input = {
      geometry::MakeLine({1, 2, 3}, 0x80FF0000u, {4, 5, 6}, 0xFFFFFFFFu),
      geometry::MakeLine({-1, 0, 0}, 0xFF00FF00u, {0, 0, -1}, 0x00000000u),
  };
  // 128 / 255 turns back into the byte 0x80, so the tint is 0xFF808080. For the first point, alpha
  // is 255 × 128 / 255 = 128 and red is 128 × 255 / 255 = 128, which gives 0x80800000.
  const float grey[4] = {128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 1.0f};
  ASSERT_TRUE(lines.SetLines(input, grey, true, false, f.graph));
  ASSERT_NE(f.graph.lastVertexBuffer, nullptr);
  // Two lines of two points need four vertices, all written under a single lock.
  EXPECT_EQ(f.graph.log,
            (fakes::Log{"new vertex buffer", "vertex buffer 4 of 1 2 3 4 5 6 7 8 9 10", "lock", "unlock"}));
  const std::vector<uint8_t>& bytes = f.graph.lastVertexBuffer->bytes;
  const uint32_t tint = math3d::ColorToARGB({grey[0], grey[1], grey[2], grey[3]});
  const uint32_t colours[] = {MulColor(tint, 0x80FF0000u), MulColor(tint, 0xFFFFFFFFu), MulColor(tint, 0xFF00FF00u), 0};
  EXPECT_EQ(colours[0], 0x80800000u) << "opaque grey times half-transparent red";
  const math3d::S3D positions[] = {{1, 2, 3}, {4, 5, 6}, {-1, 0, 0}, {0, 0, -1}};
  for (size_t v = 0; v < 4; ++v) {
    const math3d::S3D p = PositionAt(bytes, v);
    EXPECT_EQ(p.x, positions[v].x) << v;
    EXPECT_EQ(p.y, positions[v].y) << v;
    EXPECT_EQ(p.z, positions[v].z) << v;
    EXPECT_EQ(At<uint32_t>(bytes, v, mv::kColour), colours[v]) << v;
    EXPECT_EQ(At<uint32_t>(bytes, v, mv::kSecondColour), 0xFFFFFFFFu) << v;
    EXPECT_TRUE(OtherFieldsZero(bytes, v)) << v;
  }
}

TEST(DebugDrawTest, LineBufferIsRemadeOnlyForANewCountAndKeptWithoutLines)
{
  SLineFixture f;
  CLineListView lines;
  const float white[4] = {1, 1, 1, 1};
  const geometry::CLine line = geometry::MakeLine({0, 0, 0}, 0xFFFFFFFFu, {1, 0, 0}, 0xFFFFFFFFu);
  ASSERT_TRUE(lines.SetLines({line, line}, white, true, true, f.graph));
  // The same count again only refills the buffer under a lock. Going from two lines to one then
  // sizes it anew, from 4 vertices to 2, but on the same buffer object, hence no second "new
  // vertex buffer" entry.
  ASSERT_TRUE(lines.SetLines({line, line}, white, true, true, f.graph));
  ASSERT_TRUE(lines.SetLines({line}, white, true, true, f.graph));
  EXPECT_EQ(f.graph.log, (fakes::Log{"new vertex buffer", "vertex buffer 4 of 1 2 3 4 5 6 7 8 9 10", "lock", "unlock",
                                     "lock", "unlock", "vertex buffer 2 of 1 2 3 4 5 6 7 8 9 10", "lock", "unlock"}));
  // No lines: nothing drawn, the buffer kept.
  f.graph.log.clear();
  ASSERT_TRUE(lines.SetLines({}, white, true, true, f.graph));
  EXPECT_EQ(lines.GetLineCount(), 0);
  EXPECT_TRUE(lines.Draw(kPassOpaque, &f.renderer, &f.graph));
  EXPECT_EQ(f.graph.log, fakes::Log{});
  // The empty call set the count to 0, so one line is a new count and the buffer is sized again,
  // although it was last made for the same 2 vertices.
  ASSERT_TRUE(lines.SetLines({line}, white, true, true, f.graph));
  EXPECT_EQ(f.graph.log, (fakes::Log{"vertex buffer 2 of 1 2 3 4 5 6 7 8 9 10", "lock", "unlock"}));
}

TEST(DebugDrawTest, LineListDrawsUnlitInThePassItsDepthFlagsPick)
{
  struct SCase {
    bool depthTest, depthWrite;
    int32_t drawnIn;
  };
  const SCase cases[] = {{true, true, kPassOpaque}, {false, true, kPassOpaque}, {false, false, kPassOverlay}};
  const geometry::CLine line = geometry::MakeLine({0, 0, 0}, 0xFFFFFFFFu, {1, 0, 0}, 0xFFFFFFFFu);
  const float white[4] = {1, 1, 1, 1};
  for (const SCase& c : cases) {
    SLineFixture f;
    CLineListView lines;
    ASSERT_TRUE(lines.SetLines({line}, white, c.depthTest, c.depthWrite, f.graph));
    for (int32_t pass = kPassOpaque; pass <= kPassOverlay; ++pass) {
      // Cleared before each pass, so the log shows that pass alone and a skipped pass must leave
      // it empty.
      f.graph.log.clear();
      ASSERT_TRUE(lines.Draw(pass, &f.renderer, &f.graph));
      if (pass != c.drawnIn) {
        EXPECT_EQ(f.graph.log, fakes::Log{}) << pass;
        continue;
      }
      const fakes::Log expected = {c.depthTest ? "depth on" : "depth off",
                                   c.depthWrite ? "depth write on" : "depth write off",
                                   "blend 0",
                                   "bind vertices",
                                   "shader 20",
                                   "draw lines 1"};
      EXPECT_EQ(f.graph.log, expected) << pass;
      EXPECT_FALSE(f.graph.lastLighting);
      // A default matrix is the identity, so the points of a line list are used as world
      // coordinates. The comparison is bit for bit.
      const math3d::SMatrix identity;
      EXPECT_EQ(std::memcmp(&f.graph.lastWorld, &identity, sizeof identity), 0);
    }
  }
  // A failing shader fails the draw.
  SLineFixture f;
  CLineListView lines;
  ASSERT_TRUE(lines.SetLines({line}, white, true, true, f.graph));
  f.graph.shaderSelects = false;
  EXPECT_FALSE(lines.Draw(kPassOpaque, &f.renderer, &f.graph));
  EXPECT_EQ(lines.GetDepth(), kNoDepth);
  EXPECT_FALSE(lines.IsTransparent());
}

math3d::S3D Sub(const math3d::S3D& a, const math3d::S3D& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float Length(const math3d::S3D& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

TEST(DebugDrawTest, NormalsArePosedRedToGreenLinesOfFixedLength)
{
  SLineFixture f;
  // Bone 0 scales by 10 and moves by (1, 0, 0); bone 1 turns 90 degrees about Z.
  std::vector<math3d::SMatrix> bones(2);
  // Matrices are given row by row and points multiply from the left, so the last row is the
  // translation: bone 0 takes (1, 0, 0) to (10, 0, 0) + (1, 0, 0) = (11, 0, 0).
  bones[0] = math3d::SMatrix(10, 0, 0, 0, 0, 10, 0, 0, 0, 0, 10, 0, 1, 0, 0, 1);
  bones[1] = math3d::SMatrix(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
  std::vector<models::PolyPosition> positions(3);
  positions[0] = {1, 0, 0, {0}, {1.0f}};
  positions[1] = {0, 1, 0, {0, 1}, {0.5f, 0.5f}};
  positions[2] = {0, 0, 2, {}, {}};
  std::vector<models::RenderVertex> vertices = {
      {0, 0, 2, 0, 0, 0},  // a normal of length 2 on a scaled bone
      {1, 0, 0, 1, 0, 0},
      {0, 0, 0, 2, 0, 0},  // a zero normal stays zero
  };
  CDebugNormal normals;
  EXPECT_FALSE(normals.Write(bones, positions, vertices)) << "no buffer";
  // Room for 6 vertices is room for 3 normals, since each one takes a root and a tip.
  ASSERT_TRUE(normals.Create(6, f.graph));
  EXPECT_TRUE(normals.Draw(f.renderer, f.graph, math3d::SMatrix())) << "nothing written: nothing drawn";
  EXPECT_EQ(f.graph.log, (fakes::Log{"new vertex buffer", "vertex buffer 6 of 1 2 3 4 5 6 7 8 9 10"}));
  ASSERT_TRUE(normals.Write(bones, positions, vertices));
  const std::vector<uint8_t>& bytes = f.graph.lastVertexBuffer->bytes;
  struct SExpected {
    math3d::S3D root, direction;
  };
  // Vertex 1: (0, 1, 0) goes to (1, 10, 0)/2 + (-1, 0, 0)/2; its normal (1, 0, 0) turns
  // to (1, 0, 0) and (0, 1, 0), weighted and made unit.
  const float h = std::sqrt(0.5f);
  // The even (h, h, 0) needs each bone's normal made unit before weighting. Otherwise the scale of
  // bone 0 would count too, and (10, 0, 0)/2 + (0, 1, 0)/2 would lean almost wholly towards x.
  const SExpected expected[] = {{{11, 0, 0}, {0, 0, 1}}, {{0, 5, 0}, {h, h, 0}}, {{0, 0, 2}, {0, 0, 0}}};
  for (size_t i = 0; i < 3; ++i) {
    const math3d::S3D root = PositionAt(bytes, 2 * i);
    const math3d::S3D tip = PositionAt(bytes, 2 * i + 1);
    EXPECT_NEAR(root.x, expected[i].root.x, 1e-5f) << i;
    EXPECT_NEAR(root.y, expected[i].root.y, 1e-5f) << i;
    EXPECT_NEAR(root.z, expected[i].root.z, 1e-5f) << i;
    const math3d::S3D along = Sub(tip, root);
    EXPECT_NEAR(along.x, expected[i].direction.x * kDebugNormalLength, 1e-6f) << i;
    EXPECT_NEAR(along.y, expected[i].direction.y * kDebugNormalLength, 1e-6f) << i;
    EXPECT_NEAR(along.z, expected[i].direction.z * kDebugNormalLength, 1e-6f) << i;
    if (i < 2) {
      EXPECT_NEAR(Length(along), kDebugNormalLength, 1e-6f) << i;
    }
    EXPECT_EQ(At<uint32_t>(bytes, 2 * i, mv::kColour), 0xFFFF0000u) << i;
    EXPECT_EQ(At<uint32_t>(bytes, 2 * i + 1, mv::kColour), 0xFF00FF00u) << i;
    EXPECT_EQ(At<uint32_t>(bytes, 2 * i + 1, mv::kSecondColour), 0xFFFFFFFFu) << i;
    EXPECT_TRUE(OtherFieldsZero(bytes, 2 * i + 1)) << i;
  }
  // Drawn unlit with the world matrix and a white add colour; a buffer too small for the
  // vertices is refused.
  f.graph.log.clear();
  const math3d::SMatrix world(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1);
  ASSERT_TRUE(normals.Draw(f.renderer, f.graph, world));
  EXPECT_EQ(f.graph.log, (fakes::Log{"depth on", "depth write on", "bind vertices", "shader 20", "draw lines 3"}));
  EXPECT_FALSE(f.graph.lastLighting);
  // The z translation shows that the caller's matrix reached the engine, where a line list sends
  // the identity.
  EXPECT_EQ(f.graph.lastWorld.m[3][2], 7.0f);
  EXPECT_EQ(f.graph.lastAddColor, (std::array<float, 4>{1, 1, 1, 1}));
  // Four normals need 8 vertices and the buffer has 6.
  vertices.push_back(vertices[0]);
  EXPECT_FALSE(normals.Write(bones, positions, vertices));
}

}  // namespace
}  // namespace engine3d::renderer
