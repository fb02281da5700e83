#pragma once
// One running "TorvinEngine" function: its row, its converted arguments, the scene and
// instance it works on and its answer. Bodies read arguments by position and set the
// answer (one that sets none answers the row's default); the executor turns it into the
// result record. Out-parameters are written by the bodies only once every check passed.
#include <cassert>
#include <cstdint>
#include <string>
#include <vector>

#include "engine3d/core/app_object.h"
#include "engine3d/core/instance_list.h"
#include "engine3d/core/scene_instances.h"
#include "engine3d/library/torvin_table.h"
#include "vm/hll/libraries/function_table.h"

namespace engine3d::library {

// Where an instance row's own arguments start: after the plug-in and the instance.
inline constexpr size_t kOwnArgs = 2;

class CTorvinCall : public korv43vm::hll::binding::CTableCall<kTorvinMaxArguments> {
public:
  CTorvinCall(const TorvinRow& row, core::CApp& app) : m_row(row), m_app(app) {}

  const TorvinRow& Row() const { return m_row; }
  core::CApp& App() const { return m_app; }
  core::CScene3DPlugins& Plugins() const { return m_app.Plugins(); }
  // The scene (rows with a scene target; never null inside their bodies).
  core::CLayerPlugin& Plugin() const { return *m_plugin; }
  renderer::CCassorEngine& Engine() const { return m_plugin->renderer->Engine(); }
  renderer::CCassorModel& Model() const { return Engine().Model(); }
  // The scene's instances; null for a scene whose list is not the core's (rows with an
  // instance target always have one).
  core::CInstanceList* Instances() const { return m_scene ? &m_scene->List() : nullptr; }
  core::CSceneInstances* SceneInstances() const { return m_scene; }
  // The instance (rows with an instance target).
  geometry::CInstance& Instance() const { return *m_instance; }
  // The instance of another number of the same scene; null for a bad number.
  geometry::CInstance* OtherInstance(int32_t number) const { return m_scene ? m_scene->List().Get(number) : nullptr; }

  // The arguments by position (Int, Text, RefInt, PutInt, ...) come from the cells.
  // Three float out-parameters from position i on.
  void PutFloats(size_t i, float x, float y, float z) const
  {
    PutFloat(i, x);
    PutFloat(i + 1, y);
    PutFloat(i + 2, z);
  }
  // A text into the string object at position i; skipped when it designates none.
  void PutText(size_t i, const std::string& text) const;

  // The answer (ReturnInt, ReturnFloat, ReturnBool from the table call, or a text); a body
  // that sets none answers the row's default.
  void ReturnText(std::string v)
  {
    m_text = std::move(v);
    m_answered = true;
  }
  // A void function's body marks that it ran (for tests that watch it; the result stays void).
  void ReturnVoid() { m_answered = true; }

private:
  friend class CTorvinExecutor;

  const TorvinRow& m_row;
  core::CApp& m_app;
  core::CLayerPlugin* m_plugin = nullptr;
  core::CSceneInstances* m_scene = nullptr;
  geometry::CInstance* m_instance = nullptr;
  std::string m_text;
};

// A function's own code.
using TorvinBody = void (*)(CTorvinCall& call);

struct TorvinBodyRow {
  int32_t number;
  TorvinBody body;
};

}  // namespace engine3d::library
