#pragma once
// A main system that answers what the sound engine asks at start-up (timer, folders, the
// definition readers, the finaliser list), and the hooks that give the engine recording
// output buffers and no sound files.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "contracts/definitions/exreader.h"
#include "contracts/folders/folder_interfaces.h"
#include "contracts/machine/host_faces.h"
#include "contracts/mainsystem/guids.h"
#include "contracts/mainsystem/interfaces.h"
#include "contracts/startup/ini_interfaces.h"
#include "datafiles/definitions/reader.h"
#include "foundation/filesystem/file_functions.h"
#include "media/nembo/nembo_sound_engine.h"
#include "tests/media/nembo/recording_buffer.h"

namespace nembo_test {

// Answers what the engine asks of the main system; `missing` drops the finaliser list.
class EngineMainSystem : public IMainSystem {
public:
  EngineMainSystem()
  {
    // One folder per process: the tests of this fixture run in parallel.
    std::string name = "sound_engine_user.";
    name += std::to_string(getpid());
    dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    folders.user = filesystem::FromNative(dir.string()) + "\\";
    readers = exfile::CreateEXReaderList();
  }
  ~EngineMainSystem() override
  {
    readers->Release();
    std::filesystem::remove_all(dir);
  }
  void* GetInterface(const GUID* guid) override
  {
    if (*guid == guids::ITimer) return static_cast<korv43vm::ITimer*>(&timer);
    if (*guid == guids::IKorv4xPath) return static_cast<IKorv4xPath*>(&folders);
    if (*guid == guids::IKorv40Ini2) return static_cast<IKorv40Ini2*>(&folders);
    if (*guid == guids::IEXReaderList) {
      readers->AddRef();
      return readers;
    }
    if (*guid == guids::ISetCallback && !noCallbacks) return static_cast<ISetCallback*>(&callbacks);
    return nullptr;
  }

  struct Timer : korv43vm::ITimer {
    unsigned Get() override { return 1000; }
  } timer;
  struct Folders : IKorv4xPath, IKorv40Ini2 {
    std::string user;
    const char* GetGameFolder() override { return user.c_str(); }
    const char* GetStartFolder() override { return user.c_str(); }
    const char* GetUserFolder() override { return user.c_str(); }
    int GetIniFileVersion() override { return 1; }
    const char* GetGameName() override { return "game"; }
    const char* GetRegName() override { return "game"; }
    const char* GetCodeName() override { return "code.wex"; }
    const char* GetDLLFolder() override { return ""; }
    const char* GetLoadDLL(int) override { return nullptr; }
    const char* GetSaveFolder() override { return "SaveData"; }
  } folders;
  struct Callbacks : ISetCallback {
    std::vector<IInterface*> added;
    void Add(IInterface* object) override { added.push_back(object); }
  } callbacks;
  bool noCallbacks = false;
  IEXReaderList* readers;
  std::filesystem::path dir;
};

struct EngineRig {
  EngineMainSystem mainSystem;
  nembo_test::RecordingFactory factory;
  nembo::CNemboSoundEngine::SHooks hooks{[](nembo::CSoundFileList&) { return true; },
                                         [this](nembo::ITimer*) {
                                           factory.AddRef();
                                           return &factory;
                                         }};
};

}  // namespace nembo_test
