// The "TorvinEngine" particle-effect editing functions 246-262 run from programs: property
// codes read and written with the change count rules, key tracks, objects added, copied and
// deleted, loop frames, handle picking and the definition reloads.
#include <gtest/gtest.h>

#include "engine3d/particles/particle_effect.h"
#include "tests/engine3d/library/torvin_fixture.h"

namespace {

using engine3d::geometry::CInstance;
using engine3d::particles::CEmitter;
using engine3d::particles::CParticleEffect;
using torvin_test::CTorvinRig;
using torvin_test::Float;
using torvin_test::Int;
using torvin_test::Text;
using torvin_test::TorvinProgram;

// A scene whose instance 0 shows an effect of two objects; object 0 has position keys at
// frames 0, 10 and 20 (x = frame / 10, y 5, z 6) and two size keys.
struct CEffectScene {
  // The order matters: rig.Scene(1) supplies the index under which instance 0 is then found, and
  // the effect gets its objects and keys before the instance points at it.
  CEffectScene()
  {
    plugin = rig.Scene(1);
    CInstance& instance = rig.Instance(plugin, 0);
    instance.type = CInstance::kParticle;
    instance.name = "fx\\spark";
    // Allocated here but held through the instance once particleEffect is set. The scene's own
    // effect pointer is just a way for the tests to look at the result and is not deleted by this
    // struct.
    effect = new CParticleEffect("fx\\spark", "fx\\spark.3de");
    effect->objects.resize(2);
    for (int32_t f : {0, 10, 20}) {
      engine3d::data::TrackKey<engine3d::data::CEmitterPos> key;
      key.frame = f;
      key.value = {f / 10.0f, 5, 6, 0, 0};
      effect->objects[0].posTrack.push_back(key);
    }
    // Two default keys, with the second moved to frame 30, so this track reaches further than the
    // position track, which ends at frame 20.
    effect->objects[0].sizeTrack.resize(2);
    effect->objects[0].sizeTrack[1].frame = 30;
    effect->objects[1].name = "second";
    instance.particleEffect = effect;  // the instance's reference
  }
  // Code-first arguments of 248-255.
  std::vector<std::string> At(int32_t code, int32_t object = 0, int32_t key = 0) const
  {
    // The order is code, plugin, instance 0, object, key. The value to write or the reference to
    // read into is still missing and is appended by With.
    return {Int(code), Int(plugin), Int(0), Int(object), Int(key)};
  }
  bool Run(TorvinProgram& p)
  {
    // Each run gets a runner of its own that lives as long as the scene, because the tests read a
    // program's answers after this method has returned. As runs is declared after rig, the runners
    // are destroyed before the rig.
    runs.push_back(std::make_unique<testsupport::fakes::MachineRunner>());
    return p.Run(*runs.back());
  }

  CTorvinRig rig;
  int32_t plugin = -1;
  CParticleEffect* effect = nullptr;
  std::vector<std::unique_ptr<testsupport::fakes::MachineRunner>> runs;
};

// Takes the list by value, so the appended argument lands in a copy that is handed back.
std::vector<std::string> With(std::vector<std::string> args, const std::string& last)
{
  args.push_back(last);
  return args;
}

TEST(TorvinEffectEditing, IntPropertiesFollowTheChangeCountRules)
{
  // Flag-like codes do not hand back the raw number: 7 written to 33 and 5 written to 111 both
  // read as 1. Codes 109, 110 and 111 accept the write yet leave the change count at 0. Of the
  // refused codes, 8 reads 20, the last position key's frame, even though a size key lies at 30,
  // and 48 reads 3, the number of position keys.
  const struct {
    int32_t code;
    int32_t write;
    bool writes;
    int32_t read;  // after the write
    int32_t counted;
  } cases[] = {
      {4, 2, true, 2, 1},       {6, 1, true, 1, 1},   {11, 40, true, 40, 1},  {22, 6, true, 6, 1},
      {33, 7, true, 1, 1},      {107, 0, true, 0, 1}, {108, 1234, true, 1234, 1},
      {109, 0, true, 0, 0},     {110, 1, true, 1, 0}, {111, 5, true, 1, 0},
      {7, 3, false, 0, 0},      {8, 3, false, 20, 0}, {48, 9, false, 3, 0},  // read only
      {10, 1, false, 0, 0},     {5, 1, false, 0, 0},                          // not int properties
  };
  for (const auto& c : cases) {
    // A fresh scene per row, as the expected count is 0 or 1 and a shared effect would add up the
    // writes of earlier rows.
    CEffectScene scene;
    TorvinProgram p;
    const int32_t wrote = p.Call(249, With(scene.At(c.code), Int(c.write)));
    const std::string out = p.Ref("int");
    // Taken straight after Ref, because the next Call makes a global for its own answer and
    // LastGlobal would then no longer mean the reference.
    const int32_t outIndex = p.LastGlobal();
    // Runs in the same program after the write, so for a refused write it shows that the old value
    // is still there.
    const int32_t read = p.Call(248, With(scene.At(c.code), out));
    ASSERT_TRUE(scene.Run(p));
    EXPECT_EQ(p.BoolAt(wrote), c.writes) << c.code;
    // Codes 10 and 5 fail the read as well as the write, so their out-parameter has no value worth
    // checking.
    const bool readable = c.code != 10 && c.code != 5;
    EXPECT_EQ(p.BoolAt(read), readable) << c.code;
    if (readable) {
      EXPECT_EQ(p.IntAt(outIndex), c.read) << c.code;
    }
    EXPECT_EQ(scene.effect->changeCount, c.counted) << c.code;
  }
}

TEST(TorvinEffectEditing, FloatsRangesAndTrackValuesChangeOnlyTheirPart)
{
  CEffectScene scene;
  TorvinProgram p;
  const int32_t x = p.Call(251, With(scene.At(51, 0, 0), Float(2.5f)));
  // The track has keys 0 to 2, so key 3 is the first index past the end; the call answers false
  // and must not count as a change.
  const int32_t badKey = p.Call(251, With(scene.At(51, 0, 3), Float(1)));
  const int32_t size = p.Call(251, With(scene.At(62, 0, 1), Float(4)));
  const int32_t speed = p.Call(251, With(scene.At(29), Float(3)));
  // Function 255 addresses the range that belongs to a value, while 251 with the same code 29 sets
  // the value itself. The two writes, 3 and 0.5, must not overwrite each other.
  const int32_t range = p.Call(255, With(scene.At(29), Float(0.5f)));
  const int32_t notRanged = p.Call(255, With(scene.At(10), Float(0.5f)));
  const std::string out = p.Ref("float");
  const int32_t outIndex = p.LastGlobal();
  const int32_t readRange = p.Call(254, With(scene.At(29), out));
  ASSERT_TRUE(scene.Run(p));
  EXPECT_TRUE(p.BoolAt(x));
  EXPECT_FALSE(p.BoolAt(badKey));
  EXPECT_TRUE(p.BoolAt(size) && p.BoolAt(speed) && p.BoolAt(range) && p.BoolAt(readRange));
  EXPECT_FALSE(p.BoolAt(notRanged));
  // Reads 0.5 and not 3, which shows that 254 fetched the range and not the speed value.
  EXPECT_FLOAT_EQ(p.FloatAt(outIndex), 0.5f);
  const CEmitter& o = scene.effect->objects[0];
  EXPECT_EQ(o.posTrack[0].value.x, 2.5f);
  EXPECT_EQ(o.posTrack[0].value.y, 5.0f);
  EXPECT_EQ(o.posTrack[0].value.z, 6.0f);
  EXPECT_EQ(o.sizeTrack[1].value.value, 4.0f);
  EXPECT_EQ(o.speed.value, 3.0f);
  EXPECT_EQ(o.speed.range, 0.5f);
  // Four writes succeeded: x, size, speed and range. The two refused calls and the read add
  // nothing.
  EXPECT_EQ(scene.effect->changeCount, 4);
}

TEST(TorvinEffectEditing, KeyFramesResortAndKeysAreInsertedAndRemovedPerTrack)
{
  CEffectScene scene;
  TorvinProgram p;
  // The frames 0, 10, 20 become 15, 10, 20 and are sorted to 10, 15, 20. An index held by a caller
  // may therefore mean another key after a frame is changed.
  const int32_t moved = p.Call(249, With(scene.At(49, 0, 0), Int(15)));  // key 0 past key 1
  const std::string out = p.Ref("int");
  const int32_t frameIndex = p.LastGlobal();
  p.Call(248, With(scene.At(49, 0, 0), out));
  const int32_t missing = p.Call(249, With(scene.At(57, 0, 99), Int(7)));  // no key at 7; key ignored
  // Key 2 is still the one at frame 20 here, since the move above swapped just the first two keys.
  const int32_t mark = p.Call(249, With(scene.At(58, 0, 2), Int(2)));
  ASSERT_TRUE(scene.Run(p));
  EXPECT_TRUE(p.BoolAt(moved));
  EXPECT_EQ(p.IntAt(frameIndex), 10);  // the former key 1
  EXPECT_FALSE(p.BoolAt(missing));
  EXPECT_TRUE(p.BoolAt(mark));
  const auto& keys = scene.effect->objects[0].posTrack;
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[1].frame, 15);
  // The x values were made from the original frames, so 0 identifies this key as the one that
  // started at frame 0: the value travels with its key.
  EXPECT_EQ(keys[1].value.x, 0.0f);
  EXPECT_EQ(keys[2].mark, 2);
  EXPECT_EQ(scene.effect->changeCount, 1);  // the mark leaves it

  // Insert and remove codes of every track: a key at frame 5 comes and goes.
  const struct {
    // Each row holds the code that reads a track's number of keys, then its insert code and its
    // remove code.
    int32_t count, insert, remove;
  } tracks[] = {{48, 56, 57}, {59, 63, 64}, {65, 69, 70}, {71, 75, 76},
                {77, 83, 84}, {85, 89, 90}, {91, 97, 98}, {99, 105, 106}};
  for (const auto& t : tracks) {
    CEffectScene s;
    TorvinProgram q;
    const std::string before = q.Ref("int");
    const int32_t beforeIndex = q.LastGlobal();
    q.Call(248, With(s.At(t.count), before));
    // For insert and remove the written value is the frame. The key arguments, -4 here and 77
    // below, are out of range on purpose to show that they play no part.
    const int32_t inserted = q.Call(249, With(s.At(t.insert, 0, -4), Int(5)));
    const std::string after = q.Ref("int");
    const int32_t afterIndex = q.LastGlobal();
    q.Call(248, With(s.At(t.count), after));
    const int32_t removed = q.Call(249, With(s.At(t.remove, 0, 77), Int(5)));
    // The key at frame 5 is already gone, so the second removal finds nothing, answers false and
    // leaves the change count alone.
    const int32_t again = q.Call(249, With(s.At(t.remove), Int(5)));
    ASSERT_TRUE(s.Run(q));
    EXPECT_TRUE(q.BoolAt(inserted)) << t.insert;
    // Compared with the count read beforehand, because the tracks do not start equal: the position
    // track has three keys and the size track two.
    EXPECT_EQ(q.IntAt(afterIndex), q.IntAt(beforeIndex) + 1) << t.insert;
    EXPECT_TRUE(q.BoolAt(removed)) << t.remove;
    EXPECT_FALSE(q.BoolAt(again)) << t.remove;
    // One change for the insert and one for the successful removal.
    EXPECT_EQ(s.effect->changeCount, 2) << t.insert;
  }
}

TEST(TorvinEffectEditing, KeysMovedOntoAnEqualFrameKeepTheirOrder)
{
  CEffectScene scene;
  TorvinProgram p;
  // The frames become 0, 10, 10. The x values 1 and 2 then tell the two equal keys apart, and the
  // key that already stood at frame 10 must stay in front.
  p.Call(249, With(scene.At(49, 0, 2), Int(10)));  // key 2 onto key 1's frame
  ASSERT_TRUE(scene.Run(p));
  const auto& keys = scene.effect->objects[0].posTrack;
  EXPECT_EQ(keys[1].value.x, 1.0f);
  EXPECT_EQ(keys[2].value.x, 2.0f);
}

TEST(TorvinEffectEditing, TextsAndTheTextureAnimationFrames)
{
  CEffectScene scene;
  // The files lie in a folder named like the effect. Number 03 is left out to make a gap, and the
  // two extensions show that frames are not tied to one file type.
  scene.rig.jobs.files = {"fx\\spark\\glow_01.png", "fx\\spark\\glow_02.tga", "fx\\spark\\glow_04.png"};
  TorvinProgram p;
  const int32_t texture = p.Call(253, With(scene.At(45), Text("glow")));
  const int32_t name = p.Call(253, With(scene.At(5, 1), Text("renamed")));
  // Code 6 is an integer property, so the text functions refuse to write it and, further down, to
  // read it.
  const int32_t notText = p.Call(253, With(scene.At(6), Text("x")));
  const std::string out = p.Ref("string");
  const int32_t outIndex = p.LastGlobal();
  const int32_t read = p.Call(252, With(scene.At(45), out));
  const std::string none = p.Ref("string");
  const int32_t readMove = p.Call(252, With(scene.At(6), none));
  ASSERT_TRUE(scene.Run(p));
  EXPECT_TRUE(p.BoolAt(texture) && p.BoolAt(name) && p.BoolAt(read));
  EXPECT_FALSE(p.BoolAt(notText));
  EXPECT_FALSE(p.BoolAt(readMove));
  EXPECT_EQ(p.TextAt(outIndex), "glow");
  const CEmitter& o = scene.effect->objects[0];
  // Slot 0 keeps the name as it was given; the numbered frames follow from slot 1 without folder
  // or extension.
  EXPECT_EQ(o.textures[0], "glow");
  EXPECT_EQ(o.textures[1], "glow_01");
  EXPECT_EQ(o.textures[2], "glow_02");
  EXPECT_EQ(o.textures[3], "");  // frame 3 missing: frame 4 is never reached
  EXPECT_EQ(scene.effect->objects[1].name, "renamed");
  // The texture and the name count one change each; filling in the animation frames adds none of
  // its own.
  EXPECT_EQ(scene.effect->changeCount, 2);
}

TEST(TorvinEffectEditing, ObjectsAreAddedCopiedAndDeleted)
{
  CEffectScene scene;
  TorvinProgram p;
  // Index 2 equals the number of objects, which is the last position allowed and appends. Index 9
  // in the next call lies beyond it and is refused.
  const int32_t appended = p.Call(256, {Int(scene.plugin), Int(0), Int(2)});
  const int32_t outside = p.Call(256, {Int(scene.plugin), Int(0), Int(9)});
  // The destination comes first: object 0 is copied over the object just appended at index 2.
  const int32_t copied = p.Call(257, {Int(scene.plugin), Int(0), Int(2), Int(0)});
  // After the append there are three objects, so destination 3 is out of range; a copy does not
  // create an object.
  const int32_t badCopy = p.Call(257, {Int(scene.plugin), Int(0), Int(3), Int(0)});
  const std::string count = p.Ref("int");
  const int32_t countIndex = p.LastGlobal();
  // Placed before the delete, so it must read 3 although two objects remain when the program ends.
  p.Call(246, {Int(1), Int(scene.plugin), Int(0), count});
  // Removes "second" and moves the copy from index 2 down to index 1, where the check on its three
  // keys finds it.
  const int32_t deleted = p.Call(258, {Int(scene.plugin), Int(0), Int(1)});
  const int32_t wrongInstance = p.Call(258, {Int(scene.plugin), Int(5), Int(0)});
  ASSERT_TRUE(scene.Run(p));
  EXPECT_TRUE(p.BoolAt(appended) && p.BoolAt(copied) && p.BoolAt(deleted));
  EXPECT_FALSE(p.BoolAt(outside) || p.BoolAt(badCopy) || p.BoolAt(wrongInstance));
  EXPECT_EQ(p.IntAt(countIndex), 3);
  ASSERT_EQ(scene.effect->objects.size(), 2u);
  EXPECT_EQ(scene.effect->objects[1].posTrack.size(), 3u);  // the copy of object 0
  EXPECT_EQ(scene.effect->changeCount, 2);                   // the add and the delete
  // The new object's name came from the new count, three digits.
  CEffectScene other;
  TorvinProgram q;
  // Inserts in front of two objects. The number in the name is the size after the insert, 3, and
  // not the position 0.
  q.Call(256, {Int(other.plugin), Int(0), Int(0)});
  ASSERT_TRUE(other.Run(q));
  EXPECT_EQ(other.effect->objects[0].name, "Object003");
}

TEST(TorvinEffectEditing, LoopFramesReachTheMotionStateOnceBothAreSet)
{
  CEffectScene scene;
  CInstance& instance = scene.rig.Instance(scene.plugin, 0);
  // The values 1 and 2 are markers: as long as they are still there, the effect's loop frames have
  // not been passed on.
  instance.motionState.loopStart = 1;
  instance.motionState.loopEnd = 2;
  TorvinProgram p;
  const int32_t start = p.Call(247, {Int(2), Int(scene.plugin), Int(0), Int(12)});
  ASSERT_TRUE(scene.Run(p));
  EXPECT_TRUE(p.BoolAt(start));
  EXPECT_EQ(scene.effect->loopStart, 12);
  EXPECT_EQ(instance.motionState.loopStart, 1.0f);  // the end is still unset
  // A second program on the same scene, so the start frame 12 written by the first one is still
  // stored in the effect.
  TorvinProgram q;
  const int32_t end = q.Call(247, {Int(3), Int(scene.plugin), Int(0), Int(40)});
  // Code 1 can be read through 246, where it gives the number of objects, but cannot be written
  // through 247.
  const int32_t other = q.Call(247, {Int(1), Int(scene.plugin), Int(0), Int(40)});
  const std::string out = q.Ref("int");
  const int32_t outIndex = q.LastGlobal();
  q.Call(246, {Int(3), Int(scene.plugin), Int(0), out});
  const int32_t noMotion = q.Call(246, {Int(0), Int(scene.plugin), Int(0), q.Ref("int")});
  ASSERT_TRUE(scene.Run(q));
  EXPECT_TRUE(q.BoolAt(end));
  EXPECT_FALSE(q.BoolAt(other));
  EXPECT_FALSE(q.BoolAt(noMotion));
  EXPECT_EQ(q.IntAt(outIndex), 40);
  // The write of the end frame passes on both values, including the start of 12 that had been held
  // back until now.
  EXPECT_EQ(instance.motionState.loopStart, 12.0f);
  EXPECT_EQ(instance.motionState.loopEnd, 40.0f);
}

TEST(TorvinEffectEditing, HandlesArePickedOnlyOnFlaggedObjectsAtTheCurrentFrame)
{
  CEffectScene scene;
  auto& model = scene.rig.plugins.GetPlugin(scene.plugin)->renderer->Engine().Model();
  math3d::S3D nearPoint, farPoint;
  // The same screen point, 100 and 80, is given to function 260 below, so the picking ray is the
  // one the key is placed on.
  ASSERT_TRUE(model.ScreenToRay(100, 80, nearPoint, farPoint));
  // Key 1 (frame 10) of object 0 sits on the ray a little beyond the near point, moved so
  // that its Y handle (0.75 above) is the one the ray meets.
  math3d::S3D d;
  // With a direction of unit length, the factor 5 below is a distance from the near point,
  // whatever the distance to the far point.
  math3d::S3D{farPoint.x - nearPoint.x, farPoint.y - nearPoint.y, farPoint.z - nearPoint.z}.Normalize(d);
  auto& key = scene.effect->objects[0].posTrack[1];
  key.value = {nearPoint.x + d.x * 5, nearPoint.y + d.y * 5 - 0.75f, nearPoint.z + d.z * 5, 0, 0};
  CInstance& instance = scene.rig.Instance(scene.plugin, 0);
  instance.motionState.frame = 10.7f;
  // At frame 10.7 the key at frame 10 counts as current, while at 11 it does not, so the fraction
  // of the frame is dropped. The first row shows that a fitting ray and frame are not enough
  // without the flag.
  const struct {
    bool flagged;
    float frame;
    bool hit;
  } cases[] = {{false, 10.7f, false}, {true, 10.7f, true}, {true, 11, false}};
  for (const auto& c : cases) {
    scene.effect->objects[0].showPath = c.flagged;
    instance.motionState.frame = c.frame;
    TorvinProgram p;
    // The elements of a braced list are evaluated from left to right, so the three references get
    // consecutive globals in the order object, key, handle, followed by the answer. The reads
    // relative to picked depend on this.
    const int32_t picked = p.Call(260, {Int(scene.plugin), Int(0), Int(100), Int(80), p.Ref("int"), p.Ref("int"),
                                        p.Ref("int")});
    ASSERT_TRUE(scene.Run(p));
    EXPECT_EQ(p.BoolAt(picked), c.hit) << c.flagged << " " << c.frame;
    if (c.hit) {
      // The three references were made before the answer's global.
      EXPECT_EQ(p.IntAt(picked - 3), 0);  // object
      EXPECT_EQ(p.IntAt(picked - 2), 1);  // key
      EXPECT_EQ(p.IntAt(picked - 1), 2);  // handle
    }
  }
}

TEST(TorvinEffectEditing, ReloadsNeedAResourceManager)
{
  // A bare rig without a scene. Both reloads must answer false while the program itself still runs
  // to its end.
  CTorvinRig rig;
  TorvinProgram p;
  const int32_t mesh = p.Call(261, {Text("m"), Text("text")});
  const int32_t motion = p.Call(262, {Text("m"), Text("walk"), Text("text")});
  testsupport::fakes::MachineRunner run;
  ASSERT_TRUE(p.Run(run));
  EXPECT_FALSE(p.BoolAt(mesh));
  EXPECT_FALSE(p.BoolAt(motion));
}

}  // namespace
