#pragma once
// A 3D application for the "TorvinEngine" library: plug-ins whose renderers hold the core's
// instance lists (loads through counted stand-in jobs, on the application's worker), a fake
// renderer and clock, the application bound to the library; and a program that calls the
// library's functions one after another, as a game does, each answer kept in a global.
#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <string>
#include <vector>

#include "engine3d/core/app_object.h"
#include "engine3d/core/model_registry.h"
#include "engine3d/core/scene_owner.h"
#include "engine3d/library/torvin_engine_library.h"
#include "engine3d/library/torvin_table.h"
#include "tests/engine3d/core/instances/instance_fakes.h"
#include "tests/engine3d/renderer/graph_engine_fake.h"
#include "tests/engine3d/renderer/scene_fakes.h"
#include "testsupport/engine3d/torvin_declarations.h"
#include "testsupport/fakes/machine_runner.h"
#include "vm/pages/page_manager.h"

namespace torvin_test {

using engine3d::library::TorvinResult;
using engine3d::library::TorvinRows;

// Listing lines that push one argument each.
inline std::string Int(int32_t v) { return "PUSH " + std::to_string(v); }
inline std::string Float(float v) { return "F_PUSH " + std::to_string(v); }
inline std::string Bool(bool v) { return v ? "PUSH 1" : "PUSH 0"; }
// Backslashes and quotes escaped for the listing.
inline std::string Text(const std::string& s)
{
  std::string quoted;
  for (char c : s) {
    if (c == '\\' || c == '"') quoted += '\\';
    quoted += c;
  }
  return "S_PUSH \"" + quoted + "\"";
}

// The library block of a listing, every function in number order with its types.
using testsupport::engine3d::TorvinDeclarations;
inline std::string TypeName(TorvinResult r) { return testsupport::engine3d::TorvinTypeName(r); }

// The application, its plug-in list and what the plug-ins' renderers use; bound to the
// library while it lives.
struct CTorvinRig {
  // `realJobs` (outliving the rig) loads instead of the stand-in jobs when given.
  explicit CTorvinRig(engine3d::core::IInstanceJobs* realJobs = nullptr, bool asyncLoad = false)
  {
    engine3d::core::CApp::SServices services;
    services.registry = [this]() -> IGavrelModelEngine* { return &registry; };
    services.graphEngine = [this]() -> IGraphEngine* {
      graph.AddRef();
      return &graph;
    };
    services.reportError = [this](const std::string& text) { errors.push_back(text); };
    app = std::make_unique<engine3d::core::CApp>(plugins, std::move(services));
    owner = std::make_unique<engine3d::core::CSceneOwner>(app->Worker(), realJobs ? *realJobs : jobs,
                                                          [this](const std::string& t) { errors.push_back(t); });
    plugins.SetRendererMaker([this, asyncLoad] {
      auto renderer = std::make_unique<engine3d::renderer::CPlugin>(*owner);
      if (!renderer->Engine().Init(&graph, &clock)) return std::unique_ptr<engine3d::renderer::CPlugin>();
      renderer->Engine().Model().SetInstanceFlag(asyncLoad);
      return renderer;
    });
    engine3d::library::Scene3DLib_Init(app.get());
  }
  ~CTorvinRig()
  {
    engine3d::library::Scene3DLib_Init(nullptr);
    app.reset();  // the scenes go before their owner
  }

  // A scene with `instances` fresh instances; its plug-in index.
  int32_t Scene(int instances = 0)
  {
    const int32_t index = app->CreatePlugin();
    EXPECT_GE(index, 0);
    for (int i = 0; i < instances; ++i) List(index).CreateInstance(nullptr);
    return index;
  }
  engine3d::core::CInstanceList& List(int32_t plugin)
  {
    auto& scene = dynamic_cast<engine3d::core::CSceneInstances&>(
        plugins.GetPlugin(plugin)->renderer->Engine().Model().Instances());
    return scene.List();
  }
  engine3d::geometry::CInstance& Instance(int32_t plugin, int32_t number) { return *List(plugin).Get(number); }

  engine3d::renderer::fakes::CRecordingGraphEngine graph;
  engine3d::renderer::fakes::CFakeClock clock;
  engine3d::core::CModelRegistry registry;
  engine3d_instances_test::CFakeJobs jobs;
  engine3d::core::CScene3DPlugins plugins;
  std::unique_ptr<engine3d::core::CApp> app;
  std::unique_ptr<engine3d::core::CSceneOwner> owner;
  std::vector<std::string> errors;
};

class TorvinProgram {
public:
  // A global the program passes by reference ("int", "float", "bool", "string").
  std::string Ref(const std::string& type)
  {
    const std::string name = "v" + std::to_string(m_globals.size());
    m_globals.push_back(name + ": " + type);
    return "PUSH_GLOBAL_PAGE\n  PUSH " + name + (type == "string" ? "\n  REF" : "");
  }
  // An array global ("int" or "float" elements) passed by reference (its page).
  std::string Array(const std::string& type = "int")
  {
    const std::string name = "v" + std::to_string(m_globals.size());
    m_globals.push_back(name + ": " + type + "[]");
    return "PUSH_GLOBAL_PAGE\n  PUSH " + name + "\n  REF";
  }
  // The program gives an array global `count` elements.
  void Alloc(int32_t array, int32_t count)
  {
    m_code += "  PUSH_GLOBAL_PAGE\n  PUSH v" + std::to_string(array) + "\n  PUSH " + std::to_string(count) +
              "\n  PUSH 1\n  A_ALLOC\n";
  }
  void SetElement(int32_t array, int32_t i, int32_t v)
  {
    m_code += Element(array, i) + "  PUSH " + std::to_string(v) + "\n  ASSIGN\n  POP\n";
  }
  void SetElement(int32_t array, int32_t i, float v)
  {
    m_code += Element(array, i) + "  " + Float(v) + "\n  F_ASSIGN\n  POP\n";
  }
  // The program sets a global passed by reference before the next call.
  void SetInt(int32_t global, int32_t v)
  {
    m_code += "  PUSH_GLOBAL_PAGE\n  PUSH v" + std::to_string(global) + "\n  PUSH " + std::to_string(v) +
              "\n  ASSIGN\n  POP\n";
  }
  void SetFloat(int32_t global, float v)
  {
    m_code += "  PUSH_GLOBAL_PAGE\n  PUSH v" + std::to_string(global) + "\n  " + Float(v) + "\n  F_ASSIGN\n  POP\n";
  }
  int32_t LastGlobal() const { return static_cast<int32_t>(m_globals.size()) - 1; }
  // The program copies a variable made by Ref ("int", "float" or "string") into a new
  // global, so that a later call's write does not hide it; the copy's index.
  int32_t CopyGlobal(int32_t global, const std::string& type)
  {
    const int32_t copy = static_cast<int32_t>(m_globals.size());
    const std::string name = "a" + std::to_string(copy);
    m_globals.push_back(name + ": " + type);
    const std::string from = "  PUSH_GLOBAL_PAGE\n  PUSH v" + std::to_string(global) + "\n";
    if (type == "string")
      m_code += "  PUSH_GLOBAL_PAGE\n  PUSH " + name + "\n  REF\n" + from + "  S_REF\n  S_ASSIGN\n  S_POP\n";
    else
      m_code += "  PUSH_GLOBAL_PAGE\n  PUSH " + name + "\n" + from + "  REF\n" +
                (type == "float" ? "  F_ASSIGN\n" : "  ASSIGN\n") + "  POP\n";
    return copy;
  }

  // Adds a call; the answer's global index, or -1 for a function without one.
  int32_t Call(int32_t number, const std::vector<std::string>& pushes = {})
  {
    const engine3d::library::TorvinRow& row = TorvinRows()[static_cast<size_t>(number)];
    int32_t answer = -1;
    std::string store;
    if (row.result != TorvinResult::Void) {
      answer = static_cast<int32_t>(m_globals.size());
      const std::string name = "a" + std::to_string(answer);
      m_globals.push_back(name + ": " + testsupport::engine3d::TorvinTypeName(row.result));
      m_code += "  PUSH_GLOBAL_PAGE\n  PUSH " + name + "\n";
      if (row.result == TorvinResult::String) m_code += "  REF\n";
      store = row.result == TorvinResult::String  ? "  S_ASSIGN\n  S_POP\n"
              : row.result == TorvinResult::Float ? "  F_ASSIGN\n  POP\n"
                                                  : "  ASSIGN\n  POP\n";
    }
    for (const std::string& push : pushes) m_code += "  " + push + "\n";
    m_code += "  CALLHLL TorvinEngine " + std::string(row.name) + "\n" + store;
    return answer;
  }

  // Runs the program; false (after a test failure) when the machine showed anything but
  // the expected boxes (in order) and the end of main.
  bool Run(testsupport::fakes::MachineRunner& run, const std::vector<std::string>& expectedBoxes = {})
  {
    engine3d::library::RegisterTorvinEngineLibrary();
    run.SetProgram(Listing());
    if (!run.InitAndRun()) return false;
    std::vector<std::string> boxes;
    for (const std::string& text : run.Shown())
      if (text.rfind("main関数の処理が終わりました", 0) != 0) boxes.push_back(text);
    EXPECT_EQ(boxes, expectedBoxes);
    if (boxes != expectedBoxes) return false;
    m_run = &run;
    return true;
  }

  // The program copies the length of an int or float array global and its first `count`
  // elements into int globals, a float as its bits (the machine's pages are gone once main
  // returns); their indexes, length first.
  std::vector<int32_t> CopyArray(int32_t array, int32_t count)
  {
    const std::string name = "v" + std::to_string(array);
    std::vector<int32_t> out;
    for (int32_t i = -1; i < count; ++i) {
      out.push_back(static_cast<int32_t>(m_globals.size()));
      m_globals.push_back("a" + std::to_string(out.back()) + ": int");
      m_code += "  PUSH_GLOBAL_PAGE\n  PUSH a" + std::to_string(out.back()) + "\n  PUSH_GLOBAL_PAGE\n  PUSH " + name;
      m_code += i < 0 ? "\n  PUSH 1\n  A_NUMOF\n" : "\n  REF\n  PUSH " + std::to_string(i) + "\n  REF\n";
      m_code += "  ASSIGN\n  POP\n";
    }
    return out;
  }

  int32_t IntAt(int32_t global) const { return m_run->Global(global); }
  float FloatAt(int32_t global) const { return std::bit_cast<float>(m_run->Global(global)); }
  bool BoolAt(int32_t global) const { return m_run->Global(global) != 0; }
  std::string TextAt(int32_t global) const
  {
    korv43vm::CPage* page = m_run->Machine().Pages().GetPage(m_run->Global(global));
    return page ? page->GetString() : "<none>";
  }

  std::string Listing() const
  {
    std::string text = TorvinDeclarations();
    for (const std::string& g : m_globals) text += "global " + g + "\n";
    return text + "function main int()\n" + m_code + "  PUSH 0\n  RETURN\nend\n";
  }

private:
  static std::string Element(int32_t array, int32_t i)
  {
    return "  PUSH_GLOBAL_PAGE\n  PUSH v" + std::to_string(array) + "\n  REF\n  PUSH " + std::to_string(i) + "\n";
  }

  std::vector<std::string> m_globals;
  std::string m_code;
  testsupport::fakes::MachineRunner* m_run = nullptr;
};

}  // namespace torvin_test
