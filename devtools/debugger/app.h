#pragma once
// The source debugger: the debug plug-in "ZdAnalysis". Once shown it is the machine's
// trace callback: after every instruction of a debug run it decides by its step mode (or
// the breakpoints) whether the machine must stop, pauses it and refreshes the window.
// Commands 42001-42021 arrive at OnCommand; while the machine is paused its halt loop
// keeps pumping, which is how they arrive. The trace callback is taken back when the
// debugger is destroyed, replaced or bound again. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "contracts/machine/host_faces.h"
#include "contracts/mainsystem/interfaces.h"
#include "devtools/debugger/app_window.h"
#include "devtools/debugger/breakpoint.h"
#include "devtools/debugger/debug_vm.h"
#include "devtools/debugger/func_stack_info.h"
#include "devtools/host/helvo_debug_plugin.h"
#include "foundation/common/ref_forms.h"

class IDebugFile;

namespace debugger {

enum ECommand {
  kCmdExportSources = 42001,
  kCmdClose = 42002,
  kCmdPause = 42003,
  kCmdResume = 42004,
  kCmdStep = 42005,
  kCmdLineStep = 42006,
  kCmdLineStepNoSystem = 42007,
  kCmdRunToEnd = 42008,
  kCmdNextLine = 42009,
  kCmdNextLineNoSystem = 42010,
  kCmdToggleBreakPoint = 42011,
  kCmdDeleteAllBreakPoints = 42012,
  kCmdRunToCursor = 42013,
  kCmdToggleEnabled = 42014,
  kCmdEditCondition = 42015,
  kCmdDeleteBreakPoint = 42016,
  kCmdFontLarge = 42017,
  kCmdFontMedium = 42018,
  kCmdFontSmall = 42019,
  kCmdToggleSourceShown = 42020,
  kCmdOpenInIde = 42021,
};

// The message the development environment receives with a source name and line.
inline constexpr unsigned kIdeOpenSourceMessage = 0x401;

struct SAppPorts {
  // The main system; defaults to the one in the interface registry.
  std::function<IMainSystem*()> mainSystem;
  // The export folder (system form); false when the user cancelled. Defaults to none.
  std::function<bool(std::string& folder)> chooseFolder;
  // A failure box, and the box telling that the export succeeded (code page 932).
  std::function<void(const std::string& text)> tell;
  std::function<void(const std::string& text)> inform;
  // Hands a source name and a line to the development environment; defaults to the
  // environment listening at the socket BRENVIK_IDE_SOCKET names (nothing without one).
  std::function<void(const std::string& sourceName, int line)> openInIde;
  // Runs the condition dialog (after its OnInitDialog) to its end; false: cancelled.
  std::function<bool(CDialogBPConfig& dialog)> runConditionDialog;
  // The main window; a headless one when none is given.
  std::unique_ptr<IAppWindow> window;
};

class CApp final : public common::CPlainRefCount<korv40::IHelvoDebugPlugin>, public korv43vm::IVMTraceCallback {
public:
  explicit CApp(SAppPorts ports = {});
  ~CApp() override;
  CApp(const CApp&) = delete;
  CApp& operator=(const CApp&) = delete;

  // The plug-in.
  bool Init() override;
  bool Show() override;
  bool Close() override;
  const char* GetMenuCaption() override;
  void* GetInterface(const GUID* guid) override;

  void OnTrace(int codeOffset) override;
  // Any other id does nothing; 0.
  int OnCommand(int id);
  // Title, function stack and shown position; `follow` moves the source view.
  void UpdateTitle(bool follow);
  // Writes every source text into the chosen folder (sub-folders made as needed); a
  // name that is absolute or climbs out with ".." fails the export.
  bool ExportSources();
  void OpenSourceInIDE();
  // Gives the trace callback back to the machine (the built-in one that does nothing).
  void Detach();
  // Tells the machine which instructions the callback must see: the breakpoints' while
  // the program runs freely, every one while a step mode looks for its line or depth.
  void SyncTraceFilter();

  int StepMode() const { return m_mode; }
  CBreakPointList& BreakPoints() { return m_breakPoints; }
  IAppWindow& Window() { return *m_window; }
  CDebugVM& VM() { return m_vm; }
  const CFuncStackInfo& Stack() const { return m_stack; }

private:
  IMainSystem* MainSystem() const;
  int CurrentIp() const;
  void FindLine(int ip, int& source, int& line) const;
  int CallDepth() const;
  void Stop();
  void ResumeIfPaused();
  void StartLineRun(int mode, bool saveLine, bool saveDepth);
  void EditSelectedCondition();

  SAppPorts m_ports;
  std::unique_ptr<IAppWindow> m_window;
  CFuncStackInfo m_stack;
  IDebugFile* m_debugFile = nullptr;
  CDebugVM m_vm;
  bool m_traceInstalled = false;
  int m_mode = 0;
  int m_savedSource = -1, m_savedLine = -1;
  int m_savedDepth = 0;
  int m_lastShownSource = 0;
  CBreakPointList m_breakPoints;
};

// Releases the previous single instance (taking its trace callback back) and makes a new
// one; true.
bool CreateApp(SAppPorts ports = {});
// The single instance, or null. Kept: one debugger per process by design (a new one
// replaces it), driven by the host's pump, which carries no context.
CApp* GetApp();
// Releases the single instance.
void DestroyApp();

}  // namespace debugger
