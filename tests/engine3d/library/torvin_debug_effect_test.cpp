// The debug drawing and effect file functions (132-136) run from programs: a loaded model's
// bones and collision shapes drawn into a debug-lines instance, the instance's particle
// effect written to its own file and elsewhere, and its frame range.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine3d/core/loaded_model.h"
#include "engine3d/geometry/matrix_functions.h"
#include "engine3d/particles/particle_effect.h"
#include "tests/engine3d/library/torvin_fixture.h"
#include "testsupport/writers/pol_writer.h"

namespace torvin_debug_test {

namespace tw = testsupport::writers;
using engine3d::geometry::CInstance;
using torvin_test::CTorvinRig;
using torvin_test::Int;
using torvin_test::TorvinProgram;

// One triangle on bones "root" and, when `twoBones`, its child "arm".
std::vector<uint8_t> BonePol(bool twoBones)
{
  tw::PolModel m;
  tw::PolObject o;
  o.name = "body";
  for (int k = 0; k < 3; ++k) o.vertices.push_back({float(k), float(k % 2), 0, {{10, 1.0f}}});
  o.uvA = {0.25f, 0.25f, 0.5f, 0.5f, 0.75f, 0.75f};
  tw::PolFace f;
  for (int k = 0; k < 3; ++k) f.uv[0][k] = k;
  o.faces = {f};
  m.objects = {o};
  m.bones.push_back({"root", 10, 0xFFFFFFFFu, {}, {1, 0, 0, 0}});
  if (twoBones) m.bones.push_back({"arm", 11, 10, {}, {1, 0, 0, 0}});
  return tw::WritePol(m);
}

// The model instance holds a loaded model with a skeleton (shapes: one sphere on bone 0,
// one on a bone the model lacks); bone matrices place bone i at (i, 0, 0).
void GiveModel(CInstance& instance, bool twoBones)
{
  auto* polyData = new engine3d::models::CPolyData("hero");
  ASSERT_TRUE(polyData->Load(BonePol(twoBones), nullptr, "hero.pol", {}, false));
  auto loaded = std::make_shared<engine3d::core::CLoadedModel>(polyData);
  auto skeleton = std::make_unique<engine3d::skeleton::CSkeleton>();
  ASSERT_TRUE(skeleton->Create(polyData, nullptr));
  engine3d::geometry::CBoneCollisionShape shape;
  shape.bone = 0;
  shape.shape.radius = 0.5f;
  skeleton->Shapes().Add(shape);
  shape.bone = 7;
  skeleton->Shapes().Add(shape);
  loaded->SetSkeleton(std::move(skeleton));
  instance.model = loaded;
  instance.type = CInstance::kMotion;
  for (size_t i = 0; i < polyData->GetBones().size(); ++i)
    instance.boneMatrices.push_back(engine3d::geometry::MakeTranslateMatrix(float(i), 0, 0));
}

TEST(TorvinDebugDrawing, BonesAndShapesIntoTheLinesInstance)
{
  CTorvinRig rig;
  const int32_t s = rig.Scene(4);  // 0 lines, 1 one bone, 2 two bones, 3 no model
  rig.Instance(s, 0).type = CInstance::kDebugLines;
  GiveModel(rig.Instance(s, 1), false);
  GiveModel(rig.Instance(s, 2), true);
  rig.List(s).Release(3);
  TorvinProgram p;
  const int32_t oneBone = p.Call(132, {Int(s), Int(0), Int(1), Int(-1), Int(-1)});
  testsupport::fakes::MachineRunner run;
  ASSERT_TRUE(p.Run(run));
  ASSERT_TRUE(p.BoolAt(oneBone));
  const std::vector<engine3d::geometry::CLine> one = rig.Instance(s, 0).debugLines;
  ASSERT_EQ(one.size(), 12u);
  // T-A: from the tip 0.1 along the bone's X axis.
  EXPECT_FLOAT_EQ(one[8].start.x, 0.1f);
  EXPECT_EQ(one[0].start.color, 0xC0C0C0u);

  TorvinProgram q;
  const int32_t twoBones = q.Call(132, {Int(s), Int(0), Int(2), Int(1), Int(0)});
  testsupport::fakes::MachineRunner run2;
  ASSERT_TRUE(q.Run(run2));
  ASSERT_TRUE(q.BoolAt(twoBones));
  const std::vector<engine3d::geometry::CLine> two = rig.Instance(s, 0).debugLines;
  ASSERT_EQ(two.size(), 24u);
  EXPECT_FLOAT_EQ(two[8].start.x, 1.0f);  // the root reaches its child, 1 away
  EXPECT_EQ(two[0].start.color, 0xFF0000u);
  EXPECT_EQ(two[12].end.color, 0x0000C0u);

  // Failures draw and clear nothing: a free lines number, a model number without a model.
  TorvinProgram r;
  const int32_t freeLines = r.Call(132, {Int(s), Int(3), Int(1), Int(-1), Int(-1)});
  const int32_t noModel = r.Call(132, {Int(s), Int(0), Int(3), Int(-1), Int(-1)});
  const int32_t badModel = r.Call(133, {Int(s), Int(0), Int(9), Int(-1), Int(-1)});
  const int32_t shapes = r.Call(133, {Int(s), Int(1), Int(2), Int(0), Int(-1)});
  testsupport::fakes::MachineRunner run3;
  ASSERT_TRUE(r.Run(run3));
  EXPECT_FALSE(r.BoolAt(freeLines));
  EXPECT_FALSE(r.BoolAt(noModel));
  EXPECT_FALSE(r.BoolAt(badModel));
  EXPECT_EQ(rig.Instance(s, 0).debugLines.size(), 24u);
  // Drawn into the one-bone instance: only the shape on an existing bone, selected.
  ASSERT_TRUE(r.BoolAt(shapes));
  ASSERT_EQ(rig.Instance(s, 1).debugLines.size(), 60u);
  EXPECT_EQ(rig.Instance(s, 1).debugLines[0].start.color, 0x0040ffffu);
}

TEST(TorvinDebugDrawing, ModelWithoutShapesLeavesNoLines)
{
  CTorvinRig rig;
  const int32_t s = rig.Scene(2);
  rig.Instance(s, 0).AddDebugLine({}, 0, {1, 1, 1}, 0);
  TorvinProgram p;
  const int32_t drawn = p.Call(133, {Int(s), Int(0), Int(1), Int(-1), Int(-1)});
  testsupport::fakes::MachineRunner run;
  ASSERT_TRUE(p.Run(run));
  EXPECT_TRUE(p.BoolAt(drawn));
  EXPECT_TRUE(rig.Instance(s, 0).debugLines.empty());
}

class TorvinEffectFiles : public ::testing::Test {
protected:
  void SetUp() override
  {
    dir = std::filesystem::temp_directory_path() / ("torvin_effects_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
};

TEST_F(TorvinEffectFiles, SaveSaveAsAndFrameRange)
{
  CTorvinRig rig;
  const int32_t s = rig.Scene(2);
  const std::string own = (dir / "spark.3de").string();
  auto* effect = new engine3d::particles::CParticleEffect("spark", own);
  rig.Instance(s, 0).type = CInstance::kParticle;
  rig.Instance(s, 0).particleEffect = effect;
  std::ofstream(dir / "blocker") << "x";
  const std::string other = (dir / "other.3de").string();
  const std::string unwritable = (dir / "blocker" / "x.3de").string();

  TorvinProgram p;
  const std::string first = p.Ref("int"), last = p.Ref("int");
  const int32_t range = p.LastGlobal() - 1;
  p.SetInt(range, 7);
  p.SetInt(range + 1, 7);
  const int32_t gotRange = p.Call(136, {Int(s), Int(0), first, last});
  const int32_t saved = p.Call(134, {Int(s), Int(0)});
  const int32_t refused = p.Call(135, {Int(s), Int(0), torvin_test::Text(unwritable)});
  const int32_t moved = p.Call(135, {Int(s), Int(0), torvin_test::Text(other)});
  const std::string first2 = p.Ref("int"), last2 = p.Ref("int");
  const int32_t kept = p.LastGlobal() - 1;
  p.SetInt(kept, 7);
  const int32_t noEffect = p.Call(136, {Int(s), Int(1), first2, last2});
  const int32_t noSave = p.Call(134, {Int(s), Int(1)});
  const int32_t noSaveAs = p.Call(135, {Int(s), Int(1), torvin_test::Text(other)});
  testsupport::fakes::MachineRunner run;
  ASSERT_TRUE(p.Run(run));
  ASSERT_TRUE(p.BoolAt(gotRange));
  EXPECT_EQ(p.IntAt(range), 0);
  EXPECT_EQ(p.IntAt(range + 1), 0);
  EXPECT_TRUE(p.BoolAt(saved));
  EXPECT_TRUE(std::filesystem::exists(own));
  EXPECT_FALSE(p.BoolAt(refused));
  EXPECT_TRUE(p.BoolAt(moved));
  EXPECT_TRUE(std::filesystem::exists(other));
  EXPECT_EQ(effect->path, other);
  for (int32_t answer : {noEffect, noSave, noSaveAs}) EXPECT_FALSE(p.BoolAt(answer));
  EXPECT_EQ(p.IntAt(kept), 7);

  // A failed write keeps the path it had; an effect without a name is not saved.
  TorvinProgram q;
  const int32_t refusedAgain = q.Call(135, {Int(s), Int(0), torvin_test::Text(unwritable)});
  testsupport::fakes::MachineRunner run2;
  ASSERT_TRUE(q.Run(run2));
  EXPECT_FALSE(q.BoolAt(refusedAgain));
  EXPECT_EQ(effect->path, other);
  effect->name.clear();
  std::filesystem::remove(other);
  TorvinProgram r;
  const int32_t unnamed = r.Call(134, {Int(s), Int(0)});
  testsupport::fakes::MachineRunner run3;
  ASSERT_TRUE(r.Run(run3));
  EXPECT_FALSE(r.BoolAt(unnamed));
  EXPECT_FALSE(std::filesystem::exists(other));
}

}  // namespace torvin_debug_test
