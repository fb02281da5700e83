// The shell's settings files: a write that fails half-way reports failure and leaves the
// previous file byte for byte.
#include <gtest/gtest.h>

#include <functional>

#include "shell/folders/screenshot_files.h"
#include "shell/window/window_setting.h"
#include "tests/platform/fs/failing_writes.h"
#include "tests/shell/support/shell_test_support.h"

namespace {

TEST(SettingsWrites, AFailedWriteKeepsThePreviousFile)
{
  shell_test::TempFolder folder;
  const std::string settings = folder.System("Save") + "\\";
  korv40::CScreenshotFolderPath remembered;
  remembered.SetFolder("\\home\\pictures\\with a long enough name");
  korv40::CWindowSetting window;
  struct Case {
    const char* file;
    std::function<bool()> save;
  } cases[] = {
      {"WindowSetting.sav", [&] { return window.Save(settings); }},
      {"ScreenshotFolderPath.sav", [&] { return remembered.Save(settings); }},
      {"ScreenshotSaveType.sav", [&] { return korv40::CScreenshotSaveType::Save(settings); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string old = "the previous file, longer than the failing point";
    folder.Write(std::string("Save/") + c.file, old);
    {
      // The failure lasts only for this block: the old file is written before it and the second
      // save runs after it, so neither is hit.
      FailingWrites failing;
      EXPECT_FALSE(c.save());
      // Exactly one failure shows that the save did reach a write and gave up there without a
      // second try.
      EXPECT_EQ(failing.Failures(), 1);
    }
    std::string bytes;
    ASSERT_TRUE(filesystem::ReadWholeFile(settings + c.file, bytes));
    EXPECT_EQ(bytes, old);
    ASSERT_TRUE(c.save());
    ASSERT_TRUE(filesystem::ReadWholeFile(settings + c.file, bytes));
    // The same save now succeeds and changes the bytes, so the equality above cannot come from a
    // save that writes nothing or writes elsewhere.
    EXPECT_NE(bytes, old);
  }
}

}  // namespace
