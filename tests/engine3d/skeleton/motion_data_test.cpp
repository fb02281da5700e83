// The motion resource: loading, parent links, pose sampling, two-motion blends and the
// release rule of cached resources.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine3d/data/resource_cache.h"
#include "engine3d/skeleton/motion_data.h"
#include "testsupport/writers/mot_writer.h"

namespace {

using engine3d::models::CSQT;
using engine3d::skeleton::CMotionData;
using engine3d::skeleton::SampleFrame;
namespace tw = testsupport::writers;

constexpr float kScale = 0.0254f;

// A motion loaded from the writer's file; released with the holder.
class Motion {
public:
  // The new object starts with one reference, which the destructor gives back. The load result
  // goes into ok instead of being asserted, so tests can inspect a refused motion too.
  explicit Motion(const tw::MotFile& file, const std::string& name = "model/walk") : m_data(new CMotionData(name))
  {
    ok = m_data->Load(tw::WriteMot(file), nullptr, [](const std::string&) {});
  }
  ~Motion() { m_data->Release(); }
  const CMotionData* operator->() const { return m_data; }
  const CMotionData& operator*() const { return *m_data; }
  bool ok = false;

private:
  CMotionData* m_data;
};

// One bone turning 60 degrees about Y a frame and moving 10 units along X a frame.
tw::MotFile TurningBone(int frames)
{
  tw::MotFile file;
  file.frameCount = uint32_t(frames);
  tw::MotBone bone{"bone", 1, 0xFFFFFFFFu, {}};
  for (int f = 0; f < frames; ++f) {
    // Quaternions hold the half angle: frame 1 stores the cosine and sine of 30 degrees. The angle
    // grows without wrapping at 360, so neighbouring keys stay close and blending takes the short
    // way.
    const double half = 0.5 * 60.0 * f * 3.14159265358979 / 180.0;
    bone.frames.push_back({{10.0f * float(f), 0, 0}, {float(std::cos(half)), 0, float(std::sin(half)), 0}});
  }
  file.bones = {bone};
  return file;
}

TEST(MotionData, PosesAtFramesBetweenBeforeAndPastTheKeys)
{
  Motion motion(TurningBone(10));
  ASSERT_TRUE(motion.ok);
  struct Case {
    float t;
    float degrees;  // about Y
    float units;    // along X
  };
  // At 2.5 the expected turn lies midway between 120 and 180 degrees and the move between 20 and
  // 30 units. 9.5 is past the last key, 9, and there is no frame 10 to blend towards. Not-a-number
  // is treated like a time before the start.
  const Case cases[] = {
      {2.5f, 150.0f, 25.0f},   // frames 2 and 3 by 0.5, along the arc
      {12.0f, 540.0f, 90.0f},  // both keys frame 9
      {9.5f, 540.0f, 90.0f},   //
      {0.0f, 0.0f, 0.0f},      // the first frame as it is
      {-3.0f, 0.0f, 0.0f},     //
      {1.0f, 60.0f, 10.0f},    //
      {std::nanf(""), 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    std::vector<CSQT> pose;
    motion->GetPose(c.t, pose);
    ASSERT_EQ(pose.size(), 1u);
    const double half = 0.5 * c.degrees * 3.14159265358979 / 180.0;
    EXPECT_NEAR(pose[0].rotation.w, std::cos(half), 2e-6) << c.t;
    EXPECT_NEAR(pose[0].rotation.y, std::sin(half), 2e-6) << c.t;
    EXPECT_EQ(pose[0].rotation.x, 0.0f) << c.t;
    EXPECT_NEAR(pose[0].translation.x, c.units * kScale, 1e-6) << c.t;
  }
  // Past the end and at or before the start the stored frame comes back bit for bit.
  std::vector<CSQT> last, first;
  // 1e30 does not fit an int, and converting such a float is undefined, so the time has to be
  // clamped before it becomes an index.
  motion->GetPose(1e30f, last);
  motion->GetPose(-1e30f, first);
  EXPECT_EQ(last[0].rotation.y, motion->GetBones()[0].frames[9].rotation.y);
  EXPECT_EQ(first[0].rotation.w, motion->GetBones()[0].frames[0].rotation.w);
}

TEST(MotionData, FrameSamplesClampInsideTheMotion)
{
  struct Case {
    float t;
    int frames, i0, i1;
    float u;
  };
  // 8.25 of 10 gives keys 8 and 9, a quarter of the way between them. Outside the keys both
  // indices meet on one key and the fraction is 0. A motion of zero frames also gives index 0,
  // where no frame exists, so a caller has to test for that before reading.
  const Case cases[] = {{2.5f, 10, 2, 3, 0.5f}, {12.0f, 10, 9, 9, 0.0f}, {8.25f, 10, 8, 9, 0.25f},
                        {0.0f, 10, 0, 0, 0.0f}, {-1.0f, 10, 0, 0, 0.0f}, {3.0f, 1, 0, 0, 0.0f},
                        {3.0f, 0, 0, 0, 0.0f},  {3e9f, 10, 9, 9, 0.0f},  {INFINITY, 4, 3, 3, 0.0f}};
  for (const Case& c : cases) {
    const auto s = SampleFrame(c.t, c.frames);
    EXPECT_EQ(s.i0, c.i0) << c.t << " of " << c.frames;
    EXPECT_EQ(s.i1, c.i1) << c.t << " of " << c.frames;
    EXPECT_EQ(s.u, c.u) << c.t << " of " << c.frames;
  }
}

TEST(MotionData, BonesWithoutFramesOrWithoutBonesLoad)
{
  Motion none(tw::NoBones(12));
  ASSERT_TRUE(none.ok);
  EXPECT_EQ(none->GetBoneCount(), 0);
  EXPECT_EQ(none->GetFrameCount(), 12);
  EXPECT_EQ(none->FindBone("bone"), -1);

  // Two bones and no frames: the pose still has an entry for each bone, with no turn and no
  // offset.
  Motion still(tw::ChainMot(2, 0, 0.0f));
  ASSERT_TRUE(still.ok);
  std::vector<CSQT> pose;
  still->GetPose(5.0f, pose);
  ASSERT_EQ(pose.size(), 2u);
  for (const CSQT& p : pose) {
    EXPECT_EQ(p.rotation.w, 1.0f);
    EXPECT_EQ(p.translation.x, 0.0f);
  }
}

TEST(MotionData, ParentsLinkByNumberAndCyclesFailTheLoad)
{
  tw::MotFile file = tw::ChainMot(4, 1, 0.0f);  // numbers 100..103, each the parent of the next
  file.bones[2].parent = 555;                   // no such bone: a root
  file.bones[3].number = 100;                   // a second 100: the first bone of a number wins
  file.bones[3].parent = 101;
  Motion motion(file);
  ASSERT_TRUE(motion.ok);
  std::vector<int> parents;
  for (const auto& b : motion->GetBones()) parents.push_back(b.parentIndex);
  // Bone 1 asks for number 100 and gets index 0, not the duplicate at index 3. Bone 2 asks for
  // 555, which no bone has, and bone 3 for 101, which is index 1.
  EXPECT_EQ(parents, (std::vector<int>{-1, 0, -1, 1}));

  // The pairs are a bone that is its own parent, a loop through the four bones, and a loop of
  // bones 1 and 2 that leaves bone 0 outside, so a check starting at bone 0 alone would miss it.
  for (const auto& link : std::vector<std::pair<size_t, uint32_t>>{{0, 100}, {0, 103}, {1, 102}}) {
    tw::MotFile cyclic = tw::ChainMot(4, 1, 0.0f);
    cyclic.bones[link.first].parent = link.second;
    Motion refused(cyclic);
    EXPECT_FALSE(refused.ok) << link.first << " -> " << link.second;
    EXPECT_EQ(refused->GetBoneCount(), 0);
  }
}

TEST(MotionData, FindBoneWantsTheWholeName)
{
  tw::MotFile file = tw::ChainMot(3, 1, 0.0f);
  file.bones[0].name = "arm";
  file.bones[1].name = "arm_l";
  file.bones[2].name = "arm_l";
  Motion motion(file);
  ASSERT_TRUE(motion.ok);
  EXPECT_EQ(motion->FindBone("arm"), 0);
  EXPECT_EQ(motion->FindBone("arm_l"), 1);
  EXPECT_EQ(motion->FindBone("ar"), -1);
  EXPECT_EQ(motion->FindBone("arm_l2"), -1);
  EXPECT_EQ(motion->FindBone(""), -1);
}

// A root and a child 100 units above it; motion B moves the root along Z and turns it
// 90 degrees about Z.
tw::MotFile TwoBones(bool b)
{
  tw::MotFile file;
  file.frameCount = 1;
  // Cosine and sine of 45 degrees, the half angle of the 90 degree turn, share this value.
  const float s = float(std::sqrt(0.5));
  tw::MotBone root{"root", 1, 0xFFFFFFFFu, {}};
  root.frames = {b ? tw::MotFrame{{0, 0, 100}, {s, 0, 0, s}} : tw::MotFrame{{100, 0, 0}, {1, 0, 0, 0}}};
  tw::MotBone child{"child", 2, 1, {}};
  child.frames = {{{0, 100, 0}, {1, 0, 0, 0}}};
  file.bones = {root, child};
  return file;
}

TEST(MotionData, BlendedMatricesFollowTheParentChain)
{
  Motion a(TwoBones(false)), b(TwoBones(true));
  ASSERT_TRUE(a.ok && b.ok);
  const float u = 100 * kScale;
  const float r = u * float(std::sqrt(0.5));
  struct Case {
    float weight;
    math3d::S3D root, child;
  };
  // The child's offset (0, u, 0) follows the root's turn. At weight 1 the 90 degrees make it (-u,
  // 0, 0), and at 0.5 the 45 degrees make it (-r, r, 0), added to a root halfway between its two
  // places.
  const Case cases[] = {
      {0.0f, {u, 0, 0}, {u, u, 0}},
      {0.5f, {u / 2, 0, u / 2}, {u / 2 - r, r, u / 2}},  // the root turned 45 degrees
      {1.0f, {0, 0, u}, {-u, 0, u}},
  };
  for (const Case& c : cases) {
    std::vector<math3d::SMatrix> m;
    a->GetBlendedBoneMatrices(0.0f, 0.0f, *b, c.weight, m);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_NEAR(m[0].m[3][0], c.root.x, 1e-6) << c.weight;
    EXPECT_NEAR(m[0].m[3][2], c.root.z, 1e-6) << c.weight;
    EXPECT_NEAR(m[1].m[3][0], c.child.x, 1e-6) << c.weight;
    EXPECT_NEAR(m[1].m[3][1], c.child.y, 1e-6) << c.weight;
    EXPECT_NEAR(m[1].m[3][2], c.child.z, 1e-6) << c.weight;
  }
}

// The blend computed bone by bone as its definition reads: for every bone the identity
// times the blended local matrix of the bone and of each ancestor in turn.
std::vector<math3d::SMatrix> BlendBoneByBone(const CMotionData& a, float tA, const CMotionData& b, float tB, float w)
{
  std::vector<CSQT> poseA, poseB;
  a.GetPose(tA, poseA);
  b.GetPose(tB, poseB);
  std::vector<math3d::SMatrix> out(poseA.size());
  for (size_t bone = 0; bone < poseA.size(); ++bone) {
    math3d::SMatrix m;
    // Climbs from the bone to its root, multiplying each ancestor on the right, so bone 2 of a
    // chain gets local 2, then 1, then 0. The walk ends because Load refuses cycles.
    for (int k = int(bone); k != -1; k = a.GetBones()[size_t(k)].parentIndex) {
      math3d::SMatrix local;
      poseA[size_t(k)].Interpolate(poseB[size_t(k)], w).ToMatrix(local);
      math3d::MatrixMultiply(m, m, local);
    }
    out[bone] = m;
  }
  return out;
}

TEST(MotionData, BlendOfLongChainsEqualsTheBoneByBoneEvaluation)
{
  tw::MotFile fileA = tw::ChainMot(100, 8, 7.0f);
  tw::MotFile fileB = tw::ChainMot(100, 5, -11.0f);
  // Links go by number, so the reversed order keeps the chain but puts the root at index 99. An
  // evaluation that expects parents first in the list would give wrong matrices here.
  std::reverse(fileA.bones.begin(), fileA.bones.end());  // children before their parents
  std::reverse(fileB.bones.begin(), fileB.bones.end());
  Motion a(fileA), b(fileB);
  ASSERT_TRUE(a.ok && b.ok);
  for (const float w : {0.0f, 0.3f, 0.5f, 1.0f})
    for (const float t : {0.0f, 2.25f, 7.5f, 20.0f}) {
      // With 8 and 5 frames the last keys are 7 and 4. As the second motion runs at half the time,
      // 7.5 is past the end of the first alone, and 20 is past both.
      std::vector<math3d::SMatrix> fast;
      a->GetBlendedBoneMatrices(t, t * 0.5f, *b, w, fast);
      const auto slow = BlendBoneByBone(*a, t, *b, t * 0.5f, w);
      ASSERT_EQ(fast.size(), slow.size());
      float worst = 0;
      for (size_t i = 0; i < fast.size(); ++i)
        for (int r = 0; r < 4; ++r)
          for (int c = 0; c < 4; ++c)
            worst = std::max(worst, std::fabs(fast[i].m[r][c] - slow[i].m[r][c]) / (1.0f + std::fabs(slow[i].m[r][c])));
      EXPECT_LT(worst, 2e-5f) << "w " << w << " t " << t;
    }
}

// Reports its own destruction through the caller's flag, which therefore has to outlive it.
class CountedMotion final : public CMotionData {
public:
  CountedMotion(std::string name, bool& deleted) : CMotionData(std::move(name)), m_deleted(deleted) {}
  ~CountedMotion() override { m_deleted = true; }

private:
  bool& m_deleted;
};

TEST(MotionData, ReleaseByTheLastInstanceMarksItForTheCache)
{
  engine3d::data::CResourceCacheManager<engine3d::data::CModelData> cache;
  bool deleted = false;
  auto* motion = new CountedMotion("model/walk", deleted);  // the instance's reference
  motion->SetPurgeList(&cache, "model/walk");
  // The cache holds a reference of its own, so the Release below gives up the instance's and
  // leaves the motion alive but marked; PurgeUnused then deletes it.
  ASSERT_TRUE(cache.Add("model/walk", motion));
  EXPECT_FALSE(cache.IsMarked("model/walk"));
  motion->Release();
  EXPECT_FALSE(deleted);
  EXPECT_TRUE(cache.IsMarked("model/walk"));
  EXPECT_EQ(cache.GetCount(), 1u);
  cache.PurgeUnused();
  EXPECT_TRUE(deleted);
  EXPECT_EQ(cache.GetCount(), 0u);
}

}  // namespace
