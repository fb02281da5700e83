// The scene keeper: scene structs copied in and out, member by member, the limit, and
// refused structs, which leave the list as it was.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "scenario/lorvane/adv_scene_keeper.h"
#include "tests/scenario/lorvane/scene_fakes.h"

namespace {

using lorvane::CADVSceneKeeper;
using namespace lorvane_test;

// Every member the keeper copies, as text, so that two structs compare in one line.
std::string Dump(FakeStruct& s)
{
  // Separators keep the parts apart: brackets close each message, so an element that moved to a
  // neighbouring message gives a different text even when the values are the same.
  std::string out = std::to_string(s.Int(0)) + "|" + s.Text(1) + "|";
  FakeArray& messages = s.Array(2);
  for (int m = 0; m < messages.GetNumof(); ++m) {
    FakeArray& elements = messages.StructAt(m).Array(0);
    out += "[";
    for (int e = 0; e < elements.GetNumof(); ++e) {
      FakeStruct& element = elements.StructAt(e);
      // Member 3 is the text of an element and the other nineteen are ints, so it must be read
      // through Text and the rest through Int.
      for (int i = 0; i < 20; ++i) out += (i == 3 ? element.Text(3) : std::to_string(element.Int(i))) + ",";
    }
    out += "]";
  }
  for (int i = 3; i <= 7; ++i) out += std::to_string(s.Int(i)) + ",";
  for (int member : {8, 9}) {
    out += "|";
    for (int v : s.Array(member).Ints()) out += std::to_string(v) + ",";
  }
  return out;
}

TEST(SceneKeeper, CopiesEveryMemberInAndOut)
{
  FakeStruct in(SceneShape());
  // Three messages of 1, 2 and 3 elements, and 5 % 3 = 2 ints in member 8. The target below starts
  // with five messages and one int there, so writing back has to shrink one list and grow the
  // other.
  FillScene(in, 5, 3);
  CADVSceneKeeper keeper;
  ASSERT_TRUE(keeper.AddScene(&in));
  ASSERT_EQ(keeper.Count(), 1u);
  EXPECT_EQ(keeper.Scene(0).member2.size(), 3u);
  EXPECT_EQ(keeper.Scene(0).member2[2].elements.size(), 3u);

  FakeStruct out(SceneShape());
  FillScene(out, 1, 5);  // more messages and other values: all replaced
  ASSERT_TRUE(keeper.GetScene(0, &out));
  EXPECT_EQ(Dump(out), Dump(in));
}

// A list member may be unmade, which reads as its array type with rank -1, or carry that type with
// rank 1 and no elements. Both are taken as an empty list.
TEST(SceneKeeper, ArrayMembersAreTakenInEitherOfTheirTwoStates)
{
  FakeStruct in(SceneShape());
  FillScene(in, 4, 0);
  in.Array(2).SetUnmade();      // reads as 17 with rank -1
  in.Array(9).SetUnmade();      // reads as 14 with rank -1
  in.Array(8).SetState(14, 1);  // as the machine's views show an array never allocated
  CADVSceneKeeper keeper;
  ASSERT_TRUE(keeper.AddScene(&in));
  EXPECT_TRUE(keeper.Scene(0).member2.empty());
  EXPECT_TRUE(keeper.Scene(0).member8.empty());
  EXPECT_TRUE(keeper.Scene(0).member9.empty());

  FakeStruct full(SceneShape());
  FillScene(full, 7);
  ASSERT_TRUE(keeper.AddScene(&full));
  FakeStruct out(SceneShape());
  // Writing back must also work the other way: these arrays do not exist yet, so the keeper has to
  // allocate them before it can store two messages and the ints.
  out.Array(2).SetUnmade();
  out.Array(8).SetUnmade();
  out.Array(9).SetUnmade();
  ASSERT_TRUE(keeper.GetScene(1, &out));
  EXPECT_EQ(Dump(out), Dump(full));
}

TEST(SceneKeeper, EmptyListsFreeTheirArraysWhenWrittenBack)
{
  FakeStruct in(SceneShape());
  FillScene(in, 3, 0);  // no messages, member 8 empty (3 % 3)
  CADVSceneKeeper keeper;
  ASSERT_TRUE(keeper.AddScene(&in));
  FakeStruct out(SceneShape());
  // Seed 2 gives the target two messages and two ints in member 8, so both arrays hold something
  // that has to be freed. Leaving them alone would mix old messages into the scene that was asked
  // for.
  FillScene(out, 2);
  ASSERT_TRUE(keeper.GetScene(0, &out));
  EXPECT_EQ(out.Array(2).GetNumof(), 0);
  EXPECT_EQ(out.Array(2).frees, 1);
  EXPECT_EQ(out.Array(8).GetNumof(), 0);
  EXPECT_EQ(out.Array(8).frees, 1);
  EXPECT_EQ(out.Array(9).Ints(), (std::vector<int>{-3, 0x7FFFFFFF}));
}

TEST(SceneKeeper, StructsOfAnotherShapeAreRefusedAndTheListKept)
{
  const FakeStructShape shortScene{"Short", {{10}, {12}, {17, &MessageShape()}}};
  const FakeStructShape stringListScene{"StringList",
                                        {{10}, {12}, {17, &MessageShape()}, {10}, {10}, {10}, {10}, {10}, {16}, {14}}};
  const FakeStructShape intTitleScene{"IntTitle",
                                      {{10}, {10}, {17, &MessageShape()}, {10}, {10}, {10}, {10}, {10}, {14}, {14}}};
  // A copy, because ElementShape returns one shared object that the other scenes use. The shapes
  // below point to each other, so they must stay alive as long as the structs built from them.
  FakeStructShape badElement = ElementShape();
  badElement.members[3].type = 10;
  const FakeStructShape badMessage{"BadMessage", {{17, &badElement}}};
  const FakeStructShape badElementScene{"BadElement",
                                        {{10}, {12}, {17, &badMessage}, {10}, {10}, {10}, {10}, {10}, {14}, {14}}};
  const FakeStructShape plainMessage{"PlainMessage", {{10}}};
  const FakeStructShape plainMessageScene{"PlainMessage",
                                          {{10}, {12}, {17, &plainMessage}, {10}, {10}, {10}, {10}, {10}, {14}, {14}}};

  const struct {
    const char* what;
    const FakeStructShape* shape;
    std::function<void(FakeStruct&)> change;
  } cases[] = {
      {"too few members", &shortScene, nullptr},
      {"string array for member 8", &stringListScene, nullptr},
      {"int for member 1", &intTitleScene, nullptr},
      {"element member 3 an int", &badElementScene, nullptr},
      {"message member 0 no array", &plainMessageScene, nullptr},
      {"member 2 made but of rank -1", &SceneShape(), [](FakeStruct& s) { s.Array(2).SetState(13, -1); }},
      {"member 2 of rank 2", &SceneShape(), [](FakeStruct& s) { s.Array(2).SetState(17, 2); }},
      {"member 8 of rank 2", &SceneShape(), [](FakeStruct& s) { s.Array(8).SetState(10, 2); }},
      {"member 9 of rank 0", &SceneShape(), [](FakeStruct& s) { s.Array(9).SetState(14, 0); }},
      {"a message that cannot be read", &SceneShape(), [](FakeStruct& s) { s.Array(2).failReadAt = 1; }},
      {"an int of member 8 that cannot be read", &SceneShape(),
       [](FakeStruct& s) {
         s.Array(8).SetInts({1, 2});
         s.Array(8).failReadAt = 1;
       }},
  };
  for (const auto& c : cases) {
    FakeStruct scene(*c.shape);
    // FillScene writes all ten members with their proper types, so it can run only on the right
    // shape.
    if (c.shape == &SceneShape()) FillScene(scene, 2);
    // The wrong element shape sits two levels down. One message with one element is allocated so
    // that the keeper actually meets it; the plain message below needs only the first level.
    if (c.shape == &badElementScene) {
      int one = 1;
      scene.Array(2).Alloc(&one, 1);
      scene.Array(2).StructAt(0).Array(0).Alloc(&one, 1);
    }
    if (c.shape == &plainMessageScene) {
      int one = 1;
      scene.Array(2).Alloc(&one, 1);
    }
    // The change comes after the filling, which would otherwise allocate the arrays again and undo
    // the state set here.
    if (c.change) c.change(scene);

    CADVSceneKeeper keeper;
    FakeStruct kept(SceneShape());
    FillScene(kept, 9);
    ASSERT_TRUE(keeper.AddScene(&kept));
    EXPECT_FALSE(keeper.AddScene(&scene)) << c.what;
    EXPECT_EQ(keeper.Count(), 1u) << c.what;

    // Written back into such a struct: refused before anything is written, where the
    // shape of the struct itself is wrong.
    if (c.shape != &SceneShape() && c.shape != &badElementScene && c.shape != &plainMessageScene) {
      const int before = scene.Int(0);
      EXPECT_FALSE(keeper.GetScene(0, &scene)) << c.what;
      EXPECT_EQ(scene.Int(0), before) << c.what;
    }
  }
  CADVSceneKeeper keeper;
  EXPECT_FALSE(keeper.AddScene(nullptr));
}

TEST(SceneKeeper, GetSceneOutsideTheListLeavesTheStructAlone)
{
  CADVSceneKeeper keeper;
  FakeStruct in(SceneShape());
  FillScene(in, 1);
  ASSERT_TRUE(keeper.AddScene(&in));
  FakeStruct out(SceneShape());
  FillScene(out, 6);
  const std::string before = Dump(out);
  // With one scene in the list, -1 and 1 are the nearest indexes outside it. A negative index is
  // refused, not clamped to the first scene.
  EXPECT_FALSE(keeper.GetScene(-1, &out));
  EXPECT_FALSE(keeper.GetScene(1, &out));
  EXPECT_EQ(Dump(out), before);
  EXPECT_FALSE(keeper.GetScene(0, nullptr));
}

TEST(SceneKeeper, AFailingStoreFailsTheCopy)
{
  CADVSceneKeeper keeper;
  FakeStruct in(SceneShape());
  FillScene(in, 1);
  ASSERT_TRUE(keeper.AddScene(&in));
  // One member of each plain kind: the leading int, the text, and an int from the group 3 to 7.
  for (int member : {0, 1, 5}) {
    FakeStruct out(SceneShape());
    out.failStoreAt = member;
    EXPECT_FALSE(keeper.GetScene(0, &out)) << member;
  }
  FakeStruct out(SceneShape());
  // The second int of the last member fails, so a failure at the very end still has to make the
  // whole copy fail. Only the result is checked, so callers should not rely on what a failed copy
  // leaves in the struct.
  out.Array(9).failStoreAt = 1;
  EXPECT_FALSE(keeper.GetScene(0, &out));
  FakeStruct noRoom(SceneShape());
  noRoom.Array(2).failAlloc = true;
  EXPECT_FALSE(keeper.GetScene(0, &noRoom));
}

TEST(SceneKeeper, AtMost499ScenesAfterAnAdd)
{
  CADVSceneKeeper keeper;
  // One struct is reused for all the adds. This works only because the keeper copies the values:
  // scene 0 still holds 0 after the struct has moved on to 498.
  FakeStruct scene(SceneShape());
  for (int i = 0; i < 499; ++i) {
    scene.Int(0) = i;
    ASSERT_TRUE(keeper.AddScene(&scene));
  }
  EXPECT_EQ(keeper.Count(), 499u);
  EXPECT_EQ(keeper.Scene(0).member0, 0);
  // The add numbered 499 makes 500 scenes, so the oldest is dropped: index 0 now holds 1 and the
  // newest scene is at 498.
  scene.Int(0) = 499;
  ASSERT_TRUE(keeper.AddScene(&scene));
  EXPECT_EQ(keeper.Count(), 499u);
  EXPECT_EQ(keeper.Scene(0).member0, 1);
  EXPECT_EQ(keeper.Scene(498).member0, 499);
}

}  // namespace
