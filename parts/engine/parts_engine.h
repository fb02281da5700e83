#pragma once
// A parts engine: the services the parts need (the flat engine, the
// activity engine, the sound manager, the construction surface maker), the two scenes and the drawing plug-in manager,
// started in a fixed order, the per-frame update of both scenes and the engine-level
// operations the script library calls. Every operation works on scene A unless its name
// says otherwise. Made by its owner (the program's assembly, a test) with the services it
// uses handed in; nothing reaches it but through that owner. Engines side by side keep
// their parts, input and updates apart, but share what an engine installs for the process
// as it is made (the controls' services, the construction sprites' maker, the flat
// sprites' engine) and takes away as it goes, and the sprites' services. Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "contracts/graphics/cg_codec.h"
#include "contracts/graphics/surface.h"
#include "contracts/mainsystem/interfaces.h"
#include "foundation/common/interface.h"
#include "parts/construction/surface_maker.h"
#include "parts/controls/control_services.h"
#include "parts/core/events/input_frame.h"
#include "parts/core/scene/activity_engine.h"
#include "parts/core/scene/scene.h"
#include "parts/core/tree/controller.h"
#include "parts/core/tree/host.h"
#include "parts/core/tree/parts_motion.h"
#include "parts/engine/main_system_host.h"
#include "parts/engine/window_text_entry.h"
#include "parts/flat/flat_engine.h"
#include "parts/sprites/parts_sound.h"
#include "parts/sprites/sprite_services.h"

namespace feldor {
class CInflateWorker;
}

namespace parts::sprites {
class CSpriteSurface;
}

namespace parts::engine {

class CDrawD3DPluginManager;

// The surface holders the development tools see of a part's view, empty ones included: a
// plain part's of the sprite in the state slot (none outside 0-3), a control's of states
// 1 to 3 of every part it made, whatever the state.
void CollectDebugSurfaces(core::CGUIView& view, int32_t state, std::vector<sprites::CSpriteSurface*>& list);

// What the engine asks of its surroundings, handed in by its owner. A null host takes the
// one built over the main system given to Init (message boxes, window sizes, definitions).
struct SEngineServices {
  core::IPartsHost* host = nullptr;  // borrowed
  // This frame's input; unset, the engine sees no input.
  std::function<core::SInputFrame()> readInput;
  // What the real flat engine decodes the flats' pictures with (borrowed; null: no flat
  // reads).
  IDecodeCG* decoder = nullptr;
  // The flat engine to own (tests); the real one over `decoder` when null.
  std::function<std::unique_ptr<flat::IFlatEngine>()> makeFlatEngine;
  // Starts the activity engine (tests); unset, it starts from the main system.
  std::function<bool(core::CActivityEngine& activities)> startActivities;
  // Fills the named parts motions at start-up; false fails the start-up. Unset, they are
  // read from the main system's definitions (none when it has no definition list).
  std::function<bool(core::PartsMotionMap& motions)> loadMotions;
  // The thumbnail's screen capture and picture encoder (borrowed, asked for at each
  // thumbnail); unset, a thumbnail fails.
  std::function<bool(ISurface* target)> captureScreen;
  std::function<IEncodeCG*()> encoder;
  // At the end of a run of the program, after scene B is made anew: lets go of the
  // drawing device's objects and the sprite plug-ins (the sprite engine's). Unset: nothing.
  std::function<void()> releaseDrawing;
  // The text entry the controls type into; the main window's when null (borrowed).
  controls::ITextEntry* textEntry = nullptr;
  // What the engine's message windows ask of the running program; unset calls take the
  // defaults (see message_program.h).
  controls::SMessageProgram messageProgram;
  // What the engine's sprites draw through, kept by the engine and answered by its own
  // host (an outside `host` answers its own).
  sprites::SSpriteServices sprites;
};

class CGUIEngine {
public:
  explicit CGUIEngine(SEngineServices services = {});
  virtual ~CGUIEngine();
  CGUIEngine(const CGUIEngine&) = delete;
  CGUIEngine& operator=(const CGUIEngine&) = delete;

  // The start-up steps; false (after its message, where it has one) at the first failure.
  bool Init(IMainSystem* mainSystem);

  core::CGUIScene& GetSceneA() { return m_sceneA; }
  core::CGUIScene& GetSceneB() { return *m_sceneB; }
  core::IPartsHost& GetHost() const { return *m_host; }
  flat::IFlatEngine& GetFlatEngine() { return *m_flatEngine; }
  construction::CConstructionSurfaceMaker& GetConstructionMaker() { return m_constructionMaker; }
  const controls::SControlServices& GetControlServices() const { return m_controlServices; }
  core::CActivityEngine& GetActivityEngine() { return m_activityEngine; }
  sprites::CSoundManager& GetSoundManager() { return m_soundManager; }
  // With a reference added for the caller; null for another identifier.
  IInterface* GetDrawD3DPluginManager(const GUID& guid);

  // Deletes every part numbered below 1,000,000,000 and appends their user values (pages
  // ascending, numbers ascending). False when none was deleted.
  bool DeleteNumberedParts(std::vector<int32_t>& userValues);
  // Pops the controller whose root part has the number (the active one when none has)
  // and appends the user values of its parts.
  void PopControllerToArray(std::vector<int32_t>& userValues, int32_t rootNumber);
  // Index in the stack from the bottom; -1 when none (the base is not searched).
  int32_t FindControllerIndex(int32_t rootNumber);
  // Root of the stacked controller at the index (negative: the active one's index; past
  // the top: the top); -1 on an empty stack; 0 without a root part.
  int32_t GetControllerRootNumber(int32_t index);

  // One frame: the sprite scene's queue emptied, scene B updated and its raised messages
  // queued, then scene A and its raised messages. Input is read through the services.
  void UpdatePartsEngine(int32_t elapsedMs, bool skip, bool messageWindowShown, float brightness, float alpha);
  // The same with the input given (tests, benchmarks).
  void UpdatePartsEngine(const core::SControllerFrame& frame, const core::SInputFrame& input);

  // The clicked part of the active controller's last input update; 0 when none.
  int32_t GetClickedPartNumber();
  // The part is made on first use; nothing for numbers of 0 or less.
  void SetPartsUserValue(int32_t number, int32_t value);
  int32_t GetPartsUserValue(int32_t number) const { return m_sceneA.GetPartsUserValue(number); }
  // The existing part of scene B; never makes one.
  core::CGUIComponent* GetSceneBComponent(int32_t number) const;

  // The worker that inflates large save data while a scene load reads it (the save data
  // itself goes through parts/core/scene/save_streams.h); made on first use, owned here.
  feldor::CInflateWorker* SaveDataInflater();

  // The development tools' views of scene A, written as they are (never packed): the
  // whole-state save stream with every part; the version and then the pictures of one
  // part's sprites, per state a count and per entry a flag byte, width, height and rows
  // (false after the version when the part does not exist; none is made).
  bool DumpPartsState(fileimage::CFileImageMaker& out) const;
  bool DumpPartsSprites(int32_t number, fileimage::CFileImageMaker& out) const;
  // Appends the numbers of every part of scene A, ascending, to the snapshot the tools'
  // queries read by index; a new snapshot clears it first.
  void UpdatePartsNumberSnapshot();
  void ClearPartsNumberSnapshot() { m_numberSnapshot.clear(); }
  const std::vector<int32_t>& GetPartsNumberSnapshot() const { return m_numberSnapshot; }

  // Parts motions: the part (made when missing) takes the motion's key for the time;
  // nothing for a name without a motion, and 0 as its first and end frame.
  void ApplyPartsMotion(int32_t number, const std::string& name, int32_t timeMs, int32_t framesPerSecond);
  int32_t GetPartsMotionFirstFrame(const std::string& name) const;
  int32_t GetPartsMotionEndFrame(const std::string& name) const;

  // Activities of scene A.
  const core::CActivityData* FindActivity(const std::string& name) const { return m_sceneA.FindActivity(name); }
  bool ActivityExists(const std::string& name) const { return m_sceneA.HasActivity(name); }
  bool CloseActivityToArray(const std::string& name, std::vector<int32_t>& userValues);

  // Scene B: a new empty one; a part's show flag (marked changed when it differs); the
  // text colour of a message window (nothing until message windows exist).
  void MakeNewSceneB();
  void SetSceneBPartShow(int32_t number, bool show);
  void SetSceneBMessageWindowTextColor(int32_t number, int32_t r, int32_t g, int32_t b);

  // The screen reduced to `width` pixels wide (at least 1), written as QNT through a
  // temporary file. False when the pixel operations are missing (after the message), the
  // screen size is unknown, or encoding or writing fails.
  bool SaveScreenThumbnail(const std::string& path, int32_t width);
  // Stops and deletes every channel of the flats' sound set.
  void StopFlatSounds();

  // At the end of a run of the program (the finalizer): scene A emptied, scene B made
  // anew, the sprite engine's device objects and sprite plug-ins released.
  void RecreateSceneB();

private:
  class CFinalizer;

  // The motions of the main system's definitions; true when it has none.
  bool LoadMainMotions(IMainSystem* mainSystem);

  // In the order they are made; the destructor takes scene B and the motions first and
  // unbinds the plug-in manager, which outlives scene A (its 3D layers detach through it).
  std::unique_ptr<CFinalizer> m_finalizer;
  SEngineServices m_services;
  CMainSystemPartsHost m_ownHost;
  CWindowTextEntry m_windowTextEntry;
  core::SInputFrame m_lastInput;  // the cursor the controls read
  core::IPartsHost* m_host;
  std::unique_ptr<flat::IFlatEngine> m_flatEngine;
  core::CActivityEngine m_activityEngine;
  sprites::CSoundManager m_soundManager;
  // What the controls of its parts ask of the engine; goes after scene A, whose parts use it.
  controls::SControlServices m_controlServices;
  // Builds the construction sprites' pictures; goes after scene A, whose parts use it.
  construction::CConstructionSurfaceMaker m_constructionMaker;
  std::unique_ptr<CDrawD3DPluginManager> m_pluginManager;
  core::CGUIScene m_sceneA;
  std::unique_ptr<core::CGUIScene> m_sceneB;
  core::PartsMotionMap m_motions;
  IMainSystem* m_mainSystem = nullptr;
  std::vector<int32_t> m_numberSnapshot;
  // See SaveDataInflater.
  std::unique_ptr<feldor::CInflateWorker> m_inflater;
};

}  // namespace parts::engine
