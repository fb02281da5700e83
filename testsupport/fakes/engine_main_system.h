#pragma once
// The main system an engine sees in its tests: the start-up settings (code name
// "game.wex"), the debug-mode flag, and whatever other interfaces the test hands it by
// GUID, plain or counted. Header only, so that engine tests need not link the machine's fakes.
#include <vector>

#include "contracts/machine/host_faces.h"
#include "contracts/mainsystem/guids.h"
#include "contracts/mainsystem/interfaces.h"
#include "contracts/startup/ini_interfaces.h"

namespace testsupport::fakes {

class EngineMainSystem final : public IMainSystem {
public:
  bool debugMode = false;
  bool withIni = true;
  const char* codeName = "game.wex";

  // Answers `guid` with `face` (no reference is taken or given); null takes it away.
  void Answer(const GUID& guid, void* face) { Put(guid, face, nullptr); }
  // Answers `guid` with a counted `face`: the fake holds one reference until the answer
  // changes or the fake goes, and each answer hands the caller one more.
  template <class Face>
  void AnswerCounted(const GUID& guid, Face* face)
  {
    Put(guid, face, face);
    if (face) face->AddRef();
  }
  ~EngineMainSystem() override
  {
    for (SFace& f : m_faces)
      if (f.counted) f.counted->Release();
  }

  void* GetInterface(const GUID* guid) override
  {
    if (*guid == guids::IKorv40Ini2) return withIni ? static_cast<IKorv40Ini2*>(&m_ini) : nullptr;
    if (*guid == guids::IDebugMode) return static_cast<korv43vm::IDebugMode*>(&m_debug);
    for (const SFace& f : m_faces)
      if (f.guid == *guid) {
        if (f.counted) f.counted->AddRef();
        return f.face;
      }
    return nullptr;
  }

private:
  struct SFace {
    GUID guid;
    void* face;
    IInterface* counted;  // the reference held, for a counted answer
  };
  void Put(const GUID& guid, void* face, IInterface* counted)
  {
    for (SFace& f : m_faces)
      if (f.guid == guid) {
        if (f.counted) f.counted->Release();
        f = {guid, face, counted};
        return;
      }
    m_faces.push_back({guid, face, counted});
  }

  struct Ini final : IKorv40Ini2 {
    EngineMainSystem* m;
    explicit Ini(EngineMainSystem* owner) : m(owner) {}
    int GetIniFileVersion() override { return 1; }
    const char* GetGameName() override { return "test"; }
    const char* GetRegName() override { return "test"; }
    const char* GetCodeName() override { return m->codeName; }
    const char* GetDLLFolder() override { return ""; }
    const char* GetLoadDLL(int) override { return nullptr; }
    const char* GetSaveFolder() override { return "save"; }
  } m_ini{this};
  struct Debug final : korv43vm::IDebugMode {
    EngineMainSystem* m;
    explicit Debug(EngineMainSystem* owner) : m(owner) {}
    bool IsDebugMode() override { return m->debugMode; }
  } m_debug{this};
  std::vector<SFace> m_faces;
};

}  // namespace testsupport::fakes
