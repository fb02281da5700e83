/*
 * Runs the viewer as one object that ties the document, its list views, the free view, the dialogs
 * and a window port together. Init finds the interfaces and the group file's path, Show loads the
 * globals and opens the window, and closing stores placement and group state. Commands, ticks and
 * edits all work on the one document that the views share, so a tick refreshes them by
 * invalidating it. The debugger's jump goes through the free functions at the end, which hold the
 * single instance and turn a page and slot into a tab and row.
 */
#include "devtools/variable_viewer/viewer_app.h"

#include "contracts/folders/folder_interfaces.h"
#include "contracts/mainsystem/guids.h"
#include "contracts/startup/ini_interfaces.h"
#include "foundation/common/path_text.h"
#include "foundation/common/sjis.h"
#include "platform/system/registry_store.h"
#include "platform/window/message_box.h"
#include "services/registry/interface_registry.h"

namespace variable_viewer {
namespace {

using platform::system::RegistryRoot;

int ReadSetting(const char* key, const char* name, int fallback)
{
  int32_t value = fallback;
  return platform::system::RegistryReadInt(RegistryRoot::CurrentUser, key, name, value) ? value : fallback;
}

void WriteSetting(const char* key, const char* name, int value)
{
  platform::system::RegistryWriteInt(RegistryRoot::CurrentUser, key, name, value);
}

// A slot of this type holding this value holds the page (the jump's test).
bool Holds(int type, int32_t value, int page)
{
  // Slots of other types may hold the same number without referring to a page: type 12 with value
  // 7 holds page 7, type 11 with value 7 does not.
  const bool pageType =
      (type >= 12 && type <= 17) || (type >= 22 && type <= 25) || type == 50 || type == 52 || type == 63;
  return pageType && value == page;
}

// The first variable of the page (by its declarations) that holds `target`; -1 for none.
int FirstHolder(const CVarDocument& document, int page, const std::vector<SVarDecl>& vars, int target)
{
  for (size_t i = 0; i < vars.size(); ++i) {
    int32_t value;
    // A declaration's index is also its slot number in the page. The read comes first, so value is
    // not examined when the slot cannot be read.
    if (document.ReadSlot(page, int(i), value) && Holds(vars[i].type, value, target)) return int(i);
  }
  return -1;
}

CViewerApp* g_app = nullptr;

}  // namespace

bool CHeadlessViewerWindow::Open(CViewerApp& app)
{
  placement = app.Placement();
  return true;
}

// m_ports is declared before m_window, so the window is moved out of the already stored ports.
// Both callbacks capture this, which stays valid because the class cannot be copied.
CViewerApp::CViewerApp(SViewerPorts ports) : m_ports(std::move(ports)), m_window(std::move(m_ports.window))
{
  if (!m_window) m_window = std::make_unique<CHeadlessViewerWindow>();
  m_free.onPath = [this](const std::string& path) { m_statusPath = path; };
  m_groups.changed = [this] { OnCommand(kCmdGroupsChanged); };
}

CViewerApp::~CViewerApp()
{
  // Releasing the viewer while it is open still stores the placement and the group states.
  if (m_exists) DestroyWindow();
}

IMainSystem* CViewerApp::MainSystem() const
{
  if (m_ports.mainSystem) return m_ports.mainSystem();
  return korv40::mainsystem::GetMainSystem();
}

void CViewerApp::Tell(const std::string& text, const std::string& caption) const
{
  if (m_ports.tell) {
    m_ports.tell(text, caption);
    return;
  }
  platform::window::BoxRequest box;
  box.caption = caption;
  box.text = text;
  box.buttons = {{1, "ok", "OK", true, true}};
  platform::window::ShowBox(box);
}

bool CViewerApp::Init()
{
  IMainSystem* main = MainSystem();
  // The ini interface is required, since the group file is named after its code name. The path
  // interface is optional; without it the folder is empty and the file name is relative.
  auto* ini = main ? static_cast<IKorv40Ini*>(main->GetInterface(&guids::IKorv40Ini)) : nullptr;
  if (!ini) return false;
  auto* path = static_cast<IKorv4xPath*>(main->GetInterface(&guids::IKorv4xPath));
  std::string folder = path && path->GetGameFolder() ? path->GetGameFolder() : "";
  // A separator is added only when the folder lacks one: "C:/game" and "C:/game/" lead to the same
  // file.
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  m_groupFile = folder + common::RemoveFileExtension(ini->GetCodeName() ? ini->GetCodeName() : "") + ".DebugV";
  return m_document.Init(main);
}

bool CViewerApp::Show()
{
  // An open viewer is only raised, so its tab, selection and pending edit survive a second call.
  if (m_exists) {
    m_window->Raise();
    return true;
  }
  // The globals and groups must be loaded first: creating the group strip reads the group names
  // and builds the visible list, which the Measure calls below then size.
  if (!m_document.LoadGlobals(m_groupFile)) return false;
  m_placement.x = ReadSetting(kSettingsKey, "WindowX", INT32_MIN);
  m_placement.y = ReadSetting(kSettingsKey, "WindowY", INT32_MIN);
  m_placement.width = ReadSetting(kSettingsKey, "WindowWidth", 1024);
  m_placement.height = ReadSetting(kSettingsKey, "WindowHeight", 768);
  // A missing settings key means every group is shown; the key is made when written.
  m_groups.Create(m_document);
  // SetFontSize moves the radio mark for 20, 16 and 12 only. A stored size of 14 is used as it is,
  // and the mark stays on medium.
  m_radio = kCmdFontMedium;
  SetFontSize(ReadSetting(kFontSettingsKey, "FontSize", 16));
  m_resumeEnabled = false;
  m_pauseEnabled = true;
  m_tab = kTabRoot;
  for (int tab = kTabRoot; tab <= kTabStack; ++tab) View(tab).Measure();
  m_free.Measure();
  if (!m_window->Open(*this)) return false;
  m_exists = true;
  // Lets the first tick after opening through without waiting a second.
  m_ticked = false;
  UpdateStatus();
  return true;
}

bool CViewerApp::Close()
{
  if (m_exists) DestroyWindow();
  return true;
}

void CViewerApp::DestroyWindow()
{
  // The placement has to be asked for before the window closes. When the window reports none, the
  // stored values stay as they were.
  SPlacement now;
  if (m_window->Placement(now)) {
    WriteSetting(kSettingsKey, "WindowX", now.x);
    WriteSetting(kSettingsKey, "WindowY", now.y);
    WriteSetting(kSettingsKey, "WindowWidth", now.width);
    WriteSetting(kSettingsKey, "WindowHeight", now.height);
  }
  m_groups.Destroy(m_document);
  if (m_searchOpen) CloseSearch();
  m_edit.reset();
  // Cleared before the window closes, so a Close reached from within that call finds nothing left
  // to destroy.
  m_exists = false;
  m_window->Close();
}

const char* CViewerApp::GetMenuCaption() { return common::SJIS("変数(&V)"); }

CVarView& CViewerApp::View(int tab)
{
  switch (tab) {
  case kTabGlobal: return m_globals;
  case kTabCurrent: return m_current;
  case kTabStack: return m_stack;
  default: return m_root;
  }
}

void CViewerApp::SelectTab(int tab)
{
  if (tab >= kTabRoot && tab <= kTabStack) m_tab = tab;
}

void CViewerApp::SetFontSize(int size)
{
  m_fontSize = size;
  WriteSetting(kFontSettingsKey, "FontSize", size);
  if (size == 20) m_radio = kCmdFontLarge;
  if (size == 16) m_radio = kCmdFontMedium;
  if (size == 12) m_radio = kCmdFontSmall;
}

bool CViewerApp::Enabled(int id) const
{
  if (id == kCmdResume) return m_resumeEnabled;
  if (id == kCmdPause) return m_pauseEnabled;
  return true;
}

int CViewerApp::OnCommand(int id)
{
  korv43vm::IVMDebug* debug = m_document.Debug();
  switch (id) {
  case kCmdClose: Close(); break;
  case kCmdSearch:
    SelectTab(kTabGlobal);
    m_search.Load();
    m_searchOpen = true;
    break;
  case kCmdFontLarge: SetFontSize(20); break;
  case kCmdFontMedium: SetFontSize(16); break;
  case kCmdFontSmall: SetFontSize(12); break;
  case kCmdResume:
    if (debug) debug->Continue();
    m_resumeEnabled = false;
    m_pauseEnabled = true;
    break;
  case kCmdPause:
    if (debug) debug->Break();
    m_resumeEnabled = true;
    m_pauseEnabled = false;
    break;
  case kCmdToggleTypeNames:
    SelectTab(kTabGlobal);
    m_globals.ToggleTypeShown();
    break;
  case kCmdCheckPages: {
    std::string report;
    const bool ok = m_document.CheckPageReferences(report);
    Tell(ok ? common::SJIS("エラーは見つかりませんでした") : report, "ZdVariable");
    break;
  }
  // Raised by the group strip once the visible list has been rebuilt, so the width has to be
  // measured again.
  case kCmdGroupsChanged:
    SelectTab(kTabGlobal);
    m_globals.Measure();
    break;
  default: break;
  }
  return 0;
}

void CViewerApp::Tick(uint32_t nowMs)
{
  // Unsigned subtraction keeps the interval right when the millisecond counter wraps: from
  // 0xFFFFFF00 to 0x2E8 gives 1000, and the tick runs.
  if (m_ticked && nowMs - m_lastTick < 1000) return;
  m_ticked = true;
  m_lastTick = nowMs;
  m_document.Invalidate();
  UpdateStatus();
}

void CViewerApp::UpdateStatus()
{
  m_statusFunction = m_document.FunctionNameOf(m_document.CurrentLocalPage());
  m_statusBytes = m_document.TotalPageBytes();
  m_statusPath = m_free.Path();
}

bool CViewerApp::BeginEdit(CVarView& view, int row)
{
  m_edit = view.EditRow(row);
  m_editView = m_edit ? &view : nullptr;
  return m_edit.has_value();
}

bool CViewerApp::FinishEdit(const std::string& text)
{
  if (!m_edit || !m_editView) return false;
  // Copied because the reset destroys the stored edit. The edit is over whether or not ApplyEdit
  // writes a value.
  const SEdit edit = *m_edit;
  m_edit.reset();
  return m_editView->ApplyEdit(edit, text);
}

void CViewerApp::SearchStep(bool downwards)
{
  if (!m_search.Find(m_globals, downwards)) Tell(common::SJIS("検索終了しました"), common::SJIS("検索"));
}

void CViewerApp::CloseSearch()
{
  m_search.Save();
  m_searchOpen = false;
}

// Tries the places from the most local to the most general, and the first hit wins. A page held
// both by a local of the current function and by a global is therefore shown at the local. Page
// references are searched one level deep only.
SLocation CViewerApp::Locate(int page, int slot) const
{
  const CVarDocument& doc = m_document;
  // 1: the current function.
  const int current = doc.CurrentLocalPage();
  if (page == current) return {kTabCurrent, slot, -1, false};
  if (const int local = FirstHolder(doc, current, doc.Locals(current), page); local >= 0)
    return {kTabCurrent, local, -1, false};
  // 2: the frames of the function stack.
  const int rows = doc.RowsOfStack();
  for (int i = 0; i < rows; ++i) {
    const int frame = doc.FramePage(i);
    // The row selects the frame, and the slot becomes the free view's row inside the frame's page.
    if (page == frame) return {kTabStack, i, slot, false};
    if (const int local = FirstHolder(doc, frame, doc.Locals(frame), page); local >= 0)
      return {kTabStack, i, local, false};
  }
  // 3: the frames' objects.
  for (int i = 0; i < rows; ++i) {
    const int object = doc.Pages() ? doc.Pages()->GetOwnerObject(doc.FramePage(i)) : -1;
    // A frame without an owner object has no members to search.
    if (object == -1) continue;
    if (page == object) return {kTabStack, i, slot, true};
    if (const int member = FirstHolder(doc, object, doc.Members(object), page); member >= 0)
      return {kTabStack, i, member, true};
  }
  // 4: the visible globals.
  const std::vector<int>& visible = doc.Visible();
  const int globalPage = doc.GlobalPage();
  for (size_t r = 0; r < visible.size(); ++r) {
    const int g = visible[r];
    int32_t value;
    // For the global page itself the slot names the global; for other pages the global's value
    // must refer to the page. The result is the row in the filtered list, not the global index:
    // with visible globals 2, 5 and 9, slot 5 gives row 1. A filtered-out global falls through to
    // the root view.
    if (page == globalPage ? g == slot : doc.ReadSlot(globalPage, g, value) && Holds(doc.Global(g).type, value, page))
      return {kTabGlobal, int(r), -1, false};
  }
  // 5: the page itself.
  return {kTabRoot, page, -1, false};
}

void CViewerApp::ShowVariable(int page, int slot)
{
  // The order matters: the row is opened first, the frame's object then takes the place of the
  // frame's page, and only then does the free view's row refer to the right page.
  const SLocation at = Locate(page, slot);
  SelectTab(at.tab);
  View(at.tab).ShowRow(at.row);
  if (at.frameObject) m_stack.OpenFrameObject(at.row);
  m_free.ShowRow(at.freeRow);
}

bool CreateApp(SViewerPorts ports)
{
  // The old instance is released first, which stores its settings if it was open, before the new
  // one can read them.
  DestroyApp();
  g_app = new CViewerApp(std::move(ports));
  return true;
}

CViewerApp* GetApp() { return g_app; }

void DestroyApp()
{
  if (g_app) g_app->Release();
  g_app = nullptr;
}

void ShowVariable(int page, int slot)
{
  if (g_app && g_app->Show()) g_app->ShowVariable(page, slot);
}

}  // namespace variable_viewer
