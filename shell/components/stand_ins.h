#pragma once
// The engine rows of the component order. A row whose engine the executable installed
// (shell/components/engine_rows.h) calls that engine's hooks; the others are stand-ins,
// which only record that they exist, hand out no interface (every look-up of them
// answers null) and whose start-up steps succeed.
//
// Tests can make a creator or a start-up step fail by its name.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "contracts/components/engine_row_names.h"
#include "shell/components/component_context.h"

namespace components::standin {

bool Create(std::string_view name);
// True when the stand-in existed and was released.
bool Destroy(std::string_view name);
bool Exists(std::string_view name);

// Results that tests can change; both default to true.
void SetCreateResult(const std::string& name, bool ok);
void SetInitResult(const std::string& name, bool ok);
bool InitResult(std::string_view name);
// Back to every result true and no stand-in existing.
void ResetAll();

}  // namespace components::standin

namespace components {

// Creators and destroyers of the stand-in rows of the component order.
#define BRENVIK_STAND_IN_ROW(Name, text)              \
  bool Create##Name(const ComponentContext& context); \
  bool Destroy##Name();
BRENVIK_ENGINE_ROWS(BRENVIK_STAND_IN_ROW)
#undef BRENVIK_STAND_IN_ROW

// The debugger's sound-channel rows, emptied right after the sound engine goes.
void EmptySoundDebugRows();

// Start-up steps of the engines (true while the stand-ins are in place).
bool InitSoundEngine(IMainSystem* mainSystem);
bool InitCGManager(IMainSystem* mainSystem);
bool InitTextSurfaceManager(IMainSystem* mainSystem);
bool InitSpriteEngine(IMainSystem* mainSystem);
bool InitPartsEngine(IMainSystem* mainSystem);
bool OpenScenarioArchive(IMainSystem* mainSystem);

// Objects the main system and the supplier hand out (null while only stand-ins exist).
void* VolumeValancer();
void* ImageDecoderAddRef();
void* SoftwareGraph();
void* SurfaceFactoryAddRef();
void* DrawPluginManagerAddRef();
void* ModelEngine();

// Tells the sound engine, when one exists, whether the game window is active.
void TellSoundWindowActive(bool active);

// One pass of the pump of every installed engine that has one, in row order.
void PumpEngines();

// The debug plug-in host, through the hooks the executable installed (nothing without).
void LoadDebugPlugins(uintptr_t window);
void ReleaseDebugPlugins();
// The first plug-in's answer for a GUID the main system does not hold.
void* AskDebugPlugins(const GUID& guid);
std::vector<std::string> DebugPluginCaptions();
void ShowDebugPlugin(int row);
void DispatchDebugMessage(uintptr_t window, uint32_t message, uintptr_t wParam, intptr_t lParam);
void PumpDebugPlugins();

}  // namespace components
