// Unlit 3D draws through the renderer's shader selection on the OpenGL graphics engine:
// every pixel is vertex colour x texture x multiply colour + add colour, its alpha the
// vertex alpha x the texture's x the draw's, within 1/255 of the CPU form.
#include <gtest/gtest.h>

#include "gl_scene.h"
#include "testsupport/writers/picture.h"

namespace engine3d::renderer {
namespace {

using namespace gltest;

// A 4 x 4 grid of quads over an 8 x 8 target, each quad with its own vertex colour and
// sampling its own texel of a 4 x 4 texture with the point filter (filter level 0).
TEST_F(GlSceneTest, UnlitDrawsAreVertexColourTimesTextureTimesMultiplyPlusAdd)
{
  MakeEngine(8, 8, 0);
  const Picture texels = testsupport::writers::RandomPicture(4, 4, 92);
  ITexture* texture = TextureOf(texels);
  ASSERT_TRUE(texture);
  uint32_t colours[4][4];
  SMeshBuilder grid;
  uint32_t seed = 0x9E3779B9u;
  for (int cy = 0; cy < 4; ++cy)
    for (int cx = 0; cx < 4; ++cx) {
      seed = seed * 1664525u + 1013904223u;
      colours[cy][cx] = seed | (cx == 0 ? 0xFF000000u : 0u);  // a column of opaque vertex colours
      const float x0 = -1.0f + cx * 0.5f, y0 = 1.0f - cy * 0.5f;
      grid.Quad(x0, y0, x0 + 0.5f, y0 - 0.5f, 0.5f, colours[cy][cx], cx * 0.25f, cy * 0.25f, (cx + 1) * 0.25f,
                (cy + 1) * 0.25f);
    }

  struct Case {
    const char* name;
    bool textured;
    std::array<float, 3> mul;
    std::array<float, 4> add;
    float alpha;
  };
  const Case cases[] = {
      {"textured", true, {1, 1, 1}, {0, 0, 0, 0}, 1.0f},
      {"textured_tinted_added", true, {0.8f, 0.5f, 0.25f}, {0.1f, 0.0f, 0.2f, 0.5f}, 0.75f},
      {"untextured", false, {0.6f, 1.0f, 0.4f}, {0.0f, 0.3f, 0.05f, 0.0f}, 0.5f},
  };
  for (const Case& c : cases) {
    SMeshLook look;
    look.texture = c.textured ? texture : nullptr;
    look.mul = c.mul;
    look.add = c.add;
    look.alpha = c.alpha;
    CMeshDrawable mesh(*engine, grid, look);
    ASSERT_TRUE(mesh.IsReady());
    CRenderer renderer;
    ASSERT_TRUE(renderer.CreateShader(*engine));
    renderer.Config().renderLevel = 2;
    renderer.Param().textureFilterLevel = 0;
    const Picture actual = RenderInto(8, 8, [&] { return mesh.Draw(kPassOpaque, &renderer, engine); });

    Picture expected(8, 8);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        const SColour v = FromArgb(colours[y / 2][x / 2]);
        const uint8_t* t = texels.At(x / 2, y / 2);
        const SColour tex =
            c.textured ? SColour{t[0] / 255.0f, t[1] / 255.0f, t[2] / 255.0f, t[3] / 255.0f} : SColour{1, 1, 1, 1};
        Put(expected, x, y,
            {v.r * tex.r * c.mul[0] + c.add[0], v.g * tex.g * c.mul[1] + c.add[1], v.b * tex.b * c.mul[2] + c.add[2],
             v.a * tex.a * c.alpha});
      }
    EXPECT_TRUE(SamePicture(std::string("unlit_") + c.name, actual, expected)) << c.name;
  }
  EXPECT_TRUE(messages.empty());
  texture->Release();
}

}  // namespace
}  // namespace engine3d::renderer
