#pragma once
// The component that keeps the message log and the scene keeper for the script library
// "LorvaneADVEngine". One instance lives in a global from component creation to
// destruction; entry thread only.
#include "scenario/lorvane/adv_log.h"
#include "scenario/lorvane/adv_scene_keeper.h"

namespace lorvane {

class CLorvaneADVEngine {
public:
  CADVLogList& Log() { return m_log; }
  CADVSceneKeeper& Scenes() { return m_scenes; }

private:
  CADVLogList m_log;
  CADVSceneKeeper m_scenes;
};

// Replaces the instance by a new one (an empty log and keeper); always true.
bool CreateLorvaneADVEngine();
// True when an instance existed and was deleted.
bool DestroyLorvaneADVEngine();
// The instance, null before creation and after destruction.
CLorvaneADVEngine* GetLorvaneADVEngine();

}  // namespace lorvane
