// "TorvinEngine" scene calls over arbitrary bytes: call records of the camera, render
// parameter, picking, detection, scene state and debug drawing functions (132-245, the
// two file writes left out) run one after another through the library's dispatcher
// against two scenes, one with a walkable floor, with the arguments on pages of a
// machine-less page manager.
//
// A call record: int32 number (taken modulo the family range), byte count, then per
// argument a kind byte and its value: 'i' int32, 'f' float, 'b' byte, 's' string, 'I'/'F'/
// 'B' a reference holding an int32, 'A'/'L' an int or float array (byte length <= 64, then
// int32 values); any other kind is a record with no value.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine3d/core/app_object.h"
#include "engine3d/core/scene_owner.h"
#include "engine3d/geometry/detection_2d.h"
#include "engine3d/library/torvin_engine_library.h"
#include "foundation/fileimage/analyser.h"
#include "platform/window/message_box.h"
#include "vm/hll/active_machine.h"
#include "vm/image/type_codes.h"
#include "vm/pages/page_host.h"
#include "vm/pages/page_manager.h"
#include "vm/views/script_views.h"

namespace {

using namespace korv43vm;

constexpr int kMaxCalls = 64;
constexpr uint8_t kMaxArrayLength = 64;
constexpr int32_t kFirst = 132;
constexpr int32_t kCount = 245 - 132 + 1;

class QuietSink : public platform::window::IMessageBoxSink {
public:
  int Show(const platform::window::BoxRequest&) override { return 1; }
};

class NoProgram : public IPageHost {
public:
  int32_t FunctionCount() override { return 0; }
  int32_t StructCount() override { return 0; }
  bool FunctionSlots(int32_t, std::span<const SlotDecl>&) override { return false; }
  bool StructSlots(int32_t, std::span<const SlotDecl>&) override { return false; }
  int32_t StructConstructor(int32_t) override { return -1; }
  int32_t StructDestructor(int32_t) override { return -1; }
  bool RunMethod(int32_t, int32_t) override { return false; }
  void Notice(const char*) override {}
};

// Loads find nothing.
class NoJobs final : public engine3d::core::IInstanceJobs {
public:
  bool LoadPolygon(engine3d::geometry::CInstance&) override { return false; }
  bool LoadMotion(engine3d::geometry::CInstance&, bool) override { return false; }
  bool LoadLightParam(engine3d::geometry::CInstance&) override { return false; }
  bool LoadParticleEffect(engine3d::geometry::CInstance&) override { return false; }
  bool Exists(const std::string&) override { return false; }
  IInterface* NewLightParams() override { return nullptr; }
  void ReportError(const std::string&) override {}
};

class StillClock final : public ITimer {
public:
  unsigned Get() override { return 1000; }
};

// A floor of two triangles from -10 to 10, walkable and with the height mark.
struct SFloor final : engine3d::geometry::SModelMeshes {
  SFloor()
  {
    vertices = {{-10, 0, -10}, {10, 0, -10}, {-10, 0, 10}, {10, 0, 10}};
    faces.collision = true;
    faces.height = true;
    faces.faces = {{0, 2, 1}, {1, 2, 3}};
    meshes = {&faces};
  }
  engine3d::geometry::SMeshFaces faces;
};

// Two scenes of three instances: scene 0 with the floor as instance 0 and a lines
// instance as 1.
struct SRig {
  SRig()
  {
    app = std::make_unique<engine3d::core::CApp>(plugins, engine3d::core::CApp::SServices{});
    plugins.SetCreateGate({});
    owner = std::make_unique<engine3d::core::CSceneOwner>(app->Worker(), jobs, [](const std::string&) {});
    plugins.SetRendererMaker([this] {
      auto renderer = std::make_unique<engine3d::renderer::CPlugin>(*owner);
      if (!renderer->Engine().Init(nullptr, &clock)) return std::unique_ptr<engine3d::renderer::CPlugin>();
      renderer->Engine().Model().SetInstanceFlag(false);
      return renderer;
    });
    for (int s = 0; s < 2; ++s) {
      const int32_t index = plugins.CreatePlugin();
      auto* scene = dynamic_cast<engine3d::core::CSceneInstances*>(
          &plugins.GetPlugin(index)->renderer->Engine().Model().Instances());
      for (int i = 0; i < 3; ++i) scene->CreateInstance();
      if (s == 0) {
        engine3d::geometry::CInstance* floor = scene->List().Get(0);
        floor->model = std::make_shared<SFloor>();
        scene->Detection()->AddInstance(floor);
        scene->List().Get(1)->type = engine3d::geometry::CInstance::kDebugLines;
      }
    }
    engine3d::library::Scene3DLib_Init(app.get());
  }
  ~SRig()
  {
    engine3d::library::Scene3DLib_Init(nullptr);
    app.reset();
  }

  NoJobs jobs;
  StillClock clock;
  engine3d::core::CScene3DPlugins plugins;
  std::unique_ptr<engine3d::core::CApp> app;
  std::unique_ptr<engine3d::core::CSceneOwner> owner;
};

bool ReadArray(fileimage::CFileImageAnalyser& in, CPageManager& pages, CHLLValue& arg, bool floats)
{
  uint8_t count = 0;
  if (!in.ReadByte(count) || count > kMaxArrayLength) return false;
  arg.type = floats ? kTypeRefFloatArray : kTypeRefIntArray;
  arg.page = pages.CreateArrayPage(floats ? kTypeFloatArray : kTypeIntArray, -1);
  IVMArray* array = arg.GetIVMArray();
  const int n = count;
  if (!array || (n > 0 && !array->Alloc(&n, 1))) return false;
  for (int i = 0; i < n; ++i) {
    int32_t v = 0;
    if (!in.ReadInt(v)) return false;
    array->SetInt(i, v);
  }
  return true;
}

bool ReadArgument(fileimage::CFileImageAnalyser& in, CPageManager& pages, CHLLValue& arg)
{
  uint8_t kind = 0;
  if (!in.ReadByte(kind)) return false;
  int32_t v = 0;
  switch (kind) {
  case 'i':
    if (!in.ReadInt(v)) return false;
    arg.SetInt(v);
    return true;
  case 'f': {
    float f = 0.0f;
    if (!in.ReadFloat(f)) return false;
    arg.SetFloat(f);
    return true;
  }
  case 'b': {
    uint8_t b = 0;
    if (!in.ReadByte(b)) return false;
    arg.SetBool(b != 0);
    return true;
  }
  case 's': {
    std::string text;
    if (!in.ReadString(text)) return false;
    arg.SetString(text);
    return true;
  }
  case 'I':
  case 'F':
  case 'B':
    if (!in.ReadInt(v) || !arg.MakeRefInt(v)) return false;
    arg.type = kind == 'I' ? kTypeRefInt : kind == 'F' ? kTypeRefFloat : kTypeRefBool;
    return true;
  case 'A': return ReadArray(in, pages, arg, false);
  case 'L': return ReadArray(in, pages, arg, true);
  default: return true;  // a record with no value
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static QuietSink sink;
  platform::window::ScopedMessageBoxSink scoped(&sink);
  NoProgram program;
  CPageManager pages(&program);
  hll::CActiveScope active(&pages, nullptr);
  engine3d::library::RegisterTorvinEngineLibrary();
  SRig rig;

  fileimage::CFileImageAnalyser in(data, size);
  for (int call = 0; call < kMaxCalls; ++call) {
    int32_t raw = 0;
    uint8_t count = 0;
    if (!in.ReadInt(raw) || !in.ReadByte(count)) break;
    const int32_t number = kFirst + static_cast<int32_t>(static_cast<uint32_t>(raw) % kCount);
    CHLLArgs args(count);
    CHLLArgsGuard guard(args);
    bool complete = true;
    for (CHLLValue& arg : args) {
      if (!(complete = ReadArgument(in, pages, arg))) break;
    }
    if (!complete) break;
    if (number == 134 || number == 135) continue;  // file writes: not from arbitrary bytes
    CHLLNativeValue result;
    TorvinEngine_Dispatch(&result, number, &args);
    result.Release();
  }
  return 0;
}
