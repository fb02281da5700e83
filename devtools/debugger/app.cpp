/*
 * Controls a script machine from its trace callback and from window commands. Init fetches the
 * debug file and prepares the call stack; Show binds the machine, installs the callback and
 * creates the window. StartLineRun saves a position or call depth and lets the machine run,
 * OnTrace compares the reported instructions with it or with the breakpoints, and Stop holds the
 * machine and refreshes the window. The step mode links them: 0 checks breakpoints, 1 to 5 look
 * for a line or depth. SyncTraceFilter must follow a change of mode or breakpoints, or the machine
 * keeps reporting by the old choice.
 */
#include "devtools/debugger/app.h"

#include <cstdlib>

#include "contracts/debuginfo/debug_file.h"
#include "devtools/debugger/debugger_state.h"
#include "foundation/common/sjis.h"
#include "foundation/filesystem/file_functions.h"
#include "foundation/format/format.h"
#include "platform/system/ide_link.h"
#include "services/registry/interface_registry.h"
#include "services/usernotice/message_boxes.h"

namespace debugger {
namespace {

void SendToEnvironment(const std::string& name, int line)
{
  const char* socket = std::getenv("BRENVIK_IDE_SOCKET");
  if (!socket || !*socket) return;
  // The length counts the terminating zero, so the name arrives as a complete C string.
  platform::system::SendToIde(socket, kIdeOpenSourceMessage, line, name.c_str(), name.size() + 1);
}

// Returns a reference to the pointer itself, so that CreateApp and DestroyApp can replace or clear
// the instance through it.
CApp*& SingleInstance()
{
  static CApp* app = nullptr;
  return app;
}

}  // namespace

CApp::CApp(SAppPorts ports)
    : m_ports(std::move(ports)), m_breakPoints([](int source) { return DebuggerState().GetSourceFileName(source); })
{
  // The window is moved out of the ports, so m_ports.window is null from here on and m_window is
  // the one to use.
  m_window = m_ports.window ? std::move(m_ports.window) : std::make_unique<CHeadlessAppWindow>();
  m_breakPoints.onRepaint = [this] { m_window->RepaintBreakPoints(); };
  m_breakPoints.onChanged = [this] { SyncTraceFilter(); };
}

CApp::~CApp()
{
  m_window->Destroy();
  Detach();
}

void CApp::Detach()
{
  if (!m_traceInstalled) return;
  // Cleared before the checks below, so a second call does nothing, such as the destructor's after
  // DestroyApp has already detached.
  m_traceInstalled = false;
  // A machine reached through the main system must still be the one the main system
  // answers: after shutdown there is nothing left to take the callback back from.
  if (m_vm.vm) {
    IMainSystem* main = MainSystem();
    if (!main || main->GetInterface(&IID_IVM) != m_vm.vm) return;
  }
  if (m_vm.trace) m_vm.trace->SetTraceCallback(nullptr);
}

IMainSystem* CApp::MainSystem() const
{
  return m_ports.mainSystem ? m_ports.mainSystem() : korv40::mainsystem::GetMainSystem();
}

bool CApp::Init()
{
  IMainSystem* main = MainSystem();
  if (!main) return false;
  // Asked for its presence alone: without this interface the debugger does not initialise, and the
  // pointer is not kept.
  if (!main->GetInterface(&korv43vm::iid::kKorv40Ini)) return false;
  auto* file = static_cast<korv43vm::IDebugFile*>(main->GetInterface(&korv43vm::iid::kDebugFile));
  if (!file) return false;
  // The main system answers with the machine's narrow face of the whole file.
  m_debugFile = static_cast<IDebugFile*>(file);
  m_window->SetDebugFile(m_debugFile);
  // A local set of views serves the stack here; m_vm itself stays unbound until Show.
  CDebugVM views;
  views.Bind(main);
  return m_stack.Bind(views);
}

bool CApp::Show()
{
  if (m_window->Exists()) {
    m_window->Activate();
    return true;
  }
  // The callback must be taken back before Bind overwrites m_vm, or the previously bound machine
  // could no longer be reached to release it.
  Detach();
  if (!m_vm.Bind(MainSystem())) return false;
  m_vm.trace->SetTraceCallback(this);
  m_traceInstalled = true;
  // Has to come after m_traceInstalled is set, because the filter is left alone without an
  // installed callback.
  SyncTraceFilter();
  // The paused flag is kept: the machine may still be held from a stop without a window.
  DebuggerState().ResetView();
  if (!m_window->Create()) return false;
  m_window->SetPaused(DebuggerState().paused);
  m_window->Activate();
  return true;
}

bool CApp::Close()
{
  m_window->Destroy();
  return true;
}

const char* CApp::GetMenuCaption() { return common::SJIS("ﾃﾞﾊﾞｯｶﾞ(&D)"); }

void* CApp::GetInterface(const GUID*) { return nullptr; }

void CApp::SyncTraceFilter()
{
  // Breakpoints may change before the debugger is first shown; nothing is filtered then, and Show
  // catches up.
  if (!m_traceInstalled || !m_vm.filter) return;
  if (m_mode != 0) {
    m_vm.filter->TraceEveryInstruction();
    return;
  }
  const std::vector<uint32_t> at = m_breakPoints.Addresses();
  m_vm.filter->TraceOnlyAt(at.data(), at.size());
}

int CApp::CurrentIp() const { return m_vm.debug ? m_vm.debug->GetIP() : -1; }

void CApp::FindLine(int ip, int& source, int& line) const
{
  // Both stay -1 when there is no instruction pointer or debug file; callers test for -1 to
  // recognise an unknown position.
  source = line = -1;
  if (ip < 0 || !m_debugFile) return;
  m_debugFile->FindSourceLine(source, line, uint32_t(ip));
}

int CApp::CallDepth() const { return m_vm.pages ? m_vm.pages->GetCallDepth() : 0; }

void CApp::Stop()
{
  SDebuggerState& state = DebuggerState();
  if (!state.paused) {
    if (m_vm.debug) m_vm.debug->Break();
    state.paused = true;
  }
  // The mode goes back to 0 before the sync, so that the filter returns from every instruction to
  // the breakpoint addresses.
  m_mode = 0;
  SyncTraceFilter();
  m_window->SetPaused(true);
  UpdateTitle(true);
}

void CApp::OnTrace(int offset)
{
  switch (m_mode) {
  case 0:
    if (m_breakPoints.FindHit(uint32_t(offset), &m_vm).hit) Stop();
    return;
  case 1:
  case 2: {
    int source, line;
    FindLine(offset, source, line);
    if (source != -1 && line != -1 && (source != m_savedSource || line != m_savedLine)) Stop();
    return;
  }
  case 3:
    // Stops once the saved function has returned: saved at depth 3, calls to depth 4 and back run
    // on, and depth 2 stops.
    if (CallDepth() < m_savedDepth) Stop();
    return;
  case 4:
  case 5: {
    const int depth = CallDepth();
    // Steps over calls: saved at depth 3, everything at depth 4 is ignored, a different known line
    // at depth 3 stops, and a return to depth 2 stops at once, whatever the line.
    if (depth < m_savedDepth) {
      Stop();
    } else if (depth == m_savedDepth) {
      int source, line;
      FindLine(offset, source, line);
      if (source != -1 && line != -1 && line != m_savedLine) Stop();
    }
    return;
  }
  default: return;
  }
}

void CApp::ResumeIfPaused()
{
  SDebuggerState& state = DebuggerState();
  // Continue is sent just to a machine that is marked as held, so resuming a running one changes
  // nothing.
  if (!state.paused) return;
  if (m_vm.debug) m_vm.debug->Continue();
  state.paused = false;
}

void CApp::StartLineRun(int mode, bool saveLine, bool saveDepth)
{
  // The starting position and depth have to be read before the machine is resumed, as OnTrace
  // measures progress against them.
  if (saveLine) FindLine(CurrentIp(), m_savedSource, m_savedLine);
  if (saveDepth) m_savedDepth = CallDepth();
  ResumeIfPaused();
  UpdateTitle(true);
  m_mode = mode;
  SyncTraceFilter();
  m_window->SetPaused(false);
}

int CApp::OnCommand(int id)
{
  SDebuggerState& state = DebuggerState();
  switch (id & 0xFFFF) {
  case kCmdExportSources:
    if (ExportSources()) {
      if (m_ports.inform) {
        m_ports.inform(common::SJIS("ソースコードを出力しました"));
      } else {
        usernotice::ShowMessageBoxOk(common::SJIS("ソースコードを出力しました"));
      }
    } else if (m_ports.tell) {
      m_ports.tell(common::SJIS("ソースコードの出力に失敗しました"));
    } else {
      usernotice::ShowMessageBox(common::SJIS("ソースコードの出力に失敗しました"));
    }
    break;
  case kCmdClose: m_window->Destroy(); break;
  case kCmdPause:
    UpdateTitle(true);
    if (!state.paused) {
      if (m_vm.debug) m_vm.debug->Break();
      state.paused = true;
    }
    m_mode = 0;
    m_window->SetPaused(true);
    break;
  case kCmdResume:
    UpdateTitle(true);
    ResumeIfPaused();
    m_mode = 0;
    m_window->SetPaused(false);
    break;
  case kCmdStep:
    // A single step leaves the paused flag and the step mode as they are; the title is refreshed
    // afterwards.
    if (state.paused && m_vm.debug) m_vm.debug->Step();
    UpdateTitle(true);
    break;
  case kCmdLineStep: StartLineRun(1, true, false); break;
  case kCmdLineStepNoSystem: StartLineRun(2, true, false); break;
  case kCmdRunToEnd: StartLineRun(3, false, true); break;
  case kCmdNextLine: StartLineRun(4, true, true); break;
  case kCmdNextLineNoSystem: StartLineRun(5, true, true); break;
  case kCmdToggleBreakPoint:
  case kCmdRunToCursor: {
    uint32_t address = 0;
    const bool has = m_breakPoints.Has(state.cursorSource, state.cursorLine);
    // Running to the cursor sets a breakpoint where none exists but keeps one already there, which
    // a plain toggle would remove. The breakpoint it sets stays in the list after the stop.
    const bool toggle = id == kCmdToggleBreakPoint || !has;
    // A line for which the debug file gives no address gets no breakpoint.
    if (toggle && state.cursorSource >= 0 && m_debugFile &&
        m_debugFile->GetLineAddress(state.cursorSource, state.cursorLine, address)) {
      m_breakPoints.Toggle(state.cursorSource, state.cursorLine, address);
    }
    if (id == kCmdRunToCursor) OnCommand(kCmdResume);
    break;
  }
  case kCmdDeleteAllBreakPoints: m_breakPoints.DeleteAll(); break;
  case kCmdToggleEnabled: m_breakPoints.ToggleSelectedEnabled(); break;
  case kCmdEditCondition: EditSelectedCondition(); break;
  case kCmdDeleteBreakPoint: m_breakPoints.DeleteSelected(); break;
  case kCmdFontLarge: m_window->SetFontSize(20); break;
  case kCmdFontMedium: m_window->SetFontSize(16); break;
  case kCmdFontSmall: m_window->SetFontSize(12); break;
  case kCmdToggleSourceShown: {
    const int s = state.workspaceSource;
    if (s >= 0 && size_t(s) < state.sourceFlags.size()) {
      state.sourceFlags[size_t(s)] = state.sourceFlags[size_t(s)] ? 0 : 1;
      m_window->RepaintSources();
    }
    break;
  }
  case kCmdOpenInIde: OpenSourceInIDE(); break;
  default: break;
  }
  // Several commands above write m_mode directly, so the filter is brought up to date here for all
  // of them.
  SyncTraceFilter();
  return 0;
}

void CApp::EditSelectedCondition()
{
  CBreakPoint* point = m_breakPoints.SelectedPoint();
  if (!point) return;
  // The dialog is filled from the point's current mode and text, and the point is written to only
  // after a result of 1, so cancelling leaves it unchanged.
  CDialogBPConfig dialog(point->Mode(), point->ConditionText());
  dialog.OnInitDialog();
  if (!m_ports.runConditionDialog || !m_ports.runConditionDialog(dialog) || dialog.result != 1) return;
  point->SetMode(dialog.mode);
  point->UpdateDisplayText();
  point->SetCondition(dialog.text);
  if (m_breakPoints.onRepaint) m_breakPoints.onRepaint();
}

void CApp::UpdateTitle(bool follow)
{
  SDebuggerState& state = DebuggerState();
  const int ip = CurrentIp();
  int source, line;
  FindLine(ip, source, line);
  m_stack.Update();
  std::string title;
  if (source >= 0 && size_t(source) < state.sourceNames.size()) {
    title = Format(common::SJIS("ﾃﾞﾊﾞｯｶﾞ - ZorozerOvi [IP = 0x%08X, File = \"%s\"(%d), Line = %d]"), uint32_t(ip),
                   state.sourceNames[size_t(source)], source, line + 1);
  } else {
    title = Format(common::SJIS("ﾃﾞﾊﾞｯｶﾞ - ZorozerOvi [IP = 0x%08X, File = \"NULL\"(%d), Line = %d]"), uint32_t(ip),
                   source, line + 1);
  }
  m_window->SetTitle(title);
  // With an unknown source the title has changed, but the window keeps the position it showed
  // before.
  if (source < 0) return;
  // A source marked as not shown is never opened by a stop: the view stays on the last shown
  // source, and line -1 means no current line in it.
  if (!state.IsSourceShown(source)) {
    source = m_lastShownSource;
    line = -1;
  }
  state.shownSource = source;
  state.shownLine = line;
  m_window->ShowStack(m_stack, follow);
  m_lastShownSource = source;
}

bool CApp::ExportSources()
{
  std::string folder;
  if (!m_ports.chooseFolder || !m_ports.chooseFolder(folder)) return false;
  if (!m_debugFile) return true;
  const int count = m_debugFile->GetSourceCount();
  for (int i = 0; i < count; ++i) {
    IMemory* text = m_debugFile->GetSourceText(i);
    if (!text) continue;
    const char* name = m_debugFile->GetSourceName(i);
    std::string path;
    // The first name or write that fails ends the export; files written before it stay in the
    // folder.
    if (!filesystem::MakePathInside(folder, name ? name : "", path)) return false;
    // The text's last byte is its terminating zero.
    const int size = text->GetSize();
    // A text of 120 bytes is written as 119; a size of 1 or 0 gives an empty file instead of a
    // negative length.
    if (!filesystem::WriteWholeFile(path, text->GetData(), size > 1 ? size - 1 : 0)) return false;
  }
  return true;
}

void CApp::OpenSourceInIDE()
{
  const SDebuggerState& state = DebuggerState();
  const std::string name = state.GetSourceFileName(state.cursorSource);
  if (state.cursorSource < 0 || name.empty()) return;
  if (m_ports.openInIde) {
    m_ports.openInIde(name, state.cursorLine);
  } else {
    SendToEnvironment(name, state.cursorLine);
  }
}

bool CreateApp(SAppPorts ports)
{
  DestroyApp();
  SingleInstance() = new CApp(std::move(ports));
  return true;
}

CApp* GetApp() { return SingleInstance(); }

void DestroyApp()
{
  CApp*& app = SingleInstance();
  if (!app) return;
  // Another holder may keep the old instance alive; it must not stay the trace callback.
  app->Detach();
  app->Release();
  app = nullptr;
}

}  // namespace debugger
