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
#include "testsupport/fakes/table_program.h"
#include "vm/pages/page_manager.h"

namespace torvin_test {

using engine3d::library::TorvinResult;
using engine3d::library::TorvinRows;

// Listing lines that push one argument each.
using testsupport::fakes::Bool;
using testsupport::fakes::Float;
using testsupport::fakes::Int;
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

class TorvinProgram : public testsupport::fakes::CTableProgram {
public:
  TorvinProgram() : CTableProgram("TorvinEngine", TorvinDeclarations(), &engine3d::library::RegisterTorvinEngineLibrary)
  {
  }

  // A global the program passes by reference ("int", "float", "bool", "string").
  std::string Ref(const std::string& type)
  {
    const std::string name = "v" + std::to_string(m_globals.size());
    m_globals.push_back(name + ": " + type);
    return "PUSH_GLOBAL_PAGE\n  PUSH " + name + (type == "string" ? "\n  REF" : "");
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
    return CallRow(TorvinRows()[static_cast<size_t>(number)], pushes);
  }
};

}  // namespace torvin_test
