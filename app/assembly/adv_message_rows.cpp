#include "app/assembly/adv_message_rows.h"

#include <memory>

#include "scenario/lorvane/library/lorvane_library.h"
#include "scenario/lorvane/lorvane_engine.h"
#include "shell/components/engine_rows.h"

namespace assembly {
namespace {

// The program's message log component, owned here from the row's creation to its
// destruction.
std::unique_ptr<lorvane::CLorvaneADVEngine>& MessageEngine()
{
  static std::unique_ptr<lorvane::CLorvaneADVEngine> engine;
  return engine;
}

// Lets go of the component the script library works on, then of the component; true when
// there was one.
bool DestroyMessageEngine()
{
  lorvane::library::BindLorvaneADVEngine(nullptr);
  std::unique_ptr<lorvane::CLorvaneADVEngine> engine = std::move(MessageEngine());
  return engine != nullptr;
}

}  // namespace

void InstallADVMessageEngine()
{
  components::EngineRow row;
  row.create = [](const components::ComponentContext&) {
    DestroyMessageEngine();
    MessageEngine() = std::make_unique<lorvane::CLorvaneADVEngine>();
    lorvane::library::BindLorvaneADVEngine(MessageEngine().get());
    return true;
  };
  row.destroy = [] { return DestroyMessageEngine(); };
  components::InstallEngine("adventure message engine", row);
}

}  // namespace assembly
