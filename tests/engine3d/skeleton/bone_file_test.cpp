// The ".bone" file beside a model, read through the resource manager's development folder
// and written back there, and motions served to their handles by the same manager.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

// The data layer's fixture uses the texture manager without including it.
#include "engine3d/data/game_texture.h"

#include "../data/resource_fixture.h"
#include "engine3d/skeleton/instance_motion.h"
#include "engine3d/skeleton/motion.h"
#include "engine3d/skeleton/skeleton.h"
#include "tests/engine3d/skeleton/skeleton_fixture.h"
#include "testsupport/writers/mot_writer.h"

namespace {

using engine3d::skeleton::CSkeleton;
using namespace skeleton_test;

class BoneFileTest : public engine3d_data_test::ResourceTest {
protected:
  std::vector<uint8_t> ReadBack(const std::string& relative)
  {
    std::ifstream in(m_root / "dev" / relative, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

tw::BoneFile ThreeBones()
{
  tw::BoneFile file;
  file.bones.resize(3);
  // In order: physics word, lowest angles, highest angles, damping, mass and collision factor.
  // Bone 0 keeps the writer's defaults.
  file.bones[1] = {1, {-10, -20, -30}, {10, 20, 30}, 0.25f, 2.0f, 0.5f};
  file.bones[2].physics = 7;  // any non-zero word is on
  // Shape 0 belongs to bone 2 and lists {3, 1, 3}, unsorted and with a repeat, to show what
  // reading does to the list; shape 1 has bone -1 and an empty list.
  file.shapes = {{0, {1, 2, 3}, {4, 5, 6}, 0.75f, 2, {3, 1, 3}}, {1, {}, {}, 0.0f, -1, {}}};
  return file;
}

TEST_F(BoneFileTest, ValuesAndShapesAreReadAndAbsentOrEmptyFilesKeepDefaults)
{
  auto& manager = Open(true);
  // Three parent values make three bones, the number the bone file has to hold. The model's path
  // also names that file: chain\chain.pol leads to chain/chain.bone.
  RenderModel model(BonedPol({0xFFFFFFFFu, 10, 11}), "chain\\chain.pol");
  ASSERT_TRUE(model.ok);
  CSkeleton skeleton;
  ASSERT_TRUE(skeleton.Create(model.get(), &manager));  // no file
  EXPECT_FALSE(skeleton.HasPhysics());
  WriteDevelopment("chain/chain.bone", {});
  ASSERT_TRUE(skeleton.Create(model.get(), &manager));  // an empty file
  // The empty file counts as success and leaves the default damping of 0.5, unlike a file cut
  // short, which fails the build.
  EXPECT_EQ(skeleton.Bones()[1].damping, 0.5f);

  WriteDevelopment("chain/chain.bone", tw::WriteBoneFile(ThreeBones()));
  ASSERT_TRUE(skeleton.Create(model.get(), &manager));
  EXPECT_TRUE(skeleton.HasPhysics());
  const auto& b1 = skeleton.Bones()[1];
  EXPECT_TRUE(b1.physics);
  EXPECT_EQ(b1.minAngle.y, -20.0f);
  EXPECT_EQ(b1.maxAngle.z, 30.0f);
  EXPECT_EQ(b1.damping, 0.25f);
  EXPECT_EQ(b1.mass, 2.0f);
  EXPECT_EQ(b1.collisionFactor, 0.5f);
  EXPECT_TRUE(skeleton.Bones()[2].physics);
  EXPECT_FALSE(skeleton.Bones()[0].physics);
  ASSERT_EQ(skeleton.Shapes().shapes.size(), 2u);
  const auto& s = skeleton.Shapes().shapes[0];
  EXPECT_EQ(s.shape.type, 0);
  EXPECT_EQ(s.shape.p1.z, 3.0f);
  EXPECT_EQ(s.shape.p2.x, 4.0f);
  EXPECT_EQ(s.shape.radius, 0.75f);
  EXPECT_EQ(s.bone, 2);
  // The written list {3, 1, 3} comes back sorted and without its repeat.
  EXPECT_EQ(s.indices, (std::vector<int>{1, 3}));
  EXPECT_EQ(skeleton.Shapes().shapes[1].shape.type, 1);

  tw::BoneFile bare = ThreeBones();
  bare.shapes = {{0, {}, {}, 1.0f, 0, {}}};  // one shape of the smallest record, ending the file
  ASSERT_TRUE(skeleton.ReadBoneFileBytes(tw::WriteBoneFile(bare)));
  // Reading again on the same skeleton replaces the two earlier shapes and does not add to them.
  EXPECT_EQ(skeleton.Shapes().shapes.size(), 1u);
}

TEST_F(BoneFileTest, DamagedFilesFailTheBuild)
{
  auto& manager = Open(true);
  RenderModel model(BonedPol({0xFFFFFFFFu, 10, 11}), "chain\\chain.pol");
  std::vector<std::pair<const char*, std::vector<uint8_t>>> damaged;
  tw::BoneFile more = ThreeBones();
  // Four records disagree with the model's three bones, and the next case has one too few. Create
  // refuses both instead of filling in the bones it could match.
  more.bones.resize(4);
  damaged.push_back({"one bone more", tw::WriteBoneFile(more)});
  tw::BoneFile fewer = ThreeBones();
  fewer.bones.resize(2);
  damaged.push_back({"one bone fewer", tw::WriteBoneFile(fewer)});
  tw::BoneFile signature = ThreeBones();
  signature.signature = "BONE";
  damaged.push_back({"signature", tw::WriteBoneFile(signature)});
  tw::BoneFile version = ThreeBones();
  version.version = 1;
  damaged.push_back({"version", tw::WriteBoneFile(version)});
  tw::BoneFile shapes = ThreeBones();
  // The count field claims 1073741824 shapes while the bytes of two follow, so the read has to
  // fail. In 32 bits, this count times a record size divisible by four wraps to zero.
  shapes.shapeCount = 0x40000000u;
  damaged.push_back({"shape count", tw::WriteBoneFile(shapes)});
  for (size_t cut : {size_t(1), size_t(4), size_t(50), size_t(100)}) {
    auto bytes = tw::WriteBoneFile(ThreeBones());
    bytes.resize(bytes.size() - cut);
    damaged.push_back({"cut", bytes});
  }
  for (const auto& [what, bytes] : damaged) {
    WriteDevelopment("chain/chain.bone", bytes);
    CSkeleton skeleton;
    EXPECT_FALSE(skeleton.Create(model.get(), &manager)) << what;
  }
}

TEST_F(BoneFileTest, WrittenFilesReadBackAndMissingFoldersAreMade)
{
  auto& manager = Open(true);
  RenderModel model(BonedPol({0xFFFFFFFFu, 10, 11}), "new\\deep\\chain.pol");
  CSkeleton skeleton;
  // Neither the folder nor the file exists yet, so this starts from defaults; the bytes read next
  // live in memory until WriteBoneFile makes the folders.
  ASSERT_TRUE(skeleton.Create(model.get(), &manager));
  ASSERT_TRUE(skeleton.ReadBoneFileBytes(tw::WriteBoneFile(ThreeBones())));
  skeleton.Bones()[0].mass = 3.5f;
  ASSERT_TRUE(skeleton.WriteBoneFile());
  const std::vector<uint8_t> written = ReadBack("new/deep/chain.bone");
  tw::BoneFile expected = ThreeBones();
  expected.bones[0].mass = 3.5f;
  expected.bones[2].physics = 1;  // written as 0 or 1
  expected.shapes[0].list = {1, 3};
  // Byte equality with the test writer fixes the file layout. Beside the changed mass, the output
  // differs from the input where values were normalised: the physics word 7 comes out as 1 and the
  // list {3, 1, 3} as {1, 3}.
  EXPECT_EQ(written, tw::WriteBoneFile(expected));
  CSkeleton again;
  ASSERT_TRUE(again.Create(model.get(), &manager));
  EXPECT_EQ(again.Bones()[0].mass, 3.5f);
  EXPECT_EQ(again.Shapes().shapes[0].indices, (std::vector<int>{1, 3}));
  CSkeleton unbound;
  ASSERT_TRUE(unbound.Create(model.get(), nullptr));
  EXPECT_FALSE(unbound.WriteBoneFile());  // no development folder to write into
}

// Connects the resource manager to the skeleton library's motion loading. The poly and particle
// entries return null or do nothing, so a test using this class can ask the manager for motions
// but not for models.
class MotionLoaders final : public engine3d::data::IModelLoaders {
public:
  engine3d::data::CModelData* LoadPolyData(engine3d::data::CResourceManager&, const std::string&,
                                           std::span<const uint8_t>, IEXTreeReader*, const std::string&, int) override
  {
    return nullptr;
  }
  engine3d::data::CModelData* LoadMotionData(const std::string& key, std::span<const uint8_t> bytes,
                                             IEXTreeReader* tree) override
  {
    return engine3d::skeleton::LoadMotionResource(key, bytes, tree);
  }
  void RebindTextures(engine3d::data::CModelData*, IEXTreeReader*) override {}
  void ReloadMotionData(engine3d::data::CModelData* motion, IEXTreeReader* tree) override
  {
    engine3d::skeleton::ReloadMotionResource(motion, tree);
  }
  IInterface* LoadParticleEffect(engine3d::data::CResourceManager&, const std::string&, const std::string&,
                                 std::span<const uint8_t>) override
  {
    return nullptr;
  }
  void SetParticleSound(IInterface*, IMemory*) override {}
};

TEST_F(BoneFileTest, MotionHandlesTakeSharedMotionsFromTheManager)
{
  auto& manager = Open(true);
  MotionLoaders loaders;
  manager.SetModelLoaders(&loaders);
  WriteDevelopment("hero/walk.mot", tw::WriteMot(tw::ChainMot(3, 4, 10.0f)));
  WriteDevelopment("hero/broken.mot", {'M', 'O', 'T'});
  auto* first = new engine3d::skeleton::CMotion(&manager);
  auto* second = new engine3d::skeleton::CMotion(&manager);
  ASSERT_TRUE(first->SetMotion("hero", "walk"));
  ASSERT_TRUE(second->SetMotion("hero", "walk"));
  ASSERT_NE(first->GetData(), nullptr);
  // Both handles point at one motion: the second request was served with the data already loaded.
  EXPECT_EQ(first->GetData(), second->GetData());
  EXPECT_EQ(first->GetData()->GetBoneCount(), 3);
  EXPECT_EQ(first->GetName(), "walk");
  // The handle keeps the short name, while the shared data carries the folder and name joined,
  // which is also its cache key.
  EXPECT_EQ(first->GetData()->GetName(), "hero/walk");

  // A failed load does not keep the old motion: the handle ends up with no data and an empty name.
  // Its share of walk is given up as well, which the mark check further down depends on.
  EXPECT_FALSE(second->SetMotion("hero", "broken"));
  EXPECT_EQ(second->GetData(), nullptr);
  EXPECT_EQ(second->GetName(), "");
  EXPECT_FALSE(second->SetMotion("hero", "missing"));
  // An empty motion name is a request for no motion and succeeds.
  EXPECT_TRUE(second->SetMotion("hero", ""));
  EXPECT_EQ(second->GetData(), nullptr);

  first->Release();  // the cache alone holds the motion now, and drops it at the purge
  EXPECT_TRUE(manager.MotionCache().IsMarked("hero/walk"));
  manager.PurgeCaches();
  EXPECT_EQ(manager.MotionCache().GetCount(), 0u);
  second->Release();
}

TEST_F(BoneFileTest, InstancesArePosedFromTheirMotionsAndSkeleton)
{
  auto& manager = Open(true);
  MotionLoaders loaders;
  manager.SetModelLoaders(&loaders);
  WriteDevelopment("hero/walk.mot", tw::WriteMot(tw::ChainMot(3, 6, 10.0f)));
  WriteDevelopment("hero/run.mot", tw::WriteMot(tw::ChainMot(3, 6, -25.0f)));
  WriteDevelopment("hero/short.mot", tw::WriteMot(tw::ChainMot(2, 6, 5.0f)));
  const auto handle = [&](const char* motion) {
    auto* m = new engine3d::skeleton::CMotion(&manager);
    EXPECT_TRUE(m->SetMotion("hero", motion));
    return m;
  };
  auto* instance = new engine3d::geometry::CInstance(nullptr, nullptr);
  instance->type = engine3d::geometry::CInstance::kMotion;
  instance->name = "hero";
  auto* walk = handle("walk");
  instance->motion = walk;
  instance->motionState.frame = 2.0f;  // on a key: the poses stay unit quaternions
  CSkeleton skeleton;
  ASSERT_TRUE(skeleton.CreateBones({-1, 0, 1}));
  // UpdateMotion poses the bones through this hook. It holds the skeleton by reference, so the
  // skeleton has to live as long as the instance may be updated.
  instance->poseMotion = [&](engine3d::geometry::CInstance& i, float ms) {
    engine3d::skeleton::PoseInstanceMotion(i, skeleton, ms);
  };
  const auto near = [](const std::vector<math3d::SMatrix>& a, const std::vector<math3d::SMatrix>& b) {
    if (a.size() != b.size()) return false;
    for (size_t k = 0; k < a.size(); ++k)
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
          if (std::fabs(a[k].m[r][c] - b[k].m[r][c]) > 1e-5f) return false;
    return true;
  };

  // One motion: the skeleton, first posed at frame 0, steps with the pose at the frame.
  instance->UpdateMotion(33.0f);
  EXPECT_TRUE(skeleton.IsPoseSet());
  std::vector<math3d::SMatrix> alone;
  // Weight 0 with the motion as its own partner gives its plain pose at frame 2, the reference for
  // the first and third case.
  walk->GetData()->GetBlendedBoneMatrices(2.0f, 2.0f, *walk->GetData(), 0.0f, alone);
  EXPECT_TRUE(near(instance->boneMatrices, alone));

  // Blended with a motion of as many bones: the blend of the two.
  instance->nextMotion = handle("run");
  instance->nextMotionState.frame = 4.0f;
  instance->blendEnabled = 1;
  instance->blendRate = 0.5f;
  instance->UpdateMotion(33.0f);
  std::vector<math3d::SMatrix> blended;
  walk->GetData()->GetBlendedBoneMatrices(
      2.0f, 4.0f, *static_cast<engine3d::skeleton::CMotion*>(instance->nextMotion)->GetData(), 0.5f, blended);
  EXPECT_EQ(instance->boneMatrices.size(), 3u);
  EXPECT_TRUE(near(instance->boneMatrices, blended));
  // Makes sure that the two references differ, or the checks before and after could pass with
  // blending ignored.
  EXPECT_FALSE(near(blended, alone));

  // With another bone count the current motion alone drives the bones.
  instance->ClearNextMotion();
  // This motion has two bones against the three of walk, so the poses cannot be paired bone by
  // bone.
  instance->nextMotion = handle("short");
  instance->UpdateMotion(33.0f);
  EXPECT_TRUE(near(instance->boneMatrices, alone));

  // The sevens show that a refused lookup leaves the output alone; bone 3 is one past the last
  // index.
  math3d::S3D angles{7, 7, 7};
  EXPECT_FALSE(engine3d::skeleton::GetBoneRotation(skeleton, 3, angles));
  EXPECT_EQ(angles.x, 7.0f);
  ASSERT_TRUE(engine3d::skeleton::GetBoneRotation(skeleton, 2, angles));
  // ChainMot turns bone 2 by three times 10 degrees a frame about Y: 60 degrees at 2.
  EXPECT_NEAR(angles.y, 60.0f, 1e-3f);

  EXPECT_TRUE(engine3d::skeleton::HasMotion(*instance, manager, "walk"));
  EXPECT_FALSE(engine3d::skeleton::HasMotion(*instance, manager, "fly"));
  // The lookup uses the instance's name as the folder, so without a name walk is not found.
  instance->name.clear();
  EXPECT_FALSE(engine3d::skeleton::HasMotion(*instance, manager, "walk"));
  instance->Release();
}

}  // namespace
