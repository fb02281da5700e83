/*
 * Connects the script machine to the engine's functions. The families' body lists are merged into
 * one array indexed by function number, and each dispatched call pairs that body with the table
 * row of the same number and hands both to the executor. The bound application is shared state
 * read anew on each call, so a rebinding takes effect from the next call on.
 */
#include "engine3d/library/torvin_engine_library.h"

#include <array>

#include "engine3d/library/torvin_bodies.h"
#include "engine3d/library/torvin_executor.h"
#include "vm/hll/libraries/function_table.h"

namespace engine3d::library {

namespace {

// The families' lists are constant arrays, ready before this is made.
const std::array<TorvinBody, kTorvinFunctionCount> kTorvinBodies =
    korv43vm::hll::binding::BodiesByNumber<kTorvinFunctionCount, TorvinBodyRow>(
        {SceneInstanceBodies(), InstancePropertyBodies(), MotionBodies(), MaterialBoneBodies(), CollisionQueryBodies(),
         DebugEffectFileBodies(), CameraBodies(), RenderParameterBodies(), PickingBodies(), SceneStateBodies(),
         EffectEditingBodies()});

constinit core::CApp* boundApp = nullptr;

}  // namespace

TorvinBody FindTorvinBody(int32_t number)
{
  const auto index = static_cast<uint32_t>(number);
  // The unsigned cast lets one comparison reject both ends: -1 becomes 4294967295 and yields null.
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
  // With no application bound this answers false before the plug-in list is touched.
  return boundApp && boundApp->Plugins().BindPluginSprite(index, partNumber);
}

}  // namespace engine3d::library

korv43vm::CHLLNativeValue* TorvinEngine_Dispatch(korv43vm::CHLLNativeValue* result, int index, korv43vm::CHLLArgs* args)
{
  using namespace engine3d::library;
  return korv43vm::hll::binding::DispatchNumbered<kTorvinFunctionCount>(
      result, index, args, [](uint32_t number, korv43vm::CHLLArgs& records, korv43vm::CHLLNativeValue& answer) {
        // Both tables are indexed without a check here, so this relies on the dispatcher passing
        // only numbers below kTorvinFunctionCount.
        return CTorvinExecutor::Run(TorvinRows()[number], kTorvinBodies[number], boundApp, records, answer);
      });
}
