// Screen sprites, the blur buffer and the post-process frames against the recording graph
// engine: the vertices written, the order of the passes and what each filter is given.
#include "engine3d/renderer/post_frames.h"

#include <gtest/gtest.h>

#include <cstring>

#include "graph_engine_fake.h"
#include "post_device_fake.h"
#include "scene_fakes.h"

namespace engine3d::renderer {
namespace {

using Log = std::vector<std::string>;

// Compared as a whole with what the owner was shown, so wording and line breaks must match
// exactly.
constexpr const char* kBlurMessage =
    "CBlurBuffer::Create()\nレンダーターゲットテクスチャの作成に失敗しました\n"
    "ビデオカードがこのテクスチャフォーマットに対応していない可能性があります";

struct PostFixture : ::testing::Test {
  // Viewports are off by default in the fake and needed by Compose. Quiet buffers keep lock,
  // unlock and vertex bind lines out of the expected logs.
  PostFixture() { graph.vertexBuffersMade = graph.viewportsMade = graph.quietBuffers = true; }
  // The log from the first entry equal to `from`.
  Log From(const std::string& from) const
  {
    for (size_t i = 0; i < graph.log.size(); ++i)
      if (graph.log[i] == from) return Log(graph.log.begin() + static_cast<std::ptrdiff_t>(i), graph.log.end());
    return {};
  }
  fakes::CRecordingGraphEngine graph;
  // Must stay below `graph`: members are built in declaration order, and this one takes a
  // reference to the engine's log.
  fakes::CRecordingPostDevice device{graph.log};
  fakes::CFakeOwner owner;
};

std::vector<SSpriteVertex> Corners(const fakes::CRecordingVertexBuffer& buffer)
{
  // The buffer must hold at least four vertices, 4 x 28 = 112 bytes; copying avoids reading the
  // raw bytes through a vertex pointer.
  std::vector<SSpriteVertex> corners(4);
  std::memcpy(corners.data(), buffer.bytes.data(), sizeof(SSpriteVertex) * 4);
  return corners;
}

TEST_F(PostFixture, SpriteWritesItsQuadInStripOrder)
{
  struct Case {
    bool halfPixel;
    float shift;
  } cases[] = {{false, 0.0f}, {true, 0.5f}};
  for (const Case& c : cases) {
    // Set before Create, because Create already writes the quad with the shift in it.
    graph.halfPixelOffset = c.halfPixel;
    CSprite sprite;
    ASSERT_TRUE(sprite.Create(graph, 0, 0, 64, 32, 1));
    // The quad is written after this line, but a quiet buffer does not note its lock and unlock,
    // so creation stays last.
    EXPECT_EQ(graph.log.back(), "vertex buffer 4 of 0 4 6");
    ASSERT_EQ(graph.lastVertexBuffer->stride, 28);
    auto v = Corners(*graph.lastVertexBuffer);
    const float s = c.shift;
    // Top left, top right, bottom left, bottom right. With a shift of 0.5 the last corner is
    // (63.5, 31.5), while the texture coordinates do not move.
    const float expected[4][4] = {{-s, -s, 0, 0}, {64 - s, -s, 1, 0}, {-s, 32 - s, 0, 1}, {64 - s, 32 - s, 1, 1}};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(v[i].x, expected[i][0]) << i;
      EXPECT_EQ(v[i].y, expected[i][1]) << i;
      EXPECT_EQ(v[i].z, 0.5f);
      EXPECT_EQ(v[i].w, 1.0f);
      EXPECT_EQ(v[i].colour, 0xFFFFFFFFu);
      EXPECT_EQ(v[i].u, expected[i][2]) << i;
      EXPECT_EQ(v[i].v, expected[i][3]) << i;
    }
    // A rewrite with its own colour and extents; a device that lost the contents gets
    // the stored quad back.
    ASSERT_TRUE(sprite.Write(8, 4, 16, 16, 0x80102030u, 0.5f, 0.25f, graph));
    // Wiping the bytes proves that Refresh restores the quad from the sprite's own copy and not
    // from what the buffer still held.
    std::fill(graph.lastVertexBuffer->bytes.begin(), graph.lastVertexBuffer->bytes.end(), 0);
    device.contentsKept = false;
    ASSERT_TRUE(sprite.Refresh(graph, device));
    device.contentsKept = true;
    v = Corners(*graph.lastVertexBuffer);
    // Right edge 8 + 16 = 24 and bottom edge 4 + 16 = 20, each less the shift.
    EXPECT_EQ(v[3].x, 24 - s);
    EXPECT_EQ(v[3].y, 20 - s);
    EXPECT_EQ(v[3].u, 0.5f);
    EXPECT_EQ(v[3].v, 0.25f);
    EXPECT_EQ(v[0].colour, 0x80102030u);
  }
  // A sprite that was never created refuses to draw, and one that gets no vertex buffer refuses to
  // be created.
  CSprite none;
  EXPECT_FALSE(none.Draw());
  graph.vertexBuffersMade = false;
  EXPECT_FALSE(none.Create(graph, 0, 0, 1, 1, 0));
}

TEST_F(PostFixture, BlurDrawsAlongXIntoAThenAlongYIntoB)
{
  CBlurBuffer blur;
  ASSERT_TRUE(blur.Create(kDepthOfFieldBlur, 320, 240, graph, owner));
  // Lives on the stack with one reference, so the blur has to leave its count balanced.
  fakes::CRecordingTexture source(graph.log, true);
  graph.log.clear();
  ASSERT_TRUE(blur.Apply(graph, device, source, 320, 240));
  // The shader line lists switch1, switch2, taps, direction and size, so the passes differ only in
  // direction, 1 then 0. "begin draw" does not name its target; the log shows the order but not
  // which texture was drawn into.
  const Log expected = {"depth off",
                        "depth write off",
                        "blend 0",
                        "blur shader 0 1 11 1 320x240",
                        "begin draw",
                        "bind 0 1 1",
                        "draw strip",
                        "end draw",
                        "reset shader",
                        "blur shader 0 1 11 0 320x240",
                        "bind 0 1 1",
                        "begin draw",
                        "draw strip",
                        "end draw",
                        "unbind 0",
                        "reset shader"};
  EXPECT_EQ(graph.log, expected);
  EXPECT_NE(blur.GetResult(), nullptr);
  EXPECT_TRUE(owner.shown.empty());
}

TEST_F(PostFixture, BlurInstancesMakeTheirTargets)
{
  // Only the shadow blur asks for format 3; the other two use format 1.
  struct Case {
    SBlurSetup setup;
    const char* create;
  } cases[] = {{kShadowBlur, "create 64x64 levels 1 format 3 msaa 0"},
               {kDepthOfFieldBlur, "create 64x64 levels 1 format 1 msaa 0"},
               {kOcclusionBlur, "create 64x64 levels 1 format 1 msaa 0"}};
  for (const Case& c : cases) {
    // Drops anything logged while the previous round's blur was destroyed.
    graph.log.clear();
    CBlurBuffer blur;
    ASSERT_TRUE(blur.Create(c.setup, 64, 64, graph, owner));
    EXPECT_EQ(blur.GetTaps(), c.setup.taps);
    // Two equal targets, one for each direction, share a single quad.
    const Log expected = {"new render texture", c.create, "new render texture", c.create,
                          "vertex buffer 4 of 0 4 6"};
    EXPECT_EQ(graph.log, expected);
  }
}

TEST_F(PostFixture, AnUnrenderableFormatIsReportedOnceAndLeavesTheBlurUnusable)
{
  // The texture objects are still handed out, but their Create fails, which is the case the
  // message is about.
  graph.texturesCreate = false;
  CBlurBuffer blur;
  EXPECT_FALSE(blur.Create(kShadowBlur, 64, 64, graph, owner));
  // One message, although a blur wants two targets.
  EXPECT_EQ(owner.shown, Log{kBlurMessage});
  fakes::CRecordingTexture source(graph.log, true);
  EXPECT_FALSE(blur.Apply(graph, device, source, 64, 64));
  EXPECT_EQ(blur.GetResult(), nullptr);
  // A failing filter stops the blur before anything is drawn into the second target.
  graph.texturesCreate = true;
  // The same object can be created again after a failure.
  ASSERT_TRUE(blur.Create(kShadowBlur, 64, 64, graph, owner));
  device.filters = false;
  graph.log.clear();
  EXPECT_FALSE(blur.Apply(graph, device, source, 64, 64));
  // The refused first filter is the last line, so no target was opened and no strip drawn. The
  // numbers are switches 1 and 0, 5 taps, direction 1.
  EXPECT_EQ(graph.log.back(), "blur shader 1 0 5 1 64x64");
}

TEST_F(PostFixture, DepthOfFieldBlursThenMixesOnThreeStages)
{
  CDOFFrame frame;
  ASSERT_TRUE(frame.Create(320, 240, graph, owner));
  fakes::CRecordingTexture scene(graph.log, true), zMap(graph.log, true);
  scene.Create(320, 240, 1, 1, 0);
  // A missing Z map makes the frame refuse.
  EXPECT_FALSE(frame.Apply(&scene, nullptr, graph, device, 70, 1, 2, 3));
  graph.log.clear();
  ASSERT_TRUE(frame.Apply(&scene, &zMap, graph, device, 70, 0.5f, 2.8f, 0.05f));
  // Only the end is compared, as the blur has its own test. Stages 0 and 2 bind with filter 0,
  // stage 1 with filter 1.
  const Log tail = {"unbind 0",  "reset shader", "depth off",  "depth write off",
                    "blend 0",   "bind 0 0 1",   "bind 1 1 1", "bind 2 0 1",
                    "dof shader 70 0.5 2.8 0.05 320x240", "draw strip", "reset shader"};
  ASSERT_GE(graph.log.size(), tail.size());
  // Entries 0 to 2 are the depth and blend states, so the blur's first pass comes before any
  // mixing.
  EXPECT_EQ(graph.log[3], "blur shader 0 1 11 1 320x240");
  EXPECT_EQ(Log(graph.log.end() - static_cast<std::ptrdiff_t>(tail.size()), graph.log.end()), tail);
}

TEST_F(PostFixture, OcclusionRendersBlursAndComposes)
{
  CSSAOFrame frame;
  ASSERT_TRUE(frame.Create(320, 240, graph, owner));
  fakes::CRecordingTexture zMap(graph.log, true);
  geometry::CProjection projection;
  projection.Set(1.0f, 640, 480, 100.0f, 60.0f);
  // Only five values: occlusion values 5 to 8 go to the filter as 0.
  const std::vector<float> values = {0.1f, 0.2f, 0.3f, 3.0f, 4.0f};
  graph.log.clear();
  ASSERT_TRUE(frame.Render(graph, device, &zMap, 320, 240, projection, values));
  const SOcclusionShaderArgs& a = device.lastOcclusion;
  // The projection keeps its own 640x480, separate from the 320x240 size passed to Render.
  EXPECT_EQ(a.projectionWidth, 640);
  EXPECT_EQ(a.projectionHeight, 480);
  EXPECT_EQ(a.fieldOfView, 60.0f);
  EXPECT_EQ(a.nearZ, 1.0f);
  EXPECT_EQ(a.farZ, 100.0f);
  // The first three entries of `values` are not passed to the filter; its values start at the
  // fourth, 3.0.
  const float expectedValues[6] = {3.0f, 4.0f, 0, 0, 0, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(a.values[i], expectedValues[i]) << i;
  EXPECT_EQ(a.width, 320);
  EXPECT_EQ(a.height, 240);
  // The last line is the start of the blur, which sets its depth and blend states again.
  const Log head = {"depth off", "depth write off", "blend 0", "ssao shader", "begin draw", "bind 0 0 1",
                    "draw strip", "end draw", "reset shader", "depth off", "depth write off", "blend 0",
                    "blur shader 0 1 3 1 320x240"};
  ASSERT_GE(graph.log.size(), head.size());
  EXPECT_EQ(Log(graph.log.begin(), graph.log.begin() + static_cast<std::ptrdiff_t>(head.size())), head);

  // Alone: white with blend 6; with the scene: the tint, opaque, with blend 1.
  struct Case {
    bool alone;
    const char* shader;
    const char* blend;
  } cases[] = {{true, "transformed 1001 FFFFFFFF", "blend 6"}, {false, "transformed 1001 FF4080C0", "blend 1"}};
  for (const Case& c : cases) {
    graph.log.clear();
    ASSERT_TRUE(frame.Compose(graph, device, OcclusionComposeColour(0x40, 0x80, 0xC0, c.alone), c.alone));
    const Log expected = {"depth off",        "depth write off", "bind 0 0 1",  c.shader, "viewport 0 0 640x480",
                          "viewport apply", c.blend,           "draw strip", "viewport restore"};
    EXPECT_EQ(graph.log, expected);
  }
  // Channels are clamped to 0 to 255: 300 becomes FF, -5 becomes 00, 7 stays 07, and alpha is FF.
  EXPECT_EQ(OcclusionComposeColour(300, -5, 7, false), 0xFFFF0007u);
}

TEST_F(PostFixture, FramesFailWithoutTheirParts)
{
  CSSAOFrame occlusion;
  fakes::CRecordingTexture zMap(graph.log, true);
  // Both calls come before any Create, so the frame has neither targets nor a quad.
  EXPECT_FALSE(occlusion.Compose(graph, device, 0, false));
  EXPECT_FALSE(occlusion.Render(graph, device, &zMap, 8, 8, geometry::CProjection(), {}));
  graph.vertexBuffersMade = false;
  EXPECT_FALSE(occlusion.Create(8, 8, graph, owner));
  CDOFFrame dof;
  EXPECT_FALSE(dof.Create(8, 8, graph, owner));
  // A missing vertex buffer fails quietly; the message is kept for a target that cannot be
  // created.
  EXPECT_TRUE(owner.shown.empty());
}

}  // namespace
}  // namespace engine3d::renderer
