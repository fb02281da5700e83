// Billboard particles: colour packing, the quad, texture loading and animation, and the
// drawer's sort, shared buffer and batches as the recording graph engine sees them.
#include <cstring>

#include "engine3d/data/game_texture.h"
#include "tests/engine3d/data/resource_fixture.h"
#include "tests/engine3d/particles/particle_fixture.h"

namespace particle_test {
namespace {

using engine3d_data_test::Png;
using engine3d_data_test::ResourceTest;

// The packed value has alpha in the top byte, then red, green and blue. A factor becomes a byte by
// cutting off the fraction, so 0.5 gives 127, or 0x7F. With an alpha channel in the texture the
// colour bytes stay as they are; without one they are scaled by alpha.
TEST(ParticleBillboard, ColoursArePremultipliedForTexturesWithoutAlpha)
{
  // White and full alpha do not follow the plain shift: (255 * 127) >> 8 is 0x7E, but white is
  // expected to give 0x7F, and (255 * 255) >> 8 is 0xFE, but full alpha keeps red at 0xFF. Alpha
  // is clamped to 0..1 before packing, so 3.0 counts as 1 and -1.0 as 0.
  const struct {
    engine3d::data::CFrameMulColor colour;
    float alpha;
    bool hasAlpha;
    uint32_t packed;
  } cases[] = {
      {{1, 1, 1, 1}, 0.5f, false, 0x7F7F7F7Fu},  // white: every channel the alpha
      {{1, 1, 1, 1}, 0.5f, true, 0x7FFFFFFFu},
      {{1, 0, 0, 1}, 1.0f, false, 0xFFFF0000u},
      {{1, 0.5f, 0, 1}, 0.5f, false, 0x7F7E3F00u},  // (255 * 127) >> 8, (127 * 127) >> 8
      {{1, 0.5f, 0, 1}, 0.5f, true, 0x7FFF7F00u},
      {{1, 1, 1, 1}, 3.0f, false, 0xFFFFFFFFu},  // clamped
      {{1, 1, 1, 1}, -1.0f, true, 0x00FFFFFFu},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PackBillboardColour(c.colour, c.alpha, c.hasAlpha), c.packed) << c.alpha << " " << c.hasAlpha;
}

// w and h are half sizes: with 1 and 2 the quad is 2 wide and 4 high. Offsets count in half sizes
// and are subtracted, so offset (1, -1) moves the top left corner from (-1, 2) to (-2, 4) and puts
// the bottom right corner on the position itself. A turn of 90 degrees takes (-1, 2) to (-2, -1).
TEST(ParticleBillboard, QuadCornersFollowOffsetsAxesAndRotations)
{
  const math3d::SMatrix identity;
  const struct {
    const char* what;
    float offsetX, offsetY, rotZ;
    bool facing;
    math3d::S3D x, y;
    math3d::S3D c0, c3;  // top left, bottom right
  } cases[] = {
      {"centred", 0, 0, 0, true, {1, 0, 0}, {0, 1, 0}, {-1, 2, 0}, {1, -2, 0}},
      {"on the bottom-right corner", 1, -1, 0, true, {1, 0, 0}, {0, 1, 0}, {-2, 4, 0}, {0, 0, 0}},
      {"along other axes", 0, 0, 0, true, {0, 0, 1}, {1, 0, 0}, {2, 0, -1}, {-2, 0, 1}},
      {"turned a quarter about z", 0, 0, 90, true, {1, 0, 0}, {0, 1, 0}, {-2, -1, 0}, {2, 1, 0}},
      {"not facing", 0, 0, 0, false, {9, 9, 9}, {9, 9, 9}, {-1, 2, 0}, {1, -2, 0}},
  };
  for (const auto& c : cases) {
    SBillboardFrame f;
    f.position = {10, 20, 30};
    // The frame stores just a pointer to the matrix, so the matrix has to outlive the BuildQuad
    // call. For a quad that is not facing, the axes come from this rotation, and the {9, 9, 9}
    // axes in the last row must have no effect.
    f.rotation = &identity;
    f.facing = c.facing;
    f.xAxis = c.x;
    f.yAxis = c.y;
    f.w = 1;
    f.h = 2;
    f.offsetX = c.offsetX;
    f.offsetY = c.offsetY;
    f.rotZ = c.rotZ;
    CParticleBillboard b;
    b.BuildQuad(f, true);
    const math3d::S3D c0 = b.GetCorner(0), c3 = b.GetCorner(3);
    // The table gives corners relative to the particle, so the position (10, 20, 30) is added
    // here. A position that was ignored or applied twice would show in each row.
    EXPECT_NEAR(c0.x, 10 + c.c0.x, 1e-5f) << c.what;
    EXPECT_NEAR(c0.y, 20 + c.c0.y, 1e-5f) << c.what;
    EXPECT_NEAR(c0.z, 30 + c.c0.z, 1e-5f) << c.what;
    EXPECT_NEAR(c3.x, 10 + c.c3.x, 1e-5f) << c.what;
    EXPECT_NEAR(c3.y, 20 + c.c3.y, 1e-5f) << c.what;
    EXPECT_NEAR(c3.z, 30 + c.c3.z, 1e-5f) << c.what;
  }
}

// An effect folder "fx" with textures of their own colours; "o" has no alpha channel.
class BillboardTest : public ResourceTest {
protected:
  void SetUp() override
  {
    ResourceTest::SetUp();
    WriteArchive({{"fx\\a.png", Png(2, 2, 255, 0, 0, 255)},
                  {"fx\\b.png", Png(2, 2, 0, 255, 0, 255)},
                  {"fx\\c.png", Png(2, 2, 0, 0, 255, 255)},
                  {"fx\\o.png", Png(2, 2, 9, 9, 9, 255, 2)}});
    textures = Open(false).CreateTextureManager();
  }
  // The texture manager has to be in place before Build, which loads the textures, so it is set
  // here and the tests call Build on the returned rig.
  std::unique_ptr<CEffectRig> Rig(std::vector<CEmitter> objects)
  {
    auto rig = std::make_unique<CEffectRig>(std::move(objects));
    rig->view.textureManager = textures;
    return rig;
  }
  // Makes an object with one position key at frame 0 and depth z, and puts the names in the first
  // texture slots. Names have neither folder nor extension; the loader adds both, so "a" finds
  // "fx\\a.png".
  static CEmitter Textured(std::vector<std::string> names, float z, int32_t count = 1)
  {
    CEmitter o = MakeObject(count, {{0, 0, 0, z}});
    for (size_t i = 0; i < names.size(); ++i) o.textures[i] = names[i];
    return o;
  }
  // The log from the transparent pass's draw.
  std::vector<std::string> DrawLog(CEffectRig& rig)
  {
    // Clearing drops what Build and At have logged, including the creation of the vertex buffer. A
    // test that wants to see those lines must look before it calls this.
    rig.graph.log.clear();
    EXPECT_TRUE(rig.view.Draw(engine3d::renderer::kPassTransparent, &rig.renderer, &rig.graph));
    std::vector<std::string> seen;
    // Keeps the draw, blend and rasterizer lines in their order, so the tests compare state
    // changes and calls without depending on the rest of the log.
    for (const std::string& line : rig.graph.log)
      if (line.starts_with("draw") || line.starts_with("blend") || line.starts_with("raster")) seen.push_back(line);
    return seen;
  }

  engine3d::data::CGameTextureManager* textures = nullptr;
};

TEST_F(BillboardTest, TexturesLoadByExtensionOrderAndAnimateByAge)
{
  CEmitter o = Textured({"a", "missing", "b", "c"}, 0);
  o.textureAnimFrames = 2;
  auto rig = Rig({o});
  ASSERT_TRUE(rig->Build());
  // A texture that is not found is reported by its path without extension, since no single
  // extension was the wrong one. It does not make Build fail.
  EXPECT_EQ(Reports(), std::vector<std::string>{"パーティクルビルボードテクスチャ\n【 fx/missing 】\nの読み込みに失敗しました\n"});
  CParticleBillboard& b = rig->Particle(0).Billboard();
  // The missing texture leaves no gap: a, b and c get the indices 0, 1 and 2, and the animation
  // does not stop at an empty picture. With 2 frames per picture the index is the age divided by
  // 2, cut to a whole number, modulo 3: age 5.99 gives 2, and age 601 gives 300 modulo 3, which is
  // 0.
  ASSERT_EQ(b.GetTextureCount(), 3u);
  const struct {
    float frame;
    int32_t texture;
  } cases[] = {{0, 0}, {1.99f, 0}, {2, 1}, {3.99f, 1}, {4, 2}, {5.99f, 2}, {6, 0}, {601, 0}};
  for (const auto& c : cases) {
    ASSERT_TRUE(rig->At(c.frame));
    EXPECT_EQ(b.GetCurrentTexture(), c.texture) << c.frame;
    const auto shown = common::CRef<engine3d::data::CGameTexture>::Adopt(
        textures->GetTexture(std::string("fx\\") + "abc"[c.texture] + ".png", ""));
    EXPECT_EQ(b.GetTextureCrc(), shown->GetNameCRC()) << c.frame;
  }
}

// Covers two ways to have nothing to show: a picture duration of 0, and a texture that does not
// load. The particle still lives and moves through its frames, but it stays out of the drawer's
// list, and the pass succeeds without setting any state.
TEST_F(BillboardTest, ABillboardWithoutAFrameToShowIsNeverDrawn)
{
  CEmitter still = Textured({"a"}, 0);
  still.textureAnimFrames = 0;
  auto rig = Rig({still, Textured({"nothing"}, 0)});
  ASSERT_TRUE(rig->Build());
  ASSERT_TRUE(rig->At(3));
  EXPECT_TRUE(rig->Particle(0).IsAlive());
  EXPECT_TRUE(rig->view.GetDrawer().GetList().empty());
  EXPECT_TRUE(DrawLog(*rig).empty());
}

TEST_F(BillboardTest, FartherObjectsDrawFirstInOneCallPerTextureRun)
{
  // Object 0 is near the camera (z 0), object 1 far (z 10); each has two particles.
  auto rig = Rig({Textured({"a"}, 0, 2), Textured({"b"}, 10, 2)});
  ASSERT_TRUE(rig->Build());
  ASSERT_TRUE(rig->At(0));
  const auto& list = rig->view.GetDrawer().GetList();
  ASSERT_EQ(list.size(), 4u);
  // Particles are numbered through all objects in order, so 0 and 1 belong to the near object and
  // 2 and 3 to the far one. Far to near gives 2, 3, 0, 1, which keeps the order within each
  // object.
  EXPECT_EQ(list[0], &rig->Particle(2).Billboard());
  EXPECT_EQ(list[3], &rig->Particle(1).Billboard());
  EXPECT_NE(std::find(rig->graph.log.begin(), rig->graph.log.end(), "vertex buffer 24 of 1 2 3 4 5 6 7 8 9 10"),
            rig->graph.log.end());
  // A draw line gives the first vertex and the number of triangles. Two billboards of 6 vertices
  // make 4 triangles, so the second texture starts at vertex 12 of the shared buffer. The
  // rasterizer state is set once before the batches and put back after them.
  EXPECT_EQ(DrawLog(*rig), (std::vector<std::string>{"rasterizer 0", "blend 3", "draw triangles 0 4", "blend 3",
                                                     "draw triangles 12 4", "rasterizer 2"}));
  // The buffer holds the sorted billboards' vertices: vertex 0 is the far object's corner.
  const auto* buffer = rig->graph.lastVertexBuffer;
  float first[3];
  std::memcpy(first, buffer->bytes.data(), sizeof first);
  EXPECT_FLOAT_EQ(first[2], 10.0f);
  EXPECT_FLOAT_EQ(first[0], -1.0f);
}

TEST_F(BillboardTest, BatchesBreakAtAnyAddColourDifference)
{
  // Both objects share texture, depth and red, and differ only in green, 0.0 against 0.2. The
  // object with more green is listed first in the rig, so the expected order must come from the
  // sort and not from the creation order.
  CEmitter red = Textured({"a"}, 5, 2), redder = Textured({"a"}, 5, 1);
  engine3d::data::TrackKey<engine3d::data::CFrameAddColor> add;
  add.value = {0.1f, 0.2f, 0, 0};
  redder.addColorTrack = {add};
  add.value = {0.1f, 0.0f, 0, 0};
  red.addColorTrack = {add};
  auto rig = Rig({redder, red});
  ASSERT_TRUE(rig->Build());
  ASSERT_TRUE(rig->At(0));
  // Equal depth and texture: the smaller green comes first, two calls.
  EXPECT_EQ(DrawLog(*rig), (std::vector<std::string>{"rasterizer 0", "blend 3", "draw triangles 0 4", "blend 3",
                                                     "draw triangles 12 2", "rasterizer 2"}));
  // The add colour belongs to a draw call rather than to the vertices, so billboards with
  // different add colours cannot share one call.
  EXPECT_FLOAT_EQ(rig->graph.draws[1].addColor[1], 0.2f);
}

TEST_F(BillboardTest, BlendTypesPickTheBlendModes)
{
  // Only blend type 0 is shown with both kinds of texture: 1 with an alpha channel, 0 without.
  // Type 4 is no known type, and Draw then returns false, unlike for an empty list, where it
  // succeeds.
  const struct {
    const char* texture;
    int32_t blendType;
    bool drawn;
    const char* blend;
  } cases[] = {{"a", 0, true, "blend 1"}, {"o", 0, true, "blend 0"}, {"a", 1, true, "blend 3"},
               {"o", 2, true, "blend 5"}, {"a", 3, true, "blend 4"}, {"a", 4, false, ""}};
  for (const auto& c : cases) {
    CEmitter o = Textured({c.texture}, 0);
    o.blendType = c.blendType;
    o.mulColorTrack.clear();
    auto rig = Rig({o});
    ASSERT_TRUE(rig->Build());
    ASSERT_TRUE(rig->At(0));
    rig->graph.log.clear();
    // Draw is called directly because DrawLog expects success, which the last row must not give.
    EXPECT_EQ(rig->view.Draw(engine3d::renderer::kPassTransparent, &rig->renderer, &rig->graph), c.drawn);
    if (c.drawn) EXPECT_NE(std::find(rig->graph.log.begin(), rig->graph.log.end(), c.blend), rig->graph.log.end()) << c.blendType;
  }
}

TEST_F(BillboardTest, TheSharedBufferOnlyGrows)
{
  // Births at 0, 10 and 20, each living 15 frames: one billboard at frame 5, two at 12.
  CEmitter o = MakeObject(3, {{0, 0, 0, 0}, {20, 0, 0, 0}}, 15);
  o.textures[0] = "a";
  auto rig = Rig({o});
  ASSERT_TRUE(rig->Build());
  const struct {
    float frame;
    size_t live;
    int vertices;
  } cases[] = {{5, 1, 6}, {12, 2, 12}, {5, 1, 12}, {40, 0, 12}};
  // The frames go up, back and past the last death. The buffer grows from 6 to 12 vertices for the
  // second billboard and keeps 12 when one or none is left, so the number of live particles may be
  // smaller than the buffer suggests.
  for (const auto& c : cases) {
    ASSERT_TRUE(rig->At(c.frame));
    EXPECT_EQ(rig->view.GetDrawer().GetList().size(), c.live) << c.frame;
    EXPECT_EQ(rig->graph.lastVertexBuffer->vertices, c.vertices) << c.frame;
  }
  // The log is not cleared in this test, so the count covers all frames: one creation for 6
  // vertices and one for 12.
  const auto creations = std::count_if(rig->graph.log.begin(), rig->graph.log.end(),
                                       [](const std::string& l) { return l.starts_with("vertex buffer "); });
  EXPECT_EQ(creations, 2);
}

}  // namespace
}  // namespace particle_test
