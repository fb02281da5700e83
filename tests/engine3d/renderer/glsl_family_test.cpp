// The renderer's permutations against our GLSL family in the OpenGL renderer: every shader
// of a record CShaderParam::Build can give compiles and links on the test context.
#include <gtest/gtest.h>

#include <set>
#include <unordered_set>
#include <utility>

#include "engine3d/renderer/draw_instance.h"
#include "engine3d/renderer/render_param.h"
#include "engine3d/renderer/shader_permutation.h"
#include "graphics/glrenderer/shader_keys_3d.h"
#include "graphics/glrenderer/shader_source_3d.h"
#include "platform/gpu/gl_draw.h"
#include "testsupport/gpu/shared_context.h"

namespace engine3d::renderer {
namespace {

class CKeyTexture final : public ITexture {
public:
  int AddRef() override { return 1; }
  int Release() override { return 1; }
  bool Bind(int, int, int, int) override { return true; }
};

// Every (vertex key, pixel key) pair a draw can reach: each input of Build that changes
// the record, over every render level's family, both level-30 answers and both alpha tests.
std::unordered_set<uint64_t> ReachablePrograms()
{
  static CKeyTexture texture;
  std::unordered_set<uint64_t> programs;
  const auto add = [&programs](uint32_t vertex, uint32_t pixel) { programs.insert(uint64_t{vertex} << 32 | pixel); };
  enum Flag {
    kShadow,
    kNormalMapping,
    kFog,
    kLightMap,
    kZ,
    kLighting,
    kSoftFogEdge,
    kSecond,
    kSecondNormal,
    kTexture,
    kSkinned,
    kEnv,
    kSpecular,
    kSky,
    kZOffset,
    kGray,
    kEdge,
    kFlagCount
  };
  CShaderParam param;
  for (uint32_t flags = 0; flags < (1u << kFlagCount); ++flags) {
    const auto on = [flags](Flag f) { return (flags >> f & 1u) != 0; };
    CDrawParam draw;
    CRenderParam render;
    draw.shadowReceiver = render.shadowMapsActive = on(kShadow);
    draw.normalMapping = on(kNormalMapping);
    draw.normalMap = &texture;
    render.fogMode = on(kFog) ? 1 : 0;
    render.lightMapSwitch = 1;
    draw.lightMap = on(kLightMap) ? &texture : nullptr;
    draw.depthMapPass = on(kZ);
    draw.lighting = on(kLighting);
    render.softFogEdgeSwitch = 1;
    render.softFogEdgeValue = 1;
    draw.softFogEdge = on(kSoftFogEdge);
    draw.secondTexture = on(kSecond) ? &texture : nullptr;
    draw.secondNormalMap = on(kSecondNormal) ? &texture : nullptr;
    draw.texture = on(kTexture) ? &texture : nullptr;
    draw.skinning = on(kSkinned);
    draw.envMapping = on(kEnv);
    render.specularSwitch = 1;
    draw.specularStrength = on(kSpecular) ? 1.0f : 0.0f;
    draw.skyDome = on(kSky);
    draw.zOffset = on(kZOffset);
    draw.shaderValue = on(kGray) ? 1.0f : 0.0f;
    render.edgePass = draw.edge = on(kEdge);
    for (int32_t debug = 0; debug <= 3; ++debug) {
      render.debugRenderMode = debug;
      for (int32_t bump = 0; bump <= 3; ++bump) {
        for (int variant = 0; variant < 4; ++variant) {
          const bool level30 = (variant & 1) != 0;
          const bool alpha = (variant & 2) != 0;
          if (!param.Build(draw, render, CRenderConfig{2, bump}, level30, alpha)) continue;
          const uint32_t vertex = glrenderer::MakeVertexShaderKey(param);
          for (int alphaTest = 0; alphaTest <= 1; ++alphaTest)
            add(vertex, glrenderer::MakePixelShaderKey(param, alphaTest));
        }
      }
    }
  }
  for (bool skinned : {false, true}) {
    param.BuildShadowCaster(skinned);
    const uint32_t vertex = glrenderer::MakeVertexShaderKey(param);
    for (int alphaTest = 0; alphaTest <= 1; ++alphaTest) add(vertex, glrenderer::MakePixelShaderKey(param, alphaTest));
  }
  return programs;
}

// Every vertex shader and every pixel shader of the reachable pairs, each linked once with
// a partner it is reached with: all of them compile, and each links with a real partner.
// (Linking all 24,324 pairs costs minutes on a software driver under the sanitizers.)
std::set<std::pair<uint32_t, uint32_t>> CoveringPrograms(const std::unordered_set<uint64_t>& reachable)
{
  const std::set<uint64_t> programs(reachable.begin(), reachable.end());
  std::set<uint32_t> vertexDone;
  std::set<uint32_t> pixelDone;
  std::set<std::pair<uint32_t, uint32_t>> covering;
  for (const uint64_t key : programs) {
    const auto vertex = static_cast<uint32_t>(key >> 32);
    const auto pixel = static_cast<uint32_t>(key);
    const bool newVertex = vertexDone.insert(vertex).second;
    const bool newPixel = pixelDone.insert(pixel).second;
    if (newVertex || newPixel) covering.emplace(vertex, pixel);
  }
  return covering;
}

TEST(GlslFamilyTest, EveryReachableShaderCompilesAndLinks)
{
  ASSERT_NE(testsupport::gpu::SharedGlContext(), nullptr);
  const auto programs = CoveringPrograms(ReachablePrograms());
  ASSERT_FALSE(programs.empty());
  size_t failed = 0;
  for (const auto& [vertex, pixel] : programs) {
    std::string log;
    const uint32_t program = glrenderer::CreateProgram3D(vertex, pixel, &log);
    if (program == 0) {
      if (++failed <= 5) ADD_FAILURE() << std::hex << "vertex " << vertex << " pixel " << pixel << ": " << log;
      continue;
    }
    platform::gpu::DeleteProgram(program);
  }
  EXPECT_EQ(failed, 0u) << "of " << programs.size();
}

}  // namespace
}  // namespace engine3d::renderer
