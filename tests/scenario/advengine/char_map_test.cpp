#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenario/advengine/char_map.h"

using namespace advengine;

namespace {

TEST(CharMap, EncodesEachByteOnceAndDecodesItBack)
{
  CCharMap map;
  const std::string text =
      "ab\x82\xA0"
      "ba\x95\x5C";
  const IndexList first = map.Encode(text, true);
  const size_t size = map.Size();
  EXPECT_EQ(size, 6u);
  EXPECT_EQ(map.Encode(text, true), first);  // nothing new the second time
  EXPECT_EQ(map.Size(), size);
  EXPECT_EQ(map.Decode(first), text);
  // Entries are stored scrambled with the shared key.
  EXPECT_EQ(map.Stored()[0], uint8_t('a' ^ kCharMapKey));

  // Without growth an unknown byte is dropped; indexes past the map decode to nothing.
  EXPECT_EQ(map.Decode(map.Encode("aZb", false)), "ab");
  EXPECT_EQ(map.Size(), size);
  EXPECT_EQ(map.Decode({0, -1, 6, 1000, 1}), "ab");
  IndexList exact;
  EXPECT_FALSE(map.EncodeExisting("aZb", exact));
  EXPECT_TRUE(map.EncodeExisting("ba", exact));
  EXPECT_EQ(exact, (IndexList{1, 0}));
}

TEST(CharMap, PooledTextsAddTheBytesTheMapLacksWhereverTheyStand)
{
  const std::string text = "abcdefghi";
  for (size_t missing = 0; missing < text.size(); ++missing) {
    SCOPED_TRACE(missing);
    CCharMap map;
    std::string others = text;
    others.erase(missing, 1);
    map.Pool(others);
    EXPECT_FALSE(map.Holds(text));
    const SIndexRun run = map.Pool(text);
    EXPECT_TRUE(map.Holds(text));
    EXPECT_EQ(map.Decode(run), text);
    ASSERT_EQ(map.Size(), text.size());
    EXPECT_EQ(map.Indexes(run)[missing], text.size() - 1);
  }
}

TEST(CharMap, PooledRunsStayWhereTheyAreAcrossBlocks)
{
  // An empty run first, runs that fill a block, overflow it and one longer than a whole
  // block.
  CCharMap map;
  EXPECT_EQ(map.Decode(map.Pool("")), "");
  std::vector<std::string> texts;
  std::vector<SIndexRun> runs;
  for (const size_t size : {20000, 20000, 3, 40000, 1, 0, 12345}) {
    std::string text(size, 'a');
    for (size_t i = 0; i < size; ++i) text[i] = char('a' + (i * 7 + size) % 26);
    texts.push_back(text);
    runs.push_back(map.Pool(text));
  }
  for (size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(map.Decode(runs[i]), texts[i]);
  }
}

}  // namespace
