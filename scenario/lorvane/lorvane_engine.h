#pragma once
// The component that keeps the message log and the scene keeper for the script library
// "LorvaneADVEngine". Made and owned by its owner (the program's assembly from component
// creation to destruction, a test); entry thread only.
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

}  // namespace lorvane
