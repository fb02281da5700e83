/*
 * Carries out what the player picks from the menus and shortcut keys: screenshots, the return to
 * the title, the manual, web pages and the debug plugin entries. BuildMenus ties items to command
 * numbers, and OnCommand and OnAccelerator turn those numbers into calls. Both routes end in the
 * same methods, so a menu item and its shortcut behave alike. Screenshots go through a replaceable
 * dialog runner shared by the whole program, and the choice made there is remembered in the
 * settings folder for the next time.
 */
#include <ctime>

#include "contracts/mainsystem/guids.h"
#include "foundation/common/path_text.h"
#include "foundation/common/sjis.h"
#include "foundation/desktop/message_box.h"
#include "foundation/desktop/save_file_name_dlg.h"
#include "foundation/filesystem/file_functions.h"
#include "foundation/format/format.h"
#include "foundation/report/report.h"
#include "platform/system/clock.h"
#include "platform/system/open_with.h"
#include "platform/text/encoding.h"
#include "platform/window/window_frame.h"
#include "services/usernotice/message_boxes.h"
#include "services/usernotice/open_web_dialog.h"
#include "shell/folders/screenshot_files.h"
#include "shell/ostrel/mouse_cursor.h"
#include "shell/window/main_window.h"

namespace korv40 {
namespace pw = platform::window;

namespace {

constexpr size_t kMaxDialogPath = 259;

// Without a desktop file dialog the suggested path is offered for a yes/no answer.
bool AskForSuggestedPath(const std::string&, std::string& path, int& filterIndex)
{
  int answer = usernotice::ShowMessageBoxOkCancel(filesystem::ShownPath(path));
  filterIndex = 1;
  return answer == usernotice::IDOK;
}

// Made on first use, so a runner can be set at any point of program start. The reference lets
// SetSaveDialogRunner replace it in place.
SaveDialogRunner& DialogRunner()
{
  static SaveDialogRunner runner = AskForSuggestedPath;
  return runner;
}

}  // namespace

// An empty runner brings the default back, so SaveScreenshot has something to call; calling an
// empty std::function would throw.
void SetSaveDialogRunner(SaveDialogRunner runner)
{
  DialogRunner() = runner ? std::move(runner) : SaveDialogRunner(AskForSuggestedPath);
}

// The stamp takes 20 bytes, as in "_20240305_070809.bmp", which leaves 239 for the folder and game
// name together. When even folder and stamp do not fit, the result is empty and the dialog starts
// without a suggestion.
std::string SuggestScreenshotPath(const std::string& folder, const std::string& gameName, int year, int month, int day,
                                  int hour, int minute, int second)
{
  const std::string base = common::AddPathSeparator(common::RemoveLastSeparator(folder));
  const std::string stamp = Format("_%4d%02d%02d_%02d%02d%02d", year, month, day, hour, minute, second) + ".bmp";
  std::string path = base + common::AsOneName(gameName) + stamp;
  if (path.size() <= kMaxDialogPath) return path;
  path = base + stamp;
  if (path.size() <= kMaxDialogPath) return path;
  return "";
}

void CMainWindow::BuildMenus()
{
  using common::SJIS;
  m_systemPopup.CreatePopup();
  m_systemPopup.InsertItem(0, SJIS("画像保存(&S)...                 Alt+S"), kCmdScreenshot);
  m_systemPopup.InsertItem(1, SJIS("タイトル画面に戻る(&R)     Alt+R"), kCmdReturnToTitle);
  m_systemPopup.InsertItem(2, SJIS("ゲームを終了する(&X)        Alt+F4"), kCmdExit);
  m_helpPopup.CreatePopup();
  m_helpPopup.InsertItem(0, SJIS("ﾌﾟﾚｲﾝｸﾞﾏﾆｭｱﾙ(&M)"), kCmdManual);
  m_helpPopup.InsertItem(1, SJIS("ﾊﾞｰｼﾞｮﾝ情報(&A)"), kCmdVersion);
  m_mainMenu.CreatePopup();
  // The system menu's own item comes first, as it heads the window's system menu.
  m_mainMenu.InsertItem(0, SJIS("ｳｨﾝﾄﾞｳの位置とｻｲｽﾞを初期化(&I)"), kCmdResetWindow);
  m_mainMenu.InsertSubMenu(1, SJIS("ｼｽﾃﾑ(&S)"), m_systemPopup.GetHandle());
  m_mainMenu.InsertSubMenu(2, SJIS("ﾍﾙﾌﾟ(&H)"), m_helpPopup.GetHandle());
  // The new main menu does not hold the debug popup yet. Clearing the flag makes the next
  // AddDebugPluginMenu hang it in, reusing the popup if it was already made.
  m_debugPopupInBar = false;
  SetUpMenu();
}

// Looks for the manual only at the time of the call; a file that appears or goes later does not
// change the item until this runs again.
void CMainWindow::SetUpMenu() { m_helpPopup.SetItemState(kCmdManual, HasManual() ? 0 : desktop::MFS_DISABLED); }

// Captions count only when the popup is first made; later calls keep the existing items and just
// make sure the popup hangs in the main menu. No captions is a success with nothing to do.
bool CMainWindow::AddDebugPluginMenu(const std::vector<std::string>& captions)
{
  if (captions.empty()) return true;
  const std::string title = common::SJIS("ﾃﾞﾊﾞｯｸﾞﾌﾟﾗｸﾞｲﾝ(&P)");
  if (!m_debugPopup.GetHandle() || !m_debugPopupInBar) {
    if (!m_debugPopup.GetHandle()) {
      m_debugPopup.CreatePopup();
      // Ten items fill the range kCmdDebugPluginFirst to kCmdDebugPluginLast. The fourth caption
      // gets 40123, which OnCommand turns back into index 3.
      for (size_t i = 0; i < captions.size() && i < 10; ++i) {
        if (!m_debugPopup.InsertItem(static_cast<int>(i), captions[i],
                                     static_cast<uint16_t>(kCmdDebugPluginFirst + i))) {
          return false;
        }
      }
    }
    if (!m_debugPopupInBar) {
      if (!m_mainMenu.InsertSubMenu(3, title, m_debugPopup.GetHandle())) return false;
      m_debugPopupInBar = true;
    }
  }
  return true;
}

void CMainWindow::ShowMenuPopup()
{
  // The flag keeps a second popup from opening inside the first, and OnAccelerator ignores the
  // full-screen keys while it is set. It is set in window mode too.
  if (!Handle() || m_fullScreenMenuOpen) return;
  m_fullScreenMenuOpen = true;
  if (ostrel::CMouseCursor* cursor = MouseCursor()) cursor->SetMenuOpen(true);
  m_mainMenu.TrackPopup(Handle(), 0, 0);
  // Asked for again, not kept from above, since the window may have let go of its cursor object
  // while the menu was open.
  if (ostrel::CMouseCursor* cursor = MouseCursor()) cursor->SetMenuOpen(false);
  m_fullScreenMenuOpen = false;
}

void CMainWindow::OnCommand(int command)
{
  switch (command) {
  case kCmdScreenshot:
    SaveScreenshot();
    // The save dialog took the input method's window and font.
    m_inputString.Reapply();
    return;
  case kCmdReturnToTitle: ConfirmReturnToTitle(); return;
  case kCmdExit:
    // Exit is sent as a close message, so it takes the window's ordinary closing path and does not
    // end the game from here.
    if (Handle()) Handle()->Send(pw::kMsgClose);
    return;
  case kCmdManual: OpenManual(); return;
  case kCmdVersion:
    usernotice::ShowMessageBoxOk(m_host.GetGameName() + "\r\n\r\nVersion " + m_host.GetVersionString());
    return;
  case kCmdResetWindow: ResetWindow(); return;
  default:
    if (command >= kCmdDebugPluginFirst && command <= kCmdDebugPluginLast) {
      m_host.ShowDebugPlugin(command - kCmdDebugPluginFirst);
    }
    return;
  }
}

void CMainWindow::OnAccelerator(int command)
{
  switch (command) {
  case kCmdToggleFullScreen:
  case kCmdToggleFullScreenF11:
    if (m_fullScreenMenuOpen) return;
    if (m_fullScreen) {
      LeaveFullScreen();
    } else {
      EnterFullScreen();
    }
    return;
  case kCmdAccelReturnToTitle: ConfirmReturnToTitle(); return;
  case kCmdAccelScreenshot:
    SaveScreenshot();
    // The save dialog took the input method's window and font.
    m_inputString.Reapply();
    return;
  default: return;
  }
}

void CMainWindow::ConfirmReturnToTitle()
{
  // With the setting off there is no question at all. Otherwise only Yes goes on; any other result
  // leaves the game running.
  if (m_setting.confirmReturnToTitle &&
      desktop::RunMessageBox(Handle(),
                             common::SJIS("タイトル画面に戻りますか？\n\n※セーブされていないデータは失われます"),
                             m_title, desktop::kBoxQuestionIcon | desktop::kBoxYesNo) != desktop::IDYES) {
    return;
  }
  ShowCursorAgain();
  // Going through the reset service keeps its rule that a request made while one is pending is
  // ignored.
  static_cast<IReset*>(GetInterface(guids::IReset))->Reset();
}

bool CMainWindow::SaveScreenshot()
{
  const std::string userFolder = m_host.GetUserFolder();
  const std::string settingsFolder = userFolder + m_host.GetSaveFolderName() + "\\";
  CScreenshotFolderPath remembered;
  std::string folder = userFolder + "Screenshot\\";
  // The remembered folder is used only if it still exists and is not a plain file; otherwise the
  // default under the user folder stands.
  if (remembered.Load(settingsFolder) && !remembered.GetFolder().empty() &&
      filesystem::Exists(common::RemoveLastSeparator(remembered.GetFolder())) &&
      !filesystem::IsPlainFile(common::RemoveLastSeparator(remembered.GetFolder()))) {
    folder = remembered.GetFolder();
  }
  // Done before the dialog so that the folder it starts in is there, even on the first screenshot.
  filesystem::CreateFolderTree(common::RemoveLastSeparator(folder));
  CScreenshotSaveType::Load(settingsFolder);

  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime returns null when it fails and otherwise points to shared storage, so the result is
  // checked and copied at once.
  if (const std::tm* t = std::localtime(&now)) local = *t;
  // tm_year counts from 1900 and tm_mon from 0: 124 and 2 become 2024 and 3.
  std::string path = SuggestScreenshotPath(folder, m_host.GetGameName(), local.tm_year + 1900, local.tm_mon + 1,
                                           local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  int filterIndex = 1;
  // Cancelling and picking a filter other than the first both end here without a message, and no
  // picture or setting is written.
  if (!DialogRunner()(folder, path, filterIndex) || filterIndex != 1) return false;

  if (!m_updater.SaveScreenImage(path, 0, 0, m_wantedWidth, m_wantedHeight)) {
    usernotice::ShowMessageBoxOk(common::SJIS("スクリーンショットの保存に失敗しました"));
    return false;
  }
  usernotice::ShowMessageBoxOk(
      Format(common::SJIS("スクリーンショットを保存しました\n【 %s 】"), filesystem::ShownPath(path)));
  filesystem::CreateFolderTree(common::RemoveLastSeparator(settingsFolder));
  // Remembers the folder the player chose, which may differ from the suggested one. It is stored
  // without its last separator; SuggestScreenshotPath puts one back.
  remembered.SetFolder(common::RemoveLastSeparator(common::GetFolderPart(path)));
  // The picture is saved either way; settings that could not be written keep their old files.
  const bool typeSaved = CScreenshotSaveType::Save(settingsFolder);
  // Both saves run before either result is looked at, so a failure of the first does not skip the
  // second.
  const bool folderSaved = remembered.Save(settingsFolder);
  if (!typeSaved || !folderSaved)
    DebugPrintLine(("screenshot settings not saved in " + filesystem::ShownPath(settingsFolder)).c_str());
  return true;
}

std::string CMainWindow::GetManualPath() { return m_host.GetGameFolder() + "Manual\\index.html"; }

bool CMainWindow::HasManual() { return filesystem::IsPlainFile(GetManualPath()); }

void CMainWindow::OpenManual()
{
  // Checked again here because the file may have gone since SetUpMenu set the item's state.
  if (HasManual()) OpenDocument(GetManualPath());
}

void CMainWindow::OpenURL(const std::string& text)
{
  // Full screen is left before the question is asked, so the game stays in window mode even if the
  // player declines.
  LeaveFullScreen();
  const bool web = IsWebAddress(text);
  const std::string title = common::SJIS(web ? "インターネット接続確認" : "webブラウザ起動確認");
  const std::string question =
      common::SJIS(web ? "インターネットに接続します。よろしいですか？" : "webブラウザを開きます。よろしいですか？");
  if (!usernotice::ConfirmOpenWeb(title, text, question)) return;
  // Only web addresses go to the desktop's opener: any other text could name a program
  // or a file to be run.
  if (web) platform::system::OpenWithDesktop(platform::text::Cp932ToUtf8(text));
}

void CMainWindow::OpenDocument(const std::string& name)
{
  // Tested first, so a refused name does not disturb full screen.
  if (!IsHtmlDocument(name)) return;
  LeaveFullScreen();
  // This holds the calling thread for a fifth of a second, whether or not full screen was on.
  platform::system::SleepMilliseconds(200);
  // Converted before the test for a leading "-", so the test sees what the opener will get:
  // "-a.html" becomes "./-a.html".
  std::string native = filesystem::ToNative(name);
  // A name that starts like an option must reach the opener as a file name.
  if (!native.empty() && native[0] == '-') native = "./" + native;
  platform::system::OpenWithDesktop(native);
}

}  // namespace korv40
