/*
 * Builds the sound engine in dependent steps and takes it down again. Init finds the timer, binds
 * the definitions and saved volumes, obtains the output factory, creates the changer and core, and
 * last registers a finalizer through which the main system can end the engine. Shutdown undoes
 * this and saves the volumes; failed steps after the timer lookup use it too. Volume changes reach
 * the changer as a listener of the volume manager.
 */
#include "media/nembo/nembo_sound_engine.h"

#include "contracts/definitions/exreader.h"
#include "contracts/folders/folder_interfaces.h"
#include "contracts/machine/host_faces.h"
#include "contracts/mainsystem/guids.h"
#include "contracts/mainsystem/interfaces.h"
#include "contracts/startup/ini_interfaces.h"
#include "contracts/window/window_faces.h"
#include "media/nembo/output_device.h"

namespace nembo {

void CNemboSoundEngine::CFinalizer::ReleaseResources()
{
  // The pointer is cleared after use, so a repeated release does not terminate the engine twice.
  if (m_engine) {
    m_engine->Terminate();
    m_engine = nullptr;
  }
}

// Reads 0 until Init has found the main system's timer.
unsigned CNemboSoundEngine::CTimer::Get() { return source ? source->Get() : 0; }

CNemboSoundEngine::CNemboSoundEngine() = default;

CNemboSoundEngine::~CNemboSoundEngine()
{
  Shutdown();
  m_tree.SetReader(nullptr);
}

bool CNemboSoundEngine::Init(IMainSystem* mainSystem, const SHooks& hooks)
{
  if (m_terminated) return false;
  if (m_initialised) return true;
  // Cleared only by success: after a failed attempt every call answers false.
  if (m_initialising) return false;
  // Stays set on each failing return below, which is what makes a failure permanent.
  m_initialising = true;
  if (!mainSystem) {
    Shutdown();
    return false;
  }
  m_timer.source = static_cast<korv43vm::ITimer*>(mainSystem->GetInterface(&guids::ITimer));
  // Nothing has been bound or created yet, so there is nothing to undo here.
  if (!m_timer.source) return false;
  if (!BindComponents(mainSystem)) {
    Shutdown();
    return false;
  }
  m_factory = hooks.makeFactory ? hooks.makeFactory(&m_timer) : nullptr;
  // The platform device is made only when no hook was given. A hook that returns null fails Init
  // and does not fall back to it. Without a main window the device gets handle 0.
  if (!hooks.makeFactory) {
    auto* window = static_cast<IMainWindow*>(mainSystem->GetInterface(&guids::IMainWindow));
    m_factory = CreateOutputDevice(window ? reinterpret_cast<uintptr_t>(window->GetHandle()) : 0, &m_timer);
  }
  if (!m_factory || !CreateCore(hooks, mainSystem)) {
    Shutdown();
    return false;
  }
  // Registered last, so the main system receives the finalizer only once the engine is complete.
  auto* callbacks = static_cast<ISetCallback*>(mainSystem->GetInterface(&guids::ISetCallback));
  if (!callbacks) {
    Shutdown();
    return false;
  }
  callbacks->Add(&m_finalizer);
  m_initialised = true;
  m_initialising = false;
  return true;
}

bool CNemboSoundEngine::BindComponents(IMainSystem* mainSystem)
{
  auto* readers = static_cast<IEXReaderList*>(mainSystem->GetInterface(&guids::IEXReaderList));
  if (!readers) return false;
  m_tree.SetReader(readers);
  readers->Release();  // the main system added a reference for us
  auto* ini = static_cast<IKorv40Ini2*>(mainSystem->GetInterface(&guids::IKorv40Ini2));
  // The tree gets its reader and start-up entries before the volume manager is bound to it,
  // because the defaults and the group count depend on them.
  m_tree.SetStartupVolumes(StartupVolumesOf(ini));
  m_volumes.Bind(static_cast<IKorv4xPath*>(mainSystem->GetInterface(&guids::IKorv4xPath)), ini, &m_tree);
  m_volumes.SetDefaultVolumes();
  m_volumes.Load();
  // Set only after loading. An Init that fails earlier therefore saves nothing, while one that
  // fails later still writes the loaded volumes back in Shutdown.
  m_volumesUnsaved = true;
  m_volumes.SetGroupCount(m_tree.GetGroupCount());
  return true;
}

bool CNemboSoundEngine::CreateCore(const SHooks& hooks, IMainSystem* mainSystem)
{
  // The changer comes first because the core keeps working with its raw pointer. It starts with
  // the background and window flags as they stand, including changes made before Init.
  m_changer = std::make_unique<CVolumeChanger>(&m_tree, m_backgroundPlay, m_windowActive);
  m_core = std::make_unique<CMerritSound>(m_changer.get());
  const CMerritSound::FileOpener openFiles =
      hooks.openFiles ? hooks.openFiles : [mainSystem](CSoundFileList& files) { return files.Open(mainSystem); };
  if (!m_core->Init(m_factory, &m_timer, openFiles)) return false;
  // A listener hears only later changes, so the loaded volumes and mutes are handed over once by
  // hand before it is added.
  for (int group = 0; group < m_volumes.GetGroupCount(); ++group) {
    m_changer->OnGroupVolumeChanged(group, m_volumes.GetGroupVolume(group));
    m_changer->OnGroupMuteChanged(group, m_volumes.GetGroupMute(group));
  }
  m_volumes.AddListener(m_changer.get());
  return true;
}

void CNemboSoundEngine::Shutdown()
{
  // The core goes before the changer and the factory, both of which it was given as raw pointers.
  m_core.reset();
  m_changer.reset();
  if (m_factory) {
    m_factory->Release();
    m_factory = nullptr;
  }
  m_tree.SetReader(nullptr);
  m_volumes.ClearListeners();
  // Once per run: Terminate and the destructor both end here, and a second write could
  // only report a failure that the first one did not have.
  if (m_volumesUnsaved) {
    m_volumesUnsaved = false;
    m_volumes.Save();
  }
  // m_initialising is left alone: after a failed Init it still blocks another try, while after a
  // success it is already false and Init may run again unless Terminate was called.
  m_initialised = false;
}

void CNemboSoundEngine::Terminate()
{
  Shutdown();
  m_terminated = true;
}

// The flag is kept even without a changer, since CreateCore passes it on. With one, ApplyAll must
// follow the setter to carry the new state to the channels.
void CNemboSoundEngine::SetBackgroundPlay(bool on)
{
  if (on == m_backgroundPlay) return;
  m_backgroundPlay = on;
  if (m_changer) {
    m_changer->SetBackgroundPlay(on);
    m_changer->ApplyAll();
  }
}

void CNemboSoundEngine::SetWindowActive(bool active)
{
  if (active == m_windowActive) return;
  m_windowActive = active;
  if (m_changer) {
    m_changer->SetWindowActive(active);
    m_changer->ApplyAll();
  }
}

std::string CNemboSoundEngine::GetSoundName(int number)
{
  return m_core ? m_core->Files().GetSoundName(number) : std::string();
}

}  // namespace nembo
