// "TorvinEngine" calls over arbitrary bytes: call records (testsupport/parts/
// library_call_records.h) run one after another through the library's dispatcher against a
// fresh 3D application of two scenes, the first holding an instance of every kind, with
// the arguments on pages of a machine-less page manager. Loads find no resources and fail
// (reported); the calls that write files at the path they are given are not run.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine3d/core/app_object.h"
#include "engine3d/data/error_reporter.h"
#include "engine3d/library/torvin_engine_library.h"
#include "fuzz/library_calls_common.h"
#include "vm/hll/active_machine.h"

namespace {

class CStillClock final : public korv43vm::ITimer {
public:
  unsigned Get() override { return 1000; }
};

bool WritesFiles(int32_t number) { return number == 7 || number == 79 || number == 134 || number == 135; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  using namespace engine3d;
  static fuzz::QuietSink sink;
  platform::window::ScopedMessageBoxSink scoped(&sink);
  fuzz::NoProgram program;
  korv43vm::CPageManager pages(&program);
  korv43vm::hll::CActiveScope active(&pages, nullptr);
  {
    CStillClock clock;
    core::CScene3DPlugins plugins;
    core::CApp app(plugins, {});
    plugins.SetCreateGate({});  // no renderer device, registry or resources to wait for
    plugins.SetRendererMaker([&] {
      auto made = std::make_unique<renderer::CPlugin>(app.SceneOwner());
      if (!made->Engine().Init(nullptr, &clock)) return std::unique_ptr<renderer::CPlugin>();
      made->Engine().Model().SetInstanceFlag(false);
      return made;
    });
    library::Scene3DLib_Init(&app);
    plugins.CreatePlugin();
    plugins.CreatePlugin();
    if (core::CLayerPlugin* scene = plugins.GetPlugin(0)) {
      auto& list = dynamic_cast<core::CSceneInstances&>(scene->renderer->Engine().Model().Instances()).List();
      for (int type : {1, 2, 3, 4, 8, 9}) {
        if (geometry::CInstance* instance = list.Get(list.CreateInstance(nullptr))) instance->type = type;
      }
    }
    fuzz::RunLibraryCalls(data, size, pages, &TorvinEngine_Dispatch, &WritesFiles);
    library::Scene3DLib_Init(nullptr);
  }
  data::Flush3DErrors();
  return 0;
}
