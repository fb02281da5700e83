/*
 * Checks how a wanted resolution becomes a display mode, with CDisplayModeDD choosing from a list
 * and CDisplaySetting switching and restoring by its selected method. FakeDisplay takes the place
 * of the screen: tests fill its modes and ok flags, call ChangeResolution, then compare the size
 * handed back through w and h with the SetMode and RestoreMode counts. The counts tell a request
 * that reached the display from one that was settled without it.
 */
#include <gtest/gtest.h>

#include "shell/window/display_setting.h"
#include "tests/shell/support/shell_test_support.h"

namespace {

using korv40::CDisplayModeDD;
using korv40::CDisplaySetting;
using platform::window::DisplayMode;

// A display with a fixed list of modes that records every switch.
class FakeDisplay : public platform::window::IDisplayModes {
public:
  bool ListModes(std::vector<DisplayMode>& out) override
  {
    // A failed listing hands out an empty list, not the modes the test set, so code that ignores
    // the return value finds nothing to pick.
    out = listOk ? modes : std::vector<DisplayMode>{};
    return listOk;
  }
  bool SetMode(const DisplayMode& mode) override
  {
    // Counted before the refusal, so setCalls is the number of attempts, not of switches. The
    // desktop size is left alone and stays 1920 x 1080 after a switch.
    ++setCalls;
    if (!setOk) return false;
    current = mode;
    return true;
  }
  bool RestoreMode() override
  {
    ++restoreCalls;
    return restoreOk;
  }
  void GetDesktopSize(int& w, int& h) override
  {
    w = desktopW;
    h = desktopH;
  }
  int GetDesktopBitsPerPixel() override { return 32; }

  std::vector<DisplayMode> modes;
  DisplayMode current;
  bool listOk = true, setOk = true, restoreOk = true;
  int setCalls = 0, restoreCalls = 0;
  int desktopW = 1920, desktopH = 1080;
};

// The list keeps its insertion order: 1280 x 720 is 0, 1024 x 768 is 1, 800 x 600 is 2 at 32 bits
// and 3 at 16, 1600 x 1200 is 4. For 800 x 600 at 32 bits the search holds 0, passes over 1
// because it is taller, then moves to 2, smaller in both. The colour depth must match exactly, so
// 64 gives -1.
TEST(DisplayModes, FindModeTakesTheSmallestModeThatHoldsTheSize)
{
  FakeDisplay display;
  CDisplayModeDD dd(display);
  for (DisplayMode m :
       {DisplayMode{1280, 720, 32}, DisplayMode{1024, 768, 32}, DisplayMode{800, 600, 32}, DisplayMode{800, 600, 32},
        DisplayMode{800, 600, 16}, DisplayMode{320, 240, 32}, DisplayMode{1600, 1200, 32}}) {
    dd.AddMode(m);
  }
  ASSERT_EQ(dd.Modes().size(), 5u) << "duplicates and modes under 640 x 480 are dropped";
  struct Case {
    int w, h, bpp, index;
  } cases[] = {
      {800, 600, 32, 2},  {801, 600, 32, 0},   // 1024 x 768 is taller than 1280 x 720, listed first: no swap
      {1025, 721, 32, 4}, {1000, 700, 32, 0},  // 1024 x 768 is narrower but taller: 1280 x 720 stays
      {800, 600, 16, 3},  {1601, 600, 32, -1}, {800, 600, 64, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(dd.FindMode(c.w, c.h, c.bpp), c.index) << c.w << "x" << c.h;
}

TEST(DisplayModes, TheModeListMethodSwitchesAndRestoresOnce)
{
  FakeDisplay display;
  display.modes = {{800, 600, 32}, {1024, 768, 32}};
  CDisplaySetting setting(display);
  int w = 0, h = 0;
  ASSERT_TRUE(setting.ChangeResolution(800, 600, w, h));
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  ASSERT_TRUE(setting.ChangeResolution(801, 600, w, h));
  EXPECT_EQ(w, 1024);
  EXPECT_EQ(h, 768);
  EXPECT_EQ(display.restoreCalls, 1) << "the earlier change is undone first";
  EXPECT_TRUE(setting.Restore());
  EXPECT_TRUE(setting.Restore());
  EXPECT_EQ(display.restoreCalls, 2) << "a second restore does nothing";

  shell_test::NoticeRecorder notices;
  EXPECT_FALSE(setting.ChangeResolution(2000, 600, w, h));
  EXPECT_EQ(notices.Texts(), std::vector<std::string>{"画面モード(2000, 600, 32 bpp)への切り替えに失敗しました"});
}

TEST(DisplayModes, AFailedRestoreKeepsTheChangeForTheNextTry)
{
  FakeDisplay display;
  display.modes = {{800, 600, 32}};
  CDisplaySetting setting(display);
  int w = 0, h = 0;
  ASSERT_TRUE(setting.ChangeResolution(800, 600, w, h));
  display.restoreOk = false;
  shell_test::NoticeRecorder notices;
  // A refused restore leaves IsChanged true, which is what lets the second Restore call the
  // display again instead of returning early.
  EXPECT_FALSE(setting.Restore());
  EXPECT_TRUE(setting.IsChanged());
  display.restoreOk = true;
  EXPECT_TRUE(setting.Restore());
  EXPECT_FALSE(setting.IsChanged());
}

TEST(DisplayModes, SettingsMethodAndDesktopMethod)
{
  FakeDisplay display;
  display.modes = {{1920, 1080, 32}, {1280, 1024, 32}, {1280, 720, 32}};
  int w = 0, h = 0;
  {
    CDisplaySetting setting(display);
    setting.SetMethod(1);
    ASSERT_TRUE(setting.ChangeResolution(1920, 1080, w, h));
    EXPECT_EQ(display.setCalls, 0) << "the current size needs no change";
    EXPECT_FALSE(setting.IsChanged());
    // A mode replaces the one taken only when it is smaller in both sizes.
    ASSERT_TRUE(setting.ChangeResolution(1280, 720, w, h));
    // 1920 x 1080 is taken first, then 1280 x 1024; 1280 x 720 has the same width, so it does not
    // replace that one and the height handed back is 1024.
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 1024);
    EXPECT_TRUE(setting.IsChanged());
  }
  {
    // A change the display refuses is reported as the failure it is.
    display.setOk = false;
    display.setCalls = 0;
    CDisplaySetting setting(display);
    setting.SetMethod(1);
    EXPECT_FALSE(setting.ChangeResolution(1280, 720, w, h));
    // One request leads to three attempts here, so the first refusal does not end it.
    EXPECT_EQ(display.setCalls, 3);
    EXPECT_FALSE(setting.IsChanged());
  }
  {
    display.setCalls = 0;
    CDisplaySetting setting(display);
    setting.SetMethod(2);
    // setOk is still false: method 2 succeeds because it hands back the desktop size without a
    // SetMode.
    ASSERT_TRUE(setting.ChangeResolution(800, 600, w, h));
    EXPECT_EQ(w, 1920);
    EXPECT_EQ(h, 1080);
    EXPECT_EQ(display.setCalls, 0);
    setting.SetMethod(7);
    EXPECT_FALSE(setting.ChangeResolution(800, 600, w, h));
  }
  {
    // Without a mode list the first change turns to the settings method for good.
    display.setOk = true;
    display.listOk = false;
    shell_test::NoticeRecorder notices;
    CDisplaySetting setting(display);
    EXPECT_FALSE(setting.ChangeResolution(1280, 720, w, h)) << "the settings walk sees no modes either";
    EXPECT_EQ(setting.GetMethod(), 1);
    EXPECT_EQ(notices.Texts(), std::vector<std::string>{"ディスプレイモードの列挙に失敗しました"});
  }
}

}  // namespace
