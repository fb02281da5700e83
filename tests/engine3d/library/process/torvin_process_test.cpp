// The "TorvinEngine" library in a whole process: a program makes a 3D layer part through
// the parts library, takes its plug-in number, creates an instance, loads a two-bone model
// and its motion from the game's 3D archive (waiting on the loading state), and plays the
// motion in a loop; the 3D application runs its frames on the headless GL context while
// later programs read the motion frame and the bones' positions back at given times, and
// the screen shows the model.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine3d/core/app_object.h"
#include "engine3d/core/model_registry.h"
#include "engine3d/library/torvin_engine_library.h"
#include "graphics/decodecg/decode_cg.h"
#include "graphics/graph/graph.h"
#include "graphics/surfacefactory/surface_factory.h"
#include "parts/library/parts_engine_dispatch.h"
#include "platform/fs/path.h"
#include "tests/engine3d/core/layer_fixture.h"
#include "testsupport/engine3d/torvin_declarations.h"
#include "testsupport/fakes/machine_runner.h"
#include "testsupport/parts/library_declarations.h"
#include "testsupport/writers/mot_writer.h"
#include "testsupport/writers/oqr_writer.h"
#include "testsupport/writers/picture_files.h"
#include "testsupport/writers/pol_writer.h"

namespace {

using namespace engine3d::core::layer_test;
namespace tw = testsupport::writers;

// Builds a small model, its texture and a motion in memory, packs them into an archive in a
// temporary folder, and drives the engine with listings run by a script machine. A setup program
// creates and loads the instance. After that the test moves a fake clock, updates the application,
// draws a frame and runs a second program whose globals bring the pose back. Setup and reading
// share the application behind the library, not script variables, so the plug-in and instance
// numbers are carried over by the test. The application must be hooked to the library before a
// program runs and unhooked before it is destroyed.
constexpr float kUnit = 0.0254f;  // metres per file unit of models and motions
// Both the written motion and the expected angle use this value, so the two change together.
constexpr float kDegreesPerFrame = 5.0f;

// A green quad over x, y -0.5..0.5 at z 0, every corner on bone "bone0"; bones "bone0" and
// its child "bone1", as the motion's tracks.
tw::PolModel HeroModel()
{
  // Scene sizes are divided by the unit on writing: half a scene unit becomes about 19.69 file
  // units, which loading scales back to 0.5.
  const float u = 1.0f / kUnit;
  tw::PolModel pol;
  pol.materials = {{"face", false, {{"green.png", 1}}, {}}};
  tw::PolObject o;
  o.name = "quad";
  for (const auto& [x, y] : {std::pair{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}})
    o.vertices.push_back({x * u, y * u, 0, {{10, 1.0f}}});
  // One u, v pair per vertex in vertex order, which is why a face can use the same index for
  // position and texture.
  o.uvA = {0, 0, 1, 0, 0, 1, 1, 1};
  // Both triangles list their corners in the same turning direction, so the two halves of the quad
  // face the same way.
  for (const auto& corners : {std::array<int32_t, 3>{0, 1, 2}, std::array<int32_t, 3>{1, 3, 2}}) {
    tw::PolFace f;
    for (int k = 0; k < 3; ++k) f.vertices[k] = f.uv[0][k] = corners[size_t(k)];
    o.faces.push_back(f);
  }
  pol.objects = {o};
  // The second value is the bone's number, which the vertex weights refer to, and the third is its
  // parent's: bone1 names 10, while bone0 has all bits set because it is the root.
  pol.bones.push_back({"bone0", 10, 0xFFFFFFFFu, {}, {1, 0, 0, 0}});
  pol.bones.push_back({"bone1", 11, 10, {}, {1, 0, 0, 0}});
  return pol;
}

std::vector<uint8_t> GreenPng()
{
  tw::Picture p(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      uint8_t* px = p.At(x, y);
      px[0] = 0, px[1] = 255, px[2] = 0, px[3] = 255;
    }
  return tw::WritePng(p);
}

struct SDebugOff final : korv43vm::IDebugMode {
  bool IsDebugMode() override { return false; }
};

// Listing lines: a call whose answer lands in a global (none: dropped or void).
std::string Call(const std::string& library, const std::string& function, const std::vector<std::string>& pushes,
                 const std::string& into = "", const std::string& assign = "ASSIGN\n  POP")
{
  // The destination's page and index go on the stack before the arguments, so that they lie under
  // the answer when the call returns and the assignment finds both. The last POP removes the value
  // that the assignment leaves.
  std::string code = into.empty() ? "" : "  PUSH_GLOBAL_PAGE\n  PUSH " + into + "\n";
  // A push may span several lines; its later lines bring their own indentation, and only the first
  // gets it here.
  for (const std::string& push : pushes) code += "  " + push + "\n";
  code += "  CALLHLL " + library + " " + function + "\n";
  // With no destination, the default `assign` drops the answer with a POP. An empty `assign` emits
  // nothing, as a void function leaves nothing to drop.
  code += into.empty() ? (assign.empty() ? "" : "  POP\n") : "  " + assign + "\n";
  return code;
}
// The REF turns page and index into the value. RefGlobal leaves it out, so the callee gets the
// place to write to.
std::string Global(const std::string& name) { return "PUSH_GLOBAL_PAGE\n  PUSH " + name + "\n  REF"; }
std::string RefGlobal(const std::string& name) { return "PUSH_GLOBAL_PAGE\n  PUSH " + name; }
std::string Torvin(const std::string& f, const std::vector<std::string>& pushes, const std::string& into = "",
                   const std::string& assign = "ASSIGN\n  POP")
{
  return Call("TorvinEngine", "Scene3DLib_" + f, pushes, into, assign);
}

// Globals are declared in the order given, so a name's position in the vector is the index the
// tests pass to the runner's Global().
std::string Listing(const std::vector<std::string>& globals, const std::string& code)
{
  std::string text = testsupport::parts::PartsEngineDeclarations() + testsupport::engine3d::TorvinDeclarations();
  for (const std::string& g : globals) text += "global " + g + "\n";
  return text + "function main int()\n" + code + "  PUSH 0\n  RETURN\nend\n";
}

// Waits while the instance loads: the worker runs the job meanwhile.
std::string WaitWhileLoading(const std::string& label)
{
  // Polls until the answer is 0, with no limit on the number of turns. The program must declare
  // plugin, instance and busy, and each use in one listing needs its own label.
  return label + ":\n" + Torvin("IsInstanceLoading", {Global("plugin"), Global("instance")}, "busy") + "  " +
         Global("busy") + "\n  JUMPZ @" + label + "_done\n  JUMP @" + label + "\n" + label + "_done:\n";
}

class TorvinProcessTest : public LayerFixture {
protected:
  void SetUp() override
  {
    LayerFixture::SetUp();
    // The process id keeps test processes running at the same time apart; a folder left under the
    // same id is removed first.
    m_root = std::filesystem::temp_directory_path() / ("brenvik-torvin-process-" + std::to_string(::getpid()));
    std::filesystem::remove_all(m_root);
    std::filesystem::create_directories(m_root / "game" / "Data");
    std::filesystem::create_directories(m_root / "dev");
    // The motion has two bone tracks and 30 frames, 0 to 29, which are the range the program sets
    // later. Folder and file names must match the "chara\hero" and "walk" that the program loads.
    const std::vector<uint8_t> archive =
        tw::OQRArchive(2, {{"chara\\hero\\hero.pol", tw::WritePol(HeroModel()), 1, ""},
                           {"chara\\hero\\walk.mot", tw::WriteMot(tw::ChainMot(2, 30, kDegreesPerFrame)), 0, ""},
                           {"chara\\hero\\green.png", GreenPng(), 1, ""}});
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a resource manager opens it.
    std::ofstream(m_root / "game" / "Data" / "3DData.red", std::ios::binary)
        .write(reinterpret_cast<const char*>(archive.data()), std::streamsize(archive.size()));
  }
  void TearDown() override
  {
    // Runs even when a failed ASSERT has left the test body early, so the libraries keep no
    // pointer to this test's objects for the next one.
    engine3d::library::Scene3DLib_Init(nullptr);
    parts::library::BindPartsEngine(nullptr);
    LayerFixture::TearDown();
    std::filesystem::remove_all(m_root);
  }
  // The application calls this through its services. The graph and debug objects are passed as
  // plain pointers to fixture members, so they outlive the test body; a failed Open gives null.
  std::unique_ptr<engine3d::data::CResourceManager> MakeResources()
  {
    auto factory = common::CRef<ISurfaceFactory>::Adopt(new surfacefactory::CSurfaceFactory);
    auto decoder = common::CRef<IDecodeCG2>::Adopt(new decodecg::CDecodeCG(factory.Get()));
    auto resources =
        std::make_unique<engine3d::data::CResourceManager>(factory.Get(), &m_graph, decoder.Get(), &m_debug);
    if (!resources->Open(platform::fs::FromNative((m_root / "game").string()),
                         platform::fs::FromNative((m_root / "dev").string())))
      return nullptr;
    return resources;
  }
  bool RunProgram(testsupport::fakes::MachineRunner& run, const std::string& listing)
  {
    // The libraries are registered before the machine starts, so that the listing's CALLHLL names
    // can be found. The runner belongs to the caller, who reads the globals after the run.
    engine3d::library::RegisterTorvinEngineLibrary();
    parts::library::RegisterScriptLibraries();
    run.SetProgram(listing);
    if (!run.InitAndRun()) return false;
    EXPECT_EQ(run.Errors(), std::vector<std::string>{});
    return run.Errors().empty();
  }

  std::filesystem::path m_root;
  graph::CGraph m_graph;
  SDebugOff m_debug;
};

TEST_F(TorvinProcessTest, AProgramPlaysAModelsMotionAndReadsItsBonesBack)
{
  // The registry, clock and error list are declared before the application because its services
  // capture them by reference; locals are destroyed in reverse order, so they outlive it.
  engine3d::core::CModelRegistry registry;
  fakes::CFakeClock clock;
  clock.now = 1000;
  std::vector<std::string> errors;
  engine3d::core::CApp::SServices services;
  services.registry = [&] { return &registry; };
  services.graphEngine = [&]() -> IGraphEngine* {
    // The pointer is handed out with a reference of its own for the receiver, leaving the
    // fixture's reference untouched.
    m_engine->AddRef();
    return m_engine;
  };
  services.makeResources = [&] { return MakeResources(); };
  services.clock = [&]() -> korv43vm::ITimer* { return &clock; };
  services.reportError = [&](const std::string& text) { errors.push_back(text); };
  auto app = std::make_unique<engine3d::core::CApp>(m_plugins, std::move(services));
  // Declared after the application, so on an early exit the guard is destroyed first, while the
  // application still exists.
  SLayersGuard layers{*this};
  engine3d::library::Scene3DLib_Init(app.get());
  parts::library::BindPartsEngine(m_parts.get());

  const std::vector<std::string> globals{"made: bool",   "plugin: int",  "instance: int", "typed: bool",
                                         "loaded: bool", "busy: bool",   "motion: bool",  "ranged: bool",
                                         "looped: bool", "playing: bool"};
  std::string code = Call("PartsEngine", "Parts_Create3DLayer", {"PUSH 4", "PUSH 1"}, "made");
  code += Call("PartsEngine", "Parts_Get3DLayerPluginNumber", {"PUSH 4", "PUSH 1"}, "plugin");
  code += Torvin("CreateInstance", {Global("plugin")}, "instance");
  code += Torvin("SetInstanceType", {Global("plugin"), Global("instance"), "PUSH 2"}, "typed");
  // The backslash is escaped twice, once for C++ and once for the listing's string, to end up as
  // the single one in the archive's path.
  code += Torvin("LoadInstance", {Global("plugin"), Global("instance"), "S_PUSH \"chara\\\\hero\""}, "loaded");
  code += WaitWhileLoading("model");
  code += Torvin("LoadMotion", {Global("plugin"), Global("instance"), "S_PUSH \"walk\""}, "motion");
  code += WaitWhileLoading("walk");
  code += Torvin("SetMotionRange", {Global("plugin"), Global("instance"), "F_PUSH 0.0", "F_PUSH 29.0"}, "ranged");
  code += Torvin("SetMotionLoopRange", {Global("plugin"), Global("instance"), "F_PUSH 0.0", "F_PUSH 29.0"}, "looped");
  code += Torvin("SetMotionMode", {Global("plugin"), Global("instance"), "PUSH 2"}, "playing");
  testsupport::fakes::MachineRunner setup;
  ASSERT_TRUE(RunProgram(setup, Listing(globals, code)));
  // These are the indexes of the bool answers. Index 5, busy, is left out because the waiting
  // loops end with it at 0.
  for (int g : {0, 3, 4, 6, 7, 8, 9}) EXPECT_NE(setup.Global(g), 0) << globals[size_t(g)];
  const int32_t plugin = setup.Global(1);
  const int32_t instance = setup.Global(2);
  ASSERT_EQ(instance, 0);
  engine3d::core::CLayerPlugin* layer = m_plugins.GetPlugin(plugin);
  ASSERT_NE(layer, nullptr);
  ASSERT_NE(layer->renderer, nullptr);

  // The camera 2 units in front of the quad, unlit, over the whole screen.
  engine3d::renderer::CCassorEngine& engine = layer->renderer->Engine();
  SSceneSettings& s = engine.Model().Settings();
  s.camera.position = {0.0f, 0.0f, -2.0f};
  s.viewport = {0, 0, kViewWidth, kViewHeight};
  s.effectSwitches[1] = 0;
  engine.Model().SetProjection(1.0f, kViewWidth, kViewHeight, 100.0f, 60.0f);
  engine.SetDrawMode(2);

  // Frames at 1000 ms (the first counts 1 ms), then 100 ms apart; after each step a
  // program reads the frame and where bones 0 and 1 stand.
  const std::string reads = [&] {
    std::string c;
    c += Torvin("GetMotionFrame", {"PUSH " + std::to_string(plugin), "PUSH " + std::to_string(instance)}, "frame",
                "F_ASSIGN\n  POP");
    for (int bone : {0, 1}) {
      const std::string b = std::to_string(bone);
      c += Torvin("TransformByBone",
                  {"PUSH " + std::to_string(plugin), "PUSH " + std::to_string(instance), "PUSH " + b, "F_PUSH 0.0",
                   "F_PUSH 0.0", "F_PUSH 0.0", RefGlobal("x" + b), RefGlobal("y" + b), RefGlobal("z" + b)},
                  "moved" + b);
    }
    return c;
  }();
  const std::vector<std::string> readGlobals{"frame: float", "x0: float", "y0: float",    "z0: float",   "x1: float",
                                             "y1: float",    "z1: float", "moved0: bool", "moved1: bool"};
  const auto floatAt = [](testsupport::fakes::MachineRunner& run, int g) {
    // The machine keeps a float global as its 32 bits in an integer, so the bits are
    // reinterpreted, not converted.
    return std::bit_cast<float>(run.Global(g));
  };
  float previousFrame = -1.0f;
  // The clock reads 1000, 1100, 1200 and 1300 ms, for frames 0.03, 3.03, 6.03 and 9.03. All lie
  // below 29, so the linear formula holds; by step 10 it would give 30.03, past the loop's end.
  for (int step = 0; step < 4; ++step) {
    clock.now = 1000 + 100 * step;
    m_scene->ClearQueue();
    ASSERT_TRUE(app->Update());
    RunFrame();
    testsupport::fakes::MachineRunner read;
    ASSERT_TRUE(RunProgram(read, Listing(readGlobals, reads)));
    EXPECT_TRUE(read.Global(7) && read.Global(8));
    const float frame = floatAt(read, 0);
    // 30 frames a second: 0.03 after the first millisecond, then 3 frames per step.
    EXPECT_NEAR(frame, 0.03f + 3.0f * float(step), 1e-3f) << step;
    EXPECT_GT(frame, previousFrame);
    previousFrame = frame;
    // The root climbs half a unit a frame and turns about Y; bone 1 stands 10 units out
    // along the root's turned X axis, half a unit a frame up.
    const math3d::S3D root{floatAt(read, 1), floatAt(read, 2), floatAt(read, 3)};
    const math3d::S3D arm{floatAt(read, 4), floatAt(read, 5), floatAt(read, 6)};
    // At frame 9.03 this is 0.5 * 0.0254 * 9.03, about 0.115 scene units.
    const float climb = 0.5f * kUnit * frame;
    EXPECT_NEAR(root.x, 0.0f, 1e-4f) << step;
    EXPECT_NEAR(root.y, climb, 1e-4f) << step;
    EXPECT_NEAR(root.z, 0.0f, 1e-4f) << step;
    // Bone 1 has the same climb on top of its parent's, and a turn about Y does not change
    // heights, so the difference is one climb.
    EXPECT_NEAR(arm.y - root.y, climb, 1e-4f) << step;
    const float dx = arm.x - root.x, dz = arm.z - root.z;
    EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), 10.0f * kUnit, 1e-4f) << step;
    // The absolute value makes the check independent of the direction of the turn, and limits it
    // to 0 to 180 degrees, enough for the last step's 45.15.
    EXPECT_NEAR(std::atan2(std::fabs(dz), dx) * 57.29578f, kDegreesPerFrame * frame, 0.05f) << step;
  }

  // The clock stays at 1300 ms. The quad follows bone0, so it has risen about 0.115 and still
  // spans height 0, where the centre pixel looks.
  m_scene->ClearQueue();
  app->Update();
  RunFrame();
  const graphics_test::Picture screen = Capture(kViewWidth, kViewHeight);
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(errors.empty()) << errors.front();
  const auto rgb = [&](int x, int y) {
    const uint8_t* p = screen.At(x, y);
    // The captured bytes are in blue, green, red order and are turned round here.
    return std::array<int, 3>{p[2], p[1], p[0]};
  };
  EXPECT_EQ(rgb(kViewWidth / 2, kViewHeight / 2), (std::array<int, 3>{0, 255, 0})) << "the model's quad";
  // Black corners show that the quad does not fill the view, as it would if its file units were
  // taken for scene units.
  for (const int x : {2, kViewWidth - 3})
    for (const int y : {2, kViewHeight - 3}) EXPECT_EQ(rgb(x, y), (std::array<int, 3>{0, 0, 0})) << x << "," << y;
  // The layers go while the application is still alive, then the library lets go of it, and only
  // then is it destroyed.
  DropLayers();
  engine3d::library::Scene3DLib_Init(nullptr);
  app.reset();
}

}  // namespace
