/*
 * Sets up CInstance objects through their public fields and checks what the methods compute from
 * them: matrices, points moved by bones, motion changes and debug lines. An instance starts with
 * one reference, and each test gives it up with Release at its end. Expected matrices come from
 * GLM, built independently from the same random values. Counted resources put into an instance's
 * pointers hand over their single reference, so a count of zero shows that the instance released
 * them.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <random>

#include "engine3d/geometry/detection_2d.h"
#include "engine3d/geometry/instance.h"
#include "engine3d/geometry/matrix_functions.h"

namespace {

using namespace engine3d::geometry;
using math3d::S3D;
using math3d::SMatrix;

// A counted resource that records its releases.
class CCounted : public IInterface {
public:
  int AddRef() override { return ++count; }
  // Only counts down and deletes nothing, so the tests can keep these objects on the stack and
  // read the count after it reaches 0.
  int Release() override { return --count; }
  // Starts at 1 for the reference that passes to the instance when a test assigns the raw pointer
  // without AddRef.
  int count = 1;
};

CInstance* NewInstance() { return new CInstance(nullptr, nullptr); }

TEST(Instance, StartsWithItsDefaults)
{
  CInstance* i = NewInstance();
  EXPECT_EQ(i->type, 0);
  EXPECT_TRUE(i->name.empty());
  EXPECT_FLOAT_EQ(i->scale[1], 1.0f);
  ASSERT_EQ(i->billboardCorners.size(), 4u);
  ASSERT_EQ(i->billboardUVs.size(), 4u);
  EXPECT_FLOAT_EQ(i->billboardUVs[1].u, 1.0f);
  EXPECT_FLOAT_EQ(i->billboardUVs[2].v, 1.0f);
  EXPECT_FLOAT_EQ(i->mulColor.a, 1.0f);
  EXPECT_FLOAT_EQ(i->addColor.r, 0.0f);
  EXPECT_FLOAT_EQ(i->addColor.a, 1.0f);
  EXPECT_FLOAT_EQ(i->alpha, 1.0f);
  EXPECT_EQ(i->visible, 1);
  EXPECT_EQ(i->drawOptions[2], 1);
  EXPECT_EQ(i->viewFlags, (std::vector<int>{1, 1, 0}));
  EXPECT_EQ(i->slotValues, std::vector<int>(16, -1));
  EXPECT_FLOAT_EQ(i->frameRate, 30.0f);
  EXPECT_FLOAT_EQ(i->shadowBoneRadius, 0.1f);
  EXPECT_FLOAT_EQ(i->roundShadowRadius, 0.5f);
  EXPECT_EQ(i->asyncLoad, 1);
  EXPECT_EQ(i->useSpeedFactor, 1);
  // The new instance already holds one reference, so the count runs 1, 2, 1, 0. After the last
  // Release the pointer must not be used.
  EXPECT_EQ(i->AddRef(), 2);
  EXPECT_EQ(i->Release(), 1);
  EXPECT_EQ(i->Release(), 0);
}

TEST(Instance, RotationAboutYTurnsXIntoMinusZ)
{
  CInstance* i = NewInstance();
  // The first rotation value is the angle about Y, in degrees; the GLM test below shows that the
  // second is about X and the third about Z.
  i->rotation[0] = 90;
  S3D out;
  math3d::TransformCoord({1, 0, 0}, i->GetWorldMatrix(), out);
  EXPECT_NEAR(out.x, 0.0f, 1e-6f);
  EXPECT_NEAR(out.y, 0.0f, 1e-6f);
  EXPECT_NEAR(out.z, -1.0f, 1e-6f);
  i->Release();
}

TEST(Instance, WorldMatrixMatchesGlm)
{
  // The fixed seed repeats the same generator output on each run, so a failing k can be reproduced
  // with the same standard library.
  std::mt19937 random(4);
  std::uniform_real_distribution<float> angle(-180, 180), value(-5, 5), scale(0.2f, 3);
  CInstance* i = NewInstance();
  for (int k = 0; k < 20; ++k) {
    for (float& r : i->rotation) r = angle(random);
    for (float& s : i->scale) s = scale(random);
    const S3D p{value(random), value(random), value(random)};
    i->SetPos(p.x, p.y, p.z);
    i->baseMatrix = MakeScaleMatrix(0.5f, 0.5f, 0.5f);
    // Row 3 holds the translation, so this adds a lift along Y that the instance's own scale and
    // rotation then act on.
    i->baseMatrix.m[3][1] = value(random);
    const auto rotate = [](float degrees, glm::vec3 axis) {
      return glm::rotate(glm::mat4(1), degrees * 0.017453292f, axis);
    };
    glm::mat4 base = glm::scale(glm::mat4(1), glm::vec3(0.5f));
    base[3][1] = i->baseMatrix.m[3][1];
    // GLM multiplies column vectors, so the product reads from right to left: base matrix, scale,
    // turn about Y, about X, about Z, and the position last. Swapping two of the turns gives
    // another matrix as soon as both angles are non-zero.
    const glm::mat4 world = glm::translate(glm::mat4(1), {p.x, p.y, p.z}) * rotate(i->rotation[2], {0, 0, 1}) *
                            rotate(i->rotation[1], {1, 0, 0}) * rotate(i->rotation[0], {0, 1, 0}) *
                            glm::scale(glm::mat4(1), {i->scale[0], i->scale[1], i->scale[2]}) * base;
    const SMatrix ours = i->GetWorldMatrix();
    SCOPED_TRACE(k);
    // GLM's first index is a column while ours is a row of a matrix for row vectors. The two
    // conventions are transposes of each other, so equal indices match without transposing.
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) EXPECT_NEAR(ours.m[r][c], world[r][c], 1e-4f) << r << "," << c;
    // The rotation matrix leaves out scale, position and baseMatrix. Its entries stay within -1
    // and 1, which allows a tighter tolerance than for the world matrix.
    const SMatrix rotation = i->GetRotationMatrix();
    const glm::mat4 glmRotation =
        rotate(i->rotation[2], {0, 0, 1}) * rotate(i->rotation[1], {1, 0, 0}) * rotate(i->rotation[0], {0, 1, 0});
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) EXPECT_NEAR(rotation.m[r][c], glmRotation[r][c], 1e-5f);
  }
  i->Release();
}

TEST(Instance, SmallQueriesCheckTheirIndices)
{
  CInstance* i = NewInstance();
  // Valid corners are 0 to 3; the index just past the end and a negative one are both refused.
  EXPECT_FALSE(i->SetBillboardCorner(4, {1, 1, 1}));
  EXPECT_FALSE(i->SetBillboardCorner(-1, {1, 1, 1}));
  EXPECT_TRUE(i->SetBillboardCorner(3, {1, 2, 3}));
  EXPECT_FLOAT_EQ(i->billboardCorners[3].z, 3.0f);
  // Without a model a point is not moved by a bone.
  i->boneMatrices.push_back(MakeTranslateMatrix(1, 0, 0));
  EXPECT_FLOAT_EQ(i->TransformByBone({1, 1, 1}, 0).x, 1.0f);
  std::vector<SMatrix> pose;
  EXPECT_FALSE(i->GetBindPoseMatrices(pose));
  auto model = std::make_shared<SModelMeshes>();
  model->bones.push_back({{0, 0.70710678f, 0, 0.70710678f}, {1, 0, 0}});  // 90 degrees about Y
  i->model = model;
  i->SetPos(0, 10, 0);
  // The bone adds 1 to x and the instance's position then adds 10 to y, so (1, 1, 1) becomes (2,
  // 11, 1).
  const S3D moved = i->TransformByBone({1, 1, 1}, 0);
  EXPECT_FLOAT_EQ(moved.x, 2.0f);
  EXPECT_FLOAT_EQ(moved.y, 11.0f);
  // Bone 1 does not exist, so the point comes back unchanged, without even the position's lift of
  // 10.
  EXPECT_FLOAT_EQ(i->TransformByBone({1, 1, 1}, 1).y, 1.0f);
  ASSERT_TRUE(i->GetBindPoseMatrices(pose));
  ASSERT_EQ(pose.size(), 1u);
  S3D out;
  math3d::TransformCoord({0, 0, 0}, pose[0], out);  // moved to (1, 0, 0), then turned to (0, 0, -1)
  EXPECT_NEAR(out.x, 0.0f, 1e-6f);
  EXPECT_NEAR(out.z, -1.0f, 1e-6f);
  i->Release();
}

TEST(Instance, MotionsSwapAndClear)
{
  CInstance* i = NewInstance();
  CCounted a, b, light, effect;
  i->motion = &a;
  i->nextMotion = &b;
  i->motionState.frame = 3;
  i->motionState.loopEnd = 9;
  i->nextMotionState.mode = 2;
  i->motionPending = 1;
  i->motionName = "walk";
  // The swap exchanges the motion pointers together with their states, but the pending flag and
  // the name stay as they were. No reference is counted up or down for it.
  i->SwapMotions();
  EXPECT_EQ(i->motion, &b);
  EXPECT_EQ(i->nextMotion, &a);
  EXPECT_EQ(i->motionState.mode, 2);
  EXPECT_FLOAT_EQ(i->nextMotionState.loopEnd, 9.0f);
  EXPECT_EQ(i->motionPending, 1);
  EXPECT_EQ(i->motionName, "walk");
  // After the swap the next motion is a, so a loses its reference here; the pointer and the state
  // are reset as well.
  i->ClearNextMotion();
  EXPECT_EQ(a.count, 0);
  EXPECT_EQ(i->nextMotion, nullptr);
  EXPECT_FLOAT_EQ(i->nextMotionState.frame, 0.0f);

  i->lightParams = &light;
  i->particleEffect = &effect;
  i->name = "model";
  i->visible = 0;
  i->boneMatrices.resize(3);
  i->billboardFrameCount = 4;
  // Clear releases the current motion, the light parameters and the effect, then puts fields back
  // to their defaults: visible returns to 1, not 0.
  i->Clear();
  EXPECT_EQ(b.count, 0);
  EXPECT_EQ(light.count, 0);
  EXPECT_EQ(effect.count, 0);
  EXPECT_TRUE(i->name.empty());
  EXPECT_EQ(i->visible, 1);
  EXPECT_TRUE(i->boneMatrices.empty());
  EXPECT_EQ(i->billboardFrameCount, 0);
  EXPECT_EQ(i->motion, nullptr);
  i->Release();
}

TEST(Instance, UpdateMotionPosesOnlyAVisibleSettledMotion)
{
  CInstance* i = NewInstance();
  int posed = 0;
  // Adds up the milliseconds of the calls that get through. The earlier updates pass 5 and the
  // last passes 7, so a total of 7 proves that only the last one posed.
  i->poseMotion = [&](CInstance&, float ms) { posed += int(ms); };
  i->UpdateMotion(5);  // no motion
  CCounted motion;
  i->motion = &motion;
  // A pending motion blocks posing even on a visible instance; the next step clears the flag and
  // hides the instance to test the other condition alone.
  i->motionPending = 1;
  i->UpdateMotion(5);
  i->motionPending = 0;
  i->visible = 0;
  i->UpdateMotion(5);
  i->visible = 1;
  i->UpdateMotion(7);
  EXPECT_EQ(posed, 7);
  i->Release();
}

TEST(Instance, CollisionShapeLines)
{
  CInstance* owner = NewInstance();
  owner->model = std::make_shared<SModelMeshes>();
  owner->boneMatrices = {MakeTranslateMatrix(0, 1, 0)};
  CInstance* lines = NewInstance();
  lines->type = CInstance::kDebugLines;
  lines->scale[0] = 2.0f;
  CBoneCollisionShapeList shapes;
  CBoneCollisionShape capsule;
  capsule.shape.type = CCollisionShape::kCapsule;
  capsule.shape.p2 = {0, 0, 4};
  capsule.shape.radius = 0.5f;
  capsule.bone = 0;
  shapes.Add(capsule);
  ASSERT_TRUE(lines->AddCollisionShapeLines(*owner, shapes, 1, -1, -1));
  // One capsule is drawn with 124 lines.
  ASSERT_EQ(lines->debugLines.size(), 124u);
  EXPECT_EQ(lines->debugLines[0].start.color, 0x00ff40ffu);
  const CLine& top = lines->debugLines[121];  // the (0, +r, 0) side, moved by the bone
  // The radius of 0.5 plus the bone's lift of 1 gives 1.5; the lines' x scale of 2 does not enter
  // this coordinate.
  EXPECT_FLOAT_EQ(top.start.y, 1.5f);
  EXPECT_FLOAT_EQ(top.end.z, 4.0f);

  CBoneCollisionShape sphere;
  sphere.shape.radius = 1.0f;
  sphere.bone = 0;
  shapes.Add(sphere);
  CBoneCollisionShape unbound = sphere;
  unbound.bone = -1;
  shapes.Add(unbound);
  ASSERT_TRUE(lines->AddCollisionShapeLines(*owner, shapes, 1, 1, 0));
  // The list is rebuilt on each call rather than extended: 124 lines for the capsule and 60 for
  // the sphere make 184, not 308.
  ASSERT_EQ(lines->debugLines.size(), 184u);  // the bone -1 sphere adds none
  // The same capsule has another colour than in the first call because the last two arguments
  // changed.
  EXPECT_EQ(lines->debugLines[0].start.color, 0x00ffff40u);
  EXPECT_EQ(lines->debugLines[124].start.color, 0x0040ffffu);
  EXPECT_FLOAT_EQ(lines->debugLines[124].start.x, 2.0f);  // radius times the lines' scale
  shapes.Clear();
  // An empty shape list still counts as success and removes the lines of the call before.
  EXPECT_TRUE(lines->AddCollisionShapeLines(*owner, shapes, 1, 0, 0));
  EXPECT_TRUE(lines->debugLines.empty());
  lines->Release();
  owner->Release();
}

}  // namespace
