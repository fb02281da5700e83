#pragma once
// The sound engine: volume groups bound to the game's configuration, the output factory
// and the core. Made by its owner (the program's assembly at component creation, a test)
// and initialised on first use; a failed initialisation stays failed until a new engine
// is made. Every user checks Core() for null.
#include <functional>
#include <memory>
#include <string>

#include "foundation/common/interface.h"
#include "foundation/common/ref_forms.h"
#include "media/nembo/group_tree.h"
#include "media/nembo/sound_core.h"
#include "media/nembo/volume_changer.h"
#include "media/nembo/volume_manager.h"

class IMainSystem;

namespace korv43vm {
class ITimer;
}

namespace nembo {

class CNemboSoundEngine {
public:
  // What tests replace: how the sound files open and how the output factory is made.
  struct SHooks {
    CMerritSound::FileOpener openFiles;
    std::function<ISoundBufferFactory*(ITimer* timer)> makeFactory;
  };

  CNemboSoundEngine();
  CNemboSoundEngine(const CNemboSoundEngine&) = delete;
  CNemboSoundEngine& operator=(const CNemboSoundEngine&) = delete;
  ~CNemboSoundEngine();

  // True at once after success; false after Terminate or a failed attempt.
  bool Init(IMainSystem* mainSystem, const SHooks& hooks = {});
  // Releases the core, the changer and the factory and saves "Volume.sav".
  void Shutdown();
  void Terminate();

  CMerritSound* Core() const { return m_core.get(); }
  CVolumeChanger* Changer() const { return m_changer.get(); }
  CSoundVolumeManager& Volumes() { return m_volumes; }
  CGroupTree& Tree() { return m_tree; }

  // Both re-apply every channel's volume when the value changes.
  void SetBackgroundPlay(bool on);
  void SetWindowActive(bool active);

  std::string GetSoundName(int number);

private:
  // Terminates the engine when the main system releases it.
  class CFinalizer : public common::CFixedRefCount<IInterface> {
  public:
    explicit CFinalizer(CNemboSoundEngine* engine) : m_engine(engine) {}

  protected:
    void ReleaseResources() override;

  private:
    CNemboSoundEngine* m_engine;
  };
  class CTimer : public ITimer {
  public:
    korv43vm::ITimer* source = nullptr;
    unsigned Get() override;
  };

  bool BindComponents(IMainSystem* mainSystem);
  // The sound files open through the hooks' opener, else from `mainSystem`.
  bool CreateCore(const SHooks& hooks, IMainSystem* mainSystem);

  bool m_initialised = false;
  bool m_terminated = false;
  bool m_volumesUnsaved = false;  // bound and loaded, not yet saved
  bool m_initialising = false;
  bool m_backgroundPlay = true;
  bool m_windowActive = true;
  CSoundVolumeManager m_volumes;
  CGroupTree m_tree;
  CTimer m_timer;
  ISoundBufferFactory* m_factory = nullptr;
  std::unique_ptr<CVolumeChanger> m_changer;
  std::unique_ptr<CMerritSound> m_core;
  CFinalizer m_finalizer{this};
};

}  // namespace nembo
