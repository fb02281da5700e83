// The main window's duties for the input engine: the cursor object it drives, the
// cursor services, the pads it hands out, the key-state reset on Shift and the saves of
// the cursor settings at the end and at a return to the title.
#include <gtest/gtest.h>

#include "contracts/mainsystem/guids.h"
#include "platform/input/input_state.h"
#include "platform/window/window.h"
#include "shell/ostrel/input_engine.h"
#include "shell/ostrel/mouse_cursor.h"
#include "shell/window/main_window.h"
#include "tests/shell/support/shell_test_support.h"
#include "tests/shell/support/window_host.h"

namespace {

namespace pw = platform::window;
using korv40::CMainWindow;

using Host = shell_test::PlainWindowHost;

class InputWiring : public ::testing::Test {
protected:
  // The input engine exists before the window is created, and TearDown destroys it before the
  // window object goes, since the members are destroyed after TearDown has run.
  void SetUp() override
  {
    settings = folder.System() + "\\";
    ASSERT_TRUE(ostrel::CreateInputEngine(nullptr));
    ASSERT_TRUE(window.Create(0, 640, 480, "Game", settings));
    Drain();
  }
  void TearDown() override { ostrel::DestroyInputEngine(); }
  void Drain()
  {
    // PumpMessages tells whether the game goes on, not whether messages were waiting, so on a live
    // window this makes 50 passes. One pass stops after the first key or button, which is why a
    // single call would leave later input queued.
    for (int i = 0; i < 50 && window.PumpMessages(); ++i) {}
  }
  template <class T>
  T* Face(const GUID& g)
  {
    return static_cast<T*>(window.GetInterface(g));
  }

  shell_test::TempFolder folder;
  std::string settings;
  shell_test::NoticeRecorder notices;
  Host host;
  CMainWindow window{host};
};

TEST_F(InputWiring, CursorServicesReachTheCursorObjectOnlyWhileTheWindowDrivesIt)
{
  auto* config = Face<IMouseCursorConfig>(guids::IMouseCursorConfig);
  auto* hide = Face<IHideMouseCursorByGame>(guids::IHideMouseCursorByGame);
  ASSERT_TRUE(config && hide);
  EXPECT_FALSE(config->Set(0, true)) << "no cursor object yet";
  // Without a cursor object the request is dropped, not kept for later: Get still answers false.
  hide->Set(true);
  EXPECT_FALSE(hide->Get());

  // The explicit length keeps the zero bytes, which would otherwise end the string after OMC. The
  // 1 at offset 8 is what turns hideWhenIdle on.
  folder.Write(ostrel::kCursorSettingFile, std::string("OMC\0\0\0\0\0\1\0\0\0", 12));
  window.PrepareMouseCursor();
  ostrel::CMouseCursor* cursor = window.MouseCursor();
  ASSERT_NE(cursor, nullptr);
  EXPECT_TRUE(cursor->Settings().hideWhenIdle) << "loaded from the settings folder";
  EXPECT_TRUE(config->Set(2, true));
  int value = 0;
  EXPECT_TRUE(config->Get(2, &value));
  EXPECT_EQ(value, 1);
  hide->Set(true);
  EXPECT_TRUE(hide->Get());
  EXPECT_FALSE(cursor->IsShown());

  window.ResetForTitle();
  EXPECT_EQ(window.MouseCursor(), nullptr);
  // The window has let go of the cursor, but the object itself lives on, so the old pointer can
  // still be read. Both ways of hiding must be undone, or the title would start without a cursor.
  EXPECT_TRUE(cursor->IsShown());
  EXPECT_FALSE(cursor->IsHiddenByGame());
  // The file grows from 12 to 20 bytes: the loaded 1 stays at offset 8 and the flag set through
  // index 2 lands at offset 16.
  EXPECT_EQ(folder.Read(ostrel::kCursorSettingFile), std::string("OMC\0\2\0\0\0\1\0\0\0\0\0\0\0\1\0\0\0", 20));
}

TEST_F(InputWiring, TheEndOfTheGameSavesTheCursorSettings)
{
  window.PrepareMouseCursor();
  ASSERT_TRUE(Face<IMouseCursorConfig>(guids::IMouseCursorConfig)->Set(1, true));
  window.Shutdown();
  Drain();
  EXPECT_EQ(folder.Read(ostrel::kCursorSettingFile), std::string("OMC\0\2\0\0\0\0\0\0\0\1\0\0\0\0\0\0\0", 20));
  EXPECT_EQ(window.MouseCursor(), nullptr);
}

TEST_F(InputWiring, PadsAreHandedOutWithAReference)
{
  auto* pads = Face<IJoystick>(guids::IJoystick);
  ASSERT_NE(pads, nullptr);
  EXPECT_EQ(pads->GetDeviceCount(), 0) << "the start-up file turned pads off";
  EXPECT_TRUE(pads->Update());
  // GetInterface added a reference for the caller, and Release returns what remains.
  EXPECT_EQ(pads->Release(), 1) << "the window keeps its own";
}

TEST_F(InputWiring, ReleasingShiftForgetsTheArrowAndKeypadKeys)
{
  platform::input::ResetKeyStates();
  for (uint32_t key : {uint32_t(pw::VK_LEFT), 0x64u, uint32_t('A'), uint32_t(pw::VK_SHIFT)}) {
    ASSERT_TRUE(pw::InjectKey(*window.Handle(), key == pw::VK_SHIFT ? pw::VK_LSHIFT : key, true, 0));
  }
  Drain();
  EXPECT_EQ(platform::input::GetKeyState(pw::VK_LEFT), 0x8000);
  ASSERT_TRUE(pw::InjectKey(*window.Handle(), pw::VK_LSHIFT, false, 0));
  Drain();
  EXPECT_EQ(platform::input::GetKeyState(pw::VK_LEFT), 0);
  EXPECT_EQ(platform::input::GetKeyState(0x64), 0);
  // 'A' was pressed in the same loop and still reads as held, so the reset is limited to the
  // arrows and the keypad; clearing the whole table would drop keys the player is holding.
  EXPECT_EQ(platform::input::GetKeyState('A'), 0x8000);
}

}  // namespace
