#pragma once
// The variable viewer: the debug plug-in "ZdVariable". A window showing the paused or
// running machine's pages, globals, the current function's locals and the call stack,
// in which values can be opened and edited, the machine paused and resumed and the
// pages' reference counts checked. The window's drawing is a port; without one the
// viewer runs headless (its commands and models are driven directly). Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "contracts/mainsystem/interfaces.h"
#include "devtools/host/helvo_debug_plugin.h"
#include "devtools/variable_viewer/free_view.h"
#include "devtools/variable_viewer/viewer_dialogs.h"
#include "foundation/common/ref_forms.h"

namespace variable_viewer {

enum ECommand {
  kCmdClose = 43001,
  kCmdSearch = 43002,
  kCmdFontLarge = 43003,
  kCmdFontMedium = 43004,
  kCmdFontSmall = 43005,
  kCmdResume = 43006,
  kCmdPause = 43007,
  kCmdToggleTypeNames = 43008,
  kCmdCheckPages = 43009,
  kCmdGroupsChanged = 400,
};

enum ETab { kTabRoot = 0, kTabGlobal = 1, kTabCurrent = 2, kTabStack = 3 };

// Outer position (INT32_MIN: the system's choice) and client size.
struct SPlacement {
  int x = INT32_MIN, y = INT32_MIN, width = 1024, height = 768;
};

class CViewerApp;

class IViewerWindow {
public:
  virtual ~IViewerWindow() = default;
  // Opens the window at the app's placement; false when none can be made.
  virtual bool Open(CViewerApp& app) = 0;
  virtual void Close() = 0;
  virtual void Raise() = 0;
  // The window's placement now; false while it is minimised (nothing is stored then).
  virtual bool Placement(SPlacement& out) = 0;
};

// A window that is only state: it opens always and keeps its placement.
class CHeadlessViewerWindow final : public IViewerWindow {
public:
  bool Open(CViewerApp& app) override;
  void Close() override {}
  void Raise() override { ++raised; }
  bool Placement(SPlacement& out) override
  {
    out = placement;
    return !minimised;
  }
  SPlacement placement;
  bool minimised = false;
  int raised = 0;
};

struct SViewerPorts {
  // The main system; defaults to the one in the interface registry.
  std::function<IMainSystem*()> mainSystem;
  // A message box (code page 932); defaults to the platform's box.
  std::function<void(const std::string& text, const std::string& caption)> tell;
  // The window; a headless one when none is given.
  std::unique_ptr<IViewerWindow> window;
};

// Where revealing a variable lands: the tab, its row, the free view's row (-1: none) and
// whether the row's frame object is opened.
struct SLocation {
  int tab = kTabRoot;
  int row = -1;
  int freeRow = -1;
  bool frameObject = false;
};

class CViewerApp final : public common::CPlainRefCount<korv40::IHelvoDebugPlugin> {
public:
  explicit CViewerApp(SViewerPorts ports = {});
  ~CViewerApp() override;
  CViewerApp(const CViewerApp&) = delete;
  CViewerApp& operator=(const CViewerApp&) = delete;

  bool Init() override;
  bool Show() override;
  bool Close() override;
  const char* GetMenuCaption() override;
  void* GetInterface(const GUID*) override { return nullptr; }

  // Any other id does nothing; 0.
  int OnCommand(int id);
  // The 1 s timer: the status and the free view are read again, and every view's texts
  // are formatted again at their next frame (the machine may have run).
  void Tick(uint32_t nowMs);
  void UpdateStatus();
  // Reveals the variable holding page `page` (or slot `slot` of it).
  void ShowVariable(int page, int slot);
  SLocation Locate(int page, int slot) const;

  bool Exists() const { return m_exists; }
  int Tab() const { return m_tab; }
  void SelectTab(int tab);
  CVarView& View(int tab);
  CFreeView& Free() { return m_free; }
  CGlobalView& Globals() { return m_globals; }
  CFunctionStackView& Stack() { return m_stack; }
  CVarDocument& Document() { return m_document; }
  CSearchDialog& Search() { return m_search; }
  CGroupStrip& Groups() { return m_groups; }
  const std::string& GroupFilePath() const { return m_groupFile; }
  const SPlacement& Placement() const { return m_placement; }
  int FontSize() const { return m_fontSize; }
  void SetFontSize(int size);
  // The font-size item carrying the radio mark (43003..43005).
  int RadioMark() const { return m_radio; }
  bool Enabled(int id) const;
  // Status bar: current function, total page bytes, free view path.
  const std::string& StatusFunction() const { return m_statusFunction; }
  int64_t StatusBytes() const { return m_statusBytes; }
  const std::string& StatusPath() const { return m_statusPath; }

  // Editing a row: the input starts with the edit's text; Finish writes (empty: cancel).
  bool BeginEdit(CVarView& view, int row);
  const std::optional<SEdit>& PendingEdit() const { return m_edit; }
  bool FinishEdit(const std::string& text);
  void CancelEdit() { m_edit.reset(); }
  // The search dialog is shown (command 43002) until CloseSearch.
  bool SearchOpen() const { return m_searchOpen; }
  void SearchStep(bool downwards);
  void CloseSearch();
  IViewerWindow& Window() { return *m_window; }

private:
  IMainSystem* MainSystem() const;
  void Tell(const std::string& text, const std::string& caption) const;
  void DestroyWindow();

  SViewerPorts m_ports;
  std::unique_ptr<IViewerWindow> m_window;
  std::string m_groupFile;
  CVarDocument m_document;
  CFreeView m_free{m_document};
  CRootView m_root{m_document, &m_free};
  CGlobalView m_globals{m_document, &m_free};
  CCurrentFunctionView m_current{m_document, &m_free};
  CFunctionStackView m_stack{m_document, &m_free};
  CSearchDialog m_search;
  CGroupStrip m_groups;
  SPlacement m_placement;
  bool m_exists = false;
  int m_tab = kTabRoot;
  int m_fontSize = 16;
  int m_radio = kCmdFontMedium;
  bool m_resumeEnabled = false, m_pauseEnabled = true;
  uint32_t m_lastTick = 0;
  bool m_ticked = false;
  std::string m_statusFunction, m_statusPath;
  int64_t m_statusBytes = 0;
  std::optional<SEdit> m_edit;
  CVarView* m_editView = nullptr;
  bool m_searchOpen = false;
};

// Releases the previous single instance and makes a new one; true.
bool CreateApp(SViewerPorts ports = {});
// The single instance, or null. Kept: one viewer per process by design (a new one replaces
// it), driven by the host's pump and the debugger's jump, which carry no context.
CViewerApp* GetApp();
void DestroyApp();
// The source debugger's jump: shows the viewer and reveals the variable (nothing when the
// viewer cannot be shown).
void ShowVariable(int page, int slot);

}  // namespace variable_viewer
