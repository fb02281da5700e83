// A program works a 3D layer part's scene as a game does: it sets the camera, projection
// and viewport, loads a floor (walkable, with a height grid) and a character through the
// real resource manager, picks the floor under a screen point, searches a path there and
// moves the character along it over the detection map, then reads the colour histogram of
// a frame drawn on the headless GL context.
#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <filesystem>
#include <fstream>

#include "engine3d/core/app_object.h"
#include "engine3d/core/model_registry.h"
#include "engine3d/library/torvin_engine_library.h"
#include "graphics/decodecg/decode_cg.h"
#include "graphics/graph/graph.h"
#include "graphics/surfacefactory/surface_factory.h"
#include "platform/fs/path.h"
#include "tests/engine3d/core/layer_fixture.h"
#include "tests/engine3d/library/torvin_fixture.h"
#include "testsupport/writers/picture_files.h"
#include "testsupport/writers/pol_writer.h"

namespace torvin_walk_test {

using namespace engine3d::core::layer_test;
namespace tw = testsupport::writers;
using torvin_test::Float;
using torvin_test::Int;
using torvin_test::Text;
using torvin_test::TorvinProgram;

struct SDebugOn final : korv43vm::IDebugMode {
  bool IsDebugMode() override { return true; }
};

constexpr float kUnit = 1.0f / 0.0254f;  // model units per scene unit

// A square of 4 x 4 cells over x and z from -half to half at height 0, facing up, as one
// object of the given name with texture `texture` (none: untextured).
tw::PolObject Grid(const std::string& name, float half)
{
  tw::PolObject o;
  o.name = name;
  constexpr int n = 4;
  for (int z = 0; z <= n; ++z)
    for (int x = 0; x <= n; ++x) {
      o.vertices.push_back({(-half + 2 * half * x / n) * kUnit, 0, (-half + 2 * half * z / n) * kUnit, {}});
      o.uvA.push_back(float(x) / n);
      o.uvA.push_back(float(z) / n);
    }
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      const int32_t a = z * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
      for (const auto& corners : {std::array<int32_t, 3>{a, b, c}, std::array<int32_t, 3>{b, d, c}}) {
        tw::PolFace f;
        for (int k = 0; k < 3; ++k) f.vertices[k] = f.uv[0][k] = corners[size_t(k)];
        o.faces.push_back(f);
      }
    }
  return o;
}

std::vector<uint8_t> SolidPng(uint8_t r, uint8_t g, uint8_t b)
{
  tw::Picture p(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      uint8_t* px = p.At(x, y);
      px[0] = r, px[1] = g, px[2] = b, px[3] = 255;
    }
  return tw::WritePng(p);
}

std::vector<uint8_t> Sjis(const char* text)
{
  const std::string s = common::ToSjis(text);
  return {s.begin(), s.end()};
}

class TorvinWalkProcessTest : public LayerFixture {
protected:
  void SetUp() override
  {
    LayerFixture::SetUp();
    m_root = std::filesystem::temp_directory_path() / ("brenvik-torvin-" + std::to_string(::getpid()));
    std::filesystem::remove_all(m_root);
    std::filesystem::create_directories(m_root / "game");
    // The floor: a green ground carrying the height mark, and the walkable collision mesh.
    tw::PolModel floor;
    floor.materials = {{"face", false, {{"green.png", 1}}, {}}};
    floor.objects = {Grid("ground", 10.0f), Grid("collision", 10.0f)};
    Write("floor/floor.pol", tw::WritePol(floor));
    Write("floor/floor.txtex", Sjis("メッシュ追加データ *ground **高さ当たり判定 = 1\n"));
    Write("floor/green.png", SolidPng(0, 255, 0));
    // The character: a small magenta square.
    tw::PolModel hero;
    hero.materials = {{"face", false, {{"magenta.png", 1}}, {}}};
    hero.objects = {Grid("body", 0.5f)};
    Write("hero/hero.pol", tw::WritePol(hero));
    Write("hero/magenta.png", SolidPng(255, 0, 255));
  }
  void TearDown() override
  {
    LayerFixture::TearDown();
    std::filesystem::remove_all(m_root);
  }
  void Write(const std::string& relative, const std::vector<uint8_t>& bytes)
  {
    std::filesystem::create_directories((m_root / "dev" / relative).parent_path());
    std::ofstream(m_root / "dev" / relative, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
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

  std::filesystem::path m_root;
  graph::CGraph m_graph;
  SDebugOn m_debug;
};

// The value of global `g` pushed as an argument.
std::string Value(int32_t g) { return "PUSH_GLOBAL_PAGE\n  PUSH v" + std::to_string(g) + "\n  REF"; }

TEST_F(TorvinWalkProcessTest, PickWalkAndHistogram)
{
  engine3d::core::CModelRegistry registry;
  fakes::CFakeClock clock;
  clock.now = 1000;
  std::vector<std::string> errors;
  engine3d::core::CApp::SServices services;
  services.registry = [&] { return &registry; };
  services.graphEngine = [&]() -> IGraphEngine* {
    m_engine->AddRef();
    return m_engine;
  };
  services.makeResources = [&] { return MakeResources(); };
  services.clock = [&]() -> korv43vm::ITimer* { return &clock; };
  services.reportError = [&](const std::string& text) { errors.push_back(text); };
  auto app = std::make_unique<engine3d::core::CApp>(m_plugins, std::move(services));
  engine3d::library::Scene3DLib_Init(app.get());
  struct SUnbind {
    ~SUnbind() { engine3d::library::Scene3DLib_Init(nullptr); }
  } unbind;
  SLayersGuard layers{*this};
  engine3d::core::CLayerPlugin* plugin = ShowPart(4);
  ASSERT_NE(plugin, nullptr);
  int32_t s = -1;
  for (int32_t i = 0; i < int32_t(m_plugins.GetListSize()); ++i)
    if (m_plugins.GetPlugin(i) == plugin) s = i;
  ASSERT_GE(s, 0);

  // The program sets up the scene and loads its two instances inline.
  TorvinProgram setup;
  setup.Call(188, {Int(s), Int(0), Int(0), Int(kViewWidth), Int(kViewHeight)});
  setup.Call(189, {Int(s), Float(float(kViewWidth)), Float(float(kViewHeight)), Float(1), Float(100), Float(60)});
  setup.Call(137, {Int(s), Float(0), Float(20), Float(-20)});
  setup.Call(139, {Int(s), Float(-45)});
  setup.Call(192, {Int(s), Int(1), Int(0)});  // no lighting: the textures' own colours
  setup.Call(190, {Int(s), Int(2)});
  setup.Call(238, {Int(s), torvin_test::Bool(false)});
  const int32_t floor = setup.Call(4, {Int(s)});
  const int32_t hero = setup.Call(4, {Int(s)});
  const int32_t loaded[] = {setup.Call(12, {Int(s), Int(0), Int(1)}), setup.Call(6, {Int(s), Int(0), Text("floor")}),
                            setup.Call(12, {Int(s), Int(1), Int(1)}), setup.Call(6, {Int(s), Int(1), Text("hero")}),
                            setup.Call(13, {Int(s), Int(1), Float(-4), Float(0), Float(1)})};
  testsupport::fakes::MachineRunner run1;
  ASSERT_TRUE(setup.Run(run1));
  EXPECT_EQ(setup.IntAt(floor), 0);
  EXPECT_EQ(setup.IntAt(hero), 1);
  for (size_t i = 0; i < std::size(loaded); ++i) EXPECT_TRUE(setup.BoolAt(loaded[i])) << "call " << i;
  ASSERT_TRUE(errors.empty()) << errors.front();

  for (int frame = 0; frame < 3; ++frame) {
    m_scene->ClearQueue();
    ASSERT_TRUE(app->Update());
    RunFrame();
  }

  // Where (2, 0, 3) shows, the floor is picked; a path leads the character there and it
  // moves along the smoothed path over the detection map.
  TorvinProgram pick;
  const std::string sx = pick.Ref("int"), sy = pick.Ref("int");
  const int32_t pixel = pick.LastGlobal() - 1;
  const int32_t shown = pick.Call(233, {Int(s), Float(2), Float(0), Float(3), sx, sy});
  const std::string hx = pick.Ref("float"), hy = pick.Ref("float"), hz = pick.Ref("float");
  const int32_t hit = pick.LastGlobal() - 2;
  const int32_t picked = pick.Call(226, {Int(s), Int(0), Value(pixel), Value(pixel + 1), hx, hy, hz});
  const int32_t found =
      pick.Call(230, {Int(s), Float(-4), Float(0), Float(1), Value(hit), Value(hit + 1), Value(hit + 2)});
  const std::string px = pick.Array("float"), py = pick.Array("float"), pz = pick.Array("float");
  const int32_t path = pick.LastGlobal() - 2;
  const int32_t smooth = pick.Call(232, {Int(s), px, py, pz});
  const std::vector<int32_t> pathCopy = pick.CopyArray(path, 0);
  testsupport::fakes::MachineRunner run2;
  ASSERT_TRUE(pick.Run(run2));
  ASSERT_TRUE(pick.BoolAt(shown));
  ASSERT_TRUE(pick.BoolAt(picked)) << pick.IntAt(pixel) << "," << pick.IntAt(pixel + 1);
  // A pixel of the 40 x 30 viewport covers about half a unit of the floor there.
  EXPECT_NEAR(pick.FloatAt(hit), 2.0f, 1.0f);
  EXPECT_NEAR(pick.FloatAt(hit + 1), 0.0f, 1e-4f);
  EXPECT_NEAR(pick.FloatAt(hit + 2), 3.0f, 1.0f);
  ASSERT_TRUE(pick.BoolAt(found));
  ASSERT_TRUE(pick.BoolAt(smooth));
  const int32_t points = pick.IntAt(pathCopy[0]);
  ASSERT_GE(points, 2);

  // The character walks the smoothed path point by point, each step moved over the map.
  TorvinProgram walk;
  const std::string wx = walk.Array("float"), wy = walk.Array("float"), wz = walk.Array("float");
  const int32_t route = walk.LastGlobal() - 2;
  walk.Call(232, {Int(s), wx, wy, wz});
  const std::string mx = walk.Ref("float"), my = walk.Ref("float"), mz = walk.Ref("float");
  const int32_t moved = walk.LastGlobal() - 2;
  const auto element = [&](int32_t array, int32_t i) {
    return "PUSH_GLOBAL_PAGE\n  PUSH v" + std::to_string(array) + "\n  REF\n  PUSH " + std::to_string(i) + "\n  REF";
  };
  std::vector<int32_t> steps;
  for (int32_t i = 1; i < points; ++i) {
    steps.push_back(
        walk.Call(228, {Int(s), element(route, i - 1), element(route + 1, i - 1), element(route + 2, i - 1),
                        element(route, i), element(route + 1, i), element(route + 2, i), Float(0.3f), mx, my, mz}));
    steps.push_back(walk.Call(13, {Int(s), Int(1), Value(moved), Value(moved + 1), Value(moved + 2)}));
  }
  testsupport::fakes::MachineRunner run2b;
  ASSERT_TRUE(walk.Run(run2b));
  for (int32_t answer : steps) EXPECT_TRUE(walk.BoolAt(answer));

  // The character stands where its step over the map ended, on the way to the picked point.
  auto& scene = dynamic_cast<engine3d::core::CSceneInstances&>(plugin->renderer->Engine().Model().Instances());
  const math3d::S3D at = scene.List().Get(1)->GetPos();
  EXPECT_FLOAT_EQ(at.x, walk.FloatAt(moved));
  EXPECT_FLOAT_EQ(at.z, walk.FloatAt(moved + 2));
  EXPECT_NEAR(at.x, pick.FloatAt(hit), 0.05f);
  EXPECT_NEAR(at.z, pick.FloatAt(hit + 2), 0.05f);

  // One frame's histogram: three counts a pixel, over the whole viewport and over 2 x 2.
  TorvinProgram look;
  const std::string counts = look.Array("int");
  const int32_t array = look.LastGlobal();
  const int32_t whole = look.Call(244, {Int(s), counts});
  const std::vector<int32_t> wholeCopy = look.CopyArray(array, 256);
  look.Call(188, {Int(s), Int(0), Int(0), Int(2), Int(2)});
  const int32_t small = look.Call(244, {Int(s), counts});
  const std::vector<int32_t> smallCopy = look.CopyArray(array, 256);
  const int32_t cleared = look.Call(240, {Int(s)});  // the loaded instances keep what they hold
  const int32_t stillThere = look.Call(244, {Int(s), counts});
  testsupport::fakes::MachineRunner run3;
  ASSERT_TRUE(look.Run(run3));
  EXPECT_TRUE(look.BoolAt(cleared));
  EXPECT_TRUE(look.BoolAt(stillThere));
  ASSERT_TRUE(look.BoolAt(whole));
  ASSERT_TRUE(look.BoolAt(small));
  const auto total = [&](const std::vector<int32_t>& copy) {
    int64_t sum = 0;
    for (size_t v = 1; v < copy.size(); ++v) sum += look.IntAt(copy[v]);
    return sum;
  };
  EXPECT_EQ(look.IntAt(wholeCopy[0]), 256);
  EXPECT_EQ(total(wholeCopy), int64_t{3} * kViewWidth * kViewHeight);
  // The green floor fills much of the frame: its 255 greens and its 0 reds and blues.
  EXPECT_GT(look.IntAt(wholeCopy[1 + 255]), kViewWidth * kViewHeight / 8);
  EXPECT_GT(look.IntAt(wholeCopy[1 + 0]), look.IntAt(wholeCopy[1 + 255]));
  EXPECT_EQ(total(smallCopy), 12);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace torvin_walk_test
