// The scene keeper's "ADS" image: its layout, the round trip through the program's int
// array, loading without the limit, and damaged images, which leave the list as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenario/lorvane/adv_log.h"
#include "scenario/lorvane/adv_scene_keeper.h"
#include "tests/scenario/lorvane/scene_fakes.h"
#include "testsupport/writers/adv_images.h"

namespace {

using lorvane::CADVSceneKeeper;
using namespace lorvane_test;
namespace w = testsupport::writers;

// One scene of two messages (one of two elements, one empty), Shift-JIS texts.
w::SceneImageScene ImageScene(int seed)
{
  w::SceneImageScene s;
  s.first = seed;
  s.text = "s" + kSjis;
  // Three head ints, the text and sixteen tail ints make up the 20 members of an element, with the
  // text as member 3. The tail values differ from each other, so a shifted or swapped member
  // shows.
  w::SceneImageElement e;
  e.head = {seed, 2, 3};
  e.text = kSjis;
  for (int i = 0; i < 16; ++i) e.tail[size_t(i)] = -i;
  s.messages = {{e, e}, {}};
  s.middle = {1, 2, 3, 4, 5};
  s.listA = {7, 8};
  s.listB = {};
  return s;
}

// The check is an EXPECT because ASSERT cannot be used in a function that returns a value. After a
// failed load the test goes on with a keeper that holds nothing.
CADVSceneKeeper KeeperOf(const std::vector<int32_t>& ints)
{
  CADVSceneKeeper keeper;
  EXPECT_TRUE(keeper.LoadImage(w::IntBytes(ints)));
  return keeper;
}

TEST(SceneImage, LayoutIsTheWritersWithShiftJisBytesAsNegativeInts)
{
  const std::vector<int32_t> ints = w::SceneImageInts({ImageScene(1), ImageScene(2)});
  CADVSceneKeeper keeper = KeeperOf(ints);
  ASSERT_EQ(keeper.Count(), 2u);
  EXPECT_EQ(keeper.Scene(1).member1, "s" + kSjis);
  EXPECT_EQ(keeper.Scene(1).member2[0].elements[1].member3, kSjis);

  FakeArray array(14);
  ASSERT_TRUE(keeper.SaveToArray(&array));
  EXPECT_EQ(array.Ints(), ints);
  // Scene 0 starts at 6: member 0, then "s" and the four bytes 8F 48 83 41 and the 0.
  const std::vector<int> saved = array.Ints();
  // Texts are stored one byte per int and sign-extended: 0x8F is 143, and 143 - 256 = -0x71; 0x83
  // becomes -0x7D, while 0x48 and 0x41 stay positive. Index 6 holds member 0, so the text with its
  // 0 takes indexes 7 to 12.
  const std::vector<int> text(saved.begin() + 7, saved.begin() + 13);
  EXPECT_EQ(text, (std::vector<int>{'s', -0x71, 0x48, -0x7D, 0x41, 0}));
}

TEST(SceneImage, SaveClearLoadGivesBackEqualRecordsInOrder)
{
  CADVSceneKeeper keeper;
  // Seeds 0 to 3 give 0 to 3 messages and 0, 1, 2 and 0 ints in member 8, so empty lists make the
  // round trip as well as filled ones.
  for (int i = 0; i < 4; ++i) {
    FakeStruct s(SceneShape());
    FillScene(s, i, i);
    ASSERT_TRUE(keeper.AddScene(&s));
  }
  FakeArray array(14);
  ASSERT_TRUE(keeper.SaveToArray(&array));
  CADVSceneKeeper loaded;
  FakeStruct s(SceneShape());
  // A scene already in the target list shows that loading replaces the list: the count must become
  // 4, not 5.
  FillScene(s, 99);
  ASSERT_TRUE(loaded.AddScene(&s));
  ASSERT_TRUE(loaded.LoadFromArray(&array));
  ASSERT_EQ(loaded.Count(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(loaded.Scene(i), keeper.Scene(i)) << i;
}

TEST(SceneImage, LoadingKeepsAllScenesTheNextAddCutsTo499)
{
  std::vector<w::SceneImageScene> scenes(600);
  for (int i = 0; i < 600; ++i) scenes[size_t(i)].first = i;
  CADVSceneKeeper keeper = KeeperOf(w::SceneImageInts(scenes));
  EXPECT_EQ(keeper.Count(), 600u);
  FakeStruct s(SceneShape());
  // The limit is applied by adding, not by loading. The add makes 601 scenes, and cutting to 499
  // drops the oldest 102, so the first one left carries number 102.
  ASSERT_TRUE(keeper.AddScene(&s));
  EXPECT_EQ(keeper.Count(), 499u);
  EXPECT_EQ(keeper.Scene(0).member0, 102);
}

TEST(SceneImage, DamagedImagesFailAndKeepTheList)
{
  const std::vector<int32_t> good = w::SceneImageInts({ImageScene(1), ImageScene(2)});
  std::vector<int32_t> negativeCount = good;
  // Index 5 is the scene count, the last int before scene 0.
  negativeCount[5] = -1;
  std::vector<int32_t> hugeElements = w::SceneImageInts({ImageScene(1)});
  hugeElements[6 + 1 + 6 + 1] = 0x7FFFFFFF;  // after member 0, the text and the message count
  // A valid start with a count of one scene, then member 0 and two letters; the image ends before
  // the 0 that closes the text.
  std::vector<int32_t> unendedText = {65, 68, 83, 0, 3, 1, 0, 'a', 'b'};
  const struct {
    const char* what;
    std::vector<uint8_t> image;
  } cases[] = {
      {"empty", {}},
      {"version 2", w::IntBytes(w::SceneImageInts({ImageScene(1)}, 2))},
      {"wrong letter", w::IntBytes({65, 68, 84, 0, 3, 0})},
      {"no count", w::IntBytes({65, 68, 83, 0, 3})},
      {"negative count", w::IntBytes(negativeCount)},
      {"count past the end", w::IntBytes(w::SceneImageInts({ImageScene(1)}, 3, 2))},
      {"huge count", w::IntBytes(w::SceneImageInts({ImageScene(1)}, 3, 0x7FFFFFFF))},
      {"huge element count", w::IntBytes(hugeElements)},
      {"text without its 0", w::IntBytes(unendedText)},
      {"half an int", {65, 0, 0, 0, 68, 0}},
  };
  for (const auto& c : cases) {
    // Each case starts from one scene with member 0 equal to 7. A load that cleared the list early
    // or kept scenes read before the damage would change the count or that value.
    CADVSceneKeeper keeper = KeeperOf(w::SceneImageInts({ImageScene(7)}));
    EXPECT_FALSE(keeper.LoadImage(c.image)) << c.what;
    ASSERT_EQ(keeper.Count(), 1u) << c.what;
    EXPECT_EQ(keeper.Scene(0).member0, 7) << c.what;
  }

  // Cut after any int.
  for (size_t n = 0; n < good.size(); ++n) {
    CADVSceneKeeper keeper = KeeperOf(w::SceneImageInts({ImageScene(7)}));
    const std::vector<int32_t> cut(good.begin(), good.begin() + std::ptrdiff_t(n));
    EXPECT_FALSE(keeper.LoadImage(w::IntBytes(cut))) << n;
    EXPECT_EQ(keeper.Count(), 1u) << n;
  }
}

TEST(SceneImage, ArraysThatCannotHoldOrGiveAnImage)
{
  CADVSceneKeeper keeper = KeeperOf(w::SceneImageInts({ImageScene(7)}));
  FakeArray empty(14);
  EXPECT_FALSE(keeper.LoadFromArray(nullptr));
  EXPECT_FALSE(keeper.LoadFromArray(&empty));
  FakeArray saved(14);
  ASSERT_TRUE(keeper.SaveToArray(&saved));
  // Element 10 lies inside the text of scene 0, so the read fails after the header and member 0
  // were accepted, and the list must still be the old one.
  saved.failReadAt = 10;
  EXPECT_FALSE(keeper.LoadFromArray(&saved));
  EXPECT_EQ(keeper.Count(), 1u);

  FakeArray refusing(14);
  refusing.failAlloc = true;
  EXPECT_FALSE(keeper.SaveToArray(&refusing));
  FakeArray failingStore(14);
  // Index 6 is the first int after the header, so this save fails partway, not at its start.
  failingStore.failStoreAt = 6;
  EXPECT_FALSE(keeper.SaveToArray(&failingStore));
}

TEST(SceneImage, SeedCorporaAreTheWritersAndLoadOrFailAsNamed)
{
  EXPECT_EQ(testsupport::seeds::CheckSeedCorpus("message_log", w::LogImageSeeds()), std::vector<std::string>{});
  EXPECT_EQ(testsupport::seeds::CheckSeedCorpus("scene_list", w::SceneImageSeeds()), std::vector<std::string>{});
  for (const auto& [name, bytes] : w::LogImageSeeds()) {
    lorvane::CADVLogList log;
    // The names decide what is expected: these images must load and the rest must fail. A new
    // loadable seed has to be added here, or the test reports it.
    const bool good = name == "empty.adl" || name == "entries.adl" || name == "no_entries.adl";
    EXPECT_EQ(log.LoadImage(bytes), good) << name;
  }
  for (const auto& [name, bytes] : w::SceneImageSeeds()) {
    CADVSceneKeeper keeper;
    const bool good = name == "empty.ads" || name == "scenes.ads";
    EXPECT_EQ(keeper.LoadImage(bytes), good) << name;
  }
}

}  // namespace
