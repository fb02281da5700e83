/*
 * Drives the desktop wrappers on the platform layer with no user present. Window tests start video
 * in a fixture and set a Recorder as callback, which notes messages and passes them to default
 * handling; queued messages arrive when the test pumps them. Message boxes and the popup menu are
 * answered by a recording sink, and the registry test keeps its store in a temporary folder. The
 * remaining tests cover menus, file names, shared memory and pixel buffers directly.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "foundation/common/sjis.h"
#include "foundation/desktop/file_mapping.h"
#include "foundation/desktop/menu.h"
#include "foundation/desktop/message_window.h"
#include "foundation/desktop/registry_key.h"
#include "foundation/desktop/save_file_name_dlg.h"
#include "foundation/desktop/timer.h"
#include "platform/window/message_box.h"
#include "platform/window/sdl_init.h"
#include "tests/foundation/filesystem/temp_folder.h"

namespace {

using namespace desktop;
namespace pw = platform::window;

class DesktopWindow : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(pw::InitVideo()); }
  void TearDown() override { pw::ShutdownVideo(); }
};

class Recorder : public CWindowCallback {
public:
  LRESULT WindowProc(HWND w, UINT m, WPARAM wp, LPARAM lp) override
  {
    seen.push_back(m);
    if (m == pw::kMsgCommand) command = wp;
    // Handing the message on matters: the close test relies on default handling to destroy the
    // window.
    return DefaultWindowHandling(w, m, wp, lp);
  }
  std::vector<UINT> seen;
  WPARAM command = 0;
};

TEST_F(DesktopWindow, HandleClearedByDestroyAndRecreated)
{
  // Declared before the window and so destroyed after it, because the window holds this address as
  // its callback while it is torn down.
  Recorder rec;
  CWindow w;
  w.Params().callback = &rec;
  w.Params().title = common::SJIS("ゲーム");
  ASSERT_TRUE(w.Create());
  HWND h = w.GetHandle();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(rec.seen.front(), pw::kMsgFrameCreate);
  ASSERT_TRUE(w.Create());  // the first window is destroyed first
  EXPECT_EQ(std::count(rec.seen.begin(), rec.seen.end(), pw::kMsgDestroy), 1);
  // The earlier handle belonged to the window that the second Create destroyed, so it has to be
  // fetched again.
  h = w.GetHandle();
  h->Send(pw::kMsgClose);  // default handling destroys the window
  EXPECT_EQ(w.GetHandle(), nullptr);
  // Two windows were created and two destroy messages seen, one for each.
  EXPECT_EQ(std::count(rec.seen.begin(), rec.seen.end(), pw::kMsgDestroy), 2);
}

TEST_F(DesktopWindow, TimerAndPopupMenuReachTheCallback)
{
  Recorder rec;
  CWindow w;
  w.Params().callback = &rec;
  ASSERT_TRUE(w.Create());
  {
    // The inner scope ends the timer before the menu part starts, so it does not go on ticking
    // into the later message loop.
    CTimer timer;
    EXPECT_TRUE(timer.Start(w.GetHandle(), 2));
    // The loop dispatches other messages but leaves the timer message in m for the checks. A wait
    // that runs out also ends it, so a timer that does not fire fails the test instead of hanging
    // it.
    pw::Message m;
    while (pw::WaitMessage(m, 1000) && m.id != pw::kMsgTimer) pw::DispatchMessage(m);
    EXPECT_EQ(m.id, pw::kMsgTimer);
    EXPECT_EQ(m.wParam, 1u);
  }
  CMenu menu;
  ASSERT_TRUE(menu.CreatePopup());
  menu.InsertItem(0, "Reset", 40001);
  // Inserted at position 0 as well, so it pushes "Reset" down and becomes the first entry.
  menu.InsertItem(0, "Screenshot", 40002);
  // The popup menu is shown through the message box sink, where the answer "reset" picks the entry
  // labelled "Reset".
  pw::RecordingMessageBoxSink sink({"reset"});
  pw::ScopedMessageBoxSink scope(&sink);
  menu.TrackPopup(w.GetHandle(), 0, 0);
  ASSERT_EQ(sink.shown.size(), 1u);
  EXPECT_EQ(sink.shown[0].buttons.front().label, "Screenshot");
  // The queue is emptied before the command is read, since the choice may still be waiting there
  // as a message.
  pw::Message m;
  while (pw::PeekMessage(m)) pw::DispatchMessage(m);
  EXPECT_EQ(rec.command, 40001u);
}

TEST(DesktopMenu, RadioChecksAreExact)
{
  CMenu sub;
  ASSERT_TRUE(sub.CreatePopup());
  sub.InsertItem(-1, "x1", 11);
  CMenu menu;
  // Items are refused until CreatePopup has made a menu to hold them.
  EXPECT_FALSE(menu.InsertItem(0, "no menu", 1));
  ASSERT_TRUE(menu.CreatePopup());
  ASSERT_TRUE(menu.InsertItem(0, "a", 10));
  // Position 2 is past the end of a menu with one item, and the insertion still succeeds.
  ASSERT_TRUE(menu.InsertSubMenu(2, "sub", sub.GetHandle()));
  EXPECT_TRUE(menu.SetRadioCheck(11, true));  // found inside the sub-menu
  EXPECT_TRUE(sub.IsChecked(11));
  EXPECT_TRUE(menu.SetRadioCheck(10, true));
  EXPECT_TRUE(menu.IsChecked(10));
  // The state is compared as a whole, not bit by bit: checked together with highlighted does not
  // count as checked.
  menu.SetItemState(10, MFS_CHECKED | MFS_HILITE);
  EXPECT_FALSE(menu.IsChecked(10));
  EXPECT_FALSE(menu.IsChecked(99));
  EXPECT_TRUE(menu.SetRadioCheck(10, false));
  EXPECT_FALSE(menu.IsChecked(10));
}

TEST(DesktopSaveDialog, FilterSwitchRenamesTheFile)
{
  // Filter 2 gives .jpg, filter 1 .bmp, and filter 3 drops the extension. The folder part is
  // removed too.
  EXPECT_EQ(CSaveFileNameDlg::NameForFilter("C:\\shots\\shot.bmp", 2), "shot.jpg");
  EXPECT_EQ(CSaveFileNameDlg::NameForFilter("shot.jpg", 1), "shot.bmp");
  EXPECT_EQ(CSaveFileNameDlg::NameForFilter("shot.jpg", 3), "shot");
  CSaveFileNameDlg dlg;
  dlg.AddBitmapFilter();
  std::string bytes = dlg.GetFilterBytes();
  // 21 bytes for the description with its terminator, 6 for "*.bmp" with its own, and 1 for the
  // null that ends the list: 28.
  EXPECT_EQ(bytes.size(), 21u + 6u + 1u);
  EXPECT_EQ(bytes.substr(21), std::string("*.bmp\0\0", 7));
  dlg.FileName() = "a.b.bmp";
  // Just the last extension is replaced, so the dot inside "a.b" survives.
  dlg.OnTypeChange(2);
  EXPECT_EQ(dlg.FileName(), "a.b.jpg");
}

TEST(DesktopFileMapping, SharedByName)
{
  CFileMapping a, b;
  ASSERT_TRUE(a.Create("Korv4xVMOutputTest", 16));
  // Six bytes copy the terminator along with the five letters, so the other view can be compared
  // as a string.
  std::memcpy(a.GetData(), "hello", 6);
  ASSERT_TRUE(b.Create("Korv4xVMOutputTest", 16));
  EXPECT_STREQ(static_cast<const char*>(b.GetData()), "hello");
  // The failed Create also drops the mapping held before, which is why the data pointer is null
  // afterwards.
  EXPECT_FALSE(a.Create("x", 0));
  EXPECT_EQ(a.GetData(), nullptr);
}

class DesktopRegistry : public TempFolder {};

TEST_F(DesktopRegistry, ValuesLiveInThePerUserStore)
{
  std::string config = (root / "config").string();
  // Points the per-user store at the temporary folder, so the test neither reads nor changes the
  // account's real settings.
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  CRegistry reg;
  EXPECT_FALSE(reg.Open(HKEY_CURRENT_USER, "Software\\Game"));
  int32_t v = 0;
  std::string s;
  EXPECT_FALSE(reg.ReadInt("Volume", v));
  // Double-byte text with a tab inside: the store must give back exactly these bytes.
  const std::string name = common::SJIS("ゲーム\tタブ");
  ASSERT_TRUE(platform::system::RegistryWriteInt(platform::system::RegistryRoot::CurrentUser, "Software\\Game\\Sub",
                                                 "Volume", -5));
  ASSERT_TRUE(platform::system::RegistryWriteString(platform::system::RegistryRoot::CurrentUser, "Software\\Game\\Sub",
                                                    "Name", name));
  EXPECT_TRUE(reg.Open(HKEY_CURRENT_USER, "software\\game"));  // a parent key exists too
  // A trailing backslash is accepted, and key and value names match without regard to case.
  ASSERT_TRUE(reg.Open(HKEY_CURRENT_USER, "Software\\Game\\Sub\\"));
  ASSERT_TRUE(reg.ReadInt("VOLUME", v));
  EXPECT_EQ(v, -5);
  ASSERT_TRUE(reg.ReadString("name", s));
  EXPECT_EQ(s, name);
  EXPECT_FALSE(reg.ReadString("Volume", s));  // another type
  EXPECT_FALSE(reg.Open(HKEY_LOCAL_MACHINE, "Software\\Game\\Sub"));
  unsetenv("XDG_CONFIG_HOME");
}

}  // namespace

#include "foundation/desktop/pixel_surface.h"

namespace {

TEST(DesktopPixelSurface, ReleaseFreesPixelsButKeepsTheObject)
{
  desktop::CPixelSurface s;
  EXPECT_FALSE(s.Create(0, 4, 32));
  EXPECT_FALSE(s.Create(4, 4, 8));
  // The byte count of such a picture is far beyond 32 bits, so it must be refused and not wrap to
  // a small allocation.
  EXPECT_FALSE(s.Create(0x7FFFFFFF, 0x7FFFFFFF, 32));
  ASSERT_TRUE(s.Create(3, 2, 24));
  // Three pixels of 3 bytes make 9, rounded up to the next multiple of 4.
  EXPECT_EQ(s.GetPitch(), 12);  // rows padded to 4 bytes
  auto* base = static_cast<uint8_t*>(s.GetPixelAddress(0, 0));
  // Column 2 of row 1 lies 2 * 3 + 12 = 18 bytes after the first pixel.
  EXPECT_EQ(static_cast<uint8_t*>(s.GetPixelAddress(2, 1)), base + 2 * 3 + 12);
  EXPECT_EQ(s.GetAlphaAddress(0, 0), nullptr);
  EXPECT_TRUE(s.HasColor());
  EXPECT_FALSE(s.HasAlpha());
  EXPECT_EQ(s.AddRef(), 1);
  EXPECT_EQ(s.AddRef(), 1);
  // One Release frees the pixels despite two AddRefs. The surface itself lives on the stack and
  // stays usable, reporting zero size.
  EXPECT_EQ(s.Release(), 0);
  EXPECT_EQ(s.GetWidth(), 0);
  EXPECT_EQ(s.GetHeight(), 0);
  EXPECT_FALSE(s.HasColor());
  EXPECT_EQ(s.GetPixelAddress(0, 0), nullptr);
}

}  // namespace

#include "foundation/desktop/accelerator.h"

namespace {

TEST_F(DesktopWindow, AcceleratorsTurnKeysIntoCommands)
{
  Recorder rec;
  CWindow w;
  w.Params().callback = &rec;
  ASSERT_TRUE(w.Create());
  CAccelerator acc;
  acc.Load({{FVIRTKEY | FALT, pw::VK_RETURN, 40001}, {FVIRTKEY | FALT, 'R', 40002}, {FVIRTKEY, pw::VK_F1 + 10, 40004}});
  struct Case {
    uint32_t key;
    uint32_t mods;
    // The high word 1 marks a command that came from an accelerator, as in Win32, so 40001 arrives
    // as 65536 + 40001 = 105537.
    WPARAM command;  // 0: not translated
  } cases[] = {
      {pw::VK_RETURN, pw::kModAlt, (1u << 16) | 40001}, {pw::VK_RETURN, 0, 0},
      {'R', pw::kModAlt, (1u << 16) | 40002},           {'R', pw::kModAlt | pw::kModControl, 0},
      {pw::VK_F1 + 10, 0, (1u << 16) | 40004},          {pw::VK_F1 + 10, pw::kModShift, 0},
  };
  for (const Case& c : cases) {
    // The recorder is shared by the cases, so an earlier command must not pass for this one's
    // result.
    rec.command = 0;
    ASSERT_TRUE(pw::InjectKey(*w.GetHandle(), c.key, true, c.mods));
    ASSERT_TRUE(pw::InjectKey(*w.GetHandle(), c.key, false, c.mods));
    pw::Message m;
    bool translated = false;
    while (pw::PeekMessage(m)) {
      // Modifiers other than Alt come from the case, as the keyboard state would say.
      if (acc.Translate(w.GetHandle(), m, c.mods & ~pw::kModAlt)) {
        translated = true;
        // A translated key is used up; dispatching it as well would deliver it to the window a
        // second time.
        continue;
      }
      pw::DispatchMessage(m);
    }
    // Modifiers must match exactly: Alt+R gives a command, Alt+Ctrl+R does not.
    EXPECT_EQ(rec.command, c.command) << c.key << " " << c.mods;
    EXPECT_EQ(translated, c.command != 0);
  }
}

}  // namespace

#include "foundation/desktop/message_box.h"

namespace {

TEST(Win32MessageBox, ButtonsAndDefaultsPerKind)
{
  struct Case {
    uint32_t flags;
    // With no scripted answer the sink takes the default button, which is the first one in these
    // cases.
    std::deque<std::string> answers;
    int result;
    std::vector<std::string> words;
  } cases[] = {
      {kBoxOk, {}, IDOK, {"ok"}},
      {kBoxOkCancel, {}, IDOK, {"ok", "cancel"}},
      {kBoxOkCancel, {"cancel"}, IDCANCEL, {"ok", "cancel"}},
      {kBoxYesNo | kBoxQuestionIcon, {}, IDYES, {"yes", "no"}},
      {kBoxYesNo | kBoxQuestionIcon, {"no"}, IDNO, {"yes", "no"}},
      {kBoxYesNoCancel, {"cancel"}, IDCANCEL, {"yes", "no", "cancel"}},
  };
  for (const Case& c : cases) {
    // A fresh sink for each case, so that shown holds just the box of this case.
    pw::RecordingMessageBoxSink sink(c.answers);
    pw::ScopedMessageBoxSink scope(&sink);
    EXPECT_EQ(RunMessageBox(nullptr, "text", "caption", c.flags | kBoxTopmost), c.result);
    ASSERT_EQ(sink.shown.size(), 1u);
    std::vector<std::string> words;
    for (const auto& b : sink.shown[0].buttons) words.push_back(b.word);
    EXPECT_EQ(words, c.words);
    EXPECT_TRUE(sink.shown[0].topmost);
    EXPECT_EQ(sink.shown[0].caption, "caption");
  }
}

}  // namespace
