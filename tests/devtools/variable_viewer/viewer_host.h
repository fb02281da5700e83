/*
 * Runs the viewer application against a fake main system, so that tests can drive it without a
 * real game. SetUp prepares a scratch folder and the settings location, builds the host over the
 * fixture, copies in the group file and then makes the application. The application reaches the
 * host through the main system port and asks it for interfaces by GUID; messages it tells the user
 * are collected for the tests. TearDown releases the application before the folder is deleted.
 */
#pragma once
// A main system for the viewer application's tests: the fixture's machine behind its
// debug faces, a start-up file naming the program "game.wex" and a game folder, and a
// settings file of its own for each test.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "contracts/folders/folder_interfaces.h"
#include "contracts/machine/host_faces.h"
#include "contracts/startup/ini_interfaces.h"
#include "devtools/variable_viewer/viewer_app.h"
#include "fake_debugger_host.h"
#include "viewer_fixture.h"

namespace viewer_test {

class CViewerHost final : public IMainSystem, public IVM, public IKorv40Ini, public IKorv4xPath {
public:
  explicit CViewerHost(SViewerFixture& f, std::string gameFolder) : m_f(f), m_folder(std::move(gameFolder)) {}
  // The result is an untyped pointer, so each branch first casts to the exact interface asked for:
  // the bases lie at different addresses within the object, and a plain this would be wrong for
  // some of them. The fixture's machine answers for two interfaces, and an unknown GUID gives
  // null.
  void* GetInterface(const GUID* g) override
  {
    if (*g == IID_IVM) return static_cast<IVM*>(this);
    if (*g == IID_IKorv40Ini) return static_cast<IKorv40Ini*>(this);
    if (*g == IID_IKorv4xPath) return static_cast<IKorv4xPath*>(this);
    if (*g == korv43vm::iid::kDebug) return static_cast<korv43vm::IVMDebug*>(&debug);
    if (*g == korv43vm::iid::kDebugPage3) return static_cast<korv43vm::IVMDebugPage3*>(&m_f.vm);
    if (*g == korv43vm::iid::kDebugWexFile) return static_cast<korv43vm::IVMDebugWexFile*>(&m_f.vm);
    return nullptr;
  }
  // IVM
  int AddRef() override { return 2; }
  // The counts are fixed because the host's lifetime belongs to the test's unique_ptr, not to its
  // callers.
  int Release() override { return 1; }
  bool Init(IMainSystem*, IInitMainSystem*) override { return true; }
  bool Run() override { return true; }
  bool RunToNextFrame() override { return true; }
  // IKorv40Ini
  int GetIniFileVersion() override { return 1; }
  const char* GetGameName() override { return "game"; }
  const char* GetRegName() override { return "game"; }
  const char* GetCodeName() override { return "game.wex"; }
  const char* GetDLLFolder() override { return ""; }
  const char* GetLoadDLL(int) override { return nullptr; }
  // IKorv4xPath
  const char* GetGameFolder() override { return m_folder.c_str(); }
  const char* GetStartFolder() override { return m_folder.c_str(); }
  const char* GetUserFolder() override { return m_folder.c_str(); }

  debugger_test::CFakeVMDebug debug;

private:
  SViewerFixture& m_f;
  std::string m_folder;
};

// A fixture machine, its host, a settings file of the test's own and the viewer.
class ViewerAppTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    root = std::filesystem::temp_directory_path() / ("brenvik_viewer_" + std::to_string(::getpid()));
    // The name holds the process id, so tests run in one process share this folder. Clearing it
    // also matters for copy_file below, which fails if its target exists.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "game");
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    host = std::make_unique<CViewerHost>(f, (root / "game").string() + "/");
    std::filesystem::copy_file(f.groupFile, root / "game" / "game.DebugV");
    MakeApp();
  }
  void TearDown() override
  {
    app->Release();
    unsetenv("XDG_CONFIG_HOME");
    std::filesystem::remove_all(root);
  }
  // A test may call this again to swap in a window of its own; the previous application is
  // released first. The window member is set only for the headless window made here.
  void MakeApp(std::unique_ptr<variable_viewer::IViewerWindow> window = nullptr)
  {
    if (app) app->Release();
    variable_viewer::SViewerPorts ports;
    ports.mainSystem = [this] { return static_cast<IMainSystem*>(host.get()); };
    ports.tell = [this](const std::string& text, const std::string& caption) { told.push_back(caption + "|" + text); };
    if (!window) {
      auto headless = std::make_unique<variable_viewer::CHeadlessViewerWindow>();
      // The raw pointer is taken before ownership moves into the ports; this-> is needed because
      // the parameter hides the member.
      this->window = headless.get();
      window = std::move(headless);
    }
    ports.window = std::move(window);
    app = new variable_viewer::CViewerApp(std::move(ports));
  }

  std::filesystem::path root;
  // Declared before the host, which keeps a reference to it, so it is destroyed after the host.
  SViewerFixture f;
  std::unique_ptr<CViewerHost> host;
  variable_viewer::CViewerApp* app = nullptr;
  variable_viewer::CHeadlessViewerWindow* window = nullptr;
  std::vector<std::string> told;
};

}  // namespace viewer_test
