#pragma once
// A main system for machine tests: answers every interface the machine takes at start-up
// with a scripted or recording object, and reports engine start-up as done. Settings are
// plain fields; set them before the machine's Init.
//
// The pump answers true for its first `pumpsBeforeQuit` calls and false from then on
// (the window has closed); every call is counted. Asked whether a message waits it answers
// `isWaiting` (true when unset), counting the questions.
#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "contracts/folders/folder_interfaces.h"
#include "contracts/machine/host_faces.h"
#include "contracts/mainsystem/interfaces.h"
#include "contracts/startup/ini_interfaces.h"
#include "foundation/common/interface.h"

namespace testsupport::fakes {

class FakeMainSystem : public IMainSystem, public IInitMainSystem {
public:
  // Folders in system form, each ending with a separator.
  std::string startFolder;
  std::string userFolder;
  std::string saveFolder = "save";
  std::string codeName = "code.wex";

  int pumpsBeforeQuit = 0;
  int pumpCalls = 0;
  int shutdowns = 0;
  int resets = 0;
  unsigned timeMs = 0;
  bool debugMode = false;
  int debugFunctionCount = 0;
  int gameVersion = 100;
  int gameVersionSets = 0;
  bool initEnginesResult = true;
  int initEnginesCalls = 0;
  // Interfaces (by GUID Data1) the fake pretends not to have.
  std::set<uint32_t> missing;
  // Virtual keys held now; `onPump` runs at every pump before it answers.
  std::set<int> keysDown;
  std::function<void(FakeMainSystem&)> onPump;
  std::function<bool(FakeMainSystem&)> isWaiting;
  int waitingQueries = 0;

  FakeMainSystem();
  void* GetInterface(const GUID* guid) override;
  bool InitEngines() override
  {
    ++initEnginesCalls;
    return initEnginesResult;
  }

private:
  struct Path : IKorv4xPath {
    FakeMainSystem* m;
    const char* GetGameFolder() override { return m->startFolder.c_str(); }
    const char* GetStartFolder() override { return m->startFolder.c_str(); }
    const char* GetUserFolder() override { return m->userFolder.c_str(); }
  };
  struct Ini : IKorv40Ini2 {
    FakeMainSystem* m;
    int GetIniFileVersion() override { return 1; }
    const char* GetGameName() override { return "test"; }
    const char* GetRegName() override { return "test"; }
    const char* GetCodeName() override { return m->codeName.c_str(); }
    const char* GetDLLFolder() override { return ""; }
    const char* GetLoadDLL(int) override { return nullptr; }
    const char* GetSaveFolder() override { return m->saveFolder.c_str(); }
  };
  struct WinMsg : korv43vm::IWinMsg {
    FakeMainSystem* m;
    bool Peek() override
    {
      if (m->onPump) m->onPump(*m);
      return ++m->pumpCalls <= m->pumpsBeforeQuit;
    }
    bool IsWaiting() override
    {
      ++m->waitingQueries;
      return !m->isWaiting || m->isWaiting(*m);
    }
  };
  struct ShutdownFace : korv43vm::IShutdown {
    FakeMainSystem* m;
    void Shutdown() override { ++m->shutdowns; }
  };
  struct ResetFace : korv43vm::IReset {
    FakeMainSystem* m;
    void Reset() override { ++m->resets; }
  };
  struct Timer : korv43vm::ITimer {
    FakeMainSystem* m;
    unsigned Get() override { return m->timeMs; }
  };
  struct DebugMode : korv43vm::IDebugMode {
    FakeMainSystem* m;
    bool IsDebugMode() override { return m->debugMode; }
  };
  struct DebugFile : korv43vm::IDebugFile {
    FakeMainSystem* m;
    int GetFunctionCount() override { return m->debugFunctionCount; }
  };
  struct KeyState : korv43vm::IKeyState {
    FakeMainSystem* m;
    bool IsKeyDown(int key) override { return m->keysDown.count(key) != 0; }
  };
  struct GameVersion : korv43vm::IGameVersion {
    FakeMainSystem* m;
    void Set(int v) override
    {
      m->gameVersion = v;
      ++m->gameVersionSets;
    }
    int Get() override { return m->gameVersion; }
  };

  Path m_path;
  Ini m_ini;
  WinMsg m_winMsg;
  ShutdownFace m_shutdown;
  ResetFace m_reset;
  Timer m_timer;
  DebugMode m_debugMode;
  DebugFile m_debugFile;
  GameVersion m_gameVersion;
  KeyState m_keyState;
};

}  // namespace testsupport::fakes
