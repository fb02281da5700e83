// The skinned model drawable through the recording graph engine: its build and buffers,
// the skinning matrices a posed skeleton gives and the palette entries the shaders take,
// made once per frame however many passes draw, the draws of each pass, the shadow sphere
// and the shadow casters.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>

#include "contracts/definitions/exreader.h"
#include "datafiles/definitions/reader.h"
#include "engine3d/drawables/mesh_motion_colors.h"
#include "engine3d/drawables/motion_state.h"
#include "engine3d/drawables/skinned_model.h"
#include "engine3d/models/vertex_writer.h"
#include "engine3d/renderer/renderer.h"
#include "engine3d/skeleton/motion_data.h"
#include "engine3d/skeleton/skeleton.h"
#include "graphics/glrenderer/shader_constants_3d.h"
#include "tests/engine3d/drawables/drawable_fixture.h"
#include "testsupport/writers/mot_writer.h"

namespace drawables_test {
namespace {

using namespace engine3d::drawables;
using engine3d::renderer::CRenderer;
using engine3d::renderer::fakes::CRecordingIndexBuffer;

constexpr float kHalfRoot2 = 0.70710678f;

// Every corner of the object weighted as given (bone ids of SkinnedPol's bones).
tw::PolObject Weighted(tw::PolObject o, const std::vector<tw::PolWeight>& weights)
{
  for (auto& v : o.vertices) v.weights = weights;
  return o;
}

// Bone 0 "arm" (id 10) hangs from bone 1 "Root" (id 11). "body" follows the root, "hand"
// both bones, the transparent "glass" the arm.
tw::PolModel SkinnedPol()
{
  tw::PolModel pol;
  pol.materials = {Material("m0"), Material("m1")};
  pol.objects = {Weighted(Triangles("body", 0, 2), {{11, 1.0f}}),
                 Weighted(Triangles("hand", 0, 1, 1), {{10, 0.5f}, {11, 0.5f}}),
                 Weighted(Triangles("glass(alpha)", 1, 1, -1), {{10, 1.0f}})};
  pol.bones = {{"arm", 10, 11, {}, {1, 0, 0, 0}}, {"Root", 11, 0xFFFFFFFFu, {}, {1, 0, 0, 0}}};
  return pol;
}

// The same two bones over two frames: the root stands 10 units along X at frame 0 and 20
// at frame 1, the arm 20 units above it turned 90 degrees about Z.
tw::MotFile SkinnedMot()
{
  tw::MotFile file;
  file.frameCount = 2;
  tw::MotBone arm{"arm", 10, 11, {}};
  tw::MotBone root{"Root", 11, 0xFFFFFFFFu, {}};
  for (int f = 0; f < 2; ++f) {
    arm.frames.push_back({{0, 20, 0}, {kHalfRoot2, 0, 0, kHalfRoot2}});
    root.frames.push_back({{10.0f * float(f + 1), 0, 0}, {1, 0, 0, 0}});
  }
  file.bones = {arm, root};
  return file;
}

math3d::SMatrix Translation(float x, float y, float z)
{
  return math3d::SMatrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1);
}

void ExpectMatrixNear(const math3d::SMatrix& got, const math3d::SMatrix& want, const std::string& what)
{
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(got.m[r][c], want.m[r][c], 1e-6f) << what << " [" << r << "][" << c << "]";
}

// A skinned instance of the model with its buffers made, its textures on the device, and a
// skeleton posed from the motion.
struct CSkinRig {
  explicit CSkinRig(const tw::PolModel& pol = SkinnedPol()) : loaded(pol, &loader)
  {
    graph.vertexBuffersMade = graph.indexBuffersMade = true;
    renderer.CreateShader(graph);
    renderer.Config().renderLevel = 2;
    motion->Load(tw::WriteMot(SkinnedMot()), nullptr, [](const std::string&) {});
  }
  ~CSkinRig() { motion->Release(); }
  CSkinRig(const CSkinRig&) = delete;
  CSkinRig& operator=(const CSkinRig&) = delete;

  bool Make(bool debugNormals = false)
  {
    if (!loaded.ok || !object.Create(loaded.model, debugNormals, &textures, &device)) return false;
    if (!textures.Update(device, false) || !object.CreateBuffers(graph)) return false;
    std::vector<int32_t> parents;
    for (const auto& bone : loaded.model->GetBones()) parents.push_back(bone.parent);
    return skeleton.CreateBones(parents);
  }
  // The bone matrices of the motion at frame t.
  std::vector<math3d::SMatrix> Bones(float t)
  {
    std::vector<engine3d::models::CSQT> pose;
    motion->GetPose(t, pose);
    skeleton.SetPose(pose);
    std::vector<math3d::SMatrix> out;
    skeleton.GetBoneMatrices(out);
    return out;
  }
  bool Frame(float t, int32_t shadowMode = 0)
  {
    const bool updated = object.Update(Bones(t), math3d::SMatrix(), math3d::SMatrix(), 0, 0, shadowMode);
    graph.log.clear();
    graph.draws.clear();
    return updated;
  }

  CRecordingGraphEngine graph;
  CTextureLoader loader;
  CLoadedModel loaded;
  engine3d::renderer::CSurfaceTextureManager textures;
  CTextureDevice device{graph.log};
  CMotionObject object;
  CRenderer renderer;
  engine3d::skeleton::CMotionData* motion = new engine3d::skeleton::CMotionData("model/walk");
  engine3d::skeleton::CSkeleton skeleton;
};

// The inverse bind poses of the two bones at frame 0 (root at x 0.254; arm at
// (0.254, 0.508) turned 90 degrees about Z).
std::vector<math3d::SMatrix> BindInverses()
{
  return {math3d::SMatrix(0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, -0.508f, 0.254f, 0, 1), Translation(-0.254f, 0, 0)};
}

TEST(MotionObject, BuildsSkinnedMeshesOneBufferPairAndTheRootAsShadowBone)
{
  CSkinRig rig;
  ASSERT_TRUE(rig.Make());
  CMotionObject& object = rig.object;
  EXPECT_TRUE(object.IsReady());
  EXPECT_EQ(object.GetShadowBone(), 1);  // "Root", the only bone without parent
  EXPECT_EQ(object.GetSkinning().GetCount(), 2);
  ASSERT_EQ(object.Meshes().GetSize(), 3u);
  // Each mesh's palette: its bones in ascending model-wide order.
  EXPECT_EQ(object.Meshes().Get(0).Pack().GetMatrixIndexList().indices, std::vector<int32_t>{1});
  EXPECT_EQ(object.Meshes().Get(1).Pack().GetMatrixIndexList().indices, (std::vector<int32_t>{0, 1}));
  auto* vertices = static_cast<engine3d::renderer::fakes::CRecordingVertexBuffer*>(object.GetVertexBuffer());
  ASSERT_NE(vertices, nullptr);
  EXPECT_EQ(vertices->vertices, 12);
  EXPECT_EQ(vertices->elements, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  auto* indices = static_cast<CRecordingIndexBuffer*>(object.GetIndexBuffer());
  ASSERT_NE(indices, nullptr);
  EXPECT_FALSE(indices->wide);
  EXPECT_EQ(indices->indices.size(), 12u);
  EXPECT_TRUE(object.IsTransparent());
  EXPECT_NE(object.GetSortKey(1), 0u);

  // The shadow bone is the model's root bone: "(Root)" anywhere first, else the parentless
  // bone named "Root", else the first parentless one.
  struct SCase {
    std::vector<tw::PolBone> bones;
    int32_t shadowBone;
  };
  const SCase cases[] = {
      {{{"a", 1, 0xFFFFFFFFu, {}, {1, 0, 0, 0}}, {"b", 2, 1, {}, {1, 0, 0, 0}}}, 0},
      {{{"a", 1, 0xFFFFFFFFu, {}, {1, 0, 0, 0}}, {"b(Root)", 2, 1, {}, {1, 0, 0, 0}}}, 1},
      {{{"a", 1, 0xFFFFFFFFu, {}, {1, 0, 0, 0}}, {"HipRoot", 2, 0xFFFFFFFFu, {}, {1, 0, 0, 0}}}, 1},
      {{}, 0},
  };
  for (const auto& c : cases) {
    tw::PolModel pol = SkinnedPol();
    // Every corner needs a weight once there are bones.
    const std::vector<tw::PolWeight> weights =
        c.bones.empty() ? std::vector<tw::PolWeight>{} : std::vector<tw::PolWeight>{{int32_t(c.bones[0].id), 1.0f}};
    for (auto& o : pol.objects) o = Weighted(*o, weights);
    pol.bones = c.bones;
    CSkinRig other(pol);
    ASSERT_TRUE(other.loaded.ok);
    ASSERT_TRUE(other.object.Create(other.loaded.model, false, &other.textures, nullptr));
    EXPECT_EQ(other.object.GetShadowBone(), c.shadowBone) << c.bones.size();
    EXPECT_EQ(other.object.GetSkinning().GetCount(), int32_t(c.bones.size()));
  }
}

TEST(MotionObject, SkinningMatricesAreOffsetTimesBoneAndKeepOrResetOnCountMismatch)
{
  CSkinRig rig;
  ASSERT_TRUE(rig.Make());
  CMotionObject& object = rig.object;
  const auto& skin = object.GetSkinning();

  // The bones as the skeleton poses them from the motion.
  const std::vector<math3d::SMatrix> frame0 = rig.Bones(0);
  ASSERT_EQ(frame0.size(), 2u);
  ExpectMatrixNear(frame0[1], Translation(0.254f, 0, 0), "root bone");
  ExpectMatrixNear(frame0[0], math3d::SMatrix(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0.254f, 0.508f, 0, 1), "arm bone");

  // Without offsets the skinning matrices are the identity.
  ASSERT_TRUE(rig.Frame(1));
  for (int32_t i = 0; i < 2; ++i) ExpectMatrixNear(*skin.GetMatrix(i), math3d::SMatrix(), "no offsets");

  // The bind inverses: identity at the bind pose, the root's move of 0.254 along X at frame 1.
  object.SetBoneOffsets(BindInverses());
  ASSERT_TRUE(rig.Frame(0));
  for (int32_t i = 0; i < 2; ++i) ExpectMatrixNear(*skin.GetMatrix(i), math3d::SMatrix(), "bind pose");
  ASSERT_TRUE(rig.Frame(1));
  for (int32_t i = 0; i < 2; ++i) ExpectMatrixNear(*skin.GetMatrix(i), Translation(0.254f, 0, 0), "frame 1");

  // Each palette entry: the rotation quaternion and the dual part 0.5 t q.
  const float want[8] = {0, 0, 0, 1, 0.127f, 0, 0, 0};
  for (int32_t i = 0; i < 2; ++i) {
    const float* entry = skin.GetPaletteEntry(i);
    ASSERT_NE(entry, nullptr);
    for (int k = 0; k < 8; ++k) EXPECT_NEAR(entry[k], want[k], 1e-6f) << i << " " << k;
  }

  // Bone matrices of another count change nothing; offsets of another count give identities.
  EXPECT_TRUE(object.Update({math3d::SMatrix()}, math3d::SMatrix(), math3d::SMatrix(), 0, 0, 0));
  ExpectMatrixNear(*skin.GetMatrix(0), Translation(0.254f, 0, 0), "bone count mismatch");
  object.SetBoneOffsets({Translation(5, 5, 5)});
  ASSERT_TRUE(rig.Frame(1));
  for (int32_t i = 0; i < 2; ++i) ExpectMatrixNear(*skin.GetMatrix(i), math3d::SMatrix(), "offset count mismatch");
}

TEST(MotionObject, BlendedMotionsSkinBetweenTheirPoses)
{
  CSkinRig rig;
  ASSERT_TRUE(rig.Make());
  // A second motion of the same bones with the root 30 units along X.
  tw::MotFile far = SkinnedMot();
  for (auto& frame : far.bones[1].frames) frame.position[0] = 30;
  auto* other = new engine3d::skeleton::CMotionData("model/far");
  ASSERT_TRUE(other->Load(tw::WriteMot(far), nullptr, [](const std::string&) {}));
  rig.object.SetBoneOffsets(BindInverses());

  struct SCase {
    float weight;
    float x;  // both skinning matrices: a move of x along X
  };
  const SCase cases[] = {{0, 0}, {0.5f, 0.254f}, {1, 0.508f}};
  for (const auto& c : cases) {
    std::vector<math3d::SMatrix> bones;
    rig.motion->GetBlendedBoneMatrices(0, 0, *other, c.weight, bones);
    ASSERT_TRUE(rig.object.Update(bones, math3d::SMatrix(), math3d::SMatrix(), 0, 0, 0));
    for (int32_t i = 0; i < 2; ++i)
      ExpectMatrixNear(*rig.object.GetSkinning().GetMatrix(i), Translation(c.x, 0, 0),
                       "weight " + std::to_string(c.weight));
  }
  other->Release();
}

TEST(MotionObject, TheMotionClockPicksTheSampledPose)
{
  CSkinRig rig;
  ASSERT_TRUE(rig.Make());
  rig.object.SetBoneOffsets(BindInverses());
  CMotionState clock;
  clock.mode = CMotionState::kLoop;
  clock.rangeEnd = clock.loopEnd = 1;
  struct SCase {
    float elapsedMs;
    float time;
    float x;  // the root's move since frame 0, between the motion's keys
  };
  const SCase cases[] = {{250, 0.25f, 0.0635f}, {1250, 0.5f, 0.127f}, {500, 0, 0}};
  for (const auto& c : cases) {
    clock.Advance(1, c.elapsedMs);
    EXPECT_FLOAT_EQ(clock.time, c.time);
    ASSERT_TRUE(rig.Frame(clock.time));
    ExpectMatrixNear(*rig.object.GetSkinning().GetMatrix(1), Translation(c.x, 0, 0), "root");
  }
}

TEST(MotionObject, EachPassDrawsItsMeshesWithTheirPalettesOverTheSharedMatrices)
{
  CSkinRig rig;
  ASSERT_TRUE(rig.Make());
  CMotionObject& object = rig.object;
  object.position = {1, 2, 3};
  object.edge = true;
  object.SetBoneOffsets(BindInverses());
  ASSERT_TRUE(rig.Frame(1));

  struct SCase {
    int32_t pass;
    std::vector<std::string> draws;  // the meshes' indexed draws, in order
    std::vector<std::vector<int32_t>> palettes;
  };
  const SCase cases[] = {
      {0, {"draw indexed 0 6 0 2", "draw indexed 6 3 6 1"}, {{1}, {0, 1}}},
      {1, {"draw indexed 0 6 0 2", "draw indexed 6 3 6 1"}, {{1}, {0, 1}}},
      {2, {}, {}},  // the glass primes no depth here
      {3, {"draw indexed 0 6 0 2", "draw indexed 6 3 6 1"}, {{1}, {0, 1}}},
      {4, {"draw indexed 9 3 9 1"}, {{0}}},
      {5, {}, {}},
      {6, {}, {}},
  };
  for (const auto& c : cases) {
    rig.graph.log.clear();
    rig.graph.draws.clear();
    ASSERT_TRUE(object.Draw(c.pass, &rig.renderer, &rig.graph)) << c.pass;
    std::vector<std::string> draws;
    for (const auto& line : rig.graph.log)
      if (line.rfind("draw", 0) == 0) draws.push_back(line);
    EXPECT_EQ(draws, c.draws) << c.pass;
    if (!c.draws.empty()) {
      EXPECT_EQ(rig.graph.log[0], "blend 0") << c.pass;
      EXPECT_EQ(rig.graph.log[1], "bind indices") << c.pass;
    }
    ASSERT_EQ(rig.graph.draws.size(), c.palettes.size()) << c.pass;
    for (size_t i = 0; i < c.palettes.size(); ++i) {
      const SDrawSeen& seen = rig.graph.draws[i];
      EXPECT_TRUE(seen.skinned);
      EXPECT_EQ(seen.matrices, &object.GetSkinning());
      EXPECT_EQ(seen.palette, c.palettes[i]) << c.pass;
      EXPECT_EQ(seen.world[12], 1.0f);  // the world matrix's translation row
      EXPECT_EQ(seen.world[14], 3.0f);
    }
  }
}

TEST(MotionObject, ThePaletteIsMadeOncePerFrameWhateverThePassesAndTheShadersGetTheSameConstants)
{
  CSkinRig rig;
  ASSERT_TRUE(rig.Make());
  CMotionObject& object = rig.object;
  object.SetBoneOffsets(BindInverses());
  object.castsShadow = true;
  object.edge = true;
  class CCounter final : public engine3d::renderer::IShadowCasterTarget {
  public:
    bool SetupCasterShader(const math3d::SMatrix&, bool skinned, const IMatrixList* m, const IMatrixIndexList*,
                           const engine3d::renderer::CDrawParam*) override
    {
      casters += skinned && m != nullptr;
      return true;
    }
    bool DrawRoundShadow(const math3d::SMatrix&) override { return true; }
    int casters = 0;
  } target;

  const int64_t before = object.GetSkinning().GetEntryBuilds();
  for (int frame = 1; frame <= 3; ++frame) {
    ASSERT_TRUE(rig.Frame(float(frame % 2), 3));
    for (int32_t pass = 0; pass <= 5; ++pass) ASSERT_TRUE(object.Draw(pass, &rig.renderer, &rig.graph));
    ASSERT_TRUE(object.DrawShadowCaster(target, rig.graph, 3));
    EXPECT_EQ(rig.graph.draws.size(), 7u);  // 2 meshes in passes 0, 1 and 3, the glass in 4
    EXPECT_EQ(object.GetSkinning().GetEntryBuilds() - before, frame);
  }
  EXPECT_EQ(target.casters, 3 * 2);

  // What the GL constant writer puts into the palette registers from the made entries is
  // what it makes itself from the matrices.
  CMatrixList plain;
  plain.matrices = object.GetSkinning().Matrices();
  const auto& palette = object.Meshes().Get(1).Pack().GetMatrixIndexList();
  engine3d::renderer::CDrawParam shared, own;
  shared.matrixList = &object.GetSkinning();
  own.matrixList = &plain;
  shared.matrixIndexList = own.matrixIndexList = &palette;
  using namespace glrenderer::constants3d;
  glrenderer::CConstantImage fromEntries(kRendererVertexBytes), fromMatrices(kRendererVertexBytes);
  ASSERT_TRUE(glrenderer::WriteBonePalette(shared, &fromEntries, kRendererPaletteRegister));
  ASSERT_TRUE(glrenderer::WriteBonePalette(own, &fromMatrices, kRendererPaletteRegister));
  for (int reg = kRendererPaletteRegister; reg < kRendererPaletteRegister + 4; ++reg)
    for (int k = 0; k < 4; ++k) EXPECT_EQ(fromEntries.Register(reg)[k], fromMatrices.Register(reg)[k]) << reg;
  EXPECT_NEAR(fromEntries.Register(kRendererPaletteRegister + 1)[0], 0.127f, 1e-6f);  // frame 1: 0.5 x 0.254
}

TEST(MotionObject, ShadowSphereByModeAndCasting)
{
  CSkinRig rig;
  ASSERT_TRUE(rig.Make());
  CMotionObject& object = rig.object;
  object.position = {4, 0, 6};
  object.scale = {2, 2, 2};
  object.roundShadowRadius = 0.5f;
  const std::vector<math3d::SMatrix> bones = rig.Bones(0);  // root (0.254, 0, 0), arm (0.254, 0.508, 0)
  const float modelRadius = rig.loaded.model->GetRadius();

  struct SCase {
    bool casts;
    int32_t mode;
    bool withBones;
    engine3d::models::CSphereVolume want;
  };
  const SCase cases[] = {
      {false, 3, true, {0, 0, 0, 0}},
      {false, 1, true, {0, 0, 0, 0}},
      // The bone box through the world: x 4.508, y 0 .. 1.016; half its diagonal + 2 x 0.25.
      {true, 3, true, {4.508f, 0.508f, 6, 0.508f + 0.5f}},
      // No bones: the instance origin, the model radius widened.
      {true, 3, false, {4, 0, 6, (modelRadius + 0.25f) * 2}},
      // The round shadow: (shadow bone x, radius, shadow bone z) through the world.
      {true, 2, true, {4.508f, 1, 6, 1}},
      {true, 0, false, {4, 1, 6, 1}},
  };
  for (const auto& c : cases) {
    object.castsShadow = c.casts;
    std::vector<math3d::SMatrix> given = c.withBones ? bones : std::vector<math3d::SMatrix>{};
    ASSERT_TRUE(object.Update(given, math3d::SMatrix(), math3d::SMatrix(), 0, 0.25f, c.mode));
    const auto& s = object.GetShadowSphere();
    EXPECT_NEAR(s.x, c.want.x, 1e-5f) << c.casts << c.mode << c.withBones;
    EXPECT_NEAR(s.y, c.want.y, 1e-5f) << c.casts << c.mode << c.withBones;
    EXPECT_NEAR(s.z, c.want.z, 1e-5f) << c.casts << c.mode << c.withBones;
    EXPECT_NEAR(s.radius, c.want.radius, 1e-5f) << c.casts << c.mode << c.withBones;
  }
}

TEST(MotionObject, ShadowCasterDiscSitsUnderTheShadowBoneAndTheMapTakesTheSkinnedMeshes)
{
  CSkinRig rig;
  ASSERT_TRUE(rig.Make());
  CMotionObject& object = rig.object;
  class CDiscTarget final : public engine3d::renderer::IShadowCasterTarget {
  public:
    bool SetupCasterShader(const math3d::SMatrix&, bool skinned, const IMatrixList*, const IMatrixIndexList* palette,
                           const engine3d::renderer::CDrawParam*) override
    {
      log.push_back(std::string(skinned ? "skinned caster " : "caster ") + std::to_string(palette->GetCount()));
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
  } target;

  object.position = {4, 0, 6};
  ASSERT_TRUE(rig.Frame(0));
  EXPECT_TRUE(object.DrawShadowCaster(target, rig.graph, 3));  // casting off
  EXPECT_TRUE(target.log.empty() && rig.graph.log.empty());

  object.castsShadow = true;
  object.roundShadowRadius = 0.5f;
  ASSERT_TRUE(rig.Frame(0));
  ASSERT_TRUE(object.DrawShadowCaster(target, rig.graph, 2));
  EXPECT_EQ(target.log, std::vector<std::string>{"round shadow"});
  // scale(0.5) x translation(root x 0.254, 0.5, root z 0) x world.
  ExpectMatrixNear(target.matrix, math3d::SMatrix(0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 4.254f, 0.5f, 6, 1),
                   "disc");
  EXPECT_EQ(rig.graph.log, (std::vector<std::string>{"depth on", "depth write on", "blend 0"}));

  target.log.clear();
  ASSERT_TRUE(object.DrawShadowCaster(target, rig.graph, 3));
  EXPECT_EQ(target.log, (std::vector<std::string>{"skinned caster 1", "skinned caster 2"}));
}

TEST(MotionObject, IndicesWidenTo32BitFrom65536DistinctCorners)
{
  struct SCase {
    int triangles;
    const char* buffer;
  };
  const SCase cases[] = {{21845, "index buffer 16 65535"}, {21846, "index buffer 32 65538"}};
  for (const auto& c : cases) {
    tw::PolModel pol;
    pol.materials = {Material("m0")};
    pol.objects = {Weighted(Triangles("big", 0, c.triangles), {{1, 1.0f}})};
    pol.bones = {{"Root", 1, 0xFFFFFFFFu, {}, {1, 0, 0, 0}}};
    CSkinRig rig(pol);
    ASSERT_TRUE(rig.loaded.ok);
    ASSERT_TRUE(rig.object.Create(rig.loaded.model, false, &rig.textures, nullptr));
    rig.graph.log.clear();
    ASSERT_TRUE(rig.object.CreateBuffers(rig.graph));
    EXPECT_EQ(rig.graph.log.back(), c.buffer);
    auto* indices = static_cast<CRecordingIndexBuffer*>(rig.object.GetIndexBuffer());
    const std::set<uint32_t> distinct(indices->indices.begin(), indices->indices.end());
    EXPECT_EQ(distinct.size(), size_t(c.triangles) * 3);
    EXPECT_EQ(*distinct.rbegin(), uint32_t(c.triangles) * 3 - 1);
  }
}

TEST(MotionObject, NothingIsDrawnOrUpdatedBeforeTheBuffers)
{
  CSkinRig rig;
  ASSERT_TRUE(rig.loaded.ok);
  ASSERT_TRUE(rig.object.Create(rig.loaded.model, false, &rig.textures, &rig.device));
  ASSERT_TRUE(rig.textures.Update(rig.device, false));
  rig.graph.log.clear();
  EXPECT_TRUE(rig.object.Update(rig.Bones(1), math3d::SMatrix(), math3d::SMatrix(), 0, 0, 0));
  EXPECT_EQ(rig.object.GetSkinning().GetEntryBuilds(), 0);
  for (int32_t pass = 0; pass < 7; ++pass) EXPECT_TRUE(rig.object.Draw(pass, &rig.renderer, &rig.graph));
  EXPECT_TRUE(rig.graph.log.empty());
  rig.object.Clear();
  EXPECT_EQ(rig.object.GetModel(), nullptr);
  EXPECT_EQ(rig.object.GetSkinning().GetCount(), 0);
}

TEST(MotionObject, DebugNormalsFollowTheSkinningAndDrawInTheOpaquePass)
{
  CSkinRig rig;
  ASSERT_TRUE(rig.Make(true));
  CMotionObject& object = rig.object;
  // The line buffer is made last: two vertices per render vertex, nothing written yet.
  auto* lines = rig.graph.lastVertexBuffer;
  const auto& renderVertices = rig.loaded.model->GetRenderVertices();
  ASSERT_FALSE(renderVertices.empty());
  EXPECT_EQ(lines->GetVertexCount(), int(2 * renderVertices.size()));
  EXPECT_FALSE(object.DebugNormals().IsCreated());

  object.SetBoneOffsets(BindInverses());
  ASSERT_TRUE(rig.Frame(1));
  ASSERT_TRUE(object.DebugNormals().IsCreated());
  // A corner bound to one bone starts its line at its rest position through that bone's
  // skinning matrix.
  const auto& positions = rig.loaded.model->GetPositions();
  const auto& skinning = object.GetSkinning().Matrices();
  bool checked = false;
  for (size_t i = 0; i < renderVertices.size() && !checked; ++i) {
    const auto& at = positions[size_t(renderVertices[i].position)];
    if (at.bones.size() != 1) continue;
    math3d::S3D want;
    math3d::TransformCoord({at.x, at.y, at.z}, skinning[size_t(at.bones[0])], want);
    float got[3];
    std::memcpy(got, lines->bytes.data() + 2 * i * size_t(lines->stride) + engine3d::models::model_vertex::kPosition,
                sizeof got);
    EXPECT_NEAR(got[0], want.x, 1e-5f);
    EXPECT_NEAR(got[1], want.y, 1e-5f);
    EXPECT_NEAR(got[2], want.z, 1e-5f);
    checked = true;
  }
  EXPECT_TRUE(checked);

  // Only the opaque pass draws them, after the meshes.
  for (int32_t pass = 0; pass < 7; ++pass) {
    rig.graph.log.clear();
    ASSERT_TRUE(object.Draw(pass, &rig.renderer, &rig.graph));
    const bool drawn = !rig.graph.log.empty() && rig.graph.log.back().rfind("draw lines", 0) == 0;
    EXPECT_EQ(drawn, pass == 0) << "pass " << pass;
  }
  EXPECT_FALSE(object.Draw(0, nullptr, &rig.graph)) << "no renderer to draw the lines with";

  // Bones of another count leave the lines as they were; a line buffer that cannot be
  // written fails the update.
  const std::vector<uint8_t> written = lines->bytes;
  EXPECT_TRUE(object.Update({math3d::SMatrix()}, math3d::SMatrix(), math3d::SMatrix(), 0, 0, 0));
  EXPECT_EQ(lines->bytes, written);
  lines->bytes.clear();
  EXPECT_FALSE(object.Update(rig.Bones(0), math3d::SMatrix(), math3d::SMatrix(), 0, 0, 0));
}

TEST(MotionObject, MotionTracksColourTheMeshesOverTheInstanceColours)
{
  CSkinRig rig;
  ASSERT_TRUE(rig.Make());
  const std::string text = common::ToSjis(
      "model\r\n"
      "*\t\"モーション追加データ.walk\"\r\n"
      "*\t*\t\"0\"\r\n"
      "*\t*\t*\tオブジェクトアルファ乗算カラー = 0.5\r\n"
      "*\t*\t*\tメッシュアルファ乗算カラー\r\n"
      "*\t*\t*\t*\thand = 0.5\r\n"
      "*\t*\t*\tメッシュディフューズ乗算カラー\r\n"
      "*\t*\t*\t*\thand = [0.5, 1, 1]\r\n"
      "*\t*\t*\tメッシュテクスチャアニメーション\r\n"
      "*\t*\t*\t*\tbody = 2\r\n");
  IEXReader* reader = exfile::CreateEXReaderFromTextMemory(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  ASSERT_NE(reader, nullptr);
  auto* motion = new engine3d::skeleton::CMotionData("model/walk");
  ASSERT_TRUE(motion->Load(tw::WriteMot(SkinnedMot()), reader->GetTree("model"), [](const std::string&) {}));
  reader->Release();

  engine3d::skeleton::MotionColors instance;
  instance.add = {0.1f, 0, 0, 0};
  instance.alpha = 0.8f;
  struct SCase {
    const engine3d::skeleton::CMotionData* motion;
    size_t mesh;
    float mulR, mulA, alpha;
    int32_t textureFrame;
  };
  const SCase cases[] = {
      {motion, 0, 1, 1, 0.4f, 2},     // body: the object alpha track, its texture frame
      {motion, 1, 0.5f, 0, 0.2f, 0},  // hand: its own colour (fourth component 0) and alpha
      {motion, 2, 1, 1, 0.4f, 0},     // glass: the base values
      {nullptr, 0, 1, 1, 0.8f, 0},    // no motion: the instance's own
      {nullptr, 1, 1, 1, 0.8f, 0},
  };
  CMeshList& meshes = rig.object.Meshes();
  for (const auto& c : cases) {
    ApplyMotionColors(meshes, c.motion, 0.0f, instance);
    const CMesh& mesh = meshes.Get(c.mesh);
    EXPECT_FLOAT_EQ(mesh.mulColor[0], c.mulR) << mesh.GetName();
    EXPECT_FLOAT_EQ(mesh.mulColor[3], c.mulA) << mesh.GetName();
    EXPECT_FLOAT_EQ(mesh.addColor[0], 0.1f) << mesh.GetName();
    EXPECT_FLOAT_EQ(mesh.alpha, c.alpha) << mesh.GetName();
    EXPECT_EQ(mesh.textureFrame, c.textureFrame) << mesh.GetName();
  }
  motion->Release();
}

}  // namespace
}  // namespace drawables_test
