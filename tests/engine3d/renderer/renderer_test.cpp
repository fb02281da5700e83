/*
 * Checks how the renderer turns a draw into one shader selection followed by texture binds, mostly
 * by reading the recording engine's log. A draw needs the shader selection to be created first,
 * then the configuration and frame parameters set, and only then can it be applied. Clearing the
 * log just before a draw leaves only that draw's calls to compare. The last test follows the
 * shader selection itself through creation, replacement and destruction.
 */
#include "engine3d/renderer/renderer.h"

#include <gtest/gtest.h>

#include "engine3d/renderer/draw_instance.h"
#include "graph_engine_fake.h"

namespace engine3d::renderer {
namespace {

using fakes::CRecordingGraphEngine;
using fakes::CRecordingTexture;

class RendererTest : public ::testing::Test {
protected:
  // Textures that log their binds into the engine's log; released at the end.
  ITexture* Texture()
  {
    // Each texture handed out is kept here, so a test can pass the pointer around without
    // releasing it.
    textures.push_back(new CRecordingTexture(graph.log, true));
    return textures.back();
  }
  // Runs after the test body's locals are gone but before the fixture's members are destroyed, so
  // graph.log still exists while the textures that log into it are released.
  void TearDown() override
  {
    for (ITexture* t : textures) t->Release();
  }

  CRecordingGraphEngine graph;
  std::vector<ITexture*> textures;
};

TEST_F(RendererTest, ApplyBindsTheDrawsTexturesInStageOrder)
{
  CRenderer renderer;
  CDrawParam draw;
  EXPECT_FALSE(renderer.ApplyShader(draw));  // no shader selection yet
  EXPECT_TRUE(renderer.ResetShader());

  ASSERT_TRUE(renderer.CreateShader(graph));
  renderer.Config().renderLevel = 2;
  renderer.Param().textureFilterLevel = 4;  // maximum anisotropy 8: filter 3
  // The textures are made in an order unlike the expected stages, so stages 0 to 4 in the log
  // cannot come from creation order.
  draw.secondNormalMap = Texture();
  draw.secondTexture = Texture();
  draw.normalMap = Texture();
  draw.lightMap = Texture();
  draw.texture = Texture();
  draw.samplers[CDrawParam::kTextureSampler] = true;
  draw.samplers[CDrawParam::kSecondNormalMapSampler] = true;
  graph.log.clear();
  ASSERT_TRUE(renderer.ApplyShader(draw));
  // A bind line reads stage, filter, sampler flag. The two samplers set above give the 1 at stages
  // 0 and 4, and the others stay 0.
  const std::vector<std::string> expected = {"shader 20",  "bind 0 3 1", "bind 1 3 0",
                                             "bind 2 3 0", "bind 3 3 0", "bind 4 3 1"};
  EXPECT_EQ(graph.log, expected);
}

TEST_F(RendererTest, SoftFogEdgeBindsTheZMapAndNeedsIt)
{
  CRenderer renderer;
  ASSERT_TRUE(renderer.CreateShader(graph));
  renderer.Config().renderLevel = 3;
  CRenderParam& r = renderer.Param();
  r.softFogEdgeSwitch = 1;
  r.softFogEdgeValue = 0.5f;
  CDrawParam draw;
  draw.softFogEdge = true;
  EXPECT_FALSE(renderer.ApplyShader(draw));  // no Z map
  r.zMap = Texture();
  graph.log.clear();
  ASSERT_TRUE(renderer.ApplyShader(draw));
  EXPECT_EQ(graph.log, (std::vector<std::string>{"shader 30", "bind 6 0 1"}));

  // Without level 30 the soft edge is dropped and nothing more is bound.
  CRecordingGraphEngine plain;
  plain.filterShaders = false;
  CRenderer level20;
  ASSERT_TRUE(level20.CreateShader(plain));
  level20.Config().renderLevel = 2;
  // Copies the same parameters, Z map included, so the missing bind cannot be blamed on a missing
  // texture.
  level20.Param() = r;
  plain.log.clear();
  ASSERT_TRUE(level20.ApplyShader(draw));
  EXPECT_EQ(plain.log, std::vector<std::string>{"shader 20"});
}

TEST_F(RendererTest, FailuresStopTheDraw)
{
  CRenderer renderer;
  ASSERT_TRUE(renderer.CreateShader(graph));
  CDrawParam draw;
  draw.texture = Texture();
  renderer.Config().renderLevel = 0;
  graph.log.clear();
  EXPECT_FALSE(renderer.ApplyShader(draw));  // no permutation at level 0
  EXPECT_TRUE(graph.log.empty());
  renderer.Config().renderLevel = 2;
  graph.shaderSelects = false;
  EXPECT_FALSE(renderer.ApplyShader(draw));
  // The selection was attempted and refused, and the draw's texture was not bound after it.
  EXPECT_EQ(graph.log, std::vector<std::string>{"shader 20"});
}

TEST_F(RendererTest, BumpModeAsksWhetherTheNormalMapHasHeight)
{
  CRenderer renderer;
  ASSERT_TRUE(renderer.CreateShader(graph));
  renderer.Config() = {2, 3};
  CDrawParam draw;
  draw.texture = Texture();
  draw.normalMap = Texture();
  draw.normalMapping = true;
  ASSERT_TRUE(renderer.ApplyShader(draw));
  EXPECT_EQ(renderer.Shader()->GetLastParam().bumpMode, 1);
  ITexture* withHeight = draw.normalMap;
  // Answers true for the normal map alone, so mode 3 also proves that this texture, and not the
  // base texture, was the one asked about.
  renderer.Shader()->SetNormalMapAlpha([withHeight](ITexture* t) { return t == withHeight; });
  ASSERT_TRUE(renderer.ApplyShader(draw));
  EXPECT_EQ(renderer.Shader()->GetLastParam().bumpMode, 3);
}

TEST_F(RendererTest, ShaderSelectionResetsTheEnginesShader)
{
  {
    // The inner scope destroys the renderer before the log is compared, so the reset made on
    // destruction is counted too.
    CRenderer renderer;
    ASSERT_TRUE(renderer.CreateShader(graph));
    ASSERT_TRUE(renderer.CreateShader(graph));
    EXPECT_TRUE(renderer.ResetShader());
  }
  // Made (reset), replaced (reset by the old one going, then by the new one), reset, gone.
  EXPECT_EQ(graph.log, std::vector<std::string>(5, "reset shader"));
}

}  // namespace
}  // namespace engine3d::renderer
