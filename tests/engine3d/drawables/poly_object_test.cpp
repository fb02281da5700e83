// The static model drawable through the recording graph engine: the draws of each pass
// with their parameters and device state, index widths, readiness, and shadow casting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "engine3d/drawables/poly_object.h"
#include "engine3d/renderer/renderer.h"
#include "engine3d/renderer/shadow_map.h"
#include "tests/engine3d/drawables/drawable_fixture.h"
#include "tests/engine3d/renderer/post_device_fake.h"
#include "tests/engine3d/renderer/scene_fakes.h"

namespace drawables_test {
namespace {

using namespace engine3d::drawables;
using engine3d::renderer::CRenderer;

// A static model instance with its buffers made and its textures on the device.
struct CObjectRig {
  // `frames`: colour textures (by file name) that have numbered frames, and how many.
  explicit CObjectRig(const tw::PolModel& pol, std::map<std::string, int> frames = {})
      : loader(std::move(frames)), loaded(pol, &loader)
  {
    // Set in the constructor rather than in Make, because the index width test skips Make and
    // creates the buffers on the object itself.
    graph.vertexBuffersMade = graph.indexBuffersMade = true;
    renderer.CreateShader(graph);
    renderer.Config().renderLevel = 2;
  }
  // The order matters: Create hands the surface textures to the manager, Update then makes their
  // device textures, and the buffers follow. `ready` comes last because Draw does nothing without
  // it. The closing Frame gives the object its matrices and draw options and leaves the logs
  // empty, so a test can draw straight away. The first failing step returns false.
  bool Make()
  {
    if (!loaded.ok || !object.Create(loaded.model, true, &textures, &device)) return false;
    if (!textures.Update(device, false)) return false;
    if (!object.CreateVertexBuffer(graph) || !object.CreateIndexBuffer(graph)) return false;
    object.ready = true;
    Frame(false);
    return true;
  }
  // Call this again after changing the position, scale or alpha: Update rebuilds the world matrix
  // and ApplyDrawOptions sorts the meshes into opaque and transparent. The logs are cleared last,
  // so they hold just what the next draw does.
  void Frame(bool transparentDepth)
  {
    object.Update(math3d::SMatrix(), math3d::SMatrix(), 0, 0, 0);
    object.ApplyDrawOptions(transparentDepth);
    graph.log.clear();
    graph.draws.clear();
  }
  // The log lines that show state changes and draws.
  std::vector<std::string> StateAndDraws() const
  {
    // rfind with position 0 matches only at the start of the line, so this is a prefix test. Other
    // log lines are dropped, and the expected lists fix the order of state changes and draws
    // alone.
    std::vector<std::string> lines;
    for (const auto& line : graph.log)
      if (line.rfind("colour", 0) == 0 || line.rfind("blend", 0) == 0 || line.rfind("depth write", 0) == 0 ||
          line.rfind("alpha test", 0) == 0 || line.rfind("draw", 0) == 0)
        lines.push_back(line);
    return lines;
  }
  // Gives the texture of frame 0. The material must be in the object's list, as the result of Find
  // is used unchecked.
  ITexture* Texture(int32_t material) const { return object.Materials().Find(material)->GetDeviceTexture(0); }

  // The member order is needed: `loaded` is built with the address of `loader`, and `device`
  // writes into graph.log, so both must come after what they use. Destruction runs backwards, so
  // the object goes before the textures, the model and the graph.
  CRecordingGraphEngine graph;
  CTextureLoader loader;
  CLoadedModel loaded;
  engine3d::renderer::CSurfaceTextureManager textures;
  CTextureDevice device{graph.log};
  CPolyObject object;
  CRenderer renderer;
};

// The solid mesh has two triangles and so takes the first six corners and indices; the glass
// starts at 6. That gives "draw indexed 0 6 0 2" and "draw indexed 6 3 6 1", where the second
// number counts vertices and the last one triangles. The "(alpha)" in the name is what makes the
// glass transparent.
tw::PolModel TwoMaterials()
{
  tw::PolModel pol;
  pol.materials = {Material("m0"), Material("m1")};
  pol.objects = {Triangles("solid", 0, 2), Triangles("glass(alpha)", 1, 1, -1)};
  return pol;
}

TEST(PolyObject, OneIndexedDrawPerMeshAndPassWithItsParameters)
{
  CObjectRig rig(TwoMaterials());
  ASSERT_TRUE(rig.Make());
  CPolyObject& object = rig.object;
  object.position = {1, 2, 3};
  object.scale = {2, 2, 2};
  const float mul[4] = {0.5f, 0.25f, 1, 1};
  const float add[4] = {0.1f, 0.2f, 0.3f, 0};
  for (int i = 0; i < 4; ++i) object.mulColor[i] = mul[i], object.addColor[i] = add[i];
  object.receivesShadows = true;
  // The frame run by Make used the default placement, so another one is needed to bring the new
  // position and scale into the world matrix.
  rig.Frame(false);
  EXPECT_TRUE(object.IsTransparent());
  const math3d::SMatrix& world = object.GetWorldMatrix();
  EXPECT_EQ(world.m[0][0], 2.0f);
  EXPECT_EQ(world.m[3][2], 3.0f);

  // Opaque pass: the solid mesh only, coloured, lit, with depth writes.
  ASSERT_TRUE(object.Draw(0, &rig.renderer, &rig.graph));
  EXPECT_EQ(rig.StateAndDraws(), (std::vector<std::string>{"blend 0", "depth write on", "draw indexed 0 6 0 2"}));
  ASSERT_EQ(rig.graph.draws.size(), 1u);
  const SDrawSeen& solid = rig.graph.draws[0];
  EXPECT_EQ(solid.texture, rig.Texture(0));
  EXPECT_NE(solid.texture, nullptr);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(solid.mulColor[i], mul[i]);
    EXPECT_EQ(solid.addColor[i], add[i]);
  }
  EXPECT_EQ(solid.alpha, 1.0f);
  EXPECT_EQ(solid.world[0], 2.0f);
  // The matrix is flat here with the translation in its last row, so element 13 is row 3, column
  // 1: the y position 2, not the scale that happens to have the same value.
  EXPECT_EQ(solid.world[13], 2.0f);
  EXPECT_TRUE(solid.lighting);
  EXPECT_FALSE(solid.depthMapPass);
  EXPECT_TRUE(solid.shadowReceiver);
  EXPECT_FALSE(solid.edge);  // edge off for the object
  EXPECT_FALSE(solid.skinned);

  // Depth map: the same mesh, white, unlit, marked.
  rig.graph.log.clear();
  rig.graph.draws.clear();
  ASSERT_TRUE(object.Draw(3, &rig.renderer, &rig.graph));
  EXPECT_EQ(rig.StateAndDraws(), (std::vector<std::string>{"blend 0", "depth write on", "draw indexed 0 6 0 2"}));
  ASSERT_EQ(rig.graph.draws.size(), 1u);
  EXPECT_TRUE(rig.graph.draws[0].depthMapPass);
  EXPECT_FALSE(rig.graph.draws[0].lighting);
  // The object's own colours are 0.25 and 0.1 at these places, so 1 and 0 show that the depth map
  // pass replaces them instead of passing them on.
  EXPECT_EQ(rig.graph.draws[0].mulColor[1], 1.0f);
  EXPECT_EQ(rig.graph.draws[0].addColor[0], 0.0f);

  // Transparent pass: the glass mesh, blended, without depth writes; its depth is primed
  // first with colour writes off when the owner asks for it.
  for (bool prime : {false, true}) {
    rig.Frame(prime);
    ASSERT_TRUE(object.Draw(4, &rig.renderer, &rig.graph));
    // Colour writes go off at the start of the pass even when nothing is primed, and come back on
    // before the blended draw. With priming, the same index range is drawn twice: first for depth
    // alone, then in colour.
    std::vector<std::string> expected = {"colour off"};
    if (prime) expected.insert(expected.end(), {"blend 0", "depth write on", "draw indexed 6 3 6 1"});
    expected.insert(expected.end(), {"colour on", "blend 1", "depth write off", "draw indexed 6 3 6 1"});
    EXPECT_EQ(rig.StateAndDraws(), expected) << prime;
    ASSERT_EQ(rig.graph.draws.size(), prime ? 2u : 1u);
    if (prime) {
      EXPECT_FALSE(rig.graph.draws[0].lighting);
    }
    // back() is the coloured draw in both rounds, since the priming draw, if there is one, comes
    // first.
    EXPECT_TRUE(rig.graph.draws.back().lighting);
    EXPECT_EQ(rig.graph.draws.back().texture, rig.Texture(1));
    EXPECT_EQ(rig.graph.draws.back().mulColor[0], mul[0]);
  }
  // The depth pre-pass of the transparent mesh on its own, when asked for.
  rig.Frame(true);
  ASSERT_TRUE(object.Draw(2, &rig.renderer, &rig.graph));
  EXPECT_EQ(rig.StateAndDraws(), (std::vector<std::string>{"blend 0", "depth write on", "draw indexed 6 3 6 1"}));
  // Nothing of this object is additive, edge-drawn or an overlay.
  for (int32_t pass : {1, 5, 6, 7}) {
    rig.Frame(true);
    EXPECT_TRUE(object.Draw(pass, &rig.renderer, &rig.graph));
    EXPECT_TRUE(rig.graph.draws.empty()) << pass;
  }
}

TEST(PolyObject, MeshSettingsReachTheDrawParameters)
{
  tw::PolModel pol;
  pol.materials = {Material("m0"), Material("m1")};
  pol.objects = {Triangles("cutout", 0, 1), Triangles("additive", 1, 1)};
  CObjectRig rig(pol);
  ASSERT_TRUE(rig.loaded.ok);
  // The settings are changed on the loaded model before Make, so they are in place when Create
  // builds the object from it.
  auto* cutout = rig.loaded.Mesh("cutout");
  cutout->sprite = true;
  cutout->lighting = false;
  cutout->skyDome = true;
  cutout->environmentMapping = true;
  cutout->parallaxScale = 0.3f;
  cutout->reliefScale = 0.4f;
  cutout->specularStrength = 12;
  auto* additive = rig.loaded.Mesh("additive");
  additive->alphaBlending = true;
  additive->blendMode = 1;
  additive->depthWrite = false;
  ASSERT_TRUE(rig.Make());
  rig.object.edge = true;
  rig.object.alpha = 0.5f;
  // This frame makes both meshes transparent at alpha 0.5. The opaque draws below then also show
  // that ApplyDrawOptions takes this back once the alpha is 1 again.
  rig.Frame(false);

  // A cut-out mesh alpha-tests at 192 and switches it off after the draw, except in the
  // depth map.
  rig.object.alpha = 1.0f;
  rig.Frame(false);
  ASSERT_TRUE(rig.object.Draw(0, &rig.renderer, &rig.graph));
  EXPECT_EQ(rig.StateAndDraws(), (std::vector<std::string>{"blend 0", "alpha test 1 192", "depth write on",
                                                           "draw indexed 0 3 0 1", "alpha test 0 0"}));
  const SDrawSeen& seen = rig.graph.draws.at(0);
  EXPECT_FALSE(seen.lighting);
  EXPECT_TRUE(seen.skyDome);
  EXPECT_TRUE(seen.envMapping);
  EXPECT_TRUE(seen.edge);
  // The two scales travel in one parameter, parallax first and relief second. They pass through
  // without arithmetic, so exact comparison holds.
  EXPECT_EQ(seen.parallax[0], 0.3f);
  EXPECT_EQ(seen.parallax[1], 0.4f);
  EXPECT_EQ(seen.specularStrength, 12.0f);
  rig.Frame(false);
  ASSERT_TRUE(rig.object.Draw(3, &rig.renderer, &rig.graph));
  EXPECT_EQ(rig.StateAndDraws(), (std::vector<std::string>{"blend 0", "depth write on", "draw indexed 0 3 0 1"}));
  rig.Frame(false);
  ASSERT_TRUE(rig.object.Draw(1, &rig.renderer, &rig.graph));  // edge pass: the opaque mesh
  EXPECT_EQ(rig.graph.draws.size(), 1u);

  // At alpha 0.5 both meshes are transparent: the additive one draws in pass 5, blend 3,
  // with the alpha; the other in pass 4, blend 1.
  rig.object.alpha = 0.5f;
  // The cut-out mesh has no alpha test lines here although it is still a sprite; it is blended as
  // a whole. "colour off" is followed directly by "colour on" because Frame(false) asks for no
  // depth priming.
  for (int32_t pass : {4, 5}) {
    rig.Frame(false);
    ASSERT_TRUE(rig.object.Draw(pass, &rig.renderer, &rig.graph));
    EXPECT_EQ(rig.StateAndDraws(),
              (std::vector<std::string>{"colour off", "colour on", pass == 5 ? "blend 3" : "blend 1", "depth write off",
                                        pass == 5 ? "draw indexed 3 3 3 1" : "draw indexed 0 3 0 1"}));
    EXPECT_EQ(rig.graph.draws.at(0).alpha, 0.5f);
  }
  // The draw left in the list is that of pass 5, the additive mesh with depthWrite off, so the
  // edge is off although the object's own edge flag is still set.
  EXPECT_FALSE(rig.graph.draws.at(0).edge);  // edge needs the mesh's depth writes
}

TEST(PolyObject, ATextureFrameBeyondTheCountDrawsTheFirst)
{
  tw::PolModel pol;
  pol.materials = {Material("m0")};
  pol.objects = {Triangles("solid", 0, 1)};
  CObjectRig rig(pol, {{"m0.png", 3}});
  ASSERT_TRUE(rig.Make());
  const CMaterial& material = *rig.object.Materials().Find(0);
  ASSERT_EQ(material.GetTextureCount(), 3u);
  // With three frames, 1 and 2 are drawn as asked, while 3 (one past the last), 7 and -1 fall back
  // to frame 0.
  for (int32_t frame : {1, 2, 3, 7, -1}) {
    rig.Frame(false);
    rig.object.Meshes().Get(0).textureFrame = frame;
    ASSERT_TRUE(rig.object.Draw(0, &rig.renderer, &rig.graph));
    const int32_t expected = frame >= 0 && frame < 3 ? frame : 0;
    EXPECT_EQ(rig.graph.draws.at(0).texture, material.GetDeviceTexture(expected)) << frame;
    EXPECT_NE(material.GetDeviceTexture(expected), nullptr);
  }
  // Without this the loop would prove nothing: if the frames shared one texture, every choice
  // would look right.
  EXPECT_NE(material.GetDeviceTexture(1), material.GetDeviceTexture(0));
}

TEST(PolyObject, IndicesAre16BitBelow65536DistinctCorners)
{
  struct SCase {
    int triangles;
    bool sharedFace;  // one more face on two corners already there
    size_t corners;
    const char* buffer;
  };
  // 21845 triangles give 65535 corners and still use 16 bits. One corner more switches to 32,
  // although its highest index, 65535, would fit in 16. The last number in the log line counts
  // indices, so the extra face makes it 65535 + 3 = 65538.
  const SCase cases[] = {{21845, false, 65535, "index buffer 16 65535"},
                         {21845, true, 65536, "index buffer 32 65538"},
                         {23334, false, 70002, "index buffer 32 70002"}};
  for (const auto& c : cases) {
    tw::PolModel pol;
    pol.materials = {Material("m0")};
    tw::PolObject o = Triangles("big", 0, c.triangles);
    if (c.sharedFace) {
      o.vertices.push_back({-5, -5, 0, {}});
      tw::PolFace f;
      // A corner is shared when both its vertex and its UV match. The first two repeat those of
      // the first triangle and the third has a new vertex, so the face adds one corner but three
      // indices.
      f.vertices[0] = 0, f.vertices[1] = 1, f.vertices[2] = int32_t(o.vertices.size()) - 1;
      f.uv[0][0] = 0, f.uv[0][1] = 1, f.uv[0][2] = 2;
      o.faces.push_back(f);
    }
    pol.objects = {o};
    CObjectRig rig(pol);
    rig.graph.log.clear();
    ASSERT_TRUE(rig.loaded.ok);
    // Make is skipped because only the buffers matter: the object is created without textures or a
    // texture device.
    ASSERT_TRUE(rig.object.Create(rig.loaded.model, false, &rig.textures, nullptr));
    EXPECT_EQ(rig.object.Meshes().GetWriteVertices().GetCount(), c.corners);
    ASSERT_TRUE(rig.object.CreateVertexBuffer(rig.graph));
    ASSERT_TRUE(rig.object.CreateIndexBuffer(rig.graph));
    EXPECT_EQ(rig.graph.log.back(), c.buffer);
    auto* indices = static_cast<engine3d::renderer::fakes::CRecordingIndexBuffer*>(rig.object.GetIndexBuffer());
    // As many distinct values as corners, with the highest at corners - 1, means that the indices
    // cover 0 to corners - 1 without a gap. An index cut to 16 bits would fall onto another one:
    // 70001 would become 4465.
    const std::set<uint32_t> distinct(indices->indices.begin(), indices->indices.end());
    EXPECT_EQ(distinct.size(), c.corners);
    EXPECT_EQ(*distinct.rbegin(), c.corners - 1);
  }
}

TEST(PolyObject, NothingIsDrawnBeforeItIsReadyOrWithoutCorners)
{
  CObjectRig rig(TwoMaterials());
  ASSERT_TRUE(rig.Make());
  // Draw returns true before it touches the graph, so an object that is still loading does not
  // fail the frame.
  rig.object.ready = false;
  EXPECT_TRUE(rig.object.Draw(0, &rig.renderer, &rig.graph));
  EXPECT_TRUE(rig.graph.log.empty());

  tw::PolModel pol;
  pol.materials = {Material("m0")};
  pol.objects = {Triangles("empty", 0, 0)};
  CObjectRig empty(pol);
  // A mesh without triangles is no error: creating the buffers succeeds but leaves both null. The
  // object is marked ready all the same, so here it is the missing buffers, not the flag, that
  // Draw must notice.
  ASSERT_TRUE(empty.Make());
  EXPECT_EQ(empty.object.GetVertexBuffer(), nullptr);
  EXPECT_EQ(empty.object.GetIndexBuffer(), nullptr);
  for (int32_t pass = 0; pass < 7; ++pass) EXPECT_TRUE(empty.object.Draw(pass, &empty.renderer, &empty.graph));
  EXPECT_TRUE(empty.graph.log.empty());
}

// Stands in for the shadow map and records which kind of shadow the object asks for. `matrix`
// keeps just the latest world matrix, so a test has to read it before the next call.
class CCasterTarget final : public engine3d::renderer::IShadowCasterTarget {
public:
  bool SetupCasterShader(const math3d::SMatrix& world, bool skinned, const IMatrixList*, const IMatrixIndexList*,
                         const engine3d::renderer::CDrawParam* draw) override
  {
    // `draw` may be null, so it is tested before its texture is read.
    log.push_back(std::string("caster") + (skinned ? " skinned" : "") + (draw && draw->texture ? " textured" : ""));
    matrix = world;
    return true;
  }
  bool DrawRoundShadow(const math3d::SMatrix& world) override
  {
    log.push_back("round shadow");
    matrix = world;
    return true;
  }
  std::vector<std::string> log;
  math3d::SMatrix matrix;
};

TEST(PolyObject, ShadowCastersUseTheMapFromMode3AndTheDiscBelow)
{
  CObjectRig rig(TwoMaterials());
  ASSERT_TRUE(rig.Make());
  CPolyObject& object = rig.object;
  CCasterTarget target;
  object.scale = {2, 2, 2};
  object.position = {4, 5, 6};

  // Casting off: no sphere and no shadow.
  object.Update(math3d::SMatrix(), math3d::SMatrix(), 0, 0, 1);
  // This is a reference into the object, and the later Update calls change what it shows. The last
  // argument of Update is the shadow mode, which picks the kind of sphere.
  const auto& sphere = object.GetBoundingSphere();
  EXPECT_EQ(sphere.x + sphere.y + sphere.z + sphere.radius, 0.0f);
  EXPECT_TRUE(object.DrawShadowCaster(target, rig.graph, 1));
  EXPECT_TRUE(target.log.empty());

  object.castsShadow = true;
  object.Update(math3d::SMatrix(), math3d::SMatrix(), 0, 0, 1);
  EXPECT_FLOAT_EQ(object.GetBoundingSphere().radius, 1.0f);  // 0.5 x scale 2
  EXPECT_EQ(object.GetBoundingSphere().y, 5.0f);
  object.Update(math3d::SMatrix(), math3d::SMatrix(), 0, 0.25f, 3);
  // From mode 3 the sphere encloses the model instead of the disc. The 0.25 passed to Update is
  // added before scaling, so it counts double here.
  EXPECT_FLOAT_EQ(object.GetBoundingSphere().radius, (rig.loaded.model->GetRadius() + 0.25f) * 2);
  object.ApplyDrawOptions(false);

  // Modes up to 2: the disc, placed by the world matrix with its axes scaled by the radius.
  rig.graph.log.clear();
  ASSERT_TRUE(object.DrawShadowCaster(target, rig.graph, 2));
  EXPECT_EQ(target.log, (std::vector<std::string>{"round shadow"}));
  // Only the axes take the radius. Were the whole matrix multiplied, the translation 4 would
  // become 2 and the disc would lie away from the object.
  EXPECT_EQ(target.matrix.m[0][0], 1.0f);  // 2 x 0.5
  EXPECT_EQ(target.matrix.m[3][0], 4.0f);  // the translation row stays
  EXPECT_EQ(rig.graph.log, (std::vector<std::string>{"depth on", "depth write on", "blend 0"}));
  // A radius of 0 turns the disc off and counts as success. It has no effect on the mode 3 draw
  // below, which uses the meshes.
  object.roundShadowRadius = 0;
  target.log.clear();
  EXPECT_TRUE(object.DrawShadowCaster(target, rig.graph, 1));
  EXPECT_TRUE(target.log.empty());

  // Mode 3 and up: every opaque caster mesh into the map; the glass mesh casts none.
  rig.graph.log.clear();
  ASSERT_TRUE(object.DrawShadowCaster(target, rig.graph, 3));
  EXPECT_EQ(target.log, (std::vector<std::string>{"caster textured"}));
  EXPECT_EQ(target.matrix.m[0][0], 2.0f);
  // The casters end by resetting the shader and the alpha test, so that neither carries over into
  // later draws. Only these last three lines are compared; the state set before them is left open.
  const std::vector<std::string> tail(rig.graph.log.end() - 3, rig.graph.log.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"draw indexed 0 6 0 2", "reset shader", "alpha test 0 0"}));

  // A mesh that does not cast (its name says so) leaves the object without casters.
  tw::PolModel pol = TwoMaterials();
  // The name must change before the rig is built, because the casting flag comes from the name
  // when the model is loaded.
  pol.objects[0]->name = "solid(nomakeshadow)";
  CObjectRig quiet(pol);
  ASSERT_TRUE(quiet.Make());
  quiet.object.castsShadow = true;
  quiet.graph.log.clear();
  target.log.clear();
  EXPECT_TRUE(quiet.object.DrawShadowCaster(target, quiet.graph, 3));
  EXPECT_TRUE(target.log.empty());
  // Without casters the call leaves the graph alone too: no state is set and nothing needs
  // resetting.
  EXPECT_TRUE(quiet.graph.log.empty());
}

// The real shadow map as the caster target: the meshes draw with its light matrices during
// the split's pass, and below mode 3 the map's own disc is drawn.
TEST(PolyObject, ShadowCastersDrawIntoTheShadowMap)
{
  namespace r = engine3d::renderer;
  CObjectRig rig(TwoMaterials());
  ASSERT_TRUE(rig.Make());
  rig.graph.viewportsMade = true;
  // The device writes into the same log as the graph, which puts clears and draws in one sequence.
  // The comparison of their positions at the end relies on that.
  r::fakes::CRecordingPostDevice device(rig.graph.log);
  r::fakes::CFakeOwner owner;
  r::CSplitShadowMap maps(rig.graph, device, owner);
  ASSERT_TRUE(maps.Create(10));
  CPolyObject& object = rig.object;
  object.castsShadow = true;
  object.position = {4, 5, 6};
  object.Update(math3d::SMatrix(), math3d::SMatrix(), 0, 0, 3);
  object.ApplyDrawOptions(false);
  engine3d::models::CSphereVolumeList casters;
  // The sphere comes from the mode 3 Update above and serves both cases; only the mode given to
  // DrawShadowCaster changes.
  casters.Add(object.GetBoundingSphere());
  r::SSceneSettings settings;

  struct SCase {
    int32_t mode;
    const char* draw;  // the caster's indexed draw inside the pass
  } const cases[] = {{3, "draw indexed 0 6 0 2"}, {2, "draw indexed 0 33 0 32"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    rig.graph.log.clear();
    // Reset for each case, so that a value left by the one before cannot pass for this one's
    // shader.
    rig.graph.lastMode = -1;
    bool inPass = false;
    // Build calls this back while the map's pass is open. `inPass` starts false, so a Build that
    // succeeds without calling it is caught as well.
    ASSERT_TRUE(maps.Build(settings, casters, [&](r::CShadowMap& map) {
      inPass = map.IsInPass();
      return object.DrawShadowCaster(map, rig.graph, c.mode);
    }));
    EXPECT_TRUE(inPass);
    const r::CShadowMap& map = *maps.GetMap(0);
    EXPECT_EQ(rig.graph.lastMode, 1) << "the caster shader";
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        EXPECT_FLOAT_EQ(rig.graph.lastView.m[i][j], map.GetLightView().m[i][j]);
        EXPECT_FLOAT_EQ(rig.graph.lastProjection.m[i][j], map.GetLightProjection().m[i][j]);
      }
    const auto& log = rig.graph.log;
    const auto clear = std::find(log.begin(), log.end(), "clear FFFFFFFF depth 1");
    const auto drawn = std::find(log.begin(), log.end(), std::string(c.draw));
    ASSERT_NE(clear, log.end());
    ASSERT_NE(drawn, log.end());
    EXPECT_LT(clear, drawn) << "drawn inside the pass";
  }
}

}  // namespace
}  // namespace drawables_test

namespace drawables_test {
namespace {

using PolyObjectReports = CReportsTest;

TEST_F(PolyObjectReports, AFailedBuildLeavesAnEmptyObjectAndSaysWhy)
{
  // No surface texture manager: the materials cannot be made.
  {
    CObjectRig rig(TwoMaterials());
    ASSERT_TRUE(rig.loaded.ok);
    // With a null manager Create fails at the materials, and the object must let go of the model
    // it was given.
    EXPECT_FALSE(rig.object.Create(rig.loaded.model, false, nullptr));
    EXPECT_EQ(Messages(), "マテリアルリストの作成に失敗しました\n");
    EXPECT_EQ(rig.object.GetModel(), nullptr);
  }
  // A mesh without material: named, then the list's failure.
  {
    CObjectRig rig(TwoMaterials());
    ASSERT_TRUE(rig.loaded.ok);
    // The model has only materials 0 and 1, so 7 finds none. The solid mesh is valid, yet the mesh
    // list must end up empty: a failed build keeps no part of it.
    rig.loaded.Mesh("glass(alpha)")->material = 7;
    EXPECT_FALSE(rig.object.Create(rig.loaded.model, false, &rig.textures));
    EXPECT_EQ(Messages(), "メッシュ【 glass(alpha) 】にマテリアルが存在しません\nメッシュリストの作成に失敗しました\n");
    EXPECT_EQ(rig.object.GetModel(), nullptr);
    EXPECT_EQ(rig.object.Meshes().GetSize(), 0u);
  }
}

}  // namespace
}  // namespace drawables_test

namespace drawables_test {
namespace {

TEST(PolyObject, MultiAndTwoMaterialMeshesDrawTheirSubMaterials)
{
  tw::PolModel pol;
  tw::PolMaterial pair = Material("pair", false, {Material("x"), Material("y")});
  // Four different scales, so that swapping U with V or the first material with the second would
  // show in the draw parameters.
  pair.children[0].textures[0].scaleU = 2, pair.children[0].textures[0].scaleV = 3;
  pair.children[1].textures[0].scaleU = 4, pair.children[1].textures[0].scaleV = 5;
  pol.materials = {Material("multi", true, {Material("a"), Material("b")}), pair};
  tw::PolObject multi = Triangles("multi", 0, 2);
  // The second face uses the other sub-material, which splits the object into two meshes. With the
  // two-material mesh that makes three meshes and three draws.
  multi.faces[1].subMaterial = 1;  // one mesh per sub-material
  tw::PolObject two = Triangles("two", 1, 1, 2);
  two.uvC = {0.5f, 0.5f};
  for (int k = 0; k < 3; ++k) two.faces[0].uv[2][k] = 3;  // set C follows set A's three pairs
  // One extra byte for the face; it arrives in the top byte of a 32-bit vertex field, as 200 <<
  // 24.
  two.extras = {200};
  pol.objects = {multi, two};
  CObjectRig rig(pol);
  ASSERT_TRUE(rig.Make());
  ASSERT_EQ(rig.object.Meshes().GetSize(), 3u);
  EXPECT_TRUE(rig.object.UsesTwoMaterials());
  ASSERT_TRUE(rig.object.Draw(0, &rig.renderer, &rig.graph));
  ASSERT_EQ(rig.graph.draws.size(), 3u);

  const CMaterial& container = *rig.object.Materials().Find(0);
  const CMaterial& twoContainer = *rig.object.Materials().Find(1);
  std::set<ITexture*> multiTextures;
  for (const SDrawSeen& d : rig.graph.draws) {
    // The draws are told apart by their second texture, so their order does not matter. For the
    // others the set checks that both sub-materials were used, and the second scale stays at 1.
    if (d.secondTexture) {
      EXPECT_EQ(d.texture, twoContainer.GetSubMaterials()[0]->GetDeviceTexture(0));
      EXPECT_EQ(d.secondTexture, twoContainer.GetSubMaterials()[1]->GetDeviceTexture(0));
      EXPECT_EQ(d.textureParam[0], 2.0f);
      EXPECT_EQ(d.textureParam[1], 3.0f);
      EXPECT_EQ(d.secondTextureParam[0], 4.0f);
      EXPECT_EQ(d.secondTextureParam[1], 5.0f);
    } else {
      multiTextures.insert(d.texture);
      EXPECT_EQ(d.secondTextureParam[0], 1.0f);
    }
  }
  EXPECT_EQ(multiTextures, (std::set<ITexture*>{container.GetSubMaterials()[0]->GetDeviceTexture(0),
                                                container.GetSubMaterials()[1]->GetDeviceTexture(0)}));
  // The two-material mesh's corners carry the third UV and the extra byte.
  const auto& bytes =
      static_cast<engine3d::renderer::fakes::CRecordingVertexBuffer*>(rig.object.GetVertexBuffer())->bytes;
  bool seen = false;
  // A vertex takes 88 bytes here, with the 32-bit field at offset 40 and the third UV at 60. The
  // value 0.5 picks out the corners of the two-material mesh, the only one given a set C.
  for (size_t v = 0; v + 88 <= bytes.size(); v += 88) {
    float uv3[2];
    uint32_t second;
    std::memcpy(uv3, &bytes[v + 60], 8);
    std::memcpy(&second, &bytes[v + 40], 4);
    if (uv3[0] == 0.5f) {
      seen = true;
      EXPECT_EQ(second, 200u << 24);
    }
  }
  // Guards the loop above, which would pass without checking anything if no corner had the third
  // UV.
  EXPECT_TRUE(seen);
}

}  // namespace
}  // namespace drawables_test
