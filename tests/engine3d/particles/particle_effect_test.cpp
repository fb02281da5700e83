// The effect definition (objects, names, frame ranges, words) and the key-list editing.
#include <gtest/gtest.h>

#include "engine3d/particles/key_list_editing.h"
#include "engine3d/particles/particle_effect.h"
#include "foundation/common/sjis.h"

namespace {

using namespace engine3d::particles;

std::vector<std::string> Names(const CParticleEffect& effect)
{
  std::vector<std::string> names;
  for (const CEmitter& o : effect.objects) names.push_back(o.name);
  return names;
}

TEST(ParticleEffectTest, ANewObjectHasTheDefaults)
{
  const CEmitter o;
  EXPECT_EQ(o.kind, 0);
  EXPECT_EQ(o.count, 1);
  EXPECT_EQ(o.postureType, 1);
  EXPECT_EQ(o.blendType, 1);
  EXPECT_TRUE(o.softFogEdge);
  EXPECT_TRUE(o.visible);
  EXPECT_FALSE(o.showOutline);
  EXPECT_FALSE(o.showPath);
  EXPECT_FALSE(o.freeFall);
  // Sizes and the move curve start at 1 because they act as factors; with 0 a new object would
  // have no size. The other ranged values checked below start at 0.
  for (const CParamWithRandRange* p : {&o.startSize, &o.endSize, &o.startSizeX, &o.endSizeX, &o.startSizeY, &o.endSizeY, &o.moveCurve}) {
    EXPECT_FLOAT_EQ(p->value, 1.0f);
    EXPECT_FLOAT_EQ(p->range, 0.0f);
  }
  for (const CParamWithRandRange* p : {&o.offsetX, &o.speed, &o.moveDistance, &o.startRotZ, &o.fadeOutFrames}) {
    EXPECT_FLOAT_EQ(p->value, 0.0f);
  }
  EXPECT_FLOAT_EQ(o.textureAnimFrames, 1.0f);
  EXPECT_EQ(o.damage, (std::vector<int32_t>{0, 0}));
  for (const std::string& t : o.textures) EXPECT_TRUE(t.empty());
  EXPECT_EQ(o.frameRef, 0);
  // Without any key the last key frame is 0, so callers need no special case for an empty object.
  EXPECT_EQ(o.GetLastKeyFrame(), 0);
}

TEST(ParticleEffectTest, AddDeleteAndFindObjects)
{
  CParticleEffect effect("fx", "fx.3de");
  EXPECT_TRUE(effect.AddObject(0));
  effect.objects[0].name = "A";
  EXPECT_TRUE(effect.AddObject(1));
  effect.objects[1].name = "B";
  EXPECT_EQ(effect.changeCount, 2);
  // Only two objects exist, so index 3 would leave a gap. An index equal to the number of objects
  // is allowed and appends, as the later AddObject(3) shows with three objects present.
  EXPECT_FALSE(effect.AddObject(3));
  EXPECT_FALSE(effect.AddObject(-1));
  EXPECT_EQ(effect.changeCount, 2);
  EXPECT_TRUE(effect.AddObject(0));
  // The number in a new name does not come from the index: the third object added is Object003
  // although it goes in at index 0. Renaming the others has no influence on it.
  EXPECT_EQ(Names(effect), (std::vector<std::string>{"Object003", "A", "B"}));
  EXPECT_TRUE(effect.AddObject(3));
  EXPECT_EQ(effect.objects[3].name, "Object004");
  effect.objects[3].name = "A";
  EXPECT_EQ(effect.FindObject("A"), 1);  // the first of two
  EXPECT_EQ(effect.FindObject("a"), -1);
  EXPECT_FALSE(effect.DeleteObject(4));
  EXPECT_FALSE(effect.DeleteObject(-1));
  EXPECT_TRUE(effect.DeleteObject(1));
  EXPECT_EQ(Names(effect), (std::vector<std::string>{"Object003", "B", "A"}));
  // Four additions and one deletion make 5. Refused calls are not counted, and neither is the
  // Clear that follows.
  EXPECT_EQ(effect.changeCount, 5);
  effect.Clear();
  EXPECT_TRUE(effect.objects.empty());
  EXPECT_EQ(effect.changeCount, 5);
}

// With more than one particle the range ends childFrame after the last key: 40 + 20 = 60. A single
// particle is born at the first key, so the end is the later of the last key and first key plus
// childFrame: 10 + 20 stays at 40, 10 + 50 gives 60. With a count of 0 or less only the keys
// matter, and without keys the births are at frame 0.
TEST(ParticleEffectTest, FrameRanges)
{
  struct Row {
    std::vector<int32_t> keys;
    int32_t count;
    int32_t childFrame;
    int32_t first;
    int32_t last;
  };
  const Row rows[] = {
      {{10, 40}, 5, 20, 10, 60},
      {{10, 40}, 1, 20, 10, 40},
      {{10, 40}, 1, 50, 10, 60},
      {{10, 40}, 0, 50, 10, 40},
      {{}, 1, 30, 0, 30},
      {{}, 3, 30, 0, 30},
      {{}, -2, 30, 0, 0},
      {{10, 2147483600}, 2, 1000, 10, 2147483647},  // no wrap past the largest frame
  };
  for (const Row& row : rows) {
    CEmitter o;
    for (int32_t frame : row.keys) o.posTrack.push_back({frame, 1, {}, -1});
    o.count = row.count;
    o.childFrame = row.childFrame;
    // The -1 is a value no row expects, so a result that was not written shows up at once.
    int32_t first = -1;
    int32_t last = -1;
    o.GetFrameRange(first, last);
    EXPECT_EQ(first, row.first);
    EXPECT_EQ(last, row.last);
  }
  CParticleEffect effect("fx", "fx.3de");
  int32_t first = -1;
  int32_t last = -1;
  effect.GetFrameRange(first, last);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 0);
  effect.AddObject(0);
  effect.AddObject(1);
  effect.objects[0].posTrack = {{5, 1, {}, -1}, {20, 1, {}, -1}};
  effect.objects[1].posTrack = {{8, 1, {}, -1}, {30, 1, {}, -1}};
  // The effect's range runs from the smallest first frame to the largest last frame, here 5 from
  // the first object and 30 from the second.
  effect.GetFrameRange(first, last);
  EXPECT_EQ(first, 5);
  EXPECT_EQ(last, 30);
  // The object's position follows its move type.
  effect.objects[1].moveType = 2;
  EXPECT_EQ(effect.objects[1].GetEmitterPos(10.0f), CEmitterPos{});
}

TEST(ParticleEffectTest, WordsOfEveryCode)
{
  EXPECT_EQ(common::ToUtf8(KindWord(3)), "カメラ振動");
  EXPECT_EQ(common::ToUtf8(MoveTypeWord(1)), "ベジェ");
  EXPECT_EQ(common::ToUtf8(SpawnTypeWord(2)), "水平面");
  EXPECT_EQ(common::ToUtf8(DirectionTypeWord(6)), "生成方向");
  EXPECT_EQ(common::ToUtf8(PostureTypeWord(5)), "飛行＆エミッタ移動方向");
  EXPECT_EQ(common::ToUtf8(BlendTypeWord(0)), "標準");
  EXPECT_EQ(common::ToUtf8(InterpolationWord(2)), "球面線形");
  // Codes outside the table give a null pointer instead of a substitute word. Callers have to
  // check for it before using the text; the writer refuses to save an object with such a code.
  EXPECT_EQ(KindWord(4), nullptr);
  EXPECT_EQ(MoveTypeWord(2), nullptr);
  EXPECT_EQ(SpawnTypeWord(-1), nullptr);
  EXPECT_EQ(DirectionTypeWord(7), nullptr);
  EXPECT_EQ(PostureTypeWord(6), nullptr);
  EXPECT_EQ(BlendTypeWord(4), nullptr);
  EXPECT_EQ(InterpolationWord(3), nullptr);
}

using SizeKeys = std::vector<std::tuple<int32_t, int32_t, float>>;

// Flattens a track into tuples that can be compared and printed in one step. The mark is left out,
// so tests that care about it look at the keys directly.
SizeKeys Dump(const KeyTrack<CEmitterSize>& track)
{
  SizeKeys out;
  for (const auto& k : track) out.emplace_back(k.frame, k.interpolation, k.value.value);
  return out;
}

// Gives all keys the mark 0, so that a key inserted later, which gets -1, can be told from the
// ones that were there.
KeyTrack<CEmitterSize> Sizes(const SizeKeys& keys)
{
  KeyTrack<CEmitterSize> track;
  for (auto [frame, code, value] : keys) track.push_back({frame, code, {value}, 0});
  return track;
}

TEST(KeyListEditingTest, InsertKeyAtFrameTable)
{
  struct Row {
    const char* what;
    SizeKeys before;
    int32_t frame;
    SizeKeys after;
  };
  // Inside a segment the new key takes the linear value and the code of the key before it: at 25
  // between (10, 1.0) and (30, 5.0) that is 1 + 4 * 15 / 20 = 4. Before the first key it takes the
  // default with code 1, and after the last it copies value and code. On an occupied frame the new
  // key goes behind the old one.
  const Row rows[] = {
      {"empty track", {}, 7, {{7, 1, 1.0f}}},
      {"inside a linear segment", {{10, 1, 2.0f}, {20, 0, 4.0f}}, 15, {{10, 1, 2.0f}, {15, 1, 3.0f}, {20, 0, 4.0f}}},
      {"inside a held segment: linear value", {{10, 0, 2.0f}, {20, 1, 4.0f}}, 15, {{10, 0, 2.0f}, {15, 0, 3.0f}, {20, 1, 4.0f}}},
      {"before the first key: the default", {{10, 0, 2.0f}}, 5, {{5, 1, 1.0f}, {10, 0, 2.0f}}},
      {"after the last key: a copy", {{10, 1, 2.0f}, {20, 2, 4.0f}}, 30, {{10, 1, 2.0f}, {20, 2, 4.0f}, {30, 2, 4.0f}}},
      {"on an existing key: a second one", {{10, 0, 2.0f}, {20, 1, 4.0f}}, 10, {{10, 0, 2.0f}, {10, 0, 2.0f}, {20, 1, 4.0f}}},
      {"on the last key", {{10, 1, 2.0f}, {20, 0, 4.0f}}, 20, {{10, 1, 2.0f}, {20, 0, 4.0f}, {20, 0, 4.0f}}},
      {"three keys, second segment", {{0, 1, 0.0f}, {10, 1, 1.0f}, {30, 1, 5.0f}}, 25, {{0, 1, 0.0f}, {10, 1, 1.0f}, {25, 1, 4.0f}, {30, 1, 5.0f}}},
  };
  for (const Row& row : rows) {
    KeyTrack<CEmitterSize> track = Sizes(row.before);
    InsertKeyAtFrame(track, row.frame);
    EXPECT_EQ(Dump(track), row.after) << row.what;
    for (const auto& key : track) {
      // On an occupied frame two keys match, and the older one still has mark 0 and is skipped.
      // What remains is the inserted key, whose mark must be -1.
      if (key.frame == row.frame && key.mark != 0) {
        EXPECT_EQ(key.mark, -1) << row.what;
      }
    }
  }
  // Held segment after the insertion: 2.0 up to 15, then 3.0 up to 20.
  KeyTrack<CEmitterSize> held = Sizes({{10, 0, 2.0f}, {20, 1, 4.0f}});
  InsertKeyAtFrame(held, 15);
  // Inserting into a held segment changes the motion: before, the value stayed at 2.0 up to frame
  // 20, and now it steps to 3.0 at frame 15.
  EXPECT_FLOAT_EQ(engine3d::data::EvalSizeTrack(held, 14.9f).value, 2.0f);
  EXPECT_FLOAT_EQ(engine3d::data::EvalSizeTrack(held, 17.0f).value, 3.0f);
}

TEST(KeyListEditingTest, NewKeysOfEveryTrackKind)
{
  KeyTrack<CFrameMulColor> mul = {{10, 0, {0.5f, 0.5f, 0.5f, 0.5f}, -1}};
  InsertKeyAtFrame(mul, 5);
  // A key placed before the first one gets the neutral value of its kind and not the neighbour's
  // 0.5. Neutral is 1 for multiplied colours and alpha, and 0 for added colours, rotation and
  // position.
  EXPECT_EQ(mul[0].value, (CFrameMulColor{1, 1, 1, 1}));
  EXPECT_EQ(mul[0].interpolation, 1);
  KeyTrack<CFrameAddColor> add;
  InsertKeyAtFrame(add, 0);
  EXPECT_EQ(add[0].value, (CFrameAddColor{0, 0, 0, 0}));
  KeyTrack<CEmitterRotate> rotate = {{0, 1, {0, 0, 0}, -1}, {10, 1, {10, 20, 30}, -1}};
  InsertKeyAtFrame(rotate, 5);
  EXPECT_EQ(rotate[1].value, (CEmitterRotate{5, 10, 15}));
  KeyTrack<CEmitterPos> pos;
  InsertKeyAtFrame(pos, 3);
  EXPECT_EQ(pos[0].value, CEmitterPos{});
  KeyTrack<CFrameMulAlpha> alpha;
  InsertKeyAtFrame(alpha, 3);
  EXPECT_EQ(alpha[0].value, CFrameMulAlpha{1.0f});
}

TEST(KeyListEditingTest, SetAndRemoveKeys)
{
  KeyTrack<CEmitterSize> track = Sizes({{10, 1, 1.0f}, {20, 0, 2.0f}, {30, 2, 3.0f}});
  track[0].mark = 0;
  // The key is moved to its sorted place, so its index changes from 0 to 2. Callers that hold an
  // index must look the key up again after this call.
  EXPECT_TRUE(SetKeyFrame(track, 0, 50));
  EXPECT_EQ(Dump(track), (SizeKeys{{20, 0, 2.0f}, {30, 2, 3.0f}, {50, 1, 1.0f}}));
  EXPECT_EQ(track[2].mark, 0);
  // An index outside the track is refused and leaves the keys as they were.
  EXPECT_FALSE(SetKeyFrame(track, 3, 0));
  EXPECT_FALSE(SetKeyFrame(track, -1, 0));
  EXPECT_EQ(Dump(track), (SizeKeys{{20, 0, 2.0f}, {30, 2, 3.0f}, {50, 1, 1.0f}}));

  KeyTrack<CEmitterSize> twice = Sizes({{10, 1, 1.0f}, {10, 0, 2.0f}, {20, 1, 3.0f}});
  // Of two keys on the same frame only the first is removed, so clearing a frame completely can
  // take several calls. The frame must match exactly: 15 between the keys at 10 and 20 removes
  // nothing.
  EXPECT_TRUE(RemoveKeyAtFrame(twice, 10));
  EXPECT_EQ(Dump(twice), (SizeKeys{{10, 0, 2.0f}, {20, 1, 3.0f}}));
  EXPECT_FALSE(RemoveKeyAtFrame(twice, 15));
  EXPECT_EQ(twice.size(), 2u);
  KeyTrack<CEmitterSize> none;
  EXPECT_FALSE(RemoveKeyAtFrame(none, 0));
}

}  // namespace
