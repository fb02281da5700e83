#include "engine3d/library/torvin_engine_library.h"

#include <array>

#include "engine3d/library/torvin_bodies.h"
#include "engine3d/library/torvin_executor.h"

namespace engine3d::library {

namespace {

using TorvinBodyTable = std::array<TorvinBody, kTorvinFunctionCount>;

TorvinBodyTable MakeTorvinBodyTable()
{
  TorvinBodyTable table{};
  for (auto family : {SceneInstanceBodies(), InstancePropertyBodies(), MotionBodies(), MaterialBoneBodies(),
                      CollisionQueryBodies(), DebugEffectFileBodies(), CameraBodies(), RenderParameterBodies(),
                      PickingBodies(), SceneStateBodies(), EffectEditingBodies()}) {
    for (const TorvinBodyRow& row : family) table[static_cast<size_t>(row.number)] = row.body;
  }
  return table;
}

// The families' lists are constant arrays, ready before this is made.
const TorvinBodyTable kTorvinBodies = MakeTorvinBodyTable();

constinit core::CApp* boundApp = nullptr;

}  // namespace

TorvinBody FindTorvinBody(int32_t number)
{
  const auto index = static_cast<uint32_t>(number);
  return index < static_cast<uint32_t>(kTorvinFunctionCount) ? kTorvinBodies[index] : nullptr;
}

void RegisterTorvinEngineLibrary()
{
  static constexpr korv43vm::hll::LibraryRow kLibraries[] = {{"TorvinEngine", &TorvinEngine_Dispatch}};
  korv43vm::hll::RegisterLibraries(kLibraries);
}

bool Scene3DLib_Init(core::CApp* app)
{
  boundApp = app;
  return true;
}

bool Scene3DLib_BindPluginSprite(int32_t index, int32_t partNumber)
{
  return boundApp && boundApp->Plugins().BindPluginSprite(index, partNumber);
}

}  // namespace engine3d::library

korv43vm::CHLLNativeValue* TorvinEngine_Dispatch(korv43vm::CHLLNativeValue* result, int index, korv43vm::CHLLArgs* args)
{
  using namespace engine3d::library;
  // One unsigned compare: negative numbers land above the table too.
  const auto number = static_cast<uint32_t>(index);
  if (number >= static_cast<uint32_t>(kTorvinFunctionCount) || !args ||
      !CTorvinExecutor::Run(TorvinRows()[number], kTorvinBodies[number], boundApp, *args, *result))
    result->SetInvalid();
  return result;
}
