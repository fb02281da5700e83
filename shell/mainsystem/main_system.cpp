/*
 * Starts the game, runs it and starts it again after a reset. Init reads the start-up file, takes
 * the lock, opens the window and calls InitComponents, which builds components and machine; Run
 * then stays in the machine until it returns. m_resetRequested, which the window's pump also
 * reads, decides whether Run rebuilds everything or shuts down. GetInterface hands the parts out
 * by GUID, and InitEngines needs the components and the machine to be there already.
 */
#include "shell/mainsystem/main_system.h"

#include <cstdio>

#include "contracts/mainsystem/guids.h"
#include "foundation/common/sjis.h"
#include "foundation/filesystem/file_functions.h"
#include "foundation/format/format.h"
#include "foundation/math/random.h"
#include "foundation/thread/process_wait.h"
#include "platform/text/encoding.h"
#include "platform/window/sdl_init.h"
#include "services/usernotice/message_boxes.h"
#include "services/usernotice/vm_error_dialog.h"
#include "shell/components/component_order.h"
#include "shell/components/data_file_rows.h"
#include "shell/components/shell_components.h"
#include "shell/components/stand_ins.h"
#include "shell/mainsystem/cmdline.h"
#include "shell/mainsystem/component_supplier.h"
#include "shell/mainsystem/machine_factory.h"
#include "shell/mainsystem/process_values.h"
#include "shell/ostrel/input_engine.h"
#include "shell/window/main_window.h"

namespace korv40 {
namespace {

using usernotice::ShowMessageBox;

constexpr int kBaseClientWidth = 1280;
constexpr int kBaseClientHeight = 720;

// The code name without its extension (the last '.' after the last separator).
std::string WithoutExtension(const std::string& name)
{
  // A separator discards a dot found before it, so "dir.x\game" stays whole while "dir.x\game.bin"
  // becomes "dir.x\game".
  size_t dot = std::string::npos;
  for (size_t i = 0; i < name.size();) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (platform::text::IsSjisLeadByte(c)) {
      // The second byte of a Shift-JIS character can be 0x5C, the code of '\\'. Skipping both
      // bytes keeps it from being taken for a separator.
      i += 2;
      continue;
    }
    if (c == '.') dot = i;
    if (c == '\\' || c == '/') dot = std::string::npos;
    ++i;
  }
  return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

CMainSystem::CMainSystem() : m_window(CreateMainWindow(*this))
{
  // Both callbacks capture this. The query reads the flag afresh at each call, so a later
  // RequestReset is seen without telling the window.
  m_window->SetResetQuery([this] { return m_resetRequested; });
  usernotice::SetStopListener([this] { OnScriptStopped(); });
}

CMainSystem::~CMainSystem()
{
  // Cleared first, because the listener holds this and must not be called while the object is
  // being taken apart.
  usernotice::SetStopListener(nullptr);
  ReleaseSupplier();
  ReleaseMachine();
  components::DestroyComponents();
  m_loadDll.Unload();
}

std::string CMainSystem::SettingsFolder() { return std::string(m_path.GetUserFolder()) + m_ini.GetSaveFolder() + "\\"; }

void CMainSystem::ParseCommandLine(const std::string& commandLine)
{
  CCmdLineCutter cutter;
  // A line that cannot be cut does not stop the start: it goes on without options. Unknown options
  // are passed over as well.
  if (!cutter.Cut(commandLine)) return;
  for (const auto& [option, value] : cutter.Pairs()) {
    if (option == "D") {
      m_developmentFolder = value;
    } else if (option == "H") {
      unsigned long long window = 0;
      // Hexadecimal, so "1A2F" gives 6703; the process number of P below is decimal.
      if (std::sscanf(value.c_str(), "%llx", &window) == 1) {
        m_ideWnd.SetWindow(static_cast<uintptr_t>(window));
      } else {
        ShowMessageBox(common::SJIS("実行引数【 H 】のパラメータが不明です"));
      }
    } else if (option == "P") {
      unsigned processId = 0;
      if (std::sscanf(value.c_str(), "%u", &processId) == 1) {
        // Init parses the options before it takes the instance lock, so if the process waited for
        // is another copy of the game, it can let go of the lock first.
        thread::WaitProcessExit(processId, [this] { m_window->PumpMessages(); });
      }
    }
  }
}

void CMainSystem::OnScriptStopped()
{
  // With a display the halted game stays open for the player to read and close.
  if (m_endedByScriptError || !platform::window::IsHeadless()) return;
  // Set before the window is asked to end, so a second stop does nothing. Run checks this flag
  // ahead of a reset request, so the script error decides the exit code.
  m_endedByScriptError = true;
  m_window->Shutdown();
}

bool CMainSystem::Init(uintptr_t instance, const std::string& commandLine)
{
  m_instance = instance;
  ParseCommandLine(commandLine);

  // The start-up file comes first because the later steps take their names from it: debug file,
  // folders, box caption, lock and window title.
  const std::string startFolder = WithOneSeparator(StartFolder());
  if (!m_ini.Parse(startFolder + startup::CIniFile::kFileName)) return false;

  // A code name "Game.bin" leads to "Game.DebugA" in the start folder.
  const std::string debugPath = startFolder + WithoutExtension(m_ini.GetCodeName()) + ".DebugA";
  m_debugFile = components::CreateDebugFile();
  // No debug file object is fine and leaves debug mode off; one that fails to load ends the start.
  if (m_debugFile && !m_debugFile->Load(debugPath)) return false;
  m_debugMode = m_debugFile && m_debugFile->IsDebugMode();

  m_path.Init(m_ini.GetGameName());
  usernotice::SetCaption(m_ini.GetGameName());

  switch (m_dualBoot.Acquire(m_ini.GetBootName())) {
  case platform::system::InstanceLock::Result::Acquired: break;
  case platform::system::InstanceLock::Result::AlreadyHeld:
    ShowMessageBox(Format(common::SJIS("『%s』は、\n既に起動しています"), m_ini.GetGameName()));
    // Makes FailedStartExitCode answer 0; the Failed case below leaves it at 1.
    m_anotherCopyRuns = true;
    return false;
  case platform::system::InstanceLock::Result::Failed:
    // Nothing says another copy runs: the lock file itself could not be made or locked.
    ShowMessageBox(
        Format(common::SJIS("『%s』の二重起動チェック用のロックを作成できませんでした"), m_ini.GetGameName()));
    return false;
  }

  if (!m_window->Create(m_instance, kBaseClientWidth, kBaseClientHeight, m_ini.GetGameName(), SettingsFolder())) {
    return false;
  }
  return InitComponents(true);
}

// Runs at the start and again after each reset. The window survives a reset with its title and
// menu, so the steps under first must not be repeated. Components come before the machine, whose
// Init is given this object through two interfaces.
bool CMainSystem::InitComponents(bool first)
{
  if (!RecreateComponents()) {
    ShowMessageBox(common::SJIS("コンポーネントの初期化に失敗しました"));
    return false;
  }
  m_window->PrepareMouseCursor();
  if (first && m_window->WantsFullScreenAtStart()) m_window->SwitchToFullScreen();

  // CreateVM returns true even when the maker gave nothing, so the null test on m_vm is the one
  // that catches it.
  if (!CreateVM() || !m_vm) {
    Shutdown();
    return false;
  }
  if (!m_vm->Init(this, this)) {
    Shutdown();
    return false;
  }

  if (first) {
    // A warning only: the start goes on after the box.
    if (!m_debugMode && !components::IsEveryArchiveRebuilt()) {
      usernotice::ShowMessageBoxOk(
          common::SJIS("OPKファイルがリビルドされていません\nこのOPKファイルはマスターデータに含めないでください"));
    } else if (m_debugMode) {
      m_window->SetTitle(std::string(m_ini.GetGameName()) + " [ " + GetVersionString() + " ]");
    }
  }
  if (m_debugMode) {
    // Needed in every round, since Run releases the plug-ins before it returns to the title.
    components::LoadDebugPlugins(m_window->DebugWindowHandle());
    // Whatever loading answered: the rows handed out so far make the menu.
    if (first) m_window->AddDebugPluginMenu(components::DebugPluginCaptions());
  }
  return true;
}

bool CMainSystem::RecreateComponents()
{
  // Libraries go first, as they were handed the supplier and may still use it or the components
  // while unloading. On the first start there is nothing to take down.
  m_loadDll.Unload();
  ReleaseSupplier();
  components::DestroyComponents();
  m_supplier = new CComponentSupplier();
  components::ComponentContext context{m_instance, this, m_supplier};
  if (!components::CreateComponents(context)) return false;
  const std::string dllFolder = std::string(m_path.GetGameFolder()) + m_ini.GetDLLFolder();
  return m_loadDll.Load(m_ini.GetLoadDLLList(), m_developmentFolder, dllFolder, m_path.GetGameFolder(), m_supplier);
}

bool CMainSystem::CreateVM()
{
  ReleaseMachine();
  m_vm = CreateMachine(m_instance);
  return true;
}

void CMainSystem::ReleaseMachine()
{
  if (IVM* vm = m_vm) {
    // Cleared before Release, so anything that asks for the machine while it is being released
    // gets null and not a dying object.
    m_vm = nullptr;
    vm->Release();
  }
}

void CMainSystem::ReleaseSupplier()
{
  if (CComponentSupplier* supplier = m_supplier) {
    m_supplier = nullptr;
    supplier->Release();
  }
}

bool CMainSystem::InitEngines()
{
  using Step = bool (*)(CMainSystem&);
  struct EngineStep {
    Step run;
    const char* message;  // UTF-8; null: no message of its own
  };
  // The order matters: definitions are loaded before a later step reads a string from them, and
  // the game messages are fetched before the skip step counts them. The first failure ends the
  // list. The lambdas capture nothing, as they must to become plain function pointers, so each
  // gets the main system as its argument.
  static const EngineStep kSteps[] = {
      {[](CMainSystem& m) { return components::LoadMainDefinitions(&m); },
       "外部定義ファイルの解析に失敗しました。\n詳細はIDEに出力します。\nIDEから起動してください。"},
      {[](CMainSystem& m) { return components::InitSoundEngine(&m); }, "サウンドエンジンの初期化に失敗しました。"},
      {[](CMainSystem& m) { return components::InitCGManager(&m); }, "ＣＧマネージャの初期化に失敗しました。"},
      {[](CMainSystem& m) { return components::InitTextSurfaceManager(&m); },
       "テキストサーフェイスの初期化に失敗しました。"},
      {[](CMainSystem& m) { return components::InitSpriteEngine(&m); }, "スプライトエンジンの初期化に失敗しました。"},
      {[](CMainSystem& m) {
         auto* messages = m.m_vm ? static_cast<IVMGameMsg*>(m.m_vm->GetInterface(&IID_IVMGameMsg)) : nullptr;
         if (!messages) return false;
         m.m_gameMessages = messages;
         return true;
       },
       nullptr},
      {[](CMainSystem& m) {
         // A prefix "A_" gives "A_MsgSkip.msk" in the settings folder; without the definition the
         // prefix is empty.
         std::string prefix = components::MainDefinitionString(common::SJIS("Ｅ＿セーブファイル名＿接頭語"), "");
         return components::InitMessageSkip(m.SettingsFolder() + prefix + "MsgSkip.msk", m.m_gameMessages->GetNumof());
       },
       "既読スキップの初期化に失敗しました。"},
      {[](CMainSystem&) {
         math::SeedRand521ByTime();
         math::SeedMTRandByTime();
         return true;
       },
       nullptr},
      {[](CMainSystem& m) { return components::InitPartsEngine(&m); }, "PartsEngineの初期化に失敗しました。"},
      {[](CMainSystem& m) { return components::OpenScenarioArchive(&m); }, "ADVEngineの初期化に失敗しました。"},
  };

  // After a reset the old pointer would belong to a machine already released.
  m_gameMessages = nullptr;
  for (const EngineStep& step : kSteps) {
    if (step.run(*this)) continue;
    if (step.message) ShowMessageBox(common::SJIS(step.message));
    return false;
  }
  return true;
}

int CMainSystem::Run()
{
  while (m_vm) {
    // Returns when the game ends or a reset is wanted; the result is not used, the flags below
    // tell which. Callbacks and plug-ins are let go while the machine still exists, and the
    // machine before the components.
    m_vm->Run();
    m_callbacks.ReleaseAll();
    components::ReleaseDebugPlugins();
    ReleaseMachine();
    if (!m_resetRequested || m_endedByScriptError) {
      int code = m_endedByScriptError ? kExitAfterScriptError : m_window->GetExitCode();
      Shutdown();
      return code;
    }
    m_window->ResetForTitle();
    // Must be cleared before the new round: while it is set the pump returns false at once, and
    // the next machine would be stopped as soon as it pumped.
    m_resetRequested = false;
    m_loadDll.Unload();
    ReleaseSupplier();
    components::DestroyComponents();
    // The game cannot go on after the reset: a failure the launcher can tell.
    if (!InitComponents(false)) return kExitAfterFailedStart;
  }
  Shutdown();
  return 0;
}

void CMainSystem::Shutdown()
{
  // A window left open by a failed start would never see the quit the drain waits for;
  // ask it to end the game first.
  if (!m_window->HasEnded()) m_window->Shutdown();
  while (m_window->PumpMessages()) {}
  m_loadDll.Unload();
  ReleaseSupplier();
  components::DestroyComponents();
}

std::string CMainSystem::GetVersionString()
{
  std::string text;
  const std::string path = std::string(m_path.GetGameFolder()) + "Version.txt";
  // An empty file, or one over 255 bytes, falls through to the number: 100 becomes "1.00" and 1205
  // becomes "12.05".
  if (filesystem::ReadWholeFile(path, text) && !text.empty() && text.size() <= 255) return text;
  int v = m_gameVersion.Get();
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%d.%02d", v / 100, v % 100);
  return buffer;
}

void CMainSystem::ShowDebugPlugin(int index) { components::ShowDebugPlugin(index); }

void CMainSystem::PumpDebugTools()
{
  components::PumpEngines();
  // The engines above are pumped in either mode, the plug-ins only in debug mode, the only mode
  // that loads them.
  if (m_debugMode) components::PumpDebugPlugins();
}

void CMainSystem::DispatchDebugMessage(uintptr_t window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
  components::DispatchDebugMessage(window, message, wParam, lParam);
}

void* CMainSystem::GetInterface(const GUID* guid)
{
  if (!guid) return nullptr;
  const GUID& g = *guid;
  // Rows the window answers.
  static const GUID* const kWindowRows[] = {
      &guids::IWindow,
      &guids::IMainWindow,
      &guids::IMainWindow2,
      &guids::IMainWindow3,
      &guids::IWinMsg,
      &guids::IInputDevice,
      &guids::IMouseWheel,
      &guids::ITimer,
      &guids::IShutdown,
      &guids::IReset,
      &guids::IReset2,
      &guids::IOpenWeb,
      &guids::IFullScreen,
      &guids::IDXOption,
      &guids::IJoystick,
      &guids::IMouseCursorPos,
      &guids::IWindowSetting,
      &guids::IMouseCursorConfig,
      &guids::IHideMouseCursorByGame,
      &guids::IDisableScreensaver,
      &guids::CInputString,
      &guids::IWindowActiveState,
      &guids::IGraphEngine,
  };
  for (const GUID* row : kWindowRows) {
    // The window's answer is final, even when null; the rows below are not tried.
    if (g == *row) return m_window->GetInterface(g);
  }
  // The caller gets a void* and casts it back to the interface it asked for. The cast here must
  // name that same interface, because with several bases the address can differ from that of the
  // object.
  if (g == guids::IKorv40Ini) return static_cast<IKorv40Ini*>(&m_ini);
  if (g == guids::IKorv40Ini2) return static_cast<IKorv40Ini2*>(&m_ini);
  if (g == guids::ISetCallback) return static_cast<ISetCallback*>(&m_callbacks);
  if (g == guids::IVolumeValancer) return components::VolumeValancer();
  if (g == guids::IGameVersion) return static_cast<IGameVersion*>(&m_gameVersion);
  if (g == guids::IKorv4xPath) return static_cast<IKorv4xPath*>(&m_path);
  // Null before the machine is created and after it is released. No reference is added, unlike the
  // reader list below.
  if (g == guids::IVM) return m_vm;
  if (g == guids::IIDEWnd) return static_cast<IIDEWnd*>(&m_ideWnd);
  if (g == guids::IEXReaderList) return components::DefinitionReaderListAddRef();
  if (g == guids::IDebugMode) return static_cast<IDebugMode*>(&m_debugModeFace);
  if (g == guids::IDebugFile) {
    if (m_debugFile) return static_cast<korv43vm::IDebugFile*>(m_debugFile.get());
    // Callers get an object that reports no functions, so they need not handle null.
    return static_cast<korv43vm::IDebugFile*>(&m_noDebugFile);
  }
  if (g == guids::ISystemVariable) return static_cast<ISystemVariable*>(&m_systemVariable);
  if (g == guids::IOPKFactory) return components::ArchiveFactory();
  if (g == korv43vm::iid::kKeyState) return static_cast<korv43vm::IKeyState*>(&ostrel::InputEngineKeyState());
  // Any other GUID is offered to the debug plug-ins last, so they cannot replace a row above.
  return components::AskDebugPlugins(g);
}

}  // namespace korv40
