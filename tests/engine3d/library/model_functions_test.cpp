// The "TorvinEngine" functions that read an instance's loaded model, skeleton, motion,
// light parameters and particle effect, run from programs over models the real jobs load:
// materials and bones (66-92), collision shapes and model queries (93-131), and the model
// built from script arrays (9).
#include <gtest/gtest.h>

#include <filesystem>

#include "engine3d/core/loaded_model.h"
#include "engine3d/particles/particle_effect.h"
#include "foundation/common/sjis.h"
#include "tests/engine3d/library/torvin_model_fixture.h"

namespace {

using engine3d::geometry::CInstance;
using torvin_test::Bool;
using torvin_test::Float;
using torvin_test::Int;
using torvin_test::Text;
using torvin_test::TorvinModelTest;
using torvin_test::TorvinProgram;

// Plugin 0 and instance 0, the leading arguments of nearly every call in these tests.
const std::vector<std::string> kAt{Int(0), Int(0)};

std::vector<std::string> At(const std::vector<std::string>& tail)
{
  // Works on a copy, so kAt stays the same for later calls.
  std::vector<std::string> args = kAt;
  args.insert(args.end(), tail.begin(), tail.end());
  return args;
}

TEST_F(TorvinModelTest, MaterialsMeshesAndBonesOfTheLoadedModel)
{
  Loaded(CInstance::kMotion, "chara\\hero");
  // The loaded model itself is the yardstick for the answers whose values depend on how the loader
  // arranges it.
  const engine3d::models::CPolyData* model = engine3d::core::PolyDataOf(m_rig->Instance(0, 0));
  ASSERT_NE(model, nullptr);
  TorvinProgram p;
  // One text and one number reference serve many calls. Each call overwrites them, so a value that
  // is checked later has to be copied within the program.
  const std::string text = p.Ref("string");
  const int32_t textGlobal = p.LastGlobal();
  const std::string number = p.Ref("int");
  const int32_t numberGlobal = p.LastGlobal();
  const int32_t materials = p.Call(65, kAt);
  const int32_t bones = p.Call(74, kAt);
  const int32_t faces = p.Call(106, kAt);
  const int32_t vertices = p.Call(107, kAt);
  const int32_t normals = p.Call(108, kAt);
  const int32_t meshes = p.Call(109, kAt);
  const int32_t memory = p.Call(115, kAt);
  // Each text or number out-parameter is copied into a global of its own right after.
  std::vector<std::pair<int32_t, int32_t>> texts;  // answer, copy
  const auto copyText = [&](int32_t answer) {
    const int32_t copy = p.Call(11, {Int(-1), Int(0), text});  // fails: leaves the text alone
    (void)copy;
    // The copy is an instruction of the program and takes the text as it stands at this point of
    // the run. The answer's index is kept beside it so that both can be checked afterwards.
    texts.push_back({answer, p.CopyGlobal(textGlobal, "string")});
  };
  copyText(p.Call(66, At({Int(0), text})));
  copyText(p.Call(66, At({Int(1), text})));
  // The model has two materials, so index 2 is the first one past the end; bone index 2 is used in
  // the same way below.
  const int32_t pastMaterials = p.Call(66, At({Int(2), text}));
  copyText(p.Call(75, At({Int(1), text})));
  const int32_t pastBones = p.Call(75, At({Int(2), text}));
  const int32_t parentOfArm = p.Call(76, At({Int(1), number}));
  // Copied at once, because the question for the root's parent writes into the same number
  // reference.
  const int32_t armParent = p.CopyGlobal(numberGlobal, "int");
  const int32_t parentOfRoot = p.Call(76, At({Int(0), number}));
  const int32_t rootParent = p.CopyGlobal(numberGlobal, "int");
  std::vector<int32_t> meshNames, keys1, keys2, meshFaces, alpha;
  // Three meshes are expected, so the last round asks past the end to get the fallback answers.
  for (int32_t m : {0, 1, 2, 3}) {
    // Two entries per mesh: the answer at 2m and the copied name at 2m + 1. Entry 6 is therefore
    // the answer for the missing mesh 3.
    meshNames.push_back(p.Call(110, At({Int(m), text})));
    meshNames.push_back(p.CopyGlobal(textGlobal, "string"));
    keys1.push_back(p.Call(111, At({Int(m)})));
    keys2.push_back(p.Call(112, At({Int(m)})));
    meshFaces.push_back(p.Call(113, At({Int(m)})));
    alpha.push_back(p.Call(114, At({Int(m)})));
  }
  const int32_t info = p.Call(116, kAt);
  const int32_t materialInfo = p.Call(117, kAt);
  testsupport::fakes::MachineRunner run;
  ASSERT_TRUE(p.Run(run));

  EXPECT_EQ(p.IntAt(materials), 2);
  EXPECT_EQ(p.IntAt(bones), 2);
  EXPECT_EQ(p.IntAt(faces), 3);
  EXPECT_EQ(p.IntAt(vertices), 9);
  // The count follows the render vertices and not the 9 vertices reported by function 107, so it
  // is taken from the model.
  EXPECT_EQ(p.IntAt(normals), static_cast<int32_t>(model->GetRenderVertices().size()));
  EXPECT_EQ(p.IntAt(meshes), 3);
  EXPECT_EQ(p.IntAt(memory), 0) << "no textures";
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_TRUE(p.BoolAt(texts[0].first));
  EXPECT_EQ(p.TextAt(texts[0].second), "skin") << "material numbers in order";
  EXPECT_EQ(p.TextAt(texts[1].second), "cloth");
  EXPECT_FALSE(p.BoolAt(pastMaterials));
  EXPECT_EQ(p.TextAt(texts[2].second), "arm");
  EXPECT_FALSE(p.BoolAt(pastBones));
  EXPECT_TRUE(p.BoolAt(parentOfArm));
  EXPECT_EQ(p.IntAt(armParent), 0);
  EXPECT_TRUE(p.BoolAt(parentOfRoot));
  // The root has no parent, but the lookup still succeeds: the answer is true and the number is
  // -1. An index past the end answers false instead.
  EXPECT_EQ(p.IntAt(rootParent), -1);
  // The meshes in the model's order, whatever it is: each answer as the mesh says.
  const auto& list = model->GetMeshes();
  ASSERT_EQ(list.size(), 3u);
  for (size_t m = 0; m < 3; ++m) {
    EXPECT_TRUE(p.BoolAt(meshNames[2 * m]));
    EXPECT_EQ(p.TextAt(meshNames[2 * m + 1]), list[m]->name);
    EXPECT_EQ(p.IntAt(keys1[m]), list[m]->material);
    EXPECT_EQ(p.IntAt(keys2[m]), list[m]->subMaterial);
    EXPECT_EQ(p.IntAt(meshFaces[m]), 1);
    // Just the mesh whose name is "cape(alpha)" may answer true, wherever it stands in the list.
    EXPECT_EQ(p.BoolAt(alpha[m]), list[m]->name == "cape(alpha)") << list[m]->name;
  }
  EXPECT_FALSE(p.BoolAt(meshNames[6]));
  EXPECT_EQ(p.IntAt(keys1[3]), -1);
  EXPECT_EQ(p.IntAt(keys2[3]), -1);
  EXPECT_EQ(p.IntAt(meshFaces[3]), 0);
  EXPECT_EQ(p.TextAt(info), model->DumpInfo());
  // Calling rfind with position 0 can only match at the very start, so this checks that the text
  // begins with the vertex count.
  EXPECT_EQ(p.TextAt(info).rfind(common::SJIS("頂点数 = 9\n"), 0), 0u);
  EXPECT_EQ(p.TextAt(materialInfo), model->GetMaterials().GetDescription());
}

// Without a model: zero counts, -1 keys, empty texts with their type code, false lookups.
TEST_F(TorvinModelTest, AnInstanceWithoutAModelAnswersEmpty)
{
  // The scene has an instance, but nothing is loaded into it, so the calls reach a valid instance
  // and fail for lack of data.
  m_rig->Scene(1);
  TorvinProgram p;
  const std::string text = p.Ref("string");
  std::vector<int32_t> zeros, minusOnes, falses;
  // The functions are grouped by the answer they give without data: a count of 0, an index or key
  // of -1, or false.
  for (int32_t n : {65, 74, 93, 106, 107, 108, 109, 115}) zeros.push_back(p.Call(n, kAt));
  for (int32_t n : {94, 98, 111, 112}) minusOnes.push_back(p.Call(n, At({Int(0)})));
  minusOnes.push_back(p.Call(77, At({Text("bone0")})));
  for (int32_t n : {66, 75, 110}) falses.push_back(p.Call(n, At({Int(0), text})));
  for (int32_t n : {79, 104}) falses.push_back(p.Call(n, kAt));
  const int32_t info = p.Call(116, kAt);
  const int32_t materialInfo = p.Call(117, kAt);
  testsupport::fakes::MachineRunner run;
  ASSERT_TRUE(p.Run(run));
  // The number printed on a failure is the index of the answer's global, not the number of the
  // function called.
  for (int32_t a : zeros) EXPECT_EQ(p.IntAt(a), 0) << a;
  for (int32_t a : minusOnes) EXPECT_EQ(p.IntAt(a), -1) << a;
  for (int32_t a : falses) EXPECT_FALSE(p.BoolAt(a)) << a;
  EXPECT_EQ(p.TextAt(info), "");
  EXPECT_EQ(p.TextAt(materialInfo), "");
}

TEST_F(TorvinModelTest, SlotValuesFrameRateAndThePlaceholders)
{
  m_rig->Scene(1);
  CInstance& instance = m_rig->Instance(0, 0);
  TorvinProgram p;
  // Slot 15 is the last of 16. The calls after it try 16 and -1, the indexes just outside either
  // end.
  const int32_t set = p.Call(70, At({Int(15), Int(42)}));
  const int32_t setPast = p.Call(70, At({Int(16), Int(9)}));
  const int32_t setNegative = p.Call(70, At({Int(-1), Int(9)}));
  const int32_t got = p.Call(71, At({Int(15)}));
  const int32_t gotPast = p.Call(71, At({Int(16)}));
  const int32_t fresh = p.Call(71, At({Int(0)}));
  // The rate is set before it is read back, so 60 can only come from this call.
  const int32_t rate = p.Call(73, At({Float(60)}));
  const int32_t rateBack = p.Call(72, kAt);
  const int32_t reserved67 = p.Call(67, At({Int(1), Int(2)}));
  const int32_t reserved68 = p.Call(68, At({Int(1), Int(2), Float(3)}));
  const int32_t reserved69 = p.Call(69, kAt);
  testsupport::fakes::MachineRunner run;
  ASSERT_TRUE(p.Run(run));
  EXPECT_TRUE(p.BoolAt(set));
  EXPECT_TRUE(p.BoolAt(setPast)) << "true, nothing changed";
  EXPECT_TRUE(p.BoolAt(setNegative));
  EXPECT_EQ(p.IntAt(got), 42);
  EXPECT_EQ(p.IntAt(gotPast), -1);
  EXPECT_EQ(p.IntAt(fresh), -1);
  // The whole array is compared, since the two writes outside the range answer true and could
  // otherwise hide a change to some other slot.
  std::vector<int> expected(16, -1);
  expected[15] = 42;
  EXPECT_EQ(instance.slotValues, expected);
  EXPECT_TRUE(p.BoolAt(rate));
  EXPECT_EQ(p.FloatAt(rateBack), 60.0f);
  EXPECT_EQ(p.FloatAt(reserved67), 0.0f);
  EXPECT_FALSE(p.BoolAt(reserved68));
  EXPECT_FALSE(p.BoolAt(reserved69));
}

TEST_F(TorvinModelTest, SkeletonBonesKeepTheirPhysicsSettingsAndTheBoneFileIsWritten)
{
  Loaded(CInstance::kMotion, "chara\\hero");
  engine3d::skeleton::CSkeleton* skeleton = engine3d::core::SkeletonOf(m_rig->Instance(0, 0));
  ASSERT_NE(skeleton, nullptr);
  TorvinProgram p;
  std::vector<std::string> v;
  for (int i = 0; i < 3; ++i) v.push_back(p.Ref("float"));
  // The three references were made one after another, so the last index minus 2 is the first; x, y
  // and z follow in order.
  const int32_t first = p.LastGlobal() - 2;
  std::vector<int32_t> trueAnswers;
  // Each pair is a function number and the arguments after plugin and instance. All of these set
  // something on bone 1 and must answer true.
  for (const auto& [n, args] : std::vector<std::pair<int32_t, std::vector<std::string>>>{
           {81, {Int(1), Bool(true)}},
           {85, {Int(1), Float(-10), Float(-20), Float(-30)}},
           {86, {Int(1), Float(10), Float(20), Float(30)}},
           {87, {Int(1), Float(2.5f)}},
           {88, {Int(1), Float(0.75f)}},
           {89, {Int(1), Float(0.125f)}},
       })
    trueAnswers.push_back(p.Call(n, At(args)));
  // The getters come after all the setters of the table, so a setter that disturbed another
  // setting of the same bone would show here.
  const int32_t physics = p.Call(80, At({Int(1)}));
  const int32_t rootPhysics = p.Call(80, At({Int(0)}));
  const int32_t mass = p.Call(90, At({Int(1)}));
  const int32_t damping = p.Call(91, At({Int(1)}));
  const int32_t bounce = p.Call(92, At({Int(1)}));
  const int32_t vectorA = p.Call(83, At({Int(1), v[0], v[1], v[2]}));
  // Functions 83, 84 and 82 share the three references, so each vector is copied before the next
  // call replaces it.
  const int32_t a[] = {p.CopyGlobal(first, "float"), p.CopyGlobal(first + 1, "float"),
                       p.CopyGlobal(first + 2, "float")};
  const int32_t vectorB = p.Call(84, At({Int(1), v[0], v[1], v[2]}));
  const int32_t b[] = {p.CopyGlobal(first, "float"), p.CopyGlobal(first + 1, "float"),
                       p.CopyGlobal(first + 2, "float")};
  // The last successful call that writes into the shared references, so its result is read from
  // them directly and needs no copies.
  const int32_t rotation = p.Call(82, At({Int(0), v[0], v[1], v[2]}));
  // Bones 0 and 1 exist, so 2 and -1 are just outside the range. The failed 82 must also leave the
  // rotation read before it untouched.
  const int32_t past[] = {p.Call(80, At({Int(2)})), p.Call(81, At({Int(-1), Bool(true)})),
                          p.Call(82, At({Int(2), v[0], v[1], v[2]})), p.Call(87, At({Int(2), Float(1)}))};
  const int32_t pastMass = p.Call(90, At({Int(2)}));
  const int32_t saved = p.Call(79, kAt);
  testsupport::fakes::MachineRunner run;
  ASSERT_TRUE(p.Run(run));
  for (int32_t answer : trueAnswers) EXPECT_TRUE(p.BoolAt(answer)) << answer;
  EXPECT_TRUE(p.BoolAt(physics));
  // Physics was switched on for bone 1 alone, so the root must still answer false.
  EXPECT_FALSE(p.BoolAt(rootPhysics));
  EXPECT_TRUE(skeleton->HasPhysics()) << "the skeleton's flag follows";
  EXPECT_EQ(p.FloatAt(mass), 2.5f);
  EXPECT_EQ(p.FloatAt(damping), 0.75f);
  EXPECT_EQ(p.FloatAt(bounce), 0.125f);
  EXPECT_TRUE(p.BoolAt(vectorA));
  EXPECT_TRUE(p.BoolAt(vectorB));
  for (int i = 0; i < 3; ++i) {
    // The three components differ, so swapped axes would be noticed: -10, -20, -30 for one vector
    // and 10, 20, 30 for the other.
    EXPECT_EQ(p.FloatAt(a[i]), -10.0f * float(i + 1));
    EXPECT_EQ(p.FloatAt(b[i]), 10.0f * float(i + 1));
    EXPECT_EQ(p.FloatAt(first + i), 0.0f) << "the rest pose has no rotation";
  }
  EXPECT_TRUE(p.BoolAt(rotation));
  for (int32_t answer : past) EXPECT_FALSE(p.BoolAt(answer));
  EXPECT_EQ(p.FloatAt(pastMass), 0.0f);
  EXPECT_TRUE(p.BoolAt(saved));
  // The folder and the file both take the last part of the model name, "hero", below the "dev"
  // folder of the test's root.
  EXPECT_TRUE(std::filesystem::exists(m_root / "dev" / "chara" / "hero" / "hero.bone"));
}

// The motion's tracks by exact name, none while its load runs; a point moved by a bone,
// and the point itself for a bone without a matrix.
TEST_F(TorvinModelTest, MotionTracksByNameAndPointsMovedByBones)
{
  CInstance& hero = Loaded(CInstance::kMotion, "chara\\hero");
  ASSERT_TRUE(m_rig->List(0).Loader().LoadMotion(hero, "walk"));
  // A position different from zero, so that the result would change if it were used: x would be 5
  // instead of 4.
  hero.SetPos(1, 2, 3);
  TorvinProgram p;
  std::vector<std::string> v;
  for (int i = 0; i < 3; ++i) v.push_back(p.Ref("float"));
  const int32_t first = p.LastGlobal() - 2;
  const int32_t track1 = p.Call(77, At({Text("bone1")}));
  const int32_t track0 = p.Call(77, At({Text("bone0")}));
  // A mere prefix of both track names, which must not match.
  const int32_t none = p.Call(77, At({Text("bone")}));
  // Bone -1 has no matrix. The call still succeeds and hands the point back as it came in.
  const int32_t moved = p.Call(78, At({Int(-1), Float(4), Float(5), Float(6), v[0], v[1], v[2]}));
  testsupport::fakes::MachineRunner run;
  ASSERT_TRUE(p.Run(run));
  EXPECT_EQ(p.IntAt(track1), 1);
  EXPECT_EQ(p.IntAt(track0), 0);
  EXPECT_EQ(p.IntAt(none), -1);
  EXPECT_TRUE(p.BoolAt(moved));
  EXPECT_EQ(p.FloatAt(first), 4.0f) << "no bone matrix: the point itself";
  EXPECT_EQ(p.FloatAt(first + 2), 6.0f);

  hero.motionPending = 1;  // as while its job runs
  TorvinProgram pending;
  // The same name was found as track 1 above, so the -1 expected here can only come from the
  // pending load.
  const int32_t whilePending = pending.Call(77, At({Text("bone1")}));
  testsupport::fakes::MachineRunner run2;
  ASSERT_TRUE(pending.Run(run2));
  // Set by hand with no job behind it, so the test itself takes it back.
  hero.motionPending = 0;
  EXPECT_EQ(pending.IntAt(whilePending), -1);
}

TEST_F(TorvinModelTest, CollisionShapesAreAddedEditedAndRemovedInPlace)
{
  Loaded(CInstance::kMotion, "chara\\hero");
  TorvinProgram p;
  std::vector<std::string> v;
  for (int i = 0; i < 3; ++i) v.push_back(p.Ref("float"));
  const int32_t first = p.LastGlobal() - 2;
  const int32_t empty = p.Call(93, kAt);
  const int32_t added = p.Call(104, kAt);
  const int32_t one = p.Call(93, kAt);
  // The new shape is read before anything is set on it, which gives the defaults: type 0, radius 0
  // and no bone, shown as -1.
  const int32_t freshType = p.Call(94, At({Int(0)}));
  const int32_t freshRadius = p.Call(97, At({Int(0)}));
  const int32_t freshBone = p.Call(98, At({Int(0)}));
  p.Call(104, kAt);
  p.Call(104, kAt);
  std::vector<int32_t> trueAnswers;
  // The values depend on the shape number, so a shape can be recognised after it moves. The types
  // are 0, 1, 0, the radii 0.5, 1 and 1.5, and the bones 0, 1 and 2.
  for (int32_t s : {0, 1, 2}) {
    trueAnswers.push_back(p.Call(99, At({Int(s), Int(s % 2)})));
    trueAnswers.push_back(p.Call(100, At({Int(s), Float(float(s)), Float(1), Float(2)})));
    trueAnswers.push_back(p.Call(101, At({Int(s), Float(3), Float(float(s)), Float(5)})));
    trueAnswers.push_back(p.Call(102, At({Int(s), Float(0.5f * float(s + 1))})));
    trueAnswers.push_back(p.Call(103, At({Int(s), Int(s)})));
  }
  // The later shapes close the gap, which changes their numbers; every index used after this call
  // means the new order.
  const int32_t removed = p.Call(105, At({Int(0)}));
  // Index 2 was valid a moment ago, but after the first removal two shapes are left, so the same
  // number is now past the end.
  const int32_t removedPast = p.Call(105, At({Int(2)}));
  const int32_t two = p.Call(93, kAt);
  const int32_t type0 = p.Call(94, At({Int(0)}));
  const int32_t radius1 = p.Call(97, At({Int(1)}));
  const int32_t bone1 = p.Call(98, At({Int(1)}));
  const int32_t p1 = p.Call(95, At({Int(0), v[0], v[1], v[2]}));
  const int32_t p1x = p.CopyGlobal(first, "float");
  const int32_t p2 = p.Call(96, At({Int(1), v[0], v[1], v[2]}));
  const int32_t p2y = p.CopyGlobal(first + 1, "float");
  const int32_t past = p.Call(96, At({Int(2), v[0], v[1], v[2]}));
  testsupport::fakes::MachineRunner run;
  ASSERT_TRUE(p.Run(run));
  EXPECT_EQ(p.IntAt(empty), 0);
  EXPECT_TRUE(p.BoolAt(added));
  EXPECT_EQ(p.IntAt(one), 1);
  EXPECT_EQ(p.IntAt(freshType), 0);
  EXPECT_EQ(p.FloatAt(freshRadius), 0.0f);
  EXPECT_EQ(p.IntAt(freshBone), -1);
  for (int32_t answer : trueAnswers) EXPECT_TRUE(p.BoolAt(answer)) << answer;
  EXPECT_TRUE(p.BoolAt(removed));
  EXPECT_FALSE(p.BoolAt(removedPast));
  EXPECT_EQ(p.IntAt(two), 2);
  // The former shapes 1 and 2 are now 0 and 1.
  EXPECT_EQ(p.IntAt(type0), 1);
  // Shape 1 is the former shape 2, whose radius was 0.5 * 3 = 1.5.
  EXPECT_EQ(p.FloatAt(radius1), 1.5f);
  EXPECT_EQ(p.IntAt(bone1), 2);
  EXPECT_TRUE(p.BoolAt(p1));
  // The first point of former shape 1 was set to (1, 1, 2), so x is 1; former shape 0 would have
  // given 0.
  EXPECT_EQ(p.FloatAt(p1x), 1.0f);
  EXPECT_TRUE(p.BoolAt(p2));
  // The second point of former shape 2 was set to (3, 2, 5), so y is 2.
  EXPECT_EQ(p.FloatAt(p2y), 2.0f);
  EXPECT_FALSE(p.BoolAt(past));
}

// The model's box through its base matrix only; an effect's keys widened by their
// generation distance, at least 1; the ground of the model's own height grid.
TEST_F(TorvinModelTest, BoundingBoxesAndTheModelsGround)
{
  CInstance& hero = Loaded(CInstance::kPolygon, "chara\\hero");
  // Position and scale are set to values that would be plain to see in the box, which must ignore
  // both.
  hero.SetPos(10, 10, 10);
  hero.scale[0] = 5.0f;
  // Raises the box by 1 in y through the translation row of the matrix. This is why the expected y
  // runs from 1 to 2.
  hero.baseMatrix.m[3][1] = 1.0f;  // as a definition offset would
  const int32_t effectScene = m_rig->Scene(3);
  // Makes an instance whose effect has one object per distance, each with a single position key at
  // (1, 2, 3). The instance keeps the effect.
  const auto effectWith = [&](int32_t number, std::vector<float> distances) {
    auto* effect = new engine3d::particles::CParticleEffect("fx", "fx.3de");
    for (float d : distances) {
      engine3d::particles::CEmitter object;
      object.spawnDistance = d;
      object.posTrack.push_back({0, 0, {1, 2, 3}});
      effect->objects.push_back(object);
    }
    CInstance& instance = m_rig->Instance(effectScene, number);
    instance.type = CInstance::kParticle;
    instance.particleEffect = effect;
  };
  // 0.5 lies below the minimum, so the key is widened by 1: x runs from 0 to 2, y from 1 to 3 and
  // z from 2 to 4.
  effectWith(0, {0.5f});
  // 2 is above the minimum and is used as it is, so x runs from -1 to 3, y from 0 to 4 is not
  // reached by height alone: the expected corners are (-1, 0, 1) and (3, 4, 5).
  effectWith(1, {2.0f});
  // No objects and so no keys to enclose: the call has to answer false.
  effectWith(2, {});
  TorvinProgram p;
  std::vector<std::string> box;
  for (int i = 0; i < 6; ++i) box.push_back(p.Ref("float"));
  const int32_t first = p.LastGlobal() - 5;
  // The three successful box calls write into the same six references, so the program copies the
  // values after each of them.
  const auto copyBox = [&] {
    std::vector<int32_t> copies;
    for (int i = 0; i < 6; ++i) copies.push_back(p.CopyGlobal(first + i, "float"));
    return copies;
  };
  const int32_t modelBox = p.Call(118, At(box));
  const std::vector<int32_t> modelCopy = copyBox();
  std::vector<int32_t> effectBoxes;
  std::vector<std::vector<int32_t>> effectCopies;
  for (int32_t i : {0, 1}) {
    std::vector<std::string> args{Int(effectScene), Int(i)};
    args.insert(args.end(), box.begin(), box.end());
    effectBoxes.push_back(p.Call(118, args));
    effectCopies.push_back(copyBox());
  }
  std::vector<std::string> noObjects{Int(effectScene), Int(2)};
  noObjects.insert(noObjects.end(), box.begin(), box.end());
  const int32_t emptyEffect = p.Call(118, noObjects);
  const std::string height = p.Ref("float");
  const int32_t heightGlobal = p.LastGlobal();
  const int32_t ground = p.Call(119, At({Float(0.5f), Float(0.5f), height}));
  // Well outside the model, whose box ends at 2 in x and z. It uses the same height reference as
  // the call before, so the height of 1 checked below also shows that a failed query leaves it
  // alone.
  const int32_t outside = p.Call(119, At({Float(5.0f), Float(5.0f), height}));
  testsupport::fakes::MachineRunner run;
  ASSERT_TRUE(p.Run(run));
  ASSERT_TRUE(p.BoolAt(modelBox));
  const std::vector<float> expectedModel{0, 1, 0, 2, 2, 2};
  // The model's corners pass through a matrix, hence the tolerance. The effect boxes are sums of
  // small whole numbers and are compared exactly.
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(p.FloatAt(modelCopy[size_t(i)]), expectedModel[size_t(i)], 1e-4f) << i;
  const std::vector<std::vector<float>> expectedEffects{{0, 1, 2, 2, 3, 4}, {-1, 0, 1, 3, 4, 5}};
  for (size_t e = 0; e < 2; ++e) {
    EXPECT_TRUE(p.BoolAt(effectBoxes[e]));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(p.FloatAt(effectCopies[e][size_t(i)]), expectedEffects[e][size_t(i)]) << e;
  }
  EXPECT_FALSE(p.BoolAt(emptyEffect));
  EXPECT_TRUE(p.BoolAt(ground));
  EXPECT_NEAR(p.FloatAt(heightGlobal), 1.0f, 1e-4f);
  EXPECT_FALSE(p.BoolAt(outside));
}

TEST_F(TorvinModelTest, DebugLinesShadowRadiiLightsAndFlags)
{
  Loaded(CInstance::kLight, "light.litp");
  const int32_t scene = 0;
  m_rig->List(scene).CreateInstance(nullptr);  // instance 1: never had parameters
  engine3d::renderer::CCassorModel& model = m_rig->plugins.GetPlugin(scene)->renderer->Engine().Model();
  // Kept from before the program runs. The check below that it is not 0.5 gives meaning to the
  // later comparison, since otherwise the scene could have had the light's value from the start.
  const float sceneValue = model.Lights().GetValue(40);
  TorvinProgram p;
  std::vector<int32_t> trueAnswers;
  // Two calls of 121 add two debug lines. The other entries set values that the getters below read
  // back: 123 for 122, 124 for 125, 128 for 129 and 131 for 130.
  for (const auto& [n, args] : std::vector<std::pair<int32_t, std::vector<std::string>>>{
           {121, {Float(0), Float(1), Float(2), Int(0xFF0000), Float(3), Float(4), Float(5), Int(0x00FF00)}},
           {121, {Float(6), Float(7), Float(8), Int(1), Float(9), Float(10), Float(11), Int(2)}},
           {123, {Float(0.25f)}},
           {124, {Float(0.75f)}},
           {128, {Bool(false)}},
           {131, {Bool(true)}},
       })
    trueAnswers.push_back(p.Call(n, At(args)));
  const int32_t boneRadius = p.Call(122, kAt);
  const int32_t roundRadius = p.Call(125, kAt);
  const int32_t useSpeed = p.Call(129, kAt);
  const int32_t stateFlag = p.Call(130, kAt);
  // The order of these three calls carries the test. Instance 1 has no parameters yet, so its copy
  // to the scene fails; then the light's values go into the scene, and last the scene's values go
  // into instance 1.
  const int32_t noLightToScene = p.Call(127, {Int(scene), Int(1)});
  const int32_t lightToScene = p.Call(127, kAt);
  const int32_t sceneToNew = p.Call(126, {Int(scene), Int(1)});
  testsupport::fakes::MachineRunner run;
  ASSERT_TRUE(p.Run(run));
  for (int32_t answer : trueAnswers) EXPECT_TRUE(p.BoolAt(answer)) << answer;
  CInstance& light = m_rig->Instance(scene, 0);
  ASSERT_EQ(light.debugLines.size(), 2u);
  EXPECT_EQ(p.FloatAt(boneRadius), 0.25f);
  EXPECT_EQ(p.FloatAt(roundRadius), 0.75f);
  EXPECT_FALSE(p.BoolAt(useSpeed));
  EXPECT_TRUE(p.BoolAt(stateFlag));
  EXPECT_FALSE(p.BoolAt(noLightToScene)) << "the scene is left as it was";
  EXPECT_NE(sceneValue, 0.5f);
  EXPECT_TRUE(p.BoolAt(lightToScene));
  EXPECT_EQ(model.Lights().GetValue(40), 0.5f) << "the light file's values";
  EXPECT_TRUE(p.BoolAt(sceneToNew));
  // The cast gives null both when no list was made and when the object is of another type, so the
  // next check covers both.
  auto* made = dynamic_cast<engine3d::data::CLightParamList*>(m_rig->Instance(scene, 1).lightParams);
  ASSERT_NE(made, nullptr) << "made first";
  // The 0.5 has come all the way from the light file through the scene to an instance that had no
  // parameters of its own.
  EXPECT_EQ(made->Get(40), 0.5f);

  // A second program, because the two debug lines have to be counted before they are cleared.
  TorvinProgram cleared;
  const int32_t clear = cleared.Call(120, kAt);
  testsupport::fakes::MachineRunner run2;
  ASSERT_TRUE(cleared.Run(run2));
  EXPECT_TRUE(cleared.BoolAt(clear));
  EXPECT_TRUE(light.debugLines.empty());
}

// Every three vertices make a triangle; the colour arrays must match the vertices.
TEST_F(TorvinModelTest, AModelBuiltFromScriptArraysReplacesTheInstancesModel)
{
  Loaded(CInstance::kMotion, "chara\\hero");
  CInstance& instance = m_rig->Instance(0, 0);
  // Gives the instance a motion as well, so the test can see that it is dropped together with the
  // model.
  ASSERT_TRUE(m_rig->List(0).Loader().LoadMotion(instance, "walk"));
  // Three colours match the three vertices and two do not. Both rounds use the same instance, so
  // the second one starts from the model built in the first.
  for (int colours : {3, 2}) {
    TorvinProgram p;
    std::vector<std::string> arrays;
    for (int i = 0; i < 3; ++i) arrays.push_back(p.Array("float"));
    for (int i = 0; i < 3; ++i) arrays.push_back(p.Array("int"));
    // Six arrays were made in a row, so the last index minus 5 is the first. The float arrays are
    // x to x + 2 and the int arrays x + 3 to x + 5.
    const int32_t x = p.LastGlobal() - 5;
    for (int a = 0; a < 3; ++a) {
      p.Alloc(x + a, 3);
      // Element i of array a is 1 where both numbers agree and 0 elsewhere, which gives the
      // vertices (1, 0, 0), (0, 1, 0) and (0, 0, 1): one triangle.
      for (int i = 0; i < 3; ++i) p.SetElement(x + a, i, float(a == i));
    }
    for (int a = 3; a < 6; ++a) {
      // The length of the colour arrays is the one thing that differs between the rounds.
      p.Alloc(x + a, colours);
      for (int i = 0; i < colours; ++i) p.SetElement(x + a, i, int32_t(255));
    }
    std::vector<std::string> args = arrays;
    args.push_back(Bool(false));
    const int32_t built = p.Call(9, At(args));
    // Asked after the build in the same program, so it gives the size of the new model, or 0 when
    // the build failed.
    const int32_t vertices = p.Call(107, kAt);
    testsupport::fakes::MachineRunner run;
    ASSERT_TRUE(p.Run(run));
    EXPECT_EQ(p.BoolAt(built), colours == 3) << colours;
    // The name is cleared in both rounds, as the old model is given up even when the new one
    // cannot be made.
    EXPECT_TRUE(instance.name.empty());
    EXPECT_EQ(instance.motion, nullptr) << "the motion went with the old model";
    // The reporter's queue shows in the program's message boxes.
    engine3d::data::Flush3DErrors();
    // Read after the flush, because an error still waiting in the queue would be missing from the
    // list.
    const std::vector<std::string> shown = run.Errors();
    if (colours == 3) {
      EXPECT_EQ(p.IntAt(vertices), 3);
      EXPECT_EQ(shown, std::vector<std::string>{});
    } else {
      EXPECT_EQ(p.IntAt(vertices), 0) << "the old model is gone";
      EXPECT_EQ(shown, std::vector<std::string>{"ポリゴンデータの作成に失敗しました\n"});
    }
  }
}

}  // namespace
