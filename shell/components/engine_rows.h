#pragma once
// Engines that replace stand-in rows of the component order. The executable's assembly
// installs one row per engine under the row's constant (contracts/components/
// engine_row_names.h) before the main system starts; every hook left null keeps the
// stand-in's behaviour for that hook. The shell calls the hooks and never includes an
// engine header.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/components/component_context.h"

namespace components {

struct EngineRow {
  bool (*create)(const ComponentContext& context) = nullptr;
  // True when the engine existed and was released.
  bool (*destroy)() = nullptr;
  // The engine's start-up step after the main definitions load; rows without one ignore it.
  bool (*init)(IMainSystem* mainSystem) = nullptr;
  // The object the main system or the supplier hands out for the row, with a reference
  // added where the row's getter promises one.
  void* (*object)() = nullptr;
  // The game window's activation: true when it is activated, false once another program
  // is in front. Volumes depend on it while background play is off.
  void (*windowActive)(bool active) = nullptr;
  // Once per pass of the game window's message pump (also in the machine's halt loop), for
  // an engine with windows of its own.
  void (*pump)() = nullptr;
};

// Installs (or, with every hook null, removes) the engine of a row. A name that is not an
// engine row is kept aside and makes the next component creation fail (see
// UnknownEngineRows); nothing is installed for it.
void InstallEngine(std::string_view rowName, const EngineRow& row);
// The installed row, or null while the stand-in serves it.
const EngineRow* InstalledEngine(std::string_view rowName);
// The names engines were installed under that no row of the component order has, in
// installation order.
const std::vector<std::string>& UnknownEngineRows();
// Removes every installed engine and forgets the unknown names (tests).
void UninstallEngines();

// The debug plug-in host of debug mode, installed by the executable's assembly; while a
// hook is null the shell goes without it (no tools, no menu, no answers).
struct DebugPluginHooks {
  // Loads the tools for the game window (at start and after every reset).
  bool (*load)(uintptr_t window) = nullptr;
  void (*release)() = nullptr;
  void* (*ask)(const GUID& guid) = nullptr;
  // The menu captions of the rows handed out, in row order.
  std::vector<std::string> (*captions)() = nullptr;
  void (*show)(int row) = nullptr;
  // A private message of the game window (0x400 and above) it did not handle itself.
  void (*dispatch)(uintptr_t window, uint32_t message, uintptr_t wParam, intptr_t lParam) = nullptr;
  // Once per pass of the game window's message pump.
  void (*pump)() = nullptr;
};
// Every hook null removes the host.
void InstallDebugPluginHost(const DebugPluginHooks& hooks);

}  // namespace components
