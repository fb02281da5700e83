// The cursor object: when it hides and shows the system cursor, and its settings file.
#include <gtest/gtest.h>

#include "shell/ostrel/mouse_cursor.h"
#include "tests/shell/support/shell_test_support.h"
#include "testsupport/writers/store_files.h"

namespace {

using ostrel::CMouseCursor;
using ostrel::CursorSettings;
using testsupport::writers::Bytes;
using testsupport::writers::CursorSettingFile;

// Runs the cursor object against a fake window and a fake clock, so time and movement change only
// when a test says so. Update compares the window's cursor position with the last one and applies
// the idle rule, while the key, pad and game calls hide the cursor directly. Show and hide
// requests reach the window, which records them in order. The settings tests need no window: they
// load and save the settings file in a temporary folder and compare bytes, results and message
// boxes.
class FakeWindow : public ostrel::ICursorWindow {
public:
  bool GetCursorPos(int& px, int& py) override
  {
    px = x;
    py = y;
    return true;
  }
  bool IsCursorInActiveClient() override { return inside; }
  void ShowSystemCursor(bool show) override { calls.push_back(show); }
  int x = 10, y = 10;
  bool inside = true;
  std::vector<bool> calls;
};

class FakeTimer : public ITimer {
public:
  unsigned Get() override { return now; }
  // Milliseconds; the tests move it forward by hand.
  unsigned now = 0;
};

class MouseCursorTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    // The timer has to be in place before the first Update, which takes its time from it.
    cursor.SetTimer(&timer);
    cursor.Update();  // first sight of the cursor counts as a move at time 0
  }
  void At(unsigned ms)
  {
    timer.now = ms;
    cursor.Update();
  }
  FakeWindow window;
  FakeTimer timer;
  // Declared after the window and timer it points to, so it is destroyed before them.
  CMouseCursor cursor{&window};
};

TEST_F(MouseCursorTest, IdleCursorHidesAfterThreeSecondsAndReturnsOnMovement)
{
  ASSERT_TRUE(cursor.SetSetting(0, true));
  At(2999);
  EXPECT_TRUE(cursor.IsShown());
  At(3000);
  EXPECT_FALSE(cursor.IsShown());
  At(9000);
  // Update ran again at 9000 with the cursor already hidden, so the window is asked only when the
  // state changes.
  EXPECT_EQ(window.calls, std::vector<bool>{false}) << "hidden once";
  window.x = 11;
  At(9100);
  EXPECT_TRUE(cursor.IsShown());
  // The movement was seen at 9100, so the cursor may hide from 9100 + 3000 = 12100; this is one
  // millisecond earlier.
  At(12099);
  EXPECT_TRUE(cursor.IsShown()) << "the rest starts again at the movement";
  window.inside = false;
  // The rest would be over at exactly this moment, but outside the active client area the cursor
  // stays shown and the count starts again from 12100. It therefore hides at 15100, not at 15099.
  At(12100);
  EXPECT_TRUE(cursor.IsShown());
  window.inside = true;
  At(15099);
  EXPECT_TRUE(cursor.IsShown()) << "leaving the window restarts the rest";
  At(15100);
  EXPECT_FALSE(cursor.IsShown());
}

TEST_F(MouseCursorTest, KeyAndPadInputHideWithAOneSecondGuardUntilTheCursorMoves)
{
  // Setting kinds are 0 for idle, 1 for the pad and 2 for keys.
  cursor.SetSetting(2, true);
  timer.now = 999;
  cursor.OnKeyInput();
  EXPECT_TRUE(cursor.IsShown()) << "within the guard of the last hiding (time 0)";
  timer.now = 1000;
  cursor.OnKeyInput();
  EXPECT_FALSE(cursor.IsShown());
  EXPECT_TRUE(cursor.IsHiddenByKey());
  cursor.OnJoystickInput();  // the pad setting is off
  EXPECT_FALSE(cursor.IsHiddenByJoystick());
  window.y = 20;
  At(1500);
  EXPECT_TRUE(cursor.IsShown());
  // The guard counts from the last hiding at 1000, not from the movement at 1500. At 1999 only 999
  // ms have passed, so the key is ignored; at 2000 it hides the cursor, although the movement was
  // just 500 ms ago.
  timer.now = 1999;
  cursor.OnKeyInput();
  EXPECT_TRUE(cursor.IsShown());
  timer.now = 2000;
  cursor.OnKeyInput();
  EXPECT_FALSE(cursor.IsShown());
  ASSERT_TRUE(cursor.SetSetting(2, false));
  EXPECT_TRUE(cursor.IsShown()) << "switching the reason off shows the cursor";
  EXPECT_FALSE(cursor.IsHiddenByKey());
}

TEST_F(MouseCursorTest, TheProgramsHidingOutlastsMovementAndOtherReasons)
{
  cursor.SetHiddenByGame(true);
  // A movement ends hiding by key or by rest, but not hiding by the program, which lasts until
  // SetHiddenByGame(false) or ReleaseForReset.
  window.x = 50;
  At(100);
  EXPECT_FALSE(cursor.IsShown());
  cursor.SetHiddenByGame(false);
  EXPECT_TRUE(cursor.IsShown());
  cursor.SetHiddenByGame(true);
  cursor.ReleaseForReset();
  EXPECT_TRUE(cursor.IsShown());
  EXPECT_FALSE(cursor.IsHiddenByGame());
  int value = -1;
  // Kinds stop at 2, so 3 is refused for both writing and reading.
  EXPECT_FALSE(cursor.SetSetting(3, true));
  EXPECT_FALSE(cursor.GetSetting(3, &value));
  EXPECT_TRUE(cursor.GetSetting(1, &value));
  // The start value of -1 shows that GetSetting really wrote the 0 of a setting that is off.
  EXPECT_EQ(value, 0);
}

TEST(MouseCursorSettings, EveryVersionReadsAndOnlyWholeFilesChangeTheSettings)
{
  // Every setting is on before each load, so a refused file must leave all three on, and a setting
  // that comes out off was changed by the load.
  const CursorSettings all{true, true, true};
  const struct {
    const char* what;
    Bytes bytes;
    bool ok;
    CursorSettings after;
  } cases[] = {
      {"version 0", CursorSettingFile(0, false, true, true), true, {false, false, false}},
      {"version 1", CursorSettingFile(1, false, false, true), true, {false, false, false}},
      {"version 2", CursorSettingFile(2, false, true, false), true, {false, true, false}},
      {"version 3", CursorSettingFile(3, false, false, false), false, all},
      {"signature", CursorSettingFile(2, false, false, false, "OMX"), false, all},
      {"cut", [] {
         Bytes b = CursorSettingFile(2, false, false, false);
         // A whole version 2 file has 20 bytes, so two are missing here.
         b.resize(18);
         return b;
       }(), false, all},
  };
  for (const auto& c : cases) {
    shell_test::TempFolder dir;
    dir.Write(ostrel::kCursorSettingFile, std::string(c.bytes.begin(), c.bytes.end()));
    CMouseCursor cursor;
    for (int kind = 0; kind < 3; ++kind) cursor.SetSetting(kind, true);
    shell_test::NoticeRecorder notices;
    EXPECT_EQ(cursor.Load(dir.System() + "\\"), c.ok) << c.what;
    // Bad contents fail without a message box, unlike the zero-byte file in the next test.
    EXPECT_TRUE(notices.Texts().empty()) << c.what;
    const CursorSettings& s = cursor.Settings();
    EXPECT_EQ(s.hideWhenIdle, c.after.hideWhenIdle) << c.what;
    EXPECT_EQ(s.hideOnJoystick, c.after.hideOnJoystick) << c.what;
    EXPECT_EQ(s.hideOnKey, c.after.hideOnKey) << c.what;
  }
}

TEST(MouseCursorSettings, SavesVersionTwoAndReportsUnreadableOrUnwritableFiles)
{
  shell_test::TempFolder dir;
  const std::string folder = dir.System() + "\\";
  CMouseCursor cursor;
  // A missing file is a normal first start and counts as success.
  EXPECT_TRUE(cursor.Load(folder)) << "no file";
  cursor.SetSetting(0, true);
  cursor.SetSetting(2, true);
  ASSERT_TRUE(cursor.Save(folder));
  const Bytes expected = CursorSettingFile(2, true, false, true);
  EXPECT_EQ(dir.Read(ostrel::kCursorSettingFile), std::string(expected.begin(), expected.end()));
  EXPECT_EQ(expected.size(), 20u);

  shell_test::NoticeRecorder notices;
  dir.Write("empty/MouseCursorSetting.sav", "");
  EXPECT_FALSE(cursor.Load(folder + "empty\\"));
  // A plain file stands where the folder should be, so the save cannot create its file there.
  dir.Write("blocker", "x");
  EXPECT_FALSE(cursor.Save(folder + "blocker\\"));
  EXPECT_EQ(notices.Texts(),
            (std::vector<std::string>{
                "セーブファイル【 " + dir.Native("empty/MouseCursorSetting.sav") + " 】\nの読み込みに失敗しました",
                "セーブファイル【 " + dir.Native("blocker/MouseCursorSetting.sav") + " 】\nの保存に失敗しました"}));
  EXPECT_EQ(testsupport::seeds::CheckSeedCorpus("cursor_setting", testsupport::writers::CursorSettingSeeds()),
            std::vector<std::string>{});
}

}  // namespace
