/*
 * Drives a CMainWindow on the headless window platform and checks what its messages, menu commands
 * and handed-out interfaces do. A test creates the window, injects native events or sends
 * messages, pumps with Drain, then reads the result from the window, the settings file or the
 * recorders: FakeHost for calls to the main system, RecordingMessageBoxSink for questions,
 * RecordingGraphEngine for the renderer. The graph engine maker, clock, save dialog, screen
 * capturer and desktop opener are set process-wide, so a test that installs one takes it out again
 * or leaves that to TearDown.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "contracts/components/engine_row_names.h"
#include "contracts/mainsystem/guids.h"
#include "foundation/common/path_text.h"
#include "foundation/common/sjis.h"
#include "foundation/desktop/pixel_surface.h"
#include "foundation/thread/millisecond_clock.h"
#include "platform/input/input_state.h"
#include "platform/system/open_with.h"
#include "platform/window/window.h"
#include "platform/window/window_frame.h"
#include "shell/components/engine_rows.h"
#include "shell/window/main_window.h"
#include "tests/services/present/recording_graph_engine.h"
#include "tests/shell/support/shell_test_support.h"

namespace {

namespace pw = platform::window;
using korv40::CMainWindow;

class FakeHost : public korv40::IWindowHost {
public:
  bool IsResetRequested() const override { return resetRequested; }
  // The flag stays up until a test lowers it by hand, as the main system would after carrying the
  // reset out. resets counts the calls, so a doubled request is visible.
  void RequestReset() override
  {
    resetRequested = true;
    ++resets;
  }
  void ReleaseCallbacks() override { ++callbackReleases; }
  bool IsDebugMode() const override { return false; }
  std::string GetGameName() override { return "Game"; }
  std::string GetVersionString() override { return "1.00"; }
  std::string GetGameFolder() override { return gameFolder; }
  std::string GetUserFolder() override { return userFolder; }
  std::string GetSaveFolderName() override { return "SaveData"; }
  void ShowDebugPlugin(int index) override { shownPlugins.push_back(index); }
  void PumpDebugTools() override { ++debugPumps; }
  void DispatchDebugMessage(uintptr_t, uint32_t message, uintptr_t wParam, intptr_t lParam) override
  {
    debugMessages.push_back({message, wParam, lParam});
  }

  struct DebugMessage {
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
    bool operator==(const DebugMessage&) const = default;
  };
  std::vector<int> shownPlugins;
  int debugPumps = 0;
  std::vector<DebugMessage> debugMessages;
  bool resetRequested = false;
  int resets = 0;
  int callbackReleases = 0;
  std::string gameFolder;
  std::string userFolder;
};

// Message boxes are answered from `answers` (default buttons after that).
class MainWindowTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    // The folders end in a backslash because names are appended directly, as in settings +
    // "WindowSetting.sav". The last part of settings repeats the name GetSaveFolderName gives, so
    // both must change together.
    host.gameFolder = folder.System("game") + "\\";
    host.userFolder = folder.System("user") + "\\";
    settings = host.userFolder + "SaveData\\";
  }
  void TearDown() override { korv40::SetGraphEngineMaker(nullptr); }
  // The window's renderer is `engine`, its device made, until the test ends.
  static void UseEngine(present_test::RecordingGraphEngine& engine)
  {
    engine.device = true;
    korv40::SetGraphEngineMaker([&engine](const korv40::GraphEngineParams&) -> IGraphEngine* {
      // The maker hands out a reference that the window later releases. The engine is the test's
      // own object, so without this AddRef the window's Release would use up the test's reference.
      engine.AddRef();
      return &engine;
    });
  }
  void Create(CMainWindow& w)
  {
    ASSERT_TRUE(w.Create(0, 1280, 720, "Game", settings));
    Drain(w);
  }
  // Pumps until the queue is empty (the pump itself stops after input messages).
  static void Drain(CMainWindow& w)
  {
    // A pass that meets a key or button ends there, so injected input may need several. The loop
    // leaves early once PumpMessages returns false, as it does at the end of the game or with a
    // reset pending.
    for (int i = 0; i < 50 && w.PumpMessages(); ++i) {}
  }
  template <class T>
  T* Face(CMainWindow& w, const GUID& g)
  {
    return static_cast<T*>(w.GetInterface(g));
  }

  shell_test::TempFolder folder;
  FakeHost host;
  std::string settings;
  pw::RecordingMessageBoxSink boxes;
  // Declared after boxes so that it is destroyed first and the sink is taken out while boxes still
  // exists.
  pw::ScopedMessageBoxSink scope{&boxes};
};

TEST_F(MainWindowTest, CreatesTheWindowAtTheBaseClientSize)
{
  CMainWindow w(host);
  // A window that was not created counts as ended, so a main loop built on PumpMessages would stop
  // at once.
  EXPECT_FALSE(w.PumpMessages()) << "no window yet";
  EXPECT_TRUE(w.HasEnded());
  Create(w);
  int width = 0, height = 0;
  ASSERT_TRUE(w.Handle()->GetClientSize(width, height));
  EXPECT_EQ(width, 1280);
  EXPECT_EQ(height, 720);
  EXPECT_EQ(w.ClientWidth(), 1280);
  auto* main = Face<IMainWindow>(w, guids::IMainWindow);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->GetBaseWidth(), 1280);
  EXPECT_EQ(main->GetClientHeight(), 720);
  EXPECT_EQ(main->GetHandle(), w.Handle());
  EXPECT_EQ(usernotice::GetOwnerWindow(), w.Handle());
  for (const GUID* g :
       {&guids::IWinMsg, &guids::ITimer, &guids::IShutdown, &guids::IReset, &guids::IReset2, &guids::IOpenWeb,
        &guids::IFullScreen, &guids::IDXOption, &guids::IMouseWheel, &guids::IWindowSetting, &guids::IWindowActiveState,
        &guids::IDisableScreensaver, &guids::IMouseCursorPos, &guids::IInputDevice}) {
    EXPECT_NE(w.GetInterface(*g), nullptr);
  }
  EXPECT_EQ(w.GetInterface(guids::IGraphEngine), nullptr) << "no renderer maker installed";
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(MainWindowTest, ThePumpStopsAfterTheFirstKeyOrButton)
{
  CMainWindow w(host);
  Create(w);
  std::vector<uint32_t> seen;
  // A tap arrives as a press and its release at once; the frame between the two pumps
  // reads the key held. With Alt the keys are the system keys.
  const struct {
    uint32_t modifiers;
    uint32_t up;
  } taps[] = {{0, pw::kMsgKeyUp}, {pw::kModAlt, pw::kMsgSystemKeyUp}};
  for (const auto& tap : taps) {
    // Both messages are queued before the pump runs. The first pass takes the press and stops; if
    // it went on to the release, a tap shorter than a frame would be over before the game looked.
    ASSERT_TRUE(pw::InjectKey(*w.Handle(), 'A', true, tap.modifiers));
    ASSERT_TRUE(pw::InjectKey(*w.Handle(), 'A', false, tap.modifiers));
    ASSERT_TRUE(w.PumpMessages());
    EXPECT_EQ(platform::input::GetKeyState('A'), 0x8000) << tap.modifiers;
    pw::Message m;
    // Taking the message from the queue is what updates the key state: it reads 0x8000 before this
    // call and 0 after it.
    ASSERT_TRUE(pw::PeekMessage(m)) << "the key-up waits for the next frame";
    EXPECT_EQ(m.id, tap.up);
    EXPECT_EQ(platform::input::GetKeyState('A'), 0);
  }

  ASSERT_TRUE(pw::InjectMouseButton(*w.Handle(), 1, true, 5, 5));
  ASSERT_TRUE(pw::InjectMouseButton(*w.Handle(), 1, false, 5, 5));
  ASSERT_TRUE(w.PumpMessages());
  // The press captures the mouse and stops the pump; the next pass handles the release and gives
  // the capture back, so the count returns to 0.
  EXPECT_EQ(w.CaptureCount(), 1);
  ASSERT_TRUE(w.PumpMessages());
  EXPECT_EQ(w.CaptureCount(), 0);
}

TEST_F(MainWindowTest, WheelDeltasBecomeNotches)
{
  CMainWindow w(host);
  Create(w);
  auto* wheel = Face<IMouseWheel>(w, guids::IMouseWheel);
  auto send = [&](int delta) {
    // The delta travels in the high 16 bits of wParam. The cast to uint16_t keeps a negative one
    // from spreading into the bits above: -240 becomes 0xFF10, then 0xFF100000.
    w.Handle()->Send(pw::kMsgMouseWheel, static_cast<uintptr_t>(static_cast<uint16_t>(delta)) << 16);
  };
  // 120 units make a notch and a remainder is kept: 60 counts nothing, 60 more reaches 120 and
  // counts one forward, -240 counts two backward. The directions are counted apart, so forward
  // stays 1 until the injected notch makes it 2.
  send(60);
  EXPECT_EQ(wheel->GetForwardCount(), 0);
  send(60);
  EXPECT_EQ(wheel->GetForwardCount(), 1);
  send(-240);
  EXPECT_EQ(wheel->GetBackwardCount(), 2);
  ASSERT_TRUE(pw::InjectMouseWheel(*w.Handle(), 1));
  Drain(w);
  EXPECT_EQ(wheel->GetForwardCount(), 2);
  wheel->Reset();
  EXPECT_EQ(wheel->GetForwardCount() + wheel->GetBackwardCount(), 0);
}

TEST_F(MainWindowTest, TypedTextArrivesAsCodePage932Bytes)
{
  CMainWindow w(host);
  Create(w);
  ASSERT_TRUE(pw::InjectText(*w.Handle(), "aあ"));
  std::vector<uintptr_t> bytes;
  pw::Message m;
  // The queue is read directly, without the window's pump, to see the raw messages: one for 'a'
  // and two for あ, whose code 0x82A0 arrives lead byte first.
  while (pw::PeekMessage(m)) {
    if (m.id == pw::kMsgChar) bytes.push_back(m.wParam);
  }
  EXPECT_EQ(bytes, (std::vector<uintptr_t>{'a', 0x82, 0xA0}));
}

TEST_F(MainWindowTest, EndOfGameSavesTheSettingsAndDestroysTheWindow)
{
  CMainWindow w(host);
  Create(w);
  auto* winMsg = Face<IWinMsg>(w, guids::IWinMsg);
  EXPECT_TRUE(winMsg->Peek());
  // This asks for the end. Peek turns false right away, while saving the settings, releasing the
  // callbacks and destroying the window are done in the next PumpMessages.
  Face<IShutdown>(w, guids::IShutdown)->Shutdown();
  EXPECT_FALSE(winMsg->Peek()) << "the program stops pumping at once";
  EXPECT_FALSE(w.PumpMessages()) << "the end of the game is handled, then the quit";
  EXPECT_EQ(w.Handle(), nullptr);
  EXPECT_EQ(host.callbackReleases, 1);
  EXPECT_TRUE(filesystem::IsPlainFile(settings + "WindowSetting.sav"));
  EXPECT_TRUE(w.HasEnded());
  EXPECT_EQ(w.GetExitCode(), 0);
  EXPECT_FALSE(w.PumpMessages());

  korv40::CWindowSetting saved;
  ASSERT_TRUE(saved.Load(settings));
  EXPECT_EQ(saved.savedClientWidth, 1280);
  EXPECT_EQ(saved.savedClientHeight, 720);
}

TEST_F(MainWindowTest, ClosingAsksFirstWhenTheSettingSaysSo)
{
  CMainWindow w(host);
  Create(w);
  // Answers are used up in order, one for each box, and name the button to press.
  boxes.answers = {"no"};
  ASSERT_TRUE(pw::InjectNativeEvent(*w.Handle(), pw::NativeEvent::CloseRequest));
  Drain(w);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(common::ToUtf8(boxes.shown[0].text), "ゲームを終了しますか？\n\n※セーブされていないデータは失われます");
  EXPECT_EQ(boxes.shown[0].caption, "Game");
  EXPECT_FALSE(w.HasEnded());
  EXPECT_NE(w.Handle(), nullptr);

  boxes.answers = {"yes"};
  ASSERT_TRUE(pw::InjectNativeEvent(*w.Handle(), pw::NativeEvent::CloseRequest));
  Drain(w);
  EXPECT_TRUE(w.HasEnded());
}

TEST_F(MainWindowTest, ResetRequestsStopThePumpOnceAndAreRemembered)
{
  CMainWindow w(host);
  Create(w);
  auto* reset = Face<IReset2>(w, guids::IReset2);
  EXPECT_FALSE(reset->IsResetRequested());
  reset->Reset();
  reset->Reset();
  // The second call finds the request still standing and does not reach the host again.
  EXPECT_EQ(host.resets, 1);
  // A standing reset makes the pump answer false so that the main loop can leave. Clearing the
  // host's flag and calling ResetForTitle let it run again, but IReset2 goes on answering that a
  // reset was requested.
  EXPECT_FALSE(w.PumpMessages());
  host.resetRequested = false;  // the main system has carried it out
  w.ResetForTitle();
  EXPECT_TRUE(w.PumpMessages());
  EXPECT_TRUE(reset->IsResetRequested());

  // Alt+R asks before returning to the title.
  boxes.answers = {"no", "yes"};
  ASSERT_TRUE(pw::InjectKey(*w.Handle(), 'R', true, pw::kModAlt));
  Drain(w);
  EXPECT_FALSE(host.resetRequested);
  ASSERT_TRUE(pw::InjectKey(*w.Handle(), 'R', true, pw::kModAlt));
  Drain(w);
  EXPECT_TRUE(host.resetRequested);
  EXPECT_EQ(boxes.shown.size(), 2u);
}

TEST_F(MainWindowTest, DraggingTheFrameKeepsTheAspectRatio)
{
  CMainWindow w(host);
  Create(w);
  ASSERT_TRUE(pw::InjectNativeEvent(*w.Handle(), pw::NativeEvent::Resized, 1000, 720));
  Drain(w);
  int width = 0, height = 0;
  w.Handle()->GetClientSize(width, height);
  EXPECT_EQ(width, 1000);
  // The width leads: 1000 x 720 / 1280 = 562.5, cut to 562.
  EXPECT_EQ(height, 562);
  EXPECT_EQ(w.ClientHeight(), 562);
  // The updater must learn the corrected height, not the 720 of the event, or the picture would be
  // laid out for a window of another size.
  EXPECT_EQ(w.Updater().WindowHeight(), 562);
}

TEST_F(MainWindowTest, FullScreenByKeyAndBack)
{
  CMainWindow w(host);
  Create(w);
  auto* full = Face<IFullScreen>(w, guids::IFullScreen);
  // VK_F1 + 10 is F11, which enters full screen; Alt+Enter leaves it below. Both keys also update
  // fullScreenAtStart, so the setting follows the mode in use.
  ASSERT_TRUE(pw::InjectKey(*w.Handle(), pw::VK_F1 + 10, true, 0));
  Drain(w);
  EXPECT_TRUE(full->IsFullScreen());
  EXPECT_TRUE(w.Setting().fullScreenAtStart);
  EXPECT_EQ(w.DisplaySetting().GetMethod(), 2) << "the desktop resolution is kept by default";
  ASSERT_TRUE(pw::InjectKey(*w.Handle(), pw::VK_RETURN, true, pw::kModAlt));
  Drain(w);
  EXPECT_FALSE(full->IsFullScreen());
  EXPECT_FALSE(w.Setting().fullScreenAtStart);
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(MainWindowTest, WindowSettingsThroughTheirInterface)
{
  CMainWindow w(host);
  Create(w);
  // Index 0 is passed on to the display setting as its method, 1 holds a mode number, and 3 and 6
  // act as flags. Index 7 is past the end and is refused by Get and Set alike.
  auto* s = Face<IWindowSetting>(w, guids::IWindowSetting);
  int value = -1;
  EXPECT_TRUE(s->Get(1, &value));
  EXPECT_EQ(value, 1);
  EXPECT_TRUE(s->Set(6, 0));
  EXPECT_TRUE(s->Get(6, &value));
  EXPECT_EQ(value, 0);
  EXPECT_TRUE(s->Set(3, 5));
  EXPECT_TRUE(s->Get(3, &value));
  EXPECT_EQ(value, 1) << "any non-zero value sets a flag";
  EXPECT_TRUE(s->Set(0, 0));
  EXPECT_EQ(w.DisplaySetting().GetMethod(), 0);
  EXPECT_FALSE(s->Set(7, 1));
  EXPECT_FALSE(s->Get(7, &value));
}

// A changed setting reaches the file at once, so a run that ends without closing (a crash,
// a kill) keeps it; an unchanged one writes nothing.
TEST_F(MainWindowTest, ChangedSettingsAreWrittenAtOnce)
{
  CMainWindow w(host);
  Create(w);
  const std::string file = settings + "WindowSetting.sav";
  EXPECT_FALSE(filesystem::Exists(file)) << "nothing changed yet";
  auto* s = Face<IWindowSetting>(w, guids::IWindowSetting);
  ASSERT_TRUE(s->Set(6, 0));
  korv40::CWindowSetting saved;
  ASSERT_TRUE(filesystem::IsPlainFile(file));
  ASSERT_TRUE(saved.Load(settings));
  EXPECT_FALSE(saved.confirmExit);

  // With the file gone, its return would reveal a write; comparing the contents could not, since
  // the same values would be written.
  ASSERT_TRUE(filesystem::DeleteFile(file));
  ASSERT_TRUE(s->Set(6, 0));
  EXPECT_FALSE(filesystem::Exists(file)) << "the same value again is no change";

  ASSERT_TRUE(pw::InjectKey(*w.Handle(), pw::VK_F1 + 10, true, 0));  // full screen
  Drain(w);
  ASSERT_TRUE(saved.Load(settings));
  EXPECT_TRUE(saved.fullScreenAtStart);
  // The earlier confirmExit change is still there: the save for full screen writes the other
  // settings too, not just the value that changed.
  EXPECT_FALSE(saved.confirmExit);
  ASSERT_TRUE(s->Set(1, 2));
  ASSERT_TRUE(saved.Load(settings));
  EXPECT_EQ(saved.presentationMode, 2);
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(MainWindowTest, WebPagesOpenAfterTheQuestionAndOnlyWebAddressesOpen)
{
  CMainWindow w(host);
  Create(w);
  std::vector<std::string> opened;
  // Catches what would go to the desktop, so no browser is started. The lambda refers to the local
  // list, so it has to be taken out before the test ends.
  platform::system::SetDesktopOpenerForTesting([&](const std::string& t) {
    opened.push_back(t);
    return true;
  });
  auto* web = Face<IOpenWeb>(w, guids::IOpenWeb);
  // The last answer, cancel, falls to the http address, which therefore stays closed. The ftp
  // address is not opened either, while the upper-case HTTPS one is, so the scheme is matched
  // without regard to case.
  boxes.answers = {"ok", "ok", "cancel"};
  web->OpenURL("HTTPS://EXAMPLE.ORG/");
  web->OpenURL("ftp://example.org/");
  web->OpenURL("http://example.org/");
  ASSERT_EQ(boxes.shown.size(), 3u);
  EXPECT_EQ(common::ToUtf8(boxes.shown[0].caption), "インターネット接続確認");
  EXPECT_EQ(common::ToUtf8(boxes.shown[1].caption), "webブラウザ起動確認");
  EXPECT_EQ(opened, std::vector<std::string>{"HTTPS://EXAMPLE.ORG/"});

  web->OpenDocument("readme.txt");
  // The text file before it is turned down and the upper-case HTML name accepted; the path reaches
  // the opener with its backslash made a slash.
  web->OpenDocument("Manual\\INDEX.HTML");
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1], "Manual/INDEX.HTML");
  platform::system::SetDesktopOpenerForTesting(nullptr);
}

TEST_F(MainWindowTest, ScreenshotsGoToTheScreenshotFolderAndTheChosenFolderIsRemembered)
{
  CMainWindow w(host);
  Create(w);
  korv40::SetScreenCapturer([](desktop::CPixelSurface&) { return true; });
  std::vector<std::string> suggested;
  std::string answer;
  // path comes in as the program's suggestion and goes out as the user's choice; an empty answer
  // accepts the suggestion. Returning true means the dialog was confirmed.
  korv40::SetSaveDialogRunner([&](const std::string&, std::string& path, int& filter) {
    suggested.push_back(path);
    if (!answer.empty()) path = answer;
    filter = 1;
    return true;
  });
  ASSERT_TRUE(w.SaveScreenshot());
  ASSERT_EQ(suggested.size(), 1u);
  const std::string first = suggested[0];
  // rfind from position 0 is a starts-with test. The time in the name changes from run to run, so
  // the next check compares the length of the name, not its digits.
  ASSERT_EQ(first.rfind(host.userFolder + "Screenshot\\Game_", 0), 0u) << first;
  EXPECT_EQ(first.size(), (host.userFolder + "Screenshot\\Game_20260101_000000.bmp").size());
  EXPECT_TRUE(filesystem::IsPlainFile(first));

  answer = folder.System("elsewhere") + "\\shot.bmp";
  std::filesystem::create_directories(folder.Path() / "elsewhere");
  ASSERT_TRUE(w.SaveScreenshot());
  // The shot before this one was still offered the default folder, and its answer made elsewhere
  // the remembered one. This shot is the first to be offered it, as suggested[2].
  ASSERT_TRUE(w.SaveScreenshot());
  EXPECT_EQ(suggested[2].rfind(folder.System("elsewhere") + "\\Game_", 0), 0u) << suggested[2];

  std::filesystem::remove_all(folder.Path() / "elsewhere");
  answer.clear();
  ASSERT_TRUE(w.SaveScreenshot());
  EXPECT_EQ(suggested[3].rfind(host.userFolder + "Screenshot\\", 0), 0u) << "a deleted folder is forgotten";

  korv40::SetScreenCapturer(nullptr);
  EXPECT_FALSE(w.SaveScreenshot());
  EXPECT_EQ(common::ToUtf8(boxes.shown.back().text), "スクリーンショットの保存に失敗しました");
  korv40::SetSaveDialogRunner(nullptr);
}

TEST_F(MainWindowTest, TheMenuGreysTheMissingManualAndAddsTheDebugMenuOnce)
{
  CMainWindow w(host);
  Create(w);
  // Walks the menu tree with a stack of its own, so submenus are searched too. The pointer refers
  // into a menu's item list, so an item must be looked up again after its menu changes.
  auto find = [&](uint16_t id) -> const desktop::SMenuItem* {
    std::vector<desktop::HMENU> pending{w.MainMenu()};
    while (!pending.empty()) {
      desktop::HMENU m = pending.back();
      pending.pop_back();
      for (const auto& item : m->items) {
        if (item.subMenu) pending.push_back(item.subMenu);
        if (item.id == id) return &item;
      }
    }
    return nullptr;
  };
  ASSERT_NE(find(korv40::kCmdManual), nullptr);
  EXPECT_NE(find(korv40::kCmdManual)->state, 0u) << "no manual: greyed";
  EXPECT_NE(find(korv40::kCmdResetWindow), nullptr);

  const size_t before = w.MainMenu()->items.size();
  ASSERT_TRUE(w.AddDebugPluginMenu({"A", "B", "C"}));
  // The repeat must not add a second entry to the menu bar. The third tool carries the id 40122
  // afterwards.
  ASSERT_TRUE(w.AddDebugPluginMenu({"A", "B", "C"}));
  EXPECT_EQ(w.MainMenu()->items.size(), before + 1);
  ASSERT_NE(find(40122), nullptr);
  EXPECT_EQ(find(40122)->text, "C");

  // F10 shows the menu; choosing the version item shows the version box.
  boxes.answers = {common::ToLowerAscii(common::SJIS("ﾊﾞｰｼﾞｮﾝ情報(&A)"))};
  ASSERT_TRUE(pw::InjectKey(*w.Handle(), pw::VK_F1 + 9, true, 0));
  Drain(w);
  // The popup menu itself is recorded as the first box, which is why the version text is in the
  // second. The one answer above is the menu choice.
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_EQ(boxes.shown[1].text, "Game\r\n\r\nVersion 1.00");
}

TEST_F(MainWindowTest, TheDebugToolsGetTheUnhandledPrivateMessagesAndTheirMenuCommands)
{
  CMainWindow w(host);
  Create(w);
  // Creating the window may already have passed messages on, so the record is emptied before the
  // four under test.
  host.debugMessages.clear();
  for (uint32_t message : {0x3FFu, 0x400u, 0x7FFEu, 0x500u}) w.Handle()->Send(message, 3, 99);
  using M = FakeHost::DebugMessage;
  // 0x3FF lies just under the private range and is missing; 0x400 and 0x7FFE, near its two ends,
  // arrive with wParam and lParam unchanged.
  EXPECT_EQ(host.debugMessages, (std::vector<M>{{0x400, 3, 99}, {0x7FFE, 3, 99}, {0x500, 3, 99}}));

  // The popup's item of the third tool shows row 2; an id past the rows handed out does
  // not reach the host as another row.
  ASSERT_TRUE(w.AddDebugPluginMenu({"Tool A", "Tool B", "Tool C"}));
  boxes.answers = {"tool c"};
  ASSERT_TRUE(pw::InjectKey(*w.Handle(), pw::VK_F1 + 9, true, 0));
  Drain(w);
  w.OnCommand(korv40::kCmdDebugPluginLast);
  w.OnCommand(korv40::kCmdDebugPluginLast + 1);
  // The popup choice gave row 2 and the last command id gives row 9, so ten rows have ids; the id
  // after the last leaves no entry.
  EXPECT_EQ(host.shownPlugins, (std::vector<int>{2, 9}));
  const int pumps = host.debugPumps;
  w.PumpMessages();
  EXPECT_EQ(host.debugPumps, pumps + 1);
}

}  // namespace

namespace {

TEST_F(MainWindowTest, RestorePositionReopensAtTheSavedPlaceAndSize)
{
  // The saved y of -40 lies above the screen and is the one value that will be corrected; x and
  // the client size come back as saved.
  korv40::CWindowSetting saved;
  saved.restorePosition = true;
  saved.savedX = 10;
  saved.savedY = -40;
  saved.savedClientWidth = 1000;
  saved.savedClientHeight = 562;
  ASSERT_TRUE(saved.Save(settings));
  {
    CMainWindow w(host);
    Create(w);
    int width = 0, height = 0, x = 0, y = 0;
    w.Handle()->GetClientSize(width, height);
    EXPECT_EQ(width, 1000);
    EXPECT_EQ(height, 562);
    ASSERT_TRUE(pw::GetWindowPosition(*w.Handle(), x, y));
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 0) << "never above the top of the screen";

    // The system menu's reset item centres the window at the wanted size.
    w.Handle()->Send(pw::kMsgSystemCommand, korv40::kCmdResetWindow);
    // The reset goes to the size given to Create, 1280 x 720, not to the 1000 x 562 the window was
    // opened with.
    w.Handle()->GetClientSize(width, height);
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 720);
  }
  // The saved place and size stay in the file; with restorePosition off they are ignored and the
  // window opens at 1280 wide.
  saved.restorePosition = false;
  ASSERT_TRUE(saved.Save(settings));
  CMainWindow w(host);
  Create(w);
  EXPECT_EQ(w.ClientWidth(), 1280);
}

uint64_t g_clock = 0;
uint64_t TestClock() { return g_clock; }

TEST_F(MainWindowTest, InFullScreenTheMenuOpensAfterTheCursorRestsOnTheTopRow)
{
  CMainWindow w(host);
  Create(w);
  ASSERT_TRUE(w.EnterFullScreen());
  // Starts ahead of the real clock, so that times the window noted before the switch do not lie in
  // the future.
  g_clock = thread::GetMonotonicTime64() + 1000;
  thread::SetMonotonicSourceForTesting(TestClock);
  auto move = [&](int y) { w.Handle()->Send(pw::kMsgMouseMove, 0, pw::MakeLParam(5, y)); };
  move(0);
  // 299 ms is one short of the wait. The move to row 3 restarts it, so the 300 ms are counted from
  // the return to row 0; from the first move they would be 599.
  g_clock += 299;
  move(0);
  EXPECT_TRUE(boxes.shown.empty());
  move(3);  // leaving the row starts the wait again
  move(0);
  g_clock += 300;
  move(0);
  ASSERT_EQ(boxes.shown.size(), 1u) << "the menu is shown as a popup";
  // More than three buttons tell the menu popup apart from an ordinary question.
  EXPECT_GT(boxes.shown[0].buttons.size(), 3u);
  thread::SetMonotonicSourceForTesting(nullptr);
  EXPECT_TRUE(w.LeaveFullScreen());
  move(0);
  g_clock += 1000;
  move(0);
  EXPECT_EQ(boxes.shown.size(), 1u) << "only in full screen";
}

}  // namespace

namespace {

TEST_F(MainWindowTest, TheRendererFollowsResizesFullScreenAndTheTitle)
{
  present_test::RecordingGraphEngine engine;
  engine.device = true;
  korv40::SetGraphEngineMaker([&](const korv40::GraphEngineParams& p) -> IGraphEngine* {
    EXPECT_EQ(p.viewWidth, 1280);
    engine.AddRef();
    return &engine;
  });
  {
    CMainWindow w(host);
    Create(w);
    auto* handedOut = static_cast<IGraphEngine*>(w.GetInterface(guids::IGraphEngine));
    ASSERT_EQ(handedOut, &engine);
    // GetInterface added a reference for the caller. It must go back, or the count at the end
    // would not be 1.
    handedOut->Release();
    auto* main = Face<IMainWindow>(w, guids::IMainWindow);
    EXPECT_TRUE(main->PresentFrame());
    EXPECT_TRUE(engine.Has("Present")) << "a window of the view's size draws directly";

    engine.log.clear();
    ASSERT_TRUE(pw::InjectNativeEvent(*w.Handle(), pw::NativeEvent::Resized, 1000, 720));
    Drain(w);
    // The renderer gets the corrected 1000 x 562, not the dragged 1000 x 720.
    EXPECT_TRUE(engine.Has("SetBackBufferSize 1000x562"));
    EXPECT_TRUE(engine.Has("ReleaseForReset"));
    EXPECT_TRUE(engine.Has("RestoreAfterReset"));

    engine.log.clear();
    ASSERT_TRUE(w.EnterFullScreen());
    ASSERT_GE(engine.log.size(), 2u);
    // The device is released before the switch and restored after it. Other calls may lie between,
    // so just the two ends of the log are fixed.
    EXPECT_EQ(engine.log.front(), "ReleaseForReset");
    EXPECT_EQ(engine.log.back(), "RestoreAfterReset");

    engine.log.clear();
    engine.restoreOk = false;
    // The window leaves full screen even when the device cannot be restored; the false result
    // reports the renderer, not the window's mode.
    EXPECT_FALSE(w.LeaveFullScreen());
    EXPECT_FALSE(w.IsFullScreen());
    engine.restoreOk = true;

    engine.log.clear();
    w.ResetForTitle();
    EXPECT_EQ(engine.log, (present_test::Log{"ReleasePluginObjects", "ClearPlugins"}));
  }
  // Checked after the inner block because the window has to be destroyed to release its own
  // reference; the 1 left is the test's.
  EXPECT_EQ(engine.RefCount(), 1) << "the window gives back every reference it took";
  korv40::SetGraphEngineMaker(nullptr);
}

}  // namespace

namespace {

TEST_F(MainWindowTest, ActivationAndScreensaverCommands)
{
  CMainWindow w(host);
  Create(w);
  auto* active = Face<IWindowActiveState>(w, guids::IWindowActiveState);
  EXPECT_TRUE(active->Get());
  ASSERT_TRUE(pw::InjectNativeEvent(*w.Handle(), pw::NativeEvent::FocusLost));
  Drain(w);
  EXPECT_FALSE(active->Get());
  EXPECT_FALSE(Face<IMainWindow>(w, guids::IMainWindow)->IsWindowForeground());
  ASSERT_TRUE(pw::InjectNativeEvent(*w.Handle(), pw::NativeEvent::FocusGained));
  Drain(w);
  EXPECT_TRUE(active->Get());

  auto* saver = Face<IDisableScreensaver>(w, guids::IDisableScreensaver);
  saver->Set(true);
  // 1 means the window swallowed the command, 0 that it let it through. The low four bits of a
  // system command belong to the system, so SC_MONITORPOWER | 2 has to be recognised as well.
  EXPECT_EQ(w.Handle()->Send(pw::kMsgSystemCommand, pw::SC_SCREENSAVE), 1);
  EXPECT_EQ(w.Handle()->Send(pw::kMsgSystemCommand, pw::SC_MONITORPOWER | 2), 1);
  saver->Set(false);
  EXPECT_EQ(w.Handle()->Send(pw::kMsgSystemCommand, pw::SC_SCREENSAVE), 0);

  // Losing the focus in full screen gives the desktop back (the offscreen driver has no
  // taskbar to go to).
  ASSERT_TRUE(w.EnterFullScreen());
  w.Handle()->Send(pw::kMsgActivate, 0);
  EXPECT_FALSE(w.DisplaySetting().IsChanged());
  EXPECT_FALSE(active->Get());
}

}  // namespace

namespace {

// Global because the row's callback captures nothing and has no other place to record what it was
// told.
std::vector<bool> g_soundTold;

TEST_F(MainWindowTest, TheSoundEngineHearsActivationAndTheTimerSilencesItWhenInactive)
{
  components::EngineRow row;
  row.windowActive = [](bool active) { g_soundTold.push_back(active); };
  components::InstallEngine(contracts::kSoundEngineRow, row);
  g_soundTold.clear();
  CMainWindow w(host);
  Create(w);
  ASSERT_TRUE(pw::InjectNativeEvent(*w.Handle(), pw::NativeEvent::FocusLost));
  Drain(w);
  // Sent by hand so that the test does not depend on real time passing. The loss of focus needs
  // this tick to be certain of reaching the sound engine, unlike the gain below.
  w.Handle()->Send(pw::kMsgTimer, 1);
  ASSERT_FALSE(g_soundTold.empty());
  EXPECT_FALSE(g_soundTold.back()) << "the tick after the focus went";

  ASSERT_TRUE(pw::InjectNativeEvent(*w.Handle(), pw::NativeEvent::FocusGained));
  Drain(w);
  EXPECT_TRUE(g_soundTold.back()) << "at once on activation";
  const size_t told = g_soundTold.size();
  w.Handle()->Send(pw::kMsgTimer, 1);
  EXPECT_EQ(g_soundTold.size(), told) << "an active window's tick says nothing";
  // Installed rows are process-wide; left in place, this one would hear the activations of later
  // tests.
  components::UninstallEngines();
}

}  // namespace

namespace {

// Where the cursor is in the window and where the game sees it, in each of the window's
// modes: the picture fills the client area with the view's aspect (bars where the aspect
// differs), and the mouse maps back through the same placement, both ways.
TEST_F(MainWindowTest, TheCursorMapsBetweenWindowAndGameInEveryWindowMode)
{
  present_test::RecordingGraphEngine engine;
  UseEngine(engine);
  {
    CMainWindow w(host);
    Create(w);
    // Has the window make its renderer ahead of the first frame; the caller's reference goes back
    // at once and the window keeps its own.
    w.GetGraphEngine()->Release();
    auto* main = Face<IMainWindow>(w, guids::IMainWindow);
    auto* input = Face<IInputDevice>(w, guids::IInputDevice);
    auto* setPos = Face<IMouseCursorPos>(w, guids::IMouseCursorPos);
    int screenW = 0, screenH = 0;
    pw::GetScreenSize(screenW, screenH);
    // The full-screen numbers below rest on this size: the 1280 x 720 view becomes 1024 x 576,
    // leaving (768 - 576) / 2 = 96 rows of bar above and below.
    ASSERT_EQ(screenW, 1024) << "the headless screen";
    ASSERT_EQ(screenH, 768);

    // Going from client to game, the bar is taken off, the rest scaled and the fraction cut. In
    // full screen (1023, 671) is picture point (1023, 575): 1023 x 1280 / 1024 = 1278.75 and 575 x
    // 720 / 576 = 718.75, so the game sees (1278, 718).
    struct Point {
      int clientX, clientY;
      bool inPicture;
      int gameX, gameY;
    };
    // The modes run in order on the same window, each from the state the one before left: the
    // fourth has to leave the full screen of the third. Moving or removing an entry changes where
    // the next one starts.
    struct Mode {
      const char* name;
      std::function<void()> enter;
      int clientW, clientH;
      std::vector<Point> points;
      // A game point and where the cursor is put for it.
      int setGameX, setGameY, setClientX, setClientY;
    } modes[] = {
        {"window of the view's size",
         [&] {
           main->SetClientSize(1280, 720);
           Drain(w);
         },
         1280,
         720,
         {{0, 0, true, 0, 0}, {1279, 719, true, 1279, 719}, {640, 360, true, 640, 360}},
         100,
         50,
         100,
         50},
        {"frame dragged smaller, aspect kept",
         [&] {
           // The drag ends at 1000 x 562 while the view stays 1280 x 720, so the client centre
           // maps to the view's centre: 500 x 1280 / 1000 = 640 and 281 x 720 / 562 = 360.
           ASSERT_TRUE(pw::InjectNativeEvent(*w.Handle(), pw::NativeEvent::Resized, 1000, 720));
           Drain(w);
         },
         1000,
         562,
         {{0, 0, true, 0, 0}, {500, 281, true, 640, 360}, {999, 561, true, 1278, 718}},
         640,
         360,
         500,
         281},
        {"full screen, bars above and below",
         [&] { ASSERT_TRUE(w.EnterFullScreen()); },
         1024,
         768,
         {{512, 384, true, 640, 360},
          {0, 96, true, 0, 0},
          {1023, 96 + 575, true, 1278, 718},
          {512, 95, false, 0, 0},
          {512, 96 + 576, false, 0, 0}},
         1280 / 2,
         0,
         512,
         96},
        {"the program's own view size",
         [&] {
           ASSERT_TRUE(w.LeaveFullScreen());
           // SetClientSize changes the view along with the window, so 799 maps to 799 instead of
           // being scaled up to 1280 columns.
           main->SetClientSize(800, 600);
           Drain(w);
         },
         800,
         600,
         {{0, 0, true, 0, 0}, {799, 599, true, 799, 599}},
         400,
         300,
         400,
         300},
        {"free size, the view following the window",
         [&] {
           // With free size on, the window keeps 900 x 500 instead of being corrected to the
           // aspect ratio, and the view takes the same size, so points map one to one.
           main->SetFreeSize(true);
           ASSERT_TRUE(pw::SetClientSize(*w.Handle(), 900, 500));
           Drain(w);
         },
         900,
         500,
         {{899, 499, true, 899, 499}, {450, 250, true, 450, 250}},
         10,
         20,
         10,
         20},
    };
    for (const Mode& m : modes) {
      SCOPED_TRACE(m.name);
      m.enter();
      // The program's frame: the presentation is laid out for the window as it is now.
      ASSERT_TRUE(main->PresentFrame());
      ASSERT_EQ(w.ClientWidth(), m.clientW);
      ASSERT_EQ(w.ClientHeight(), m.clientH);
      for (const Point& p : m.points) {
        ASSERT_TRUE(pw::SetCursorClientPos(*w.Handle(), p.clientX, p.clientY));
        int gx = -1, gy = -1;
        EXPECT_EQ(input->GetCursorPos(&gx, &gy), p.inPicture) << p.clientX << "," << p.clientY;
        // For a point in a bar the coordinates are not looked at, just the false result. Row 95 is
        // the last of the upper bar and row 672 the first of the lower.
        if (!p.inPicture) continue;
        EXPECT_EQ(gx, p.gameX) << p.clientX << "," << p.clientY;
        EXPECT_EQ(gy, p.gameY) << p.clientX << "," << p.clientY;
      }
      // The way back adds the bar again: game point (640, 0) in full screen lands at client (512,
      // 96), the first row of the picture, not at the top of the window.
      ASSERT_TRUE(setPos->SetCursorPos(m.setGameX, m.setGameY));
      int cx = -1, cy = -1;
      ASSERT_TRUE(pw::GetCursorClientPos(*w.Handle(), cx, cy));
      EXPECT_EQ(cx, m.setClientX);
      EXPECT_EQ(cy, m.setClientY);
    }
  }
}

// A client size the program sets after the renderer has its device makes the device
// again at that size: the size message that follows finds nothing changed, and a back
// buffer of the old size would show a stretched corner of the picture.
TEST_F(MainWindowTest, AClientSizeSetByTheProgramRebuildsTheRenderersBackBuffer)
{
  present_test::RecordingGraphEngine engine;
  UseEngine(engine);
  {
    CMainWindow w(host);
    Create(w);
    w.GetGraphEngine()->Release();
    auto* main = Face<IMainWindow>(w, guids::IMainWindow);
    ASSERT_TRUE(main->PresentFrame());
    // Cleared after a first frame, so the log holds the calls of the size change alone.
    engine.log.clear();
    main->SetClientSize(800, 600);
    Drain(w);
    // Compared as a whole: the new size has to be set before the device is released and restored,
    // or the back buffer would come back at the old size, and one change must rebuild it once, not
    // again for the size message.
    const present_test::Log expected = {"SetBackBufferSize 800x600", "ReleaseForReset", "RestoreAfterReset"};
    EXPECT_EQ(engine.log, expected);
    EXPECT_EQ(w.Updater().WindowWidth(), 800);
    EXPECT_EQ(w.Updater().ViewWidth(), 800);

    engine.log.clear();
    main->SetClientSize(800, 600);
    Drain(w);
    EXPECT_FALSE(engine.Has("ReleaseForReset")) << "nothing changed";
  }
}

}  // namespace
