/*
 * Checks the two shader containers and the programs built from them: the keys present, the defines
 * in each sampled entry, and whether the sources compile and link. The archive tests read entries
 * as text, while the tests on the DeviceTest fixture go through CShaderSet, which must be loaded
 * with the device before it hands out programs. Both sets keep vertex and pixel entries in one key
 * space, so a key also tells its stage.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device_fixture.h"
#include "graphics/glrenderer/bicubic_shader.h"
#include "graphics/glrenderer/sprite_shader_set.h"
#include "graphics/glrenderer/sprite_shader_source.h"
#include "graphics/shaderarchive/shader_archive.h"
#include "platform/gpu/gl_draw.h"

namespace {

using namespace glrenderer;

// Both ends are included, and first above last gives an empty list. The last key must stay below
// the largest uint32_t, or the counter would wrap and the loop would not end.
std::vector<uint32_t> Range(uint32_t first, uint32_t last)
{
  std::vector<uint32_t> keys;
  for (uint32_t k = first; k <= last; ++k) keys.push_back(k);
  return keys;
}

// A missing key is recorded as a failure without stopping the caller, which then goes on with
// whatever bytes are there.
std::string Entry(shaderarchive::CShaderArchive& archive, uint32_t key)
{
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(archive.Get(key, bytes)) << key;
  return std::string(bytes.begin(), bytes.end());
}

TEST(ShaderResources, TheContainersHoldExactlyTheKeysOfTheirSets)
{
  shaderarchive::CShaderArchive sprite, transformed;
  ASSERT_TRUE(OpenShaderResource(kSpriteShaderResource, sprite));
  ASSERT_TRUE(OpenShaderResource(kTransformedShaderResource, transformed));
  // The lists are compared as ordered vectors, so GetKeys has to return ascending keys. The sprite
  // set has 264 + 256 = 520 of them, with a gap from 264 to 511.
  std::vector<uint32_t> spriteKeys = Range(0, 263);
  for (uint32_t k : Range(512, 767)) spriteKeys.push_back(k);
  EXPECT_EQ(sprite.GetKeys(), spriteKeys);
  EXPECT_EQ(transformed.GetKeys(), Range(0, 32));
  shaderarchive::CShaderArchive none;
  EXPECT_FALSE(OpenShaderResource(133, none));
}

// Each entry is its set's template under the defines of its key's bits.
TEST(ShaderResources, EachEntryCarriesTheDefinesOfItsKey)
{
  struct Case {
    int32_t resource;
    uint32_t key;
    std::vector<const char*> lines;
  };
  // Sprite key 10 is 8 + 2, so texture alpha is on and the low two bits give blend type 2. Vertex
  // key 262 is 256 + 4 + 2, so slots and clipper are on and the w flag is off.
  const Case cases[] = {
      {kSpriteShaderResource, 256, {"#define VERTEX_STAGE 1", "#define W_FLAG 0", "#define CLIPPER 0", "ToGlClip"}},
      {kSpriteShaderResource, 259, {"#define W_FLAG 1", "#define CLIPPER 1", "#define SLOTS 0"}},
      {kSpriteShaderResource, 262, {"#define W_FLAG 0", "#define CLIPPER 1", "#define SLOTS 1"}},
      {kSpriteShaderResource,
       10,
       {"#define PIXEL_STAGE 1", "#define BLEND_TYPE 2", "#define MUL_ALPHA 0", "#define TEX_ALPHA 1",
        "#define YUV 0"}},
      {kSpriteShaderResource,
       0xF7,
       {"#define BLEND_TYPE 3", "#define MUL_ALPHA 1", "#define TEX_ALPHA 0", "#define ADD_RGB 1", "#define MUL_RGB 1",
        "#define CLIPPER 1", "#define YUV 1", "#define SLOTS 0"}},
      {kSpriteShaderResource,
       512 + 0x49,
       {"#define BLEND_TYPE 1", "#define TEX_ALPHA 1", "#define CLIPPER 1", "#define YUV 0", "#define SLOTS 1"}},
      {kTransformedShaderResource, 32, {"#define VERTEX_STAGE 1", "ToGlClip"}},
      {kTransformedShaderResource,
       0x15,
       {"#define TEXTURE 1", "#define VERTEX_COLOR 0", "#define VERTEX_ALPHA 1", "#define TEXTURE_ALPHA 0",
        "#define MUL_COLOR 1"}},
  };
  for (const Case& c : cases) {
    shaderarchive::CShaderArchive archive;
    ASSERT_TRUE(OpenShaderResource(c.resource, archive));
    const std::string text = Entry(archive, c.key);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. GLSL wants the version directive ahead of the other code.
    EXPECT_EQ(text.rfind("#version 330 core\n", 0), 0u) << c.key;
    for (const char* line : c.lines) EXPECT_NE(text.find(line), std::string::npos) << c.key << ": " << line;
  }
}

TEST(ShaderResources, TheBicubicVertexShaderIsTheTransformedSetsOwn)
{
  shaderarchive::CShaderArchive transformed;
  ASSERT_TRUE(OpenShaderResource(kTransformedShaderResource, transformed));
  // The two texts must be identical, so an edit to one has to be made in the other too.
  EXPECT_EQ(ShaderResourceText(kBicubicVertexResource, "VSO"), Entry(transformed, 32));
  const std::string pixel = ShaderResourceText(kBicubicPixelResource, "PSO");
  EXPECT_NE(pixel.find("#define PIXEL_STAGE 1"), std::string::npos);
  EXPECT_NE(pixel.find("texelFetch(DecaleMap"), std::string::npos);
}

using ShaderResourceBuild = DeviceTest;

// Every key builds with a partner of the other stage, so no define combination of the
// templates is left untried by the compiler.
TEST_F(ShaderResourceBuild, EveryKeyOfBothSetsCompilesAndLinks)
{
  struct Pairs {
    int32_t resource;
    std::vector<uint32_t> vertexKeys, pixelKeys;
  };
  std::vector<uint32_t> spritePixelKeys = Range(0, 255);
  for (uint32_t k : Range(512, 767)) spritePixelKeys.push_back(k);
  const Pairs sets[] = {{kSpriteShaderResource, Range(256, 263), spritePixelKeys},
                        {kTransformedShaderResource, {32}, Range(0, 31)}};
  for (const Pairs& set : sets) {
    CShaderSet shaders(set.resource, 16, 16);
    ASSERT_TRUE(shaders.Load(&m_device));
    // Vertex keys share one pixel partner and pixel keys share one vertex partner. For the sprite
    // set that is 8 + 512 pairs instead of 4096.
    for (uint32_t vk : set.vertexKeys) EXPECT_NE(shaders.GetProgram(vk, set.pixelKeys[0]), 0u) << vk;
    for (uint32_t pk : set.pixelKeys) EXPECT_NE(shaders.GetProgram(set.vertexKeys.back(), pk), 0u) << pk;
    // Key 300 falls in the sprite set's gap and lies above the transformed set's last key, 32.
    EXPECT_EQ(shaders.GetProgram(set.vertexKeys[0], 300), 0u) << "a key without an entry";
  }
  std::string log;
  const uint32_t bicubic = CreateBicubicProgram(&log);
  EXPECT_NE(bicubic, 0u) << log;
  platform::gpu::DeleteProgram(bicubic);
}

TEST_F(ShaderResourceBuild, ASetWithoutItsResourceDoesNotLoad)
{
  CShaderSet shaders(133, 16, 16);
  EXPECT_FALSE(shaders.Load(&m_device));
  EXPECT_FALSE(shaders.IsLoaded());
  // Both keys exist in the sprite set, so the zero comes from the failed load and not from the
  // key.
  EXPECT_EQ(shaders.GetProgram(256, 0), 0u);
}

}  // namespace
