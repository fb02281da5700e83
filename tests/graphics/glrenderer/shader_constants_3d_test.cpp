/*
 * Checks the numbers handed to the 3D and filter shaders against values worked out by hand,
 * without drawing anything. Settings in a CShaderParam go through the two key functions, and each
 * key then looks up its shader source. The fill functions take those settings, fake frame and draw
 * parameters or plain numbers, and write registers into a CConstantImage, which Reg reads back.
 * Floats are compared exactly, except for the occlusion kernel. The renderer and bone tests keep
 * changing the same fakes and images, so their later steps depend on the earlier edits.
 */
#include "graphics/glrenderer/shader_constants_3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fake_render_params.h"
#include "graphics/glrenderer/shader_keys_3d.h"
#include "graphics/glrenderer/shader_param.h"
#include "graphics/glrenderer/shader_source_3d.h"

namespace {

using namespace glrenderer;
using namespace constants3d;
using glrenderer::CShaderParam;
using graphics_test::FakeDrawParam;
using graphics_test::FakeRenderParam;

// Copies the four floats of one register into a vector, so a single comparison covers them all and
// a failure prints them together.
std::vector<float> Reg(const CConstantImage& image, int reg)
{
  const float* p = image.Register(reg);
  return {p[0], p[1], p[2], p[3]};
}

// Takes a plain function pointer, so the lambdas in the case table must not capture anything.
CShaderParam Renderer(void (*edit)(CShaderParam::Fields&))
{
  CShaderParam p;
  edit(p.Edit());
  return p;
}

// Which key carries each setting, and the pass and stage bits around them.
TEST(ShaderKeys3D, SettingsGoToTheirKeys)
{
  struct Case {
    const char* name;
    void (*edit)(CShaderParam::Fields&);
    // Passed beside the settings because alpha test belongs to the draw. It reaches the pixel key
    // only, as one bit: modes 1 and 2 both set 0x1000000.
    int alphaTest;
    uint32_t vertex;
    uint32_t pixel;
  } cases[] = {
      {"plain", [](CShaderParam::Fields&) {}, 0, 0x3, 0x7},
      {"texture", [](CShaderParam::Fields& f) { f.texture = true; }, 0, 0x13, 0x17},
      {"lighting", [](CShaderParam::Fields& f) { f.lighting = true; }, 0, 0x83, 0x87},
      {"fog is vertex only", [](CShaderParam::Fields& f) { f.fog = true; }, 0, 0x2003, 0x7},
      {"light map is pixel only", [](CShaderParam::Fields& f) { f.lightMap = true; }, 0, 0x3, 0x1007},
      {"bump masked to two bits", [](CShaderParam::Fields& f) { f.bumpMode = 7; }, 0, 0x60003, 0x60007},
      {"lapping and debug", [](CShaderParam::Fields& f) { f.textureLapping = 2, f.debug = 3; }, 0, 0x3, 0xC47},
      {"alpha test from the draw", [](CShaderParam::Fields&) {}, 2, 0x3, 0x1000007},
      {"vertex operation", [](CShaderParam::Fields& f) { f.vertexOperation = true; }, 0, 0x4003, 0x7},
      {"edge, grayscale", [](CShaderParam::Fields& f) { f.edge = true, f.grayscale = true; }, 0, 0x800003, 0x200007},
      {"shadow, specular", [](CShaderParam::Fields& f) { f.shadowMode = true, f.specularMode = true; }, 0, 0x500003,
       0x500007},
      {"shadow-map pass", [](CShaderParam::Fields& f) { f.mode = 1, f.texture = true; }, 0, 0x2, 0x6},
      {"shadow-map pass, blended, alpha test", [](CShaderParam::Fields& f) { f.mode = 1, f.vertexOperation = true; }, 1,
       0x4002, 0x1000006},
      {"blur 5 gauss", [](CShaderParam::Fields& f) { f.mode = 2, f.blurTapCount = 5, f.blurGauss = true; }, 0, 1, 117},
      {"blur 5 wide", [](CShaderParam::Fields& f) { f.mode = 2, f.blurTapCount = 5, f.blurWide = true; }, 0, 1, 133},
      {"blur 13 has no file", [](CShaderParam::Fields& f) { f.mode = 2, f.blurTapCount = 13; }, 0, 1, 0},
      {"depth of field", [](CShaderParam::Fields& f) { f.mode = 3; }, 0, 1, 3 * 16 + 5},
      {"ambient occlusion", [](CShaderParam::Fields& f) { f.mode = 4; }, 0, 1, 2 * 16 + 5},
      {"bicubic", [](CShaderParam::Fields& f) { f.mode = 5; }, 0, 1, 1 * 16 + 5},
  };
  for (const Case& c : cases) {
    const CShaderParam p = Renderer(c.edit);
    EXPECT_EQ(MakeVertexShaderKey(p), c.vertex) << c.name;
    EXPECT_EQ(MakePixelShaderKey(p, c.alphaTest), c.pixel) << c.name;
    // Every key a request can make has a shader of ours, except the missing filter.
    EXPECT_FALSE(VertexSource3D(c.vertex).empty()) << c.name;
    // The source must be missing exactly when the key is 0, so a real key without a shader fails
    // here as well.
    EXPECT_EQ(PixelSource3D(c.pixel).empty(), c.pixel == 0) << c.name;
  }
  // The low four bits name the pass and differ between the two kinds: 7 is valid for pixel keys
  // and 3 for vertex keys, so swapped keys find nothing. The last key has the filter bits, 5, but
  // a filter number without a shader.
  EXPECT_TRUE(VertexSource3D(0x7).empty());
  EXPECT_TRUE(PixelSource3D(0x3).empty());
  EXPECT_TRUE(PixelSource3D(14 * 16 + 5).empty());
}

// A wide tap sits halfway between two texels, so one linear sample averages both and gets weight
// 2. With 5 taps, -3.5 covers texels -4 and -3, -1.5 covers -2 and -1, and the centre counts once:
// 2+2+1+2+2 = 9 texels. With 4 taps the centre is at index 2, which leaves the two sides uneven.
// Narrow taps step by whole texels and leave the weight at 0.
TEST(ShaderConstants3D, BlurTapTables)
{
  struct Case {
    bool wide;
    int taps;
    std::vector<float> offsets;
    std::vector<float> weights;
  } cases[] = {
      {true, 5, {-3.5f, -1.5f, 0, 1.5f, 3.5f}, {2, 2, 1, 2, 2}},
      {true, 3, {-1.5f, 0, 1.5f}, {2, 1, 2}},
      {true, 4, {-2.5f, -0.5f, 0, 2.5f}, {2, 2, 1, 2}},
      {true, 1, {0}, {1}},
      {false, 5, {-2, -1, 0, 1, 2}, {0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    for (bool horizontal : {true, false}) {
      CConstantImage pixel(kFilterPixelBytes);
      FillBlurConstants(c.wide, c.taps, horizontal, 8, 4, &pixel);
      // The picture is 8 by 4, so mixing up the axes changes the result. Both sizes are powers of
      // two, which keeps the products exact: tap 0 of the wide 5-tap row is -3.5 / 8 = -0.4375.
      const float texel = horizontal ? 1.0f / 8 : 1.0f / 4;
      for (int i = 0; i < c.taps; ++i) {
        const float along = c.offsets[size_t(i)] * texel;
        const std::vector<float> want = horizontal ? std::vector<float>{along, 0, c.weights[size_t(i)], 0}
                                                   : std::vector<float>{0, along, c.weights[size_t(i)], 0};
        EXPECT_EQ(Reg(pixel, i), want) << c.taps << c.wide << horizontal << i;
      }
      EXPECT_EQ(Reg(pixel, c.taps), std::vector<float>(4, 0.0f));
    }
  }
  // More taps than registers stop at the buffer's end.
  CConstantImage pixel(kFilterPixelBytes);
  FillBlurConstants(true, 1000, true, 8, 4, &pixel);
  EXPECT_EQ(pixel.GetRegisterCount(), 32);
}

TEST(ShaderConstants3D, FilterConstants)
{
  CConstantImage vertex(kFilterVertexBytes);
  FillFilterVertexConstants(640, 480, &vertex);
  // Scale and offset from target pixels to clip space: x = 0 gives -1 and x = 640 gives 1, while y
  // is flipped, so 0 gives 1 and 480 gives -1.
  EXPECT_EQ(Reg(vertex, 0), (std::vector<float>{2.0f / 640, -2.0f / 480, -1, 1}));

  CConstantImage dof(kFilterPixelBytes);
  FillDepthOfFieldConstants(3, 2, 4, 0.5f, 100, &dof);
  // The blur factor is 0.5 squared over 2 * 4, times 100 and the fixed scale. A focus of 0 would
  // make that divisor zero, so the next call expects a factor of 0.
  EXPECT_EQ(Reg(dof, 0), (std::vector<float>{3, 2, 0.25f / 8 * 100 * 27.777777f, 0}));
  FillDepthOfFieldConstants(3, 0, 4, 0.5f, 100, &dof);
  EXPECT_EQ(Reg(dof, 0), (std::vector<float>{3, 0, 0, 0}));

  CConstantImage ssao(kFilterPixelBytes);
  FillSSAOConstants(90, 4, 3, 0.5f, 0.75f, 0.01f, 2, 1, 4, 1, 11, &ssao);
  const float tf = std::tan(90 * 0.5f * 0.017453292f);
  EXPECT_EQ(Reg(ssao, 0), (std::vector<float>{0.01f, 0.1f, 11, 0}));
  EXPECT_EQ(Reg(ssao, 1), (std::vector<float>{0.5f, 0.75f, 0, 0}));
  EXPECT_EQ(Reg(ssao, 2), (std::vector<float>{tf, 3 * tf / 4, 1 / tf, 4 / (3 * tf)}));
  // The kernel is a spiral in registers 3 to 26: the radius grows from 1 towards 4 while the angle
  // makes two turns. Sample 12 has radius 1 + 3 * 12 / 24 = 2.5 after one full turn, so it lies at
  // (0, 2.5). The tolerance absorbs rounding in the sine and cosine.
  for (int i = 0; i < 24; ++i) {
    const float r = 1 + 3.0f * float(i) / 24, angle = 2 * 3.1415927f * 2 * float(i) / 24;
    EXPECT_NEAR(Reg(ssao, 3 + i)[0], r * std::sin(angle), 1e-5) << i;
    EXPECT_NEAR(Reg(ssao, 3 + i)[1], r * std::cos(angle), 1e-5) << i;
  }
  EXPECT_EQ(Reg(ssao, 27), std::vector<float>(4, 0.0f));
  FillSSAOConstants(90, 4, 3, 0, 0, 0, 1, 1, 4, 5, 5, &ssao);  // far = near
  // The depth range is 0 here, and its reciprocal must come out as 0 instead of infinity.
  EXPECT_EQ(Reg(ssao, 0)[1], 0.0f);

  CConstantImage bicubic(kFilterPixelBytes);
  FillBicubicConstants(4, 2, &bicubic);
  EXPECT_EQ(Reg(bicubic, 0), (std::vector<float>{4, 2, 0, 0}));
  EXPECT_EQ(Reg(bicubic, 1), std::vector<float>(4, 0.0f));
  // Registers 2 to 17 hold 16 sample offsets; the first is -1 texel and the last +2 texels on both
  // axes, for a 4 by 2 source.
  EXPECT_EQ(Reg(bicubic, 2), (std::vector<float>{-0.25f, -0.5f, 0, 0}));
  EXPECT_EQ(Reg(bicubic, 17), (std::vector<float>{0.5f, 1.0f, 0, 0}));
}

TEST(ShaderConstants3D, RendererRegistersAndZeroGuards)
{
  FakeRenderParam r;
  FakeDrawParam d;
  r.camera[0] = 1, r.camera[1] = 2, r.camera[2] = 3, r.farZ = 50;
  // Each value is its index plus one, so an expected number shows which entry it came from: 21 is
  // lightValues[20]. The zeros set below replace some of them to reach the guarded divisions.
  for (int i = 0; i <= 40; ++i) r.lightValues[i] = float(i + 1);
  r.lightValues[7] = 0;                                           // register 5's division
  r.lightValues[23] = 0;                                          // register 21's reciprocal
  r.lightValues[24] = r.lightValues[25] = r.lightValues[26] = 0;  // zero sun direction
  r.lightValues[8] = 3, r.lightValues[9] = 0, r.lightValues[10] = 4;
  d.world.m[3][0] = 5;  // a translation shows in W and its products
  d.alpha = 0.5f;
  CShaderParam s;
  CConstantImage vs(kRendererVertexBytes), ps(kRendererPixelBytes);
  ASSERT_TRUE(FillRendererConstants(r, d, s, 0.25f, 32, &vs, &ps));

  // Matrices use row vectors with the translation in row 3, so a register holds a column and the
  // translation lands in its fourth float.
  EXPECT_EQ(Reg(vs, 0), (std::vector<float>{1, 0, 0, 5}));   // the first column of W
  EXPECT_EQ(Reg(vs, 12), (std::vector<float>{1, 0, 0, 0}));  // no shadow: identity
  EXPECT_EQ(Reg(vs, 16), (std::vector<float>{1, 1, 1, 0.5f}));
  EXPECT_EQ(Reg(vs, 18), (std::vector<float>{1, 2, 2, 0}));
  EXPECT_EQ(Reg(vs, 21), (std::vector<float>{21, 22, 23, 0}));
  EXPECT_EQ(Reg(vs, 22), std::vector<float>(4, 0.0f));
  // The sum lightValues[20] + lightValues[21] is 21 + 22 = 43, stored as its reciprocal and its
  // negative.
  EXPECT_EQ(Reg(vs, 24), (std::vector<float>{1.0f / 43, -43, 0, 0}));
  // Half texels of a Z map with no size are 0.5.
  EXPECT_EQ(Reg(vs, 26), (std::vector<float>{0.5f, 0, 0, 0.5f * 5 + 0.5f}));
  EXPECT_EQ(Reg(vs, 27), (std::vector<float>{0, -0.5f, 0, 0.5f}));
  EXPECT_EQ(Reg(vs, 30), (std::vector<float>{0, 50, 0, 0}));
  for (int reg = kRendererPaletteRegister; reg < vs.GetRegisterCount(); ++reg)
    ASSERT_EQ(Reg(vs, reg), std::vector<float>(4, 0.0f)) << reg;

  // The direction (3, 0, 4) has length 5 and is stored normalised and negated. A negated zero
  // still compares equal to 0.
  EXPECT_EQ(Reg(ps, 0), (std::vector<float>{-0.6f, 0, -0.8f, 0}));
  EXPECT_EQ(Reg(ps, 5), (std::vector<float>{5 * 4, 7 * 6, 0, 0}));
  EXPECT_EQ(Reg(ps, 6), (std::vector<float>{1, 2, 3, 50}));
  EXPECT_EQ(Reg(ps, 8), (std::vector<float>{0.1f, 0.1f, 0, 0.25f}));
  EXPECT_EQ(Reg(ps, 11), std::vector<float>(4, 0.0f));
  r.softFogEdge = 4;
  ASSERT_TRUE(FillRendererConstants(r, d, s, 0.25f, 32, &vs, &ps));
  EXPECT_EQ(Reg(ps, 11), (std::vector<float>{4, 0.25f, 0, 0}));

  // The shadow mode needs the frame's shadow light.
  s.Edit().shadowMode = true;
  EXPECT_FALSE(FillRendererConstants(r, d, s, 0, 32, &vs, &ps));
  graphics_test::FakeShadowParam light;
  light.matrix.m[3][1] = 7;
  // The fake keeps only a pointer, so light must stay alive through the fill below.
  r.shadow = &light;
  ASSERT_TRUE(FillRendererConstants(r, d, s, 0, 32, &vs, &ps));
  EXPECT_EQ(Reg(vs, 13), (std::vector<float>{0, 1, 0, 7}));
}

// Bone palettes: rotation quaternion and dual part per bone; indexes outside the
// skeleton and palettes longer than the buffer fail in both passes.
TEST(ShaderConstants3D, BonePalettes)
{
  graphics_test::FakeMatrixList bones;
  bones.bones.resize(3);
  bones.bones[2].m[3][0] = 2, bones.bones[2].m[3][1] = 4, bones.bones[2].m[3][2] = 6;
  graphics_test::FakeIndexList palette;
  palette.indexes = {2, 0};
  FakeDrawParam d;
  d.bones = &bones;
  d.palette = &palette;
  FakeRenderParam r;
  CShaderParam s;
  s.Edit().vertexOperation = true;

  CConstantImage vs(kRendererVertexBytes), ps(kRendererPixelBytes);
  ASSERT_TRUE(FillRendererConstants(r, d, s, 0, 32, &vs, &ps));
  // Each palette entry takes two registers, quaternion first with w last. Entry 0 is bone 2 in
  // registers 31 and 32; entry 1 is the identity bone 0, so its dual part in register 34 is zero.
  EXPECT_EQ(Reg(vs, 31), (std::vector<float>{0, 0, 0, 1}));
  EXPECT_EQ(Reg(vs, 32), (std::vector<float>{1, 2, 3, 0}));  // t / 2 for an unrotated bone
  EXPECT_EQ(Reg(vs, 34), std::vector<float>(4, 0.0f));

  s.Edit().mode = 1;
  CConstantImage shadowVs(kShadowVertexBytes), shadowPs(kShadowPixelBytes);
  ASSERT_TRUE(FillShadowConstants(r, d, s, 0.5f, &shadowVs, &shadowPs));
  EXPECT_EQ(Reg(shadowVs, 5), (std::vector<float>{1, 2, 3, 0}));
  EXPECT_EQ(Reg(shadowPs, 0), (std::vector<float>{0.5f, 0, 0, 0}));

  // Index 3 is one past the last of the three bones, -1 is below the first, and the last list has
  // valid indexes but one entry too many.
  for (std::vector<int32_t> bad : {std::vector<int32_t>{0, 3}, {-1}, std::vector<int32_t>(kMaxBones + 1, 0)}) {
    palette.indexes = bad;
    EXPECT_FALSE(FillShadowConstants(r, d, s, 0, &shadowVs, &shadowPs)) << bad.size();
    EXPECT_FALSE(FillRendererConstants(r, d, s, 0, 32, &vs, &ps)) << bad.size();
  }
  // A palette of exactly kMaxBones entries still fits, and repeating a bone is allowed.
  palette.indexes.assign(kMaxBones, 1);
  EXPECT_TRUE(FillShadowConstants(r, d, s, 0, &shadowVs, &shadowPs));

  // Entries the list made for the frame are taken as they are, in both passes.
  palette.indexes = {2};
  bones.entries.resize(3);
  // Bone 2 still has its matrix with the translation (2, 4, 6), which would give a dual part of
  // (1, 2, 3, 0). Reading back 5 to 8 therefore shows that the ready entry is used instead of the
  // matrix.
  bones.entries[2] = {1, 2, 3, 4, 5, 6, 7, 8};
  ASSERT_TRUE(FillShadowConstants(r, d, s, 0, &shadowVs, &shadowPs));
  EXPECT_EQ(Reg(shadowVs, 4), (std::vector<float>{1, 2, 3, 4}));
  EXPECT_EQ(Reg(shadowVs, 5), (std::vector<float>{5, 6, 7, 8}));
  s.Edit().mode = 0;
  ASSERT_TRUE(FillRendererConstants(r, d, s, 0, 32, &vs, &ps));
  EXPECT_EQ(Reg(vs, 32), (std::vector<float>{5, 6, 7, 8}));
}

}  // namespace
