/*
 * Builds settings files field by field, loads them through CWindowSetting and compares the fields,
 * then saves and checks bytes at fixed offsets. The layout grew with the version, so FileOfVersion
 * leaves out what an older version lacks and the tests expect the default there. Files go into a
 * temporary folder, and the folder path passed on ends in a backslash because the file name is
 * appended directly.
 */
#include <gtest/gtest.h>

#include "foundation/fileimage/maker.h"
#include "shell/window/window_setting.h"
#include "tests/shell/support/shell_test_support.h"

namespace {

using korv40::CWindowSetting;

// A settings file of the given version as games of that version wrote it, with every
// value different from its default.
std::string FileOfVersion(uint32_t version)
{
  // In version 4 the position starts at byte 34: signature and version take 8, five words 20, the
  // two confirmations 2 and the full-screen word 4. The damaged-file test cuts at this offset, so
  // a field added before the position moves it.
  fileimage::CFileImageMaker out;
  // Four bytes from a three-letter literal: the terminating zero belongs to the signature.
  out.WriteBytes("OWS", 4);
  out.WriteUInt(version);
  out.WriteUInt(0);                    // keep desktop resolution
  out.WriteUInt(0);                    // presentation mode
  if (version >= 1) out.WriteUInt(1);  // renderer option 1
  if (version >= 2) out.WriteUInt(1);  // restore position
  if (version >= 3) out.WriteUInt(0);  // minimise when deactivated
  if (version >= 4) {
    out.WriteByte(0);  // confirm return to title
    out.WriteByte(0);  // confirm exit
  }
  out.WriteUInt(1);  // full screen at start
  out.WriteInt(-20);
  out.WriteInt(30);
  out.WriteInt(1000);
  out.WriteInt(562);
  return std::string(out.GetBytes().begin(), out.GetBytes().end());
}

TEST(WindowSetting, EveryVersionLoadsWithDefaultsForTheFieldsItLacks)
{
  for (uint32_t version = 0; version <= 4; ++version) {
    shell_test::TempFolder folder;
    folder.Write("WindowSetting.sav", FileOfVersion(version));
    CWindowSetting s;
    ASSERT_TRUE(s.Load(folder.System() + "\\")) << version;
    EXPECT_FALSE(s.keepDesktopResolution);
    EXPECT_EQ(s.presentationMode, 0);
    // The stored value is the opposite of the default, so the comparison shows whether the field
    // was read: version 0 leaves false, version 1 reads true.
    EXPECT_EQ(s.rendererOption1, version >= 1) << version;
    EXPECT_EQ(s.restorePosition, version >= 2) << version;
    // Here the default is true and the file holds 0, so the test turns round: version 2 keeps
    // true, version 3 reads false.
    EXPECT_EQ(s.minimiseWhenDeactivated, version < 3) << version;
    EXPECT_EQ(s.confirmReturnToTitle, version < 4) << version;
    EXPECT_EQ(s.confirmExit, version < 4) << version;
    EXPECT_TRUE(s.fullScreenAtStart);
    EXPECT_EQ(s.savedX, -20);
    EXPECT_EQ(s.savedY, 30);
    EXPECT_EQ(s.savedClientWidth, 1000);
    EXPECT_EQ(s.savedClientHeight, 562);
  }
}

TEST(WindowSetting, SavesVersionFourWithOneByteConfirmations)
{
  shell_test::TempFolder folder;
  const std::string settings = folder.System("a\\b") + "\\";
  CWindowSetting s;
  s.confirmExit = false;
  s.savedX = 12;
  ASSERT_TRUE(s.Save(settings)) << "missing folders are created";
  std::string bytes;
  ASSERT_TRUE(filesystem::ReadWholeFile(settings + "WindowSetting.sav", bytes));
  // 50 bytes in all. The size is asserted first because the lines below index into the string; the
  // confirmations sit at 4 + 4 + 20 = 28 and 29.
  ASSERT_EQ(bytes.size(), 4u + 4 + 4 * 5 + 2 + 4 + 16);
  EXPECT_EQ(bytes.substr(0, 4), std::string("OWS\0", 4));
  EXPECT_EQ(bytes[4], 4);
  EXPECT_EQ(bytes[28], 1) << "confirm return to title";
  EXPECT_EQ(bytes[29], 0) << "confirm exit";

  CWindowSetting back;
  ASSERT_TRUE(back.Load(settings));
  EXPECT_FALSE(back.confirmExit);
  EXPECT_EQ(back.savedX, 12);
  // Comparing the serialised form also covers the fields not looked at one by one.
  EXPECT_EQ(back.ToBytes(), s.ToBytes());

  EXPECT_TRUE(back.DeleteFile(settings));
  EXPECT_FALSE(filesystem::Exists(settings + "WindowSetting.sav"));
  EXPECT_TRUE(back.DeleteFile(settings)) << "nothing to delete is fine";
}

TEST(WindowSetting, DamagedFilesKeepWhatWasReadAndTheRestDefault)
{
  shell_test::TempFolder folder;
  const std::string settings = folder.System() + "\\";
  CWindowSetting fresh;
  ASSERT_TRUE(fresh.Load(settings)) << "no file: defaults";
  EXPECT_TRUE(fresh.keepDesktopResolution);
  EXPECT_EQ(fresh.presentationMode, 1);
  EXPECT_EQ(fresh.savedX, -1);

  // One kind of damage per case: a wrong third letter, the low version byte at offset 4 raised to
  // 5, and a file that ends right where savedX would begin.
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"signature", "OWX" + FileOfVersion(4).substr(3)},
      {"version 5", FileOfVersion(4).replace(4, 1, 1, '\x05')},
      {"cut before the position", FileOfVersion(4).substr(0, 34)},
  };
  for (const Case& c : cases) {
    folder.Write("WindowSetting.sav", c.bytes);
    CWindowSetting s;
    // The recorder has to exist before Load to catch its notices; these failures are reported by
    // the return value alone.
    shell_test::NoticeRecorder notices;
    EXPECT_FALSE(s.Load(settings)) << c.what;
    EXPECT_TRUE(notices.Texts().empty()) << c.what;
    EXPECT_EQ(s.savedX, -1) << c.what;
  }
  CWindowSetting partial;
  folder.Write("WindowSetting.sav", FileOfVersion(4).substr(0, 34));
  partial.Load(settings);
  EXPECT_TRUE(partial.fullScreenAtStart) << "fields before the cut stay read";
  EXPECT_FALSE(partial.confirmExit);

  // An empty file is treated differently from a damaged one: Load fails as well, but also raises
  // one notice.
  folder.Write("WindowSetting.sav", "");
  shell_test::NoticeRecorder notices;
  CWindowSetting empty;
  EXPECT_FALSE(empty.Load(settings));
  ASSERT_EQ(notices.Texts().size(), 1u);
  EXPECT_NE(notices.Texts()[0].find("の読み込みに失敗しました"), std::string::npos);
}

}  // namespace
