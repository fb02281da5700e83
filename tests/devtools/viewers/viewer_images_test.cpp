// The viewer programs' reading of the bridges' blocks: the layouts as the bridges write
// them, and blocks that end early or claim more than they hold.
#include <gtest/gtest.h>

#include "devtools/viewers/viewer_images.h"
#include "foundation/fileimage/maker.h"

namespace {

TEST(ViewerImages, SoundRows)
{
  fileimage::CFileImageMaker out;
  out.WriteUInt(1);
  out.WriteBool(true);
  out.WriteInt(4);
  out.WriteString("bgm");
  out.WriteInt(3);
  out.WriteBool(false);
  out.WriteFloat(0.5f);
  out.WriteInt(10);
  out.WriteInt(20);
  out.WriteUInt(4);
  for (int32_t g : {7, 3, 0, 0}) out.WriteInt(g);
  std::vector<viewers::SSoundRow> rows;
  ASSERT_TRUE(viewers::ReadSoundImage(out.GetBytes(), rows));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(rows[0].lowLevel);
  EXPECT_EQ(rows[0].id, 4);
  EXPECT_EQ(rows[0].name, "bgm");
  EXPECT_EQ(rows[0].topGroup, 3);
  EXPECT_FALSE(rows[0].playing);
  EXPECT_EQ(rows[0].volume, 0.5f);
  EXPECT_EQ(rows[0].length, 20);
  EXPECT_EQ(rows[0].chain, (std::vector<int32_t>{7, 3, 0, 0}));
  // Every shorter block fails, and so does a count larger than the block could hold.
  const std::vector<uint8_t>& whole = out.GetBytes();
  for (size_t n = 0; n < whole.size(); ++n)
    EXPECT_FALSE(viewers::ReadSoundImage(std::vector<uint8_t>(whole.begin(), whole.begin() + n), rows)) << n;
  EXPECT_FALSE(viewers::ReadSoundImage({0xFF, 0xFF, 0xFF, 0x7F}, rows));
}

TEST(ViewerImages, LogsAndPictures)
{
  // One log "Ezrin" holding "ab".
  const std::vector<uint8_t> log = {1, 0, 0, 0, 'E', 'z', 'r', 'i', 'n', 0, 'a', 'b', 0};
  std::vector<viewers::SLog> logs;
  ASSERT_TRUE(viewers::ReadLogImage(log, logs));
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].name, "Ezrin");
  EXPECT_EQ(logs[0].text, "ab");
  EXPECT_FALSE(viewers::ReadLogImage({2, 0, 0, 0, 'a', 0, 'b', 0}, logs));

  fileimage::CFileImageMaker out;
  out.WriteInt(9);
  out.WriteInt(2);  // state 1: an empty entry and a 1 x 2 picture
  out.WriteByte(0);
  out.WriteByte(1);
  out.WriteInt(1);
  out.WriteInt(2);
  for (uint8_t b = 0; b < 8; ++b) out.WriteByte(b);
  out.WriteInt(0);
  out.WriteInt(0);
  viewers::SPartSprites sprites;
  ASSERT_TRUE(viewers::ReadPartSprites(out.GetBytes(), sprites));
  EXPECT_EQ(sprites.version, 9);
  ASSERT_EQ(sprites.states[0].size(), 2u);
  EXPECT_FALSE(sprites.states[0][0].present);
  EXPECT_EQ(sprites.states[0][1].height, 2);
  EXPECT_EQ(sprites.states[0][1].pixels[7], 7);
  EXPECT_TRUE(sprites.states[1].empty());
  // A picture larger than the block holds is refused before anything is made for it.
  fileimage::CFileImageMaker lie;
  lie.WriteInt(9);
  lie.WriteInt(1);
  lie.WriteByte(1);
  lie.WriteInt(0x7FFFFFFF);
  lie.WriteInt(0x7FFFFFFF);
  EXPECT_FALSE(viewers::ReadPartSprites(lie.GetBytes(), sprites));
}

}  // namespace
