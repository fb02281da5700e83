// Shadow maps against the recording graph engine: creation and its failures, the light
// matrices of both fittings, the split passes, the caster shader, the round-shadow disc
// and the debug sprite.
#include "engine3d/renderer/shadow_map.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>

#include "engine3d/geometry/matrix_functions.h"
#include "engine3d/models/vertex_writer.h"
#include "graph_engine_fake.h"
#include "post_device_fake.h"
#include "scene_fakes.h"

namespace engine3d::renderer {
namespace {

using Log = std::vector<std::string>;
using math3d::S3D;
using math3d::SMatrix;

// Within four units in the last place, or within `tolerance` for products.
void ExpectMatrix(const SMatrix& actual, const SMatrix& expected, const char* what, float tolerance = 0.0f)
{
  // A mismatch doesn't stop the loop, so a wrong matrix reports each wrong element with its row
  // and column, and `what` tells apart the many comparisons in one test.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      // Four units in the last place around an expected 0 leave practically no room, so a product
      // whose terms cancel only roughly, such as m x inverse, needs the absolute tolerance
      // instead.
      if (tolerance > 0.0f)
        EXPECT_NEAR(actual.m[r][c], expected.m[r][c], tolerance) << what << " [" << r << "][" << c << "]";
      else
        EXPECT_FLOAT_EQ(actual.m[r][c], expected.m[r][c]) << what << " [" << r << "][" << c << "]";
    }
}

SMatrix Product(const SMatrix& a, const SMatrix& b)
{
  // Matrices act on row vectors here, with the translation in the fourth row, so a point goes
  // through `a` first and `b` second. The longer chains below read left to right for the same
  // reason.
  SMatrix out;
  math3d::MatrixMultiply(out, a, b);
  return out;
}

S3D Through(const S3D& v, const SMatrix& m)
{
  S3D out;
  math3d::TransformCoord(v, m, out);
  return out;
}

// `graph` must stay declared before `device`, which takes a reference to its log. Sharing that log
// puts the calls of both fakes in one sequence, so the tests can compare their order. Each test's
// `maps` is a local, so it is destroyed before the fakes it refers to.
struct ShadowFixture : ::testing::Test {
  ShadowFixture()
  {
    // These start true so that Create can succeed; CreationFailuresReportTheirStep clears
    // viewportsMade again to make it fail after the textures.
    graph.vertexBuffersMade = graph.indexBuffersMade = graph.viewportsMade = graph.quietBuffers = true;
  }
  fakes::CRecordingGraphEngine graph;
  fakes::CRecordingPostDevice device{graph.log};
  fakes::CFakeOwner owner;
};

TEST(ShadowMatrixTest, LookAtBiasAndAffineInverse)
{
  // From (0, 1.03, 0) down to the origin with up +Z: x stays x, y is world z, z is -y.
  ExpectMatrix(MakeLookAtMatrix({0, 1.03f, 0}, {0, 0, 0}, {0, 0, 1}),
               SMatrix(1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 1.03f, 1), "look-at");
  // The bias takes x and y from -1 .. 1 to texture coordinates, flips y and adds half a texel. At
  // width 1024, x = -1 gives 0.5 / 1024 and x = 1 gives 1 + 0.5 / 1024; at height 512, y = 1 gives
  // 0.5 / 512.
  ExpectMatrix(ShadowTextureBias(1024, 512),
               SMatrix(0.5f, 0, 0, 0, 0, -0.5f, 0, 0, 0, 0, 1, 0, 0.5f + 0.5f / 1024, 0.5f + 0.5f / 512, 0, 1),
               "bias");
  // An oblique view with a translation fills the rotation part and the fourth row, so an inverse
  // that mishandles either one doesn't give the identity.
  const SMatrix m = MakeLookAtMatrix({3, -2, 5}, {1, 4, -2}, {0, 1, 0});
  ExpectMatrix(Product(m, InverseAffine(m)), SMatrix(), "m x inverse", 1e-6f);
}

TEST_F(ShadowFixture, CreationMakesTheMapItsBlurDiscAndSprite)
{
  CSplitShadowMap maps(graph, device, owner);
  EXPECT_EQ(maps.GetCount(), 0u);
  // Before Create the shadow matrix is the identity, so a caller can ask for it without first
  // checking for a map.
  ExpectMatrix(maps.GetShadowMatrix(), SMatrix(), "no map");
  ASSERT_TRUE(maps.Create(0));
  ASSERT_EQ(maps.GetCount(), 1u);
  const CShadowMap& map = *maps.GetMap(0);
  EXPECT_EQ(map.GetWidth(), 4096);
  // The whole sequence is compared: three textures of one size and format, then buffers of 4, 33
  // and 4 vertices. Reordering the creation steps fails here even if the finished map is the same.
  const Log expected = {"new render texture",
                        "create 4096x4096 levels 1 format 3 msaa 0",
                        "new render texture",
                        "create 4096x4096 levels 1 format 3 msaa 0",
                        "new render texture",
                        "create 4096x4096 levels 1 format 3 msaa 0",
                        "vertex buffer 4 of 0 4 6",
                        "vertex buffer 33 of 1 2 3 4 5 6 7 8 9 10",
                        "vertex buffer 4 of 0 4 6"};
  EXPECT_EQ(graph.log, expected);
  ExpectMatrix(map.GetTextureBias(), ShadowTextureBias(4096, 4096), "bias");

  // The disc: 33 model vertices (the unit circle turned about Y, then the centre), all
  // white, and the fan of 32 triangles closing on vertex 0.
  ASSERT_NE(map.GetDiscIndices(), nullptr);
  // The cast holds only because the graph fake hands out recording buffers, whose contents can be
  // read back.
  const std::vector<uint32_t>& indices = static_cast<fakes::CRecordingIndexBuffer*>(map.GetDiscIndices())->indices;
  ASSERT_EQ(indices.size(), 96u);
  // Each triangle joins two neighbouring rim vertices to the centre, vertex 32. The modulo closes
  // the fan: triangle 31 is 31, 0, 32.
  for (int i = 0; i < 32; ++i) {
    EXPECT_EQ(indices[3 * i], uint32_t(i));
    EXPECT_EQ(indices[3 * i + 1], uint32_t((i + 1) % 32));
    EXPECT_EQ(indices[3 * i + 2], 32u);
  }
  auto* disc = static_cast<fakes::CRecordingVertexBuffer*>(map.GetDiscVertices());
  // The byte offsets below use 88 as a literal, so a changed vertex size has to stop the test
  // here, before anything is read from the wrong place.
  ASSERT_EQ(disc->stride, 88);
  const auto vertex = [&](int i, size_t offset, float* out, size_t n) {
    std::memcpy(out, disc->bytes.data() + static_cast<size_t>(i) * 88 + offset, n * sizeof(float));
  };
  // The samples are three rim points a quarter turn apart, the last rim vertex and the centre:
  // vertex 8 sits at 90 degrees, 16 at 180 and 31 just before the circle closes.
  for (int i : {0, 8, 16, 31, 32}) {
    float p[3], normal[3];
    uint32_t colours[2];
    vertex(i, models::model_vertex::kPosition, p, 3);
    vertex(i, models::model_vertex::kNormal, normal, 3);
    std::memcpy(colours, disc->bytes.data() + static_cast<size_t>(i) * 88 + models::model_vertex::kColour, 8);
    // The angle has to be computed in the same float steps as in the disc. At vertex 8 the cosine
    // is only rounding error near 0, so an angle differing in its last bit would fail the
    // four-unit comparison.
    const float theta = i < 32 ? float(i) * 360.0f / 32.0f * 0.017453292f : 0.0f;
    EXPECT_FLOAT_EQ(p[0], i < 32 ? std::sin(theta) : 0.0f) << i;
    EXPECT_EQ(p[1], 0.0f);
    EXPECT_FLOAT_EQ(p[2], i < 32 ? std::cos(theta) : 0.0f) << i;
    EXPECT_EQ(normal[0] + normal[1] + normal[2], 0.0f);
    EXPECT_EQ(colours[0], 0xFFFFFFFFu);
    EXPECT_EQ(colours[1], 0xFFFFFFFFu);
  }
  EXPECT_TRUE(owner.shown.empty());
}

TEST_F(ShadowFixture, CreationFailuresReportTheirStep)
{
  CSplitShadowMap maps(graph, device, owner);
  graph.texturesCreate = false;
  EXPECT_FALSE(maps.Create(2));
  EXPECT_EQ(maps.GetCount(), 0u);
  // The message says that creating the shadow map's buffer failed. It is the only one shown, and
  // no half-made map is left in the count.
  EXPECT_EQ(owner.shown, Log{"シャドウマップ用バッファの作成に失敗しました"});
  graph.texturesCreate = true;
  graph.viewportsMade = false;  // the viewport and disc fail without a message
  // The first message is dropped so that the check below sees only what the second attempt shows.
  // The same object is used again, so a failed Create must leave it fit for another try.
  owner.shown.clear();
  EXPECT_FALSE(maps.Create(2));
  EXPECT_TRUE(owner.shown.empty());
}

TEST_F(ShadowFixture, SphereFittingMatrices)
{
  CSplitShadowMap maps(graph, device, owner);
  ASSERT_TRUE(maps.Create(2));
  SShadowCamera camera;
  camera.forward = {0, 0, 1};
  camera.lightDirection = {0, -2, 0};  // normalised by the map
  maps.SetCamera(camera);
  // One caster of radius 1 at the origin: w = 1.03, the light 1.03 above looking down, the
  // sphere's depths 0.03 to 2.03 scaled into 0 .. 1/1.1.
  models::CSphereVolumeList casters;
  casters.Add({0, 0, 0, 1});
  ASSERT_TRUE(maps.SetupSplit(0, 0, casters, 0, 0.965f));
  const CShadowMap& map = *maps.GetMap(0);
  // k comes to 0.9090909 / 2 = 0.4545. Depth in the light view is then k - k * y, which is 0 at y
  // = 1 and 0.909 at y = -1.
  const float w = 1.03f, nearZ = 1.03f - 1.0f, farZ = 1.03f + 1.0f, k = 0.9090909f / (farZ - nearZ);
  ExpectMatrix(map.GetLightView(), SMatrix(1 / w, 0, 0, 0, 0, 0, -k, 0, 0, 1 / w, 0, 0, 0, 0, (1.03f - nearZ) * k, 1),
               "light view");
  // This fitting puts the scaling into the light view and leaves the projection as the identity,
  // so the shadow matrix is just view x bias.
  ExpectMatrix(map.GetLightProjection(), SMatrix(), "light projection");
  ExpectMatrix(map.GetShadowMatrix(), Product(map.GetLightView(), map.GetTextureBias()), "shadow");
  ExpectMatrix(maps.GetShadowMatrix(), map.GetShadowMatrix(), "split 0");
  // The caster's top is the nearest depth, its bottom 1/1.1, its side the map's edge.
  EXPECT_NEAR(Through({0, 1, 0}, map.GetLightView()).z, 0.0f, 1e-6f);
  EXPECT_NEAR(Through({0, -1, 0}, map.GetLightView()).z, 0.9090909f, 1e-6f);
  EXPECT_NEAR(Through({1.03f, 0, 0}, map.GetLightView()).x, 1.0f, 1e-6f);

  // A caster of radius 0 uses w = 0.1; its depth range falls back to the fitted sphere's
  // diameter instead of a division by zero.
  models::CSphereVolumeList point;
  point.Add({0, 0, 0, 0});
  ASSERT_TRUE(maps.SetupSplit(0, 0, point, 0, 0.965f));
  // The scale is 1 / 0.1 = 10. The depth range is 2 * 0.1 = 0.2, which makes the depth factor
  // -0.909 / 0.2 = -4.545.
  EXPECT_FLOAT_EQ(map.GetLightView().m[0][0], 10.0f);
  EXPECT_FLOAT_EQ(map.GetLightView().m[1][2], -0.9090909f / 0.2f);
  for (const auto& row : map.GetShadowMatrix().m)
    for (float v : row) EXPECT_TRUE(std::isfinite(v));
  // A camera looking along the light still gives a usable light view.
  camera.forward = {0, -1, 0};
  // The light direction is still (0, -2, 0), so the camera's forward is parallel to it and can't
  // fix the light view's turn about its own axis.
  maps.SetCamera(camera);
  ASSERT_TRUE(maps.SetupSplit(0, 0, casters, 0, 0.965f));
  // The point may land on either the x or the y axis, with either sign, so the sum of both sizes
  // is checked. On an axis it is 1; a view turned by 45 degrees would give about 1.41.
  EXPECT_NEAR(std::fabs(Through({1.03f, 0, 0}, map.GetLightView()).x) +
                  std::fabs(Through({1.03f, 0, 0}, map.GetLightView()).y),
              1.0f, 1e-5f);
}

TEST_F(ShadowFixture, FrustumFittingHoldsTheSliceInTheMap)
{
  CSplitShadowMap maps(graph, device, owner);
  ASSERT_TRUE(maps.Create(2));
  SSceneSettings settings;
  settings.camera.position = {2, 5, -3};
  settings.camera.yaw = 30;
  settings.camera.pitch = 10;
  settings.lightDirection = {0.3f, -1.0f, 0.2f};
  maps.SetCamera(ShadowCameraOf(settings));
  // The value travels as a 32-bit integer, so the float goes in as its bit pattern and not as a
  // converted number; GetNearOffset below must read back exactly 2.
  maps.SetSplitValues(7, std::bit_cast<int32_t>(2.0f));  // near offset 2
  models::CSphereVolumeList none;
  // The second argument picks the fitting, here 1. It succeeds with no casters, since it fits the
  // slice of the camera's view between depths 0 and 0.965.
  ASSERT_TRUE(maps.SetupSplit(0, 1, none, 0.0f, 0.965f));
  const CShadowMap& map = *maps.GetMap(0);
  EXPECT_EQ(map.GetNearOffset(), 2.0f);
  const SMatrix& v1 = map.GetLightView();
  // The light view looks along the light.
  S3D l;
  settings.lightDirection.Normalize(l);
  // The third column holds the light direction, so with row vectors the light-view depth grows
  // along the light.
  EXPECT_NEAR(v1.m[0][2], l.x, 1e-6f);
  EXPECT_NEAR(v1.m[1][2], l.y, 1e-6f);
  EXPECT_NEAR(v1.m[2][2], l.z, 1e-6f);
  // Light projection = perspective x remap, whose rows the fitting fixes.
  const SMatrix& p = map.GetLightProjection();
  // The fourth column decides w: y enters it with factor 1 and no constant is added, so the
  // perspective runs along the light view's y and not along its depth.
  EXPECT_EQ(p.m[0][1], 0.0f);
  EXPECT_FLOAT_EQ(p.m[1][3], 1.0f);
  EXPECT_FLOAT_EQ(p.m[3][3], 0.0f);
  ExpectMatrix(map.GetShadowMatrix(), Product(Product(v1, p), map.GetTextureBias()), "shadow");

  // Every corner of the slice lands inside the map, and the slice reaches its edges.
  SMatrix inverseProjection, inverseView;
  settings.projection.matrix.Inverse(inverseProjection);
  settings.camera.GetViewMatrix().Inverse(inverseView);
  // The chain takes a corner of the camera's clip space back to world space, then through the
  // light view and projection, just as a caster's vertex would go.
  const SMatrix toLight = Product(Product(Product(inverseProjection, inverseView), v1), p);
  // The limits start at the opposite ends, so corners inside the map replace them.
  float xMax = 0, yMin = 1, yMax = -1;
  // The two depths are those given to SetupSplit, which makes the eight corners of the fitted
  // slice.
  for (float depth : {0.0f, 0.965f})
    for (float x : {-1.0f, 1.0f})
      for (float y : {-1.0f, 1.0f}) {
        const S3D c = Through({x, y, depth}, toLight);
        EXPECT_LE(std::fabs(c.x), 1.0001f);
        EXPECT_GE(c.y, -1.0001f);
        EXPECT_LE(c.y, 1.0001f);
        EXPECT_GE(c.z, -0.0001f);
        EXPECT_LE(c.z, 1.0001f);
        xMax = std::max(xMax, std::fabs(c.x));
        yMin = std::min(yMin, c.y);
        yMax = std::max(yMax, c.y);
      }
  // xMax is taken from |x|, so touching one side is enough, while y has to reach both -1 and 1. A
  // fit that kept the slice inside but wasted map area would fail here.
  EXPECT_NEAR(xMax, 1.0f, 1e-4f);
  EXPECT_NEAR(yMin, -1.0f, 1e-4f);
  EXPECT_NEAR(yMax, 1.0f, 1e-4f);
}

TEST_F(ShadowFixture, SplitPassesAndTheFrameBuild)
{
  CSplitShadowMap maps(graph, device, owner);
  models::CSphereVolumeList casters;
  casters.Add({0, 0, 0, 1});
  SSceneSettings settings;
  const auto draw = [](CShadowMap&) { return true; };
  EXPECT_FALSE(maps.Build(settings, casters, draw));  // no map
  ASSERT_TRUE(maps.Create(2));
  // Create(2) makes a single map, so 0 is the only valid split; 1 and -1 are refused, not clamped.
  EXPECT_FALSE(maps.SetupSplit(1, 0, casters, 0, 1));
  EXPECT_FALSE(maps.BeginSplit(-1));
  EXPECT_FALSE(maps.EndSplit(0));  // not in a pass

  graph.log.clear();
  ASSERT_TRUE(maps.BeginSplit(0));
  // A second begin is refused without touching the device: the log compared below still holds only
  // the first call's four entries.
  EXPECT_FALSE(maps.BeginSplit(0));
  const Log begin = {"begin draw", "clear FFFFFFFF depth 1", "depth on", "depth write on"};
  EXPECT_EQ(graph.log, begin);
  ASSERT_TRUE(maps.EndSplit(0));
  // Entry 4 follows the four from BeginSplit, so the pass is closed before the blur at entry 8
  // reads the map. The entries between are left unchecked.
  EXPECT_EQ(graph.log[4], "end draw");
  EXPECT_EQ(graph.log[8], "blur shader 1 0 5 1 1024x1024");
  EXPECT_FALSE(maps.EndSplit(0));

  // Fitting method 2 fails every frame; methods 0 and 1 draw the casters once a frame.
  int drawn = 0;
  // The callback returns whether the map is in its pass, so a successful Build also proves that
  // casters are drawn between begin and end.
  const auto count = [&drawn](CShadowMap& map) { return ++drawn, map.IsInPass(); };
  settings.shadowFitting = 2;
  EXPECT_FALSE(maps.Build(settings, casters, count));
  EXPECT_FALSE(maps.Build(settings, casters, count));
  EXPECT_EQ(drawn, 0);
  for (int32_t method : {0, 1}) {
    settings.shadowFitting = method;
    EXPECT_TRUE(maps.Build(settings, casters, count));
  }
  EXPECT_EQ(drawn, 2);
  // A failing caster fails the build but still ends the pass.
  EXPECT_FALSE(maps.Build(settings, casters, [](CShadowMap&) { return false; }));
  // Were the pass left open, the BeginSplit below and every later frame would be refused.
  EXPECT_FALSE(maps.GetMap(0)->IsInPass());
  // Releasing inside a pass ends it first.
  ASSERT_TRUE(maps.BeginSplit(0));
  graph.log.clear();
  maps.Release();
  EXPECT_EQ(graph.log.front(), "end draw");
}

TEST(ShadowBoundaryTest, IndexPastTheListTakesTheLast)
{
  SSceneSettings settings;
  EXPECT_EQ(SplitBoundary(settings, 0), 0.0f);
  EXPECT_EQ(SplitBoundary(settings, 1), 0.965f);
  EXPECT_EQ(SplitBoundary(settings, 9), 1.0f);
  settings.splitBounds.clear();
  // With an empty list there is no last entry to fall back on, so the boundary is 0.
  EXPECT_EQ(SplitBoundary(settings, 1), 0.0f);
}

// The counts are constant because the texture lives on the test's stack and must not be deleted by
// a Release. Bind writes to the graph's log, which shows its place among the shader calls.
class CLoggedCasterTexture final : public ITexture {
public:
  explicit CLoggedCasterTexture(Log& log) : m_log(log) {}
  int AddRef() override { return 1; }
  int Release() override { return 1; }
  bool Bind(int stage, int filter, int, int enable) override
  {
    m_log.push_back("texture bind " + std::to_string(stage) + " " + std::to_string(filter) + " " +
                    std::to_string(enable));
    return true;
  }

private:
  Log& m_log;
};

TEST_F(ShadowFixture, CasterShaderRoundShadowAndDebugSprite)
{
  CSplitShadowMap maps(graph, device, owner);
  ASSERT_TRUE(maps.Create(2));
  SShadowCamera camera;
  camera.forward = {0, 0, 1};
  maps.SetCamera(camera);
  models::CSphereVolumeList casters;
  casters.Add({1, 2, 3, 2});
  ASSERT_TRUE(maps.SetupSplit(0, 0, casters, 0, 1));
  CShadowMap& map = *maps.GetMap(0);
  const SMatrix world = geometry::MakeTranslateMatrix(4, 5, 6);

  // Skinning doesn't change the logged calls and shows only in lastSkinned. A texture turns on the
  // alpha test at 192 and is bound before the shader is set.
  struct Case {
    bool textured;
    bool skinned;
    Log expected;
  } cases[] = {{false, false, {"alpha test 0 0", "shader 20"}},
               {false, true, {"alpha test 0 0", "shader 20"}},
               {true, false, {"alpha test 1 192", "texture bind 0 0 1", "shader 20"}}};
  CLoggedCasterTexture texture(graph.log);
  for (const Case& c : cases) {
    CDrawParam draw;
    draw.texture = c.textured ? &texture : nullptr;
    // The sampler is enabled in every case, so the missing texture is what keeps the untextured
    // ones from binding.
    draw.samplers[CDrawParam::kTextureSampler] = true;
    graph.log.clear();
    ASSERT_TRUE(map.SetupCasterShader(world, c.skinned, nullptr, nullptr, &draw));
    EXPECT_EQ(graph.log, c.expected);
    EXPECT_EQ(graph.lastMode, 1);
    EXPECT_EQ(graph.lastSkinned, c.skinned);
    ExpectMatrix(graph.lastView, map.GetLightView(), "caster view");
    ExpectMatrix(graph.lastProjection, map.GetLightProjection(), "caster projection");
    ExpectMatrix(graph.lastWorld, world, "caster world");
  }

  graph.log.clear();
  ASSERT_TRUE(map.DrawRoundShadow(world));
  // The draw covers the disc's 33 vertices and 32 triangles. Shader and alpha test are reset after
  // it, so the disc leaves no state behind for the next draw.
  EXPECT_EQ(graph.log, (Log{"alpha test 0 0", "shader 20", "bind indices", "draw indexed 0 33 0 32", "reset shader",
                            "alpha test 0 0"}));
  graph.shaderSelects = false;
  EXPECT_FALSE(map.DrawRoundShadow(world));
  EXPECT_EQ(graph.log.back(), "alpha test 0 0");

  graph.log.clear();
  ASSERT_TRUE(map.DrawDebugSprite());
  // Depth test and depth writes are off, so the sprite covers what is already drawn and leaves the
  // depth buffer alone. Stage 0, bound for the map, is freed at the end.
  EXPECT_EQ(graph.log, (Log{"depth off", "depth write off", "bind 0 0 1", "transformed 1000 FFFFFFFF", "draw strip",
                            "unbind 0"}));
}

TEST_F(ShadowFixture, LostBuffersAreRewritten)
{
  CSplitShadowMap maps(graph, device, owner);
  ASSERT_TRUE(maps.Create(2));
  CShadowMap& map = *maps.GetMap(0);
  auto* disc = static_cast<fakes::CRecordingVertexBuffer*>(map.GetDiscVertices());
  const std::vector<uint8_t> written = disc->bytes;
  // Zeroing the bytes stands for a device that lost the buffer's contents. The buffer object
  // itself stays, so `disc` must still be valid after the refresh.
  std::fill(disc->bytes.begin(), disc->bytes.end(), 0);
  EXPECT_TRUE(maps.RefreshSprites());
  EXPECT_NE(disc->bytes, written);  // the device kept its contents: nothing rewritten
  device.contentsKept = false;
  EXPECT_TRUE(maps.RefreshSprites());
  EXPECT_EQ(disc->bytes, written);
}

}  // namespace
}  // namespace engine3d::renderer
