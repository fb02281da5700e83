// The instance list of a scene: numbers reused, the frame step, and its state image, which
// reads back to the same bytes and, cut short or broken anywhere, changes nothing.
#include <gtest/gtest.h>

#include <cstring>

#include "engine3d/core/instance_image.h"
#include "engine3d/core/instance_list.h"
#include "engine3d/core/scene_instances.h"
#include "foundation/thread/worker.h"
#include "tests/engine3d/core/instances/instance_fakes.h"

namespace {

using engine3d::core::CInstanceList;
using engine3d::data::CLightParamList;
using engine3d_instances_test::CFakeJobs;
using engine3d_instances_test::CInstance;
using Bytes = std::vector<uint8_t>;

// EXPECT_TRUE does not stop the function, so a failed save is recorded and whatever bytes were
// written still come back. The tests compare these bytes before and after an operation as their
// measure of whether a list's state changed.
Bytes Image(const CInstanceList& list)
{
  fileimage::CFileImageMaker writer;
  EXPECT_TRUE(list.Save(writer));
  return writer.GetBytes();
}

// Returns the list's own verdict instead of asserting it, because several tests expect a refusal.
bool LoadImage(CInstanceList& list, const Bytes& bytes)
{
  fileimage::CFileImageAnalyser reader(bytes.data(), bytes.size());
  return list.Load(reader, nullptr);
}

// The list keeps using the jobs it was built with, and the fake resources count their destruction
// in a counter inside them. Members are destroyed in reverse order, so jobs must stay declared
// before list.
struct CListRig {
  CFakeJobs jobs;
  CInstanceList list{nullptr, jobs, false};
};

// Instance 0 a motion model with both motions and light values, 1 free, 2 a light.
void Populate(CInstanceList& list)
{
  // A failing ASSERT here only leaves this helper; the calling test carries on with a half-filled
  // list.
  ASSERT_EQ(list.CreateInstance(nullptr), 0);
  ASSERT_EQ(list.CreateInstance(nullptr), 1);
  ASSERT_EQ(list.CreateInstance(nullptr), 2);
  // Freed after number 2 was made, so the image has an empty slot between two used ones, not
  // merely a shorter list.
  ASSERT_TRUE(list.Release(1));
  CInstance& model = *list.Get(0);
  model.type = CInstance::kMotion;
  ASSERT_TRUE(list.Loader().LoadByName(model, "chara\\hero"));
  ASSERT_TRUE(list.Loader().LoadMotion(model, "walk"));
  ASSERT_TRUE(list.Loader().LoadNextMotion(model, "run"));
  model.position.Set({1.5f, -2.0f, 3.25f});
  model.rotation[1] = 45.0f;
  model.scale[2] = 2.0f;
  // One corner more and one UV fewer than the four a new instance has, and below four view flags
  // instead of three, so the reader has to go by the stored counts and not by the defaults.
  model.billboardCorners.push_back({9, 8, 7});
  model.billboardUVs.pop_back();
  model.mulColor = {0.5f, 0.25f, 1, 1};
  model.addColor = {0.1f, 0.2f, 0.3f, 0.4f};
  model.alpha = 0.75f;
  model.meshDrawValue = 3.0f;
  model.visible = 0;
  model.drawOptions[1] = 1;
  model.viewFlags = {0, 1, 1, 5};
  model.useSpeedFactor = 0;
  model.motionTime = 12.5f;
  model.motionState = {};
  model.motionState.mode = 2, model.motionState.frame = 4.5f, model.motionState.loopEnd = 30.0f;
  model.nextMotionState.mode = 1, model.nextMotionState.lastFrame = 10.0f;
  model.blendEnabled = 1;
  model.blendRate = 0.5f;
  model.slotValues = {3, -1, 7};
  model.frameRate = 60.0f;
  // Must come after LoadByName, whose fake job writes its own radii into the instance and would
  // overwrite these.
  model.shadowBoneRadius = 1.5f;  // differ from what the model's definitions give (7, 8)
  model.roundShadowRadius = 2.5f;
  model.stateFlag = 1;
  ASSERT_TRUE(list.Loader().CreateLightParam(model));
  // The cast holds because the fake jobs create nothing but CLightParamList objects for this
  // field.
  static_cast<CLightParamList*>(model.lightParams)->Set(3, 9.5f);
  CInstance& light = *list.Get(2);
  light.type = CInstance::kLight;
  ASSERT_TRUE(list.Loader().LoadByName(light, "light.litp"));
}

TEST(InstanceList, FreedNumbersAreReusedAndLiveNumbersKept)
{
  CListRig rig;
  EXPECT_EQ(rig.list.CreateInstance(nullptr), 0);
  EXPECT_EQ(rig.list.CreateInstance(nullptr), 1);
  CInstance* second = rig.list.Get(1);
  EXPECT_TRUE(rig.list.Release(0));
  EXPECT_TRUE(rig.list.Release(0));  // a free number: nothing to do
  // Only 0 and 1 were ever handed out. A number outside the list is an error, unlike a number
  // inside it that is already free.
  EXPECT_FALSE(rig.list.Release(2));
  EXPECT_FALSE(rig.list.Release(-1));
  // The hole at 0 is filled first; with no hole left, the next creation below extends the list to
  // 2.
  EXPECT_EQ(rig.list.CreateInstance(nullptr), 0);
  EXPECT_EQ(rig.list.Get(1), second);
  EXPECT_EQ(rig.list.CreateInstance(nullptr), 2);
}

TEST(InstanceList, TheFrameStepUsesTheSpeedFactorOnlyWhereAsked)
{
  // At 30 frames a second, 100 elapsed milliseconds are 100 / 1000 * 30 = 3 frames. With the
  // factor 3 in use that becomes 9, with the factor ignored it stays 3, and a factor or an elapsed
  // time of zero gives no movement.
  const struct {
    uint8_t useSpeedFactor;
    int elapsed, factor;
    float frame;
  } cases[] = {{1, 100, 3, 9.0f}, {0, 100, 3, 3.0f}, {1, 100, 0, 0.0f}, {0, 0, 3, 0.0f}};
  for (const auto& c : cases) {
    CListRig rig;
    CInstance& instance = *rig.list.Get(rig.list.CreateInstance(nullptr));
    instance.useSpeedFactor = c.useSpeedFactor;
    instance.frameRate = 30.0f;
    // Looping over a range wide enough: a stopped state does not move.
    for (engine3d::geometry::CMotionState* state : {&instance.motionState, &instance.nextMotionState}) {
      state->mode = 2;
      state->lastFrame = state->loopEnd = 100.0f;
    }
    EXPECT_TRUE(rig.list.Update(c.elapsed, c.factor));
    EXPECT_FLOAT_EQ(instance.motionState.frame, c.frame);
    EXPECT_FLOAT_EQ(instance.nextMotionState.frame, c.frame);
  }
}

TEST(InstanceListImage, ReadsBackToTheSameBytesWithTheSavedShadowRadii)
{
  CListRig saved;
  Populate(saved.list);
  // Set only after Populate, so that its loads finish inline while the image still carries the
  // flag switched on.
  saved.list.SetAsyncLoad(true);
  const Bytes image = Image(saved.list);

  CListRig loaded;
  ASSERT_TRUE(LoadImage(loaded.list, image));
  EXPECT_EQ(Image(loaded.list), image);
  EXPECT_EQ(loaded.jobs.polygonLoads.load(), 1);  // the model and its two motions, inline
  EXPECT_EQ(loaded.jobs.motionLoads.load(), 2);
  // Nothing waits for a worker before these checks: reading an image loads inline even though the
  // flag it restores is on.
  EXPECT_FALSE(loaded.list.IsLoading());
  CInstance& model = *loaded.list.Get(0);
  EXPECT_EQ(loaded.list.Get(1), nullptr);
  // The fake model load sets 7 and 8 during the read, so the saved radii have to be applied after
  // the resources are loaded.
  EXPECT_FLOAT_EQ(model.shadowBoneRadius, 1.5f);
  EXPECT_FLOAT_EQ(model.roundShadowRadius, 2.5f);
  EXPECT_EQ(model.asyncLoad, 0);
  EXPECT_FLOAT_EQ(static_cast<CLightParamList*>(model.lightParams)->Get(3), 9.5f);
  EXPECT_FLOAT_EQ(static_cast<CLightParamList*>(loaded.list.Get(2)->lightParams)->Get(40), 4.0f);
  EXPECT_TRUE(loaded.list.IsAsyncLoad());

  // Read again into the same list: the unchanged names load nothing again.
  ASSERT_TRUE(LoadImage(loaded.list, image));
  EXPECT_EQ(loaded.jobs.polygonLoads.load(), 1);
  EXPECT_EQ(Image(loaded.list), image);
}

TEST(InstanceListImage, EveryCutIsRefusedAndLeavesTheListAsItWas)
{
  CListRig saved;
  Populate(saved.list);
  const Bytes image = Image(saved.list);

  CListRig target;
  target.list.CreateInstance(nullptr);
  target.list.Get(0)->type = CInstance::kBillboard;
  target.list.Get(0)->alpha = 0.25f;
  const Bytes before = Image(target.list);
  CInstance* kept = target.list.Get(0);
  // Tries each proper prefix, from no bytes at all to one byte short. The target differs from the
  // saved list, so a partly applied prefix would show in its image.
  for (size_t size = 0; size < image.size(); ++size) {
    const Bytes cut(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(size));
    ASSERT_FALSE(LoadImage(target.list, cut)) << size;
    ASSERT_EQ(Image(target.list), before) << size;
  }
  EXPECT_EQ(target.list.Get(0), kept);
  // A refusal must come before any model or motion load is started, so the whole image has to be
  // checked first.
  EXPECT_EQ(target.jobs.polygonLoads.load() + target.jobs.motionLoads.load(), 0);
}

// Builds list images by hand around one instance's image.
Bytes Make(std::initializer_list<std::vector<uint8_t>> parts)
{
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
// Lowest byte first, as the image stores its counts: 0x80000000 becomes 0, 0, 0, 0x80.
std::vector<uint8_t> U32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }

TEST(InstanceListImage, SlotCountsAndSlotBytes)
{
  CListRig one;
  one.list.Get(one.list.CreateInstance(nullptr))->type = CInstance::kDebugLines;
  fileimage::CFileImageMaker writer;
  engine3d::core::WriteInstanceImage(writer, *one.list.Get(0));
  // The bare instance image, without the slot byte that precedes it in a list.
  const Bytes lines = writer.GetBytes();

  // A list image is a slot count, one byte per slot with an instance image after each byte of 1,
  // and a last byte for the async flag. In the second case slot 0 has byte 2 and is free, slot 1
  // has byte 1 and takes the lines image, slot 2 has byte 0, and the final 0 leaves async off.
  const struct {
    const char* what;
    Bytes image;
    bool result;
    std::vector<bool> slots;  // which numbers hold an instance afterwards
    bool async;
  } cases[] = {
      {"no slots releases every instance", Make({U32(0), {1}}), true, {}, true},
      {"slot byte 2 is a free number", Make({U32(3), {2, 1}, lines, {0}, {0}}), true, {false, true, false}, false},
      {"more slots than before", Make({U32(4), {0, 0, 0, 1}, lines, {1}}), true, {false, false, false, true}, true},
      {"a count with the high bit keeps the slots", Make({U32(0x80000000u), {1}}), true, {true, true}, true},
      {"slot count past the bytes", Make({U32(1000), {0, 0}}), false, {true, true}, false},
      {"no trailing byte", Make({U32(1), {0}}), false, {true, true}, false},
  };
  for (const auto& c : cases) {
    // Each case starts with two live instances and async off, which is what a refused image must
    // leave behind.
    CListRig rig;
    rig.list.CreateInstance(nullptr);
    rig.list.CreateInstance(nullptr);
    EXPECT_EQ(LoadImage(rig.list, c.image), c.result) << c.what;
    std::vector<bool> slots;
    for (CInstance* i : rig.list.Instances()) slots.push_back(i != nullptr);
    EXPECT_EQ(slots, c.slots) << c.what;
    EXPECT_EQ(rig.list.IsAsyncLoad(), c.async) << c.what;
  }
}

TEST(InstanceListImage, ListCountsPastTheirBytesAreRefused)
{
  CListRig rig;
  CInstance& instance = *rig.list.Get(rig.list.CreateInstance(nullptr));
  const Bytes image = Image(rig.list);
  // The offsets of the four counted lists in this image (slot count, slot byte, type, name "").
  const size_t corners = 4 + 1 + 4 + 1 + 36;
  const size_t uvs = corners + 4 + 4 * 12;
  const size_t viewFlags = uvs + 4 + 4 * 8 + 40 + 4;
  const size_t slotValues = viewFlags + 4 + 3 * 4 + 1 + 4 + 24 + 24 + 1 + 1 + 1 + 4;
  for (size_t at : {corners, uvs, viewFlags, slotValues}) {
    Bytes broken = image;
    ASSERT_LT(at + 4, broken.size());
    // The largest count that is still positive as a signed 32-bit value, so it cannot pass for the
    // high-bit case that keeps the slots.
    std::memcpy(&broken[at], U32(0x7FFFFFFFu).data(), 4);
    CListRig target;
    target.list.CreateInstance(nullptr);
    EXPECT_FALSE(LoadImage(target.list, broken)) << at;
    EXPECT_EQ(target.list.Get(0)->viewFlags.size(), 3u);
  }
  (void)instance;
}

TEST(InstanceListImage, AnExistingInstanceTakesTheNewTypeWithoutBeingEmptied)
{
  CListRig saved;
  saved.list.Get(saved.list.CreateInstance(nullptr))->type = CInstance::kDebugLines;
  const Bytes image = Image(saved.list);

  CListRig rig;
  CInstance& instance = *rig.list.Get(rig.list.CreateInstance(nullptr));
  instance.type = CInstance::kPolygon;
  instance.AddDebugLine({0, 0, 0}, 1, {1, 1, 1}, 2);
  ASSERT_TRUE(LoadImage(rig.list, image));
  EXPECT_EQ(rig.list.Get(0), &instance);
  EXPECT_EQ(instance.type, CInstance::kDebugLines);
  // The saved instance had no debug lines, so this one is the line added before the read.
  EXPECT_EQ(instance.debugLines.size(), 1u);
}

TEST(InstanceListImage, AFailedResourceLoadStillAppliesTheState)
{
  CListRig saved;
  Populate(saved.list);
  const Bytes image = Image(saved.list);
  CListRig rig;
  rig.jobs.succeed = false;
  // False does not mean unchanged here: a cut image is refused before anything is applied, while a
  // failed resource load is reported after the state has been taken over.
  EXPECT_FALSE(LoadImage(rig.list, image));
  ASSERT_NE(rig.list.Get(0), nullptr);
  EXPECT_FLOAT_EQ(rig.list.Get(0)->alpha, 0.75f);
  EXPECT_FLOAT_EQ(rig.list.Get(0)->shadowBoneRadius, 1.5f);
  EXPECT_FALSE(rig.list.IsLoading());
}

}  // namespace

namespace {

TEST(SceneInstances, TheRecordSectionIsTakenOnlyWhenApplied)
{
  using engine3d::core::CSceneInstances;
  CFakeJobs jobs;
  CSceneInstances saved(nullptr, jobs, false);
  Populate(saved.List());
  fileimage::CFileImageMaker writer;
  ASSERT_TRUE(saved.Save(writer));
  const Bytes image = writer.GetBytes();

  CSceneInstances scene(nullptr, jobs, true);
  // One byte short is enough for Read to give no pending object.
  fileimage::CFileImageAnalyser cut(image.data(), image.size() - 1);
  EXPECT_EQ(scene.Read(cut), nullptr);
  fileimage::CFileImageAnalyser whole(image.data(), image.size());
  auto pending = scene.Read(whole);
  ASSERT_NE(pending, nullptr);
  // Reading alone leaves the scene untouched; the list is filled by Apply.
  EXPECT_TRUE(scene.List().Instances().empty());
  pending->Apply();
  // The scene's section is byte for byte the list's image, async flag included, so the scene now
  // has the saved list's flag and the setter below has to pass its value on to the list.
  EXPECT_EQ(Image(scene.List()), image);
  scene.SetThreadLoading(true);
  EXPECT_TRUE(scene.List().IsAsyncLoad());
}

}  // namespace
