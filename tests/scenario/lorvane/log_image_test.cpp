// The message log's "ADL" image: its layout, the round trip through the program's int
// array, and damaged images, which leave the log as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenario/lorvane/adv_log.h"
#include "tests/scenario/lorvane/scene_fakes.h"
#include "testsupport/writers/adv_images.h"

namespace {

using lorvane::CADVLogList;
using testsupport::fakes::FakeArray;
namespace w = testsupport::writers;

// Two committed entries (one with a second list, one with Shift-JIS text), a current
// entry with a line, logging off and a last name.
CADVLogList SomeLog()
{
  CADVLogList log;
  log.AddText("Hello", "A");
  // Opens a second line that nothing fills, so the first entry is saved with the lines "Hello" and
  // an empty one.
  log.NewLine();
  // The second text joins entry "A", which is still current; the change of name to "B" below is
  // what closes it.
  log.AddSecondText("voice01");
  log.AddText("ab" + lorvane_test::kSjis, "B");
  log.NewLine();
  log.AddText("second line", "B");
  log.AddText("now", "Cat");
  // Comes last because a log that is off drops the texts added to it.
  log.SetEnabled(false);
  return log;
}

std::vector<w::LogImageEntry> SomeLogEntries()
{
  // Must mirror SomeLog call by call. The current entry "now" is written like the committed ones,
  // which makes three entries.
  return {{{"Hello", ""}, {"voice01"}}, {{"ab" + lorvane_test::kSjis, "second line"}, {}}, {{"now"}, {}}};
}

TEST(MessageLogImage, LayoutIsTheWritersAndRoundTripsThroughAnIntArray)
{
  const CADVLogList log = SomeLog();
  const std::vector<uint8_t> image = log.MakeImage();
  // Comparing with a separately written image pins the layout itself; a round trip alone would
  // also pass if saving and loading shared the same mistake.
  EXPECT_EQ(image, w::LogImage(SomeLogEntries(), false, "Cat"));
  // The image travels as ints, four bytes each, so its size has to be a multiple of four.
  ASSERT_EQ(image.size() % 4, 0u);

  FakeArray array(14);
  ASSERT_TRUE(log.SaveToArray(&array));
  ASSERT_EQ(array.GetNumof(), int(image.size() / 4));
  EXPECT_EQ(array.Ints()[0], 0x004C4441);  // "ADL\0", the first byte the lowest
  EXPECT_EQ(array.Ints()[1], 1);

  CADVLogList loaded;
  ASSERT_TRUE(loaded.LoadFromArray(&array));
  EXPECT_EQ(loaded, log);
  EXPECT_FALSE(loaded.IsEnabled());
  EXPECT_EQ(loaded.LastName(), "Cat");
  EXPECT_EQ(loaded.GetCount(), 3);
}

TEST(MessageLogImage, AnImageWithoutEntriesLoadsOneNewEntry)
{
  CADVLogList log = SomeLog();
  ASSERT_TRUE(log.LoadImage(w::LogImage({}, true, "Z")));
  // The log keeps an entry to write into even when the image has none. GetCount leaves that empty
  // entry out, hence 1 here and 0 below.
  EXPECT_EQ(log.EntryCount(), 1u);
  EXPECT_EQ(log.GetCount(), 0);
  EXPECT_TRUE(log.IsEnabled());
  EXPECT_EQ(log.LastName(), "Z");
}

TEST(MessageLogImage, DamagedImagesFailAndKeepTheLog)
{
  const std::vector<w::LogImageEntry> entries = SomeLogEntries();
  std::vector<uint8_t> wrongTag = w::LogImage(entries, true, "");
  wrongTag[2] = 'S';
  std::vector<uint8_t> hugeLines = w::LogImage({{{"a"}, {}}}, true, "");
  // Offset 12 follows the tag, the version and the entry count, four bytes each, and holds the
  // first entry's line count. Lowest byte first, these bytes make 0x7FFFFFFF, far more lines than
  // the image has bytes.
  hugeLines[12] = 0xFF, hugeLines[13] = 0xFF, hugeLines[14] = 0xFF, hugeLines[15] = 0x7F;
  const struct {
    const char* what;
    std::vector<uint8_t> image;
  } cases[] = {
      {"empty", {}},
      {"wrong tag", wrongTag},
      {"version 2", w::LogImage(entries, true, "", 2)},
      {"version 0", w::LogImage(entries, true, "", 0)},
      {"entry count past the end", w::LogImage(entries, true, "", 1, 4)},
      {"entry count of 4 billion", w::LogImage(entries, true, "", 1, 0xFFFFFFFF)},
      {"line count past the end", hugeLines},
      {"no enabled byte", {'A', 'D', 'L', 0, 1, 0, 0, 0, 0, 0, 0, 0}},
      {"last name without its NUL", {'A', 'D', 'L', 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 'a', 'b', 'c'}},
  };
  for (const auto& c : cases) {
    CADVLogList log = SomeLog();
    const CADVLogList before = log;
    EXPECT_FALSE(log.LoadImage(c.image)) << c.what;
    EXPECT_EQ(log, before) << c.what;
  }

  // Cut anywhere before the last name's NUL, with a name long enough to need no padding.
  std::vector<uint8_t> whole;
  // Zero bytes pad the image to a multiple of four. The name grows until the last byte but one is
  // not zero, so the final byte is the name's own NUL. With padding, a cut that removed only
  // padding would still hold a whole image. The empty check comes first so that the first pass
  // does not index an empty vector.
  for (std::string name = "a"; whole.empty() || whole[whole.size() - 2] == 0; name += "a")
    whole = w::LogImage(entries, true, name);
  for (size_t n = 0; n < whole.size(); ++n) {
    CADVLogList log = SomeLog();
    const CADVLogList before = log;
    EXPECT_FALSE(log.LoadImage(std::span(whole.data(), n))) << n;
    EXPECT_EQ(log, before) << n;
  }
}

TEST(MessageLogImage, ArraysThatCannotHoldOrGiveAnImage)
{
  CADVLogList log = SomeLog();
  const CADVLogList before = log;
  FakeArray empty(14);
  EXPECT_FALSE(log.LoadFromArray(nullptr));
  EXPECT_FALSE(log.LoadFromArray(&empty));
  EXPECT_FALSE(log.SaveToArray(nullptr));

  FakeArray saved(14);
  ASSERT_TRUE(log.SaveToArray(&saved));
  // Failing at the last int means every earlier read has succeeded, so the log must not have been
  // changed along the way.
  saved.failReadAt = saved.GetNumof() - 1;
  EXPECT_FALSE(log.LoadFromArray(&saved));
  FakeArray strings(16);
  strings.SetInts({1, 2});
  EXPECT_FALSE(log.LoadFromArray(&strings));
  // One check covers all the failed loads above.
  EXPECT_EQ(log, before);

  FakeArray refusing(14);
  refusing.failAlloc = true;
  EXPECT_FALSE(log.SaveToArray(&refusing));
  FakeArray failingStore(14);
  // Here the allocation succeeds and a later store fails, the other way a save can break off.
  failingStore.failStoreAt = 3;
  EXPECT_FALSE(log.SaveToArray(&failingStore));
}

}  // namespace
