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

class IString;
class IVMArray;

namespace engine3d::library {

// Where an instance row's own arguments start: after the plug-in and the instance.
inline constexpr size_t kOwnArgs = 2;

class CTorvinCall {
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

  int32_t Int(size_t i) const { return Cell(i).i; }
  float Float(size_t i) const { return Cell(i).f; }
  bool Bool(size_t i) const { return Cell(i).b; }
  const std::string& Text(size_t i) const { return m_texts[Cell(i).text]; }
  // Reference and page arguments; null when the record designates none.
  int32_t* RefInt(size_t i) const { return static_cast<int32_t*>(Cell(i).p); }
  float* RefFloat(size_t i) const { return static_cast<float*>(Cell(i).p); }
  int32_t* RefBool(size_t i) const { return static_cast<int32_t*>(Cell(i).p); }
  IString* StringObject(size_t i) const { return static_cast<IString*>(Cell(i).p); }
  IVMArray* Array(size_t i) const { return static_cast<IVMArray*>(Cell(i).p); }
  // Write through a reference argument; skipped when it designates none.
  void PutInt(size_t i, int32_t v) const
  {
    if (int32_t* cell = RefInt(i)) *cell = v;
  }
  void PutFloat(size_t i, float v) const
  {
    if (float* cell = RefFloat(i)) *cell = v;
  }
  void PutBool(size_t i, bool v) const
  {
    if (int32_t* cell = RefBool(i)) *cell = v ? 1 : 0;
  }
  // Three float out-parameters from position i on.
  void PutFloats(size_t i, float x, float y, float z) const
  {
    PutFloat(i, x);
    PutFloat(i + 1, y);
    PutFloat(i + 2, z);
  }
  // A text into the string object at position i; skipped when it designates none.
  void PutText(size_t i, const std::string& text) const;

  // The answer; a body that sets none answers the row's default.
  void ReturnInt(int32_t v)
  {
    m_int = v;
    m_answered = true;
  }
  void ReturnFloat(float v)
  {
    m_float = v;
    m_answered = true;
  }
  void ReturnBool(bool v) { ReturnInt(v ? 1 : 0); }
  void ReturnText(std::string v)
  {
    m_text = std::move(v);
    m_answered = true;
  }
  // A void function's body marks that it ran (for tests that watch it; the result stays void).
  void ReturnVoid() { m_answered = true; }

private:
  friend class CTorvinExecutor;

  union Value {
    int32_t i;
    float f;
    bool b;
    uint8_t text;
    void* p;
  };

  // Only the positions the row reads are filled.
  const Value& Cell(size_t i) const
  {
    assert(i < m_row.arguments.size());
    return m_values[i];
  }

  const TorvinRow& m_row;
  core::CApp& m_app;
  core::CLayerPlugin* m_plugin = nullptr;
  core::CSceneInstances* m_scene = nullptr;
  geometry::CInstance* m_instance = nullptr;
  // Only the row's own positions are written and read; left unfilled so a call does not
  // clear the whole array each time.
  Value m_values[kTorvinMaxArguments];
  std::vector<std::string> m_texts;  // only rows with text arguments fill it
  int32_t m_int = 0;
  float m_float = 0.0f;
  std::string m_text;
  bool m_answered = false;
};

// A function's own code.
using TorvinBody = void (*)(CTorvinCall& call);

struct TorvinBodyRow {
  int32_t number;
  TorvinBody body;
};

}  // namespace engine3d::library
