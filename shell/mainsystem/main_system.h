#pragma once
// The one object that holds the running game together: it reads the start-up file,
// keeps the single-instance lock, owns the folders, the main window and the small
// services, creates the components in their fixed order, creates the virtual machine
// and runs it, returns to the title on a reset request, and shuts everything down.
// Everything runs on the entry thread.
#include <cstdint>
#include <memory>
#include <string>

#include "contracts/debuginfo/debug_file.h"
#include "contracts/mainsystem/interfaces.h"
#include "platform/system/instance_lock.h"
#include "services/startup/ini_file.h"
#include "shell/folders/korv4x_path.h"
#include "shell/folders/system_variable.h"
#include "shell/mainsystem/shell_window.h"
#include "shell/mainsystem/small_services.h"
#include "shell/window/load_dll.h"
#include "shell/window/window_services.h"

namespace korv40 {

class CComponentSupplier;

// The exit code of a headless run that a script error ended.
inline constexpr int kExitAfterScriptError = 1;
// The exit code of a run whose start-up stopped (after the boxes that said why).
inline constexpr int kExitAfterFailedStart = 1;

class CMainSystem : public IMainSystem, public IInitMainSystem, public IWindowHost {
public:
  CMainSystem();
  ~CMainSystem() override;
  CMainSystem(const CMainSystem&) = delete;
  CMainSystem& operator=(const CMainSystem&) = delete;

  // False when a step failed (it has shown its message, if it has one).
  bool Init(uintptr_t instance, const std::string& commandLine);
  // The exit code: the wParam of the quit that ended the game, or 0; 1 for a headless
  // run ended by a script error.
  int Run();
  // Whether a script error ended this headless run (also during a failed start).
  bool EndedByScriptError() const { return m_endedByScriptError; }
  // The exit code after a failed Init: 0 when another copy of the game already runs (no
  // failure, the player is told), 1 for every start-up step that failed.
  int FailedStartExitCode() const { return m_anotherCopyRuns ? 0 : kExitAfterFailedStart; }
  void Shutdown();

  void* GetInterface(const GUID* guid) override;
  bool InitEngines() override;

  // The debug-mode version text: "Version.txt" of the game folder (1 to 255 bytes), else
  // the game version as "%d.%02d".
  std::string GetVersionString() override;

  // What IReset asks for: the next pump stops and Run returns to the title.
  void RequestReset() override { m_resetRequested = true; }
  bool IsResetRequested() const override { return m_resetRequested; }

  bool IsDebugMode() const override { return m_debugMode; }
  // The rest of what the window asks of the main system.
  void ReleaseCallbacks() override { m_callbacks.ReleaseAll(); }
  std::string GetGameName() override { return m_ini.GetGameName(); }
  std::string GetGameFolder() override { return m_path.GetGameFolder(); }
  std::string GetUserFolder() override { return m_path.GetUserFolder(); }
  std::string GetSaveFolderName() override { return m_ini.GetSaveFolder(); }
  bool UseJoypad() override { return m_ini.GetUseJoypad(); }
  void ShowDebugPlugin(int index) override;
  void PumpDebugTools() override;
  void DispatchDebugMessage(uintptr_t window, uint32_t message, uintptr_t wParam, intptr_t lParam) override;
  const std::string& DevelopmentFolder() const { return m_developmentFolder; }
  uintptr_t IDEWindow() { return m_ideWnd.Get(); }
  const startup::CIniFile& Ini() const { return m_ini; }
  CKorv4xPath& Folders() { return m_path; }
  IShellWindow& Window() { return *m_window; }
  CSetCallback& Callbacks() { return m_callbacks; }
  // Per-user folder + SaveFolder + "\".
  std::string SettingsFolder();

private:
  class CDebugModeFace : public IDebugMode {
  public:
    explicit CDebugModeFace(const CMainSystem& m) : m_main(m) {}
    bool IsDebugMode() override { return m_main.m_debugMode; }

  private:
    const CMainSystem& m_main;
  };

  void ParseCommandLine(const std::string& commandLine);
  void OnScriptStopped();
  bool InitComponents(bool first);
  bool RecreateComponents();
  bool CreateVM();
  void ReleaseMachine();
  void ReleaseSupplier();

  // Members in construction order; destruction runs backwards, the lock last.
  platform::system::InstanceLock m_dualBoot;
  uintptr_t m_instance = 0;
  startup::CIniFile m_ini;
  bool m_debugMode = false;
  std::unique_ptr<IShellWindow> m_window;
  CKorv4xPath m_path;
  CIDEWnd m_ideWnd;
  std::string m_developmentFolder;
  CComponentSupplier* m_supplier = nullptr;
  IVM* m_vm = nullptr;
  CSetCallback m_callbacks;
  CGameVersion m_gameVersion;
  bool m_resetRequested = false;
  bool m_endedByScriptError = false;
  bool m_anotherCopyRuns = false;
  CSystemVariable m_systemVariable;
  IVMGameMsg* m_gameMessages = nullptr;  // during InitEngines only
  CLoadDLL m_loadDll;
  CDebugModeFace m_debugModeFace{*this};
  // From the installed data files; without them no file is read and debug mode stays off.
  std::unique_ptr<IDebugFile> m_debugFile;
  class CNoDebugFile : public korv43vm::IDebugFile {
  public:
    int GetFunctionCount() override { return 0; }
  } m_noDebugFile;
};

}  // namespace korv40
