#pragma once
// Engines that replace stand-in rows of the component order. The executable's assembly
// installs one row per engine under the row's name ("text-surface manager", "input
// engine", ...) before the main system starts; every hook left null keeps the stand-in's
// behaviour for that hook. The shell calls the hooks and never includes an engine header.
#include <string>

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
};

// Installs (or, with every hook null, removes) the engine of a row.
void InstallEngine(const std::string& rowName, const EngineRow& row);
// The installed row, or null while the stand-in serves it.
const EngineRow* InstalledEngine(const std::string& rowName);
// Removes every installed engine (tests).
void UninstallEngines();

}  // namespace components
