// Billboards: their frame files, the quad they write, and how they draw through the
// recording graph engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "engine3d/drawables/billboard.h"
#include "engine3d/models/vertex_writer.h"
#include "engine3d/renderer/renderer.h"
#include "tests/engine3d/data/resource_fixture.h"
#include "tests/engine3d/drawables/drawable_fixture.h"

namespace drawables_test {
namespace {

using namespace engine3d::drawables;
using engine3d::renderer::fakes::CRecordingVertexBuffer;
namespace mv = engine3d::models::model_vertex;

// Tests CBillboard piece by piece: the paths of its frame files, the quad it writes, its draw
// state by pass and blend mode, the report for a device texture that cannot be made, and loading
// frames from an archive. The vertex and draw tests use CBillboardRig, whose Make has to succeed
// first; they then read back the bytes, log lines and draws that the fake engine recorded. At
// copies values out of the vertex bytes with memcpy, so an offset needs no alignment.
template <class T>
T At(const std::vector<uint8_t>& bytes, size_t offset)
{
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

TEST(Billboard, FrameFilesFollowTheLastPathElement)
{
  // The folder keeps the full name, while the file repeats only the part after the last backslash.
  // Frame 0 has no number; later frames carry theirs in brackets.
  const struct {
    const char* name;
    int32_t frame;
    const char* path;
  } cases[] = {{"fx\\spark", 0, "fx\\spark\\spark.png"},
               {"fx\\spark", 1, "fx\\spark\\spark[1].png"},
               {"fx\\spark", 12, "fx\\spark\\spark[12].png"},
               {"glow", 0, "glow\\glow.png"}};
  for (const auto& c : cases) EXPECT_EQ(BillboardFramePath(c.name, c.frame), c.path) << c.name << " " << c.frame;
  CBillboard billboard;
  EXPECT_FALSE(billboard.Load("glow", 1));  // no texture manager
}

// A billboard with a texture with alpha (frame 0) and one without (frame 1).
struct CBillboardRig {
  CBillboardRig()
  {
    graph.vertexBuffersMade = true;
    renderer.CreateShader(graph);
    renderer.Config().renderLevel = 2;
  }
  // Has to return true before Buffer or Draw is used. The frame order matters to the draw cases:
  // frame 0 has alpha, frame 1 has none.
  bool Make()
  {
    // Both references end when Make returns; CreateTexturesFrom is given bare pointers.
    common::CRef<ISurface> alpha = common::CRef<ISurface>::Adopt(new CStubSurface(true));
    common::CRef<ISurface> opaque = common::CRef<ISurface>::Adopt(new CStubSurface(false));
    if (!billboard.CreateTexturesFrom(graph, {alpha.Get(), opaque.Get()}) || !billboard.CreateBuffer(graph))
      return false;
    // Set by hand, because the textures come from stub surfaces here and not through Load.
    billboard.ready = true;
    // Drops the lines logged during set-up, so a test sees only what its own calls cause.
    graph.log.clear();
    return true;
  }
  CRecordingVertexBuffer& Buffer() { return *static_cast<CRecordingVertexBuffer*>(billboard.GetVertexBuffer()); }

  // Declared first and so destroyed last, after the renderer and the billboard that were set up
  // with it.
  CRecordingGraphEngine graph;
  engine3d::renderer::CRenderer renderer;
  CBillboard billboard;
};

TEST(Billboard, WritesAQuadAlongTheAxesWithAnUnnormalisedNormal)
{
  CBillboardRig rig;
  ASSERT_TRUE(rig.Make());
  CBillboard& b = rig.billboard;
  EXPECT_EQ(rig.Buffer().vertices, 4);
  b.centre = {1, 2, 3};
  const float corners[4][3] = {{1, 0.5f, 0.7f}, {-1, 0.5f, 0.2f}, {1, -0.5f, 0}, {-1, -0.5f, 1}};
  std::memcpy(b.corners, corners, sizeof corners);
  ASSERT_TRUE(b.WriteVertices({1, 0, 0}, {0, 2, 0}));
  // A reference, so it shows the new bytes after the second WriteVertices too.
  const auto& bytes = rig.Buffer().bytes;
  // Each corner is centre + second offset * first axis + first offset * second axis. Corner 0 has
  // the offsets 1 and 0.5, giving (1 + 0.5 * 1, 2 + 1 * 2, 3) = (1.5, 4, 3). The values are exact
  // in binary, so they can be compared without a tolerance.
  const float expected[4][3] = {{1.5f, 4, 3}, {1.5f, 0, 3}, {0.5f, 4, 3}, {0.5f, 0, 3}};
  const float uvs[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (size_t k = 0; k < 4; ++k) {
    const size_t v = k * mv::kSize;
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(At<float>(bytes, v + mv::kPosition + 4 * i), expected[k][i]) << k;
    EXPECT_EQ(At<float>(bytes, v + mv::kNormal), 0.0f);
    // (1, 0, 0) x (0, 2, 0) = (0, 0, 2), so the length of the axes stays in the normal.
    EXPECT_EQ(At<float>(bytes, v + mv::kNormal + 8), 2.0f);  // P x Q, not normalised
    EXPECT_EQ(At<float>(bytes, v + mv::kTangent), 0.0f);
    EXPECT_EQ(At<uint32_t>(bytes, v + mv::kColour), 0xFFFFFFFFu);
    EXPECT_EQ(At<uint32_t>(bytes, v + mv::kSecondColour), 0xFFFFFFFFu);
    EXPECT_EQ(At<float>(bytes, v + mv::kUV1), uvs[k][0]);
    EXPECT_EQ(At<float>(bytes, v + mv::kUV1 + 4), uvs[k][1]);
    // The third value of a corner is no position offset: it goes unchanged into the first
    // component of the second UV pair.
    EXPECT_EQ(At<float>(bytes, v + mv::kUV2), corners[k][2]);
    EXPECT_EQ(At<float>(bytes, v + mv::kUV2 + 4), 0.0f);
    EXPECT_EQ(At<uint32_t>(bytes, v + mv::kPalette), 0u);
    EXPECT_EQ(At<float>(bytes, v + mv::kWeights), 0.0f);
  }
  // Zero offsets put every corner on the centre.
  std::memset(b.corners, 0, sizeof b.corners);
  ASSERT_TRUE(b.WriteVertices({1, 0, 0}, {0, 1, 0}));
  // Byte 4 of the position is y, and the centre's y is 2.
  for (size_t k = 0; k < 4; ++k) EXPECT_EQ(At<float>(bytes, k * mv::kSize + mv::kPosition + 4), 2.0f);
}

TEST(Billboard, DrawsInTheNormalTransparentPassOnlyWithItsBlendState)
{
  // The blend number is 2 for additive plus 1 for a texture with alpha, so the four drawn cases
  // give 1, 3, 0 and 2. Alpha test is switched on only for a texture with alpha and off again
  // after the draw. Having nothing to draw counts as success; only the unknown blend mode returns
  // false.
  const struct {
    const char* what;
    int32_t pass;
    int32_t frame;
    int32_t blendMode;
    bool result;
    std::vector<std::string> log;
  } cases[] = {
      {"alpha, normal", 4, 0, 0, true, {"blend 1", "alpha test 1 1", "draw strip", "alpha test 0 0"}},
      {"alpha, additive", 4, 0, 1, true, {"blend 3", "alpha test 1 1", "draw strip", "alpha test 0 0"}},
      {"no alpha, normal", 4, 1, 0, true, {"blend 0", "draw strip"}},
      {"no alpha, additive", 4, 1, 1, true, {"blend 2", "draw strip"}},
      {"unknown blend mode", 4, 0, 2, false, {}},
      {"additive pass", 5, 0, 1, true, {}},
      {"opaque pass", 0, 0, 0, true, {}},
      {"no frame", 4, -1, 0, true, {}},
      {"frame past the count", 4, 2, 0, true, {}},
  };
  for (const auto& c : cases) {
    // A new rig for each case keeps logs, draws and engine state from running into the next one.
    CBillboardRig rig;
    ASSERT_TRUE(rig.Make());
    rig.billboard.currentFrame = c.frame;
    rig.billboard.blendMode = c.blendMode;
    rig.billboard.alpha = 0.75f;
    rig.billboard.shaderValue = 0.5f;
    EXPECT_EQ(rig.billboard.Draw(c.pass, &rig.renderer, &rig.graph), c.result) << c.what;
    std::vector<std::string> seen;
    // Keeps only blend, alpha test and draw lines, in their order, so other logged calls do not
    // affect the comparison.
    for (const auto& line : rig.graph.log)
      if (line.rfind("blend", 0) == 0 || line.rfind("alpha test", 0) == 0 || line.rfind("draw", 0) == 0)
        seen.push_back(line);
    EXPECT_EQ(seen, c.log) << c.what;
    if (c.result && !c.log.empty()) {
      ASSERT_EQ(rig.graph.draws.size(), 1u);
      const SDrawSeen& d = rig.graph.draws[0];
      EXPECT_NE(d.texture, nullptr);
      EXPECT_TRUE(d.textureSampler);
      EXPECT_TRUE(d.zOffset);
      EXPECT_EQ(d.alpha, 0.75f);
      EXPECT_EQ(d.shaderValue, 0.5f);
      EXPECT_EQ(d.mulColor[0], 1.0f);
      EXPECT_EQ(d.addColor[3], 0.0f);
      // With the zero x shift below, this fits an identity world matrix: WriteVertices has already
      // added the centre to the corners.
      EXPECT_EQ(d.world[0] + d.world[5] + d.world[10] + d.world[15], 4.0f);
      EXPECT_EQ(d.world[12], 0.0f);
      EXPECT_NE(rig.billboard.GetSortKey(1), 0u);
      EXPECT_EQ(rig.billboard.GetSortKey(0), 0u);
    }
  }
}

using BillboardReports = CReportsTest;

TEST_F(BillboardReports, ADeviceTextureThatCannotBeMadeIsReportedWithItsSize)
{
  CBillboardRig rig;
  // Makes the fake engine fail to create the device texture, although the source surface is there.
  rig.graph.cachedTexturesMade = false;
  // The size of 512 has to come back in the message.
  common::CRef<ISurface> surface = common::CRef<ISurface>::Adopt(new CStubSurface(true, 512));
  EXPECT_FALSE(rig.billboard.CreateTexturesFrom(rig.graph, {surface.Get()}));
  EXPECT_EQ(Messages(),
            "テクスチャの生成に失敗しました\nピクセルサイズ = (512 x 512)\nビデオカードメモリが足りないか、"
            "ビデオカードがこのサイズのテクスチャに\n対応していない可能性があります\n");
  EXPECT_FALSE(rig.billboard.CreateTexturesFrom(rig.graph, {nullptr}));  // no source surface
}

}  // namespace
}  // namespace drawables_test

namespace drawables_test {
namespace {

using BillboardFrames = engine3d_data_test::ResourceTest;

TEST_F(BillboardFrames, LoadAsManyFramesAsAskedAndMakeTheirDeviceTextures)
{
  const auto png = engine3d_data_test::Png(2, 2, 10, 20, 30, 40);
  // One picture serves all three frames, since only the file names matter. The archive ends at
  // number 2, so the fourth frame is missing.
  WriteArchive({{"fx\\spark\\spark.png", png}, {"fx\\spark\\spark[1].png", png}, {"fx\\spark\\spark[2].png", png}});
  engine3d_data_test::CResourceManager& resources = Open(false);
  CBillboard billboard;
  // Needed before Load, which fails without a manager.
  billboard.textureManager = resources.CreateTextureManager();
  ASSERT_TRUE(billboard.Load("fx\\spark", 1));
  EXPECT_EQ(billboard.GetFrameCount(), 1);
  // A second Load replaces the frames: the count becomes 3, not 1 + 3.
  ASSERT_TRUE(billboard.Load("fx\\spark", 3));
  EXPECT_EQ(billboard.GetFrameCount(), 3);
  EXPECT_EQ(billboard.GetName(), "fx\\spark");
  CRecordingGraphEngine graph;
  ASSERT_TRUE(billboard.CreateTextures(graph));
  EXPECT_EQ(std::count(graph.log.begin(), graph.log.end(), "cached texture"), 3);
  EXPECT_FALSE(billboard.Load("fx\\spark", 4));  // no fourth frame
  billboard.Clear();
  EXPECT_EQ(billboard.GetFrameCount(), 0);
  // The value -1 means no frame; Draw then draws nothing and still returns true.
  EXPECT_EQ(billboard.currentFrame, -1);
}

}  // namespace
}  // namespace drawables_test
