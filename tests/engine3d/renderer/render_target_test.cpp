/*
 * Exercises the render target against a recording graph engine, whose log shows which texture
 * calls were made and in what order. The success path and the failure paths each start with a new
 * engine, owner and target, so log entries and message counts begin from nothing. The shadow map
 * side is checked apart from them, as a plain function of the level.
 */
#include "engine3d/renderer/render_target.h"

#include <gtest/gtest.h>

#include "graph_engine_fake.h"
#include "scene_fakes.h"

namespace engine3d::renderer {
namespace {

TEST(RenderTargetTest, CreateReleaseAndDraw)
{
  fakes::CRecordingGraphEngine graph;
  fakes::CFakeOwner owner;
  CRenderTarget target;
  EXPECT_TRUE(target.EndDraw());  // never created
  EXPECT_FALSE(target.BeginDraw());

  ASSERT_TRUE(target.Create(640, 480, kFormatRGBA16Float, 2, 1, graph, owner));
  EXPECT_TRUE(target.IsCreated());
  EXPECT_EQ(target.GetWidth(), 640);
  EXPECT_EQ(target.GetMultiSampleLevel(), 2);
  EXPECT_EQ(target.GetLastArgument(), 1);
  EXPECT_TRUE(target.BeginDraw());
  EXPECT_TRUE(target.EndDraw());
  // A second creation drops the first texture.
  ASSERT_TRUE(target.Create(32, 32, kFormatRG16Float, 0, 1, graph, owner));
  // The release comes before the second "new render texture", so the old and new textures do not
  // overlap.
  const std::vector<std::string> expected = {
      "new render texture", "create 640x480 levels 1 format 2 msaa 2", "begin draw", "end draw", "texture released",
      "new render texture", "create 32x32 levels 1 format 3 msaa 0"};
  EXPECT_EQ(graph.log, expected);
  target.Release();
  EXPECT_FALSE(target.IsCreated());
  EXPECT_EQ(target.GetWidth(), 0);
  EXPECT_EQ(graph.log.back(), "texture released");
  EXPECT_TRUE(owner.shown.empty());
}

TEST(RenderTargetTest, FailuresReportOnlyWhenTheTextureCouldNotBeMade)
{
  fakes::CRecordingGraphEngine graph;
  fakes::CFakeOwner owner;
  CRenderTarget target;
  graph.texturesCreate = false;
  EXPECT_FALSE(target.Create(64, 64, kFormatRGBA8, 0, 0, graph, owner));
  ASSERT_EQ(owner.shown.size(), 1u);
  EXPECT_EQ(owner.shown[0], "レンダーターゲットの作成に失敗しました\nビデオカードが対応していない可能性があります");
  EXPECT_FALSE(target.IsCreated());
  EXPECT_EQ(target.GetTexture(), nullptr);
  EXPECT_EQ(graph.log.back(), "texture released");

  // This second kind of failure must return false without a message, so the count stays at the 1
  // left by the first.
  graph.texturesMade = false;
  EXPECT_FALSE(target.Create(64, 64, kFormatRGBA8, 0, 0, graph, owner));
  EXPECT_EQ(owner.shown.size(), 1u);
}

TEST(RenderTargetTest, ShadowMapSideClampsTheLevel)
{
  // The side is 4096 halved once per level: level 2 gives 1024, level 12 gives 1, and it stays 1
  // from there. Negative levels count as 0.
  const int32_t cases[][2] = {
      {0, 4096}, {2, 1024}, {12, 1}, {13, 1}, {31, 1}, {32, 1}, {-1, 4096}, {-2147483647 - 1, 4096}, {2147483647, 1}};
  for (const auto& c : cases) EXPECT_EQ(ShadowMapSide(c[0]), c[1]) << c[0];
}

}  // namespace
}  // namespace engine3d::renderer
