/*
 * Keeps the installed engine hooks in a map by row name, and unknown names in a separate list.
 * InstallEngine checks the name against kEngineRows first, so the map holds known rows only.
 */
#include "shell/components/engine_rows.h"

#include <algorithm>
#include <map>

#include "contracts/components/engine_row_names.h"

namespace components {
namespace {

// The transparent comparison lets find take a string_view without building a string.
std::map<std::string, EngineRow, std::less<>>& Rows()
{
  static std::map<std::string, EngineRow, std::less<>> rows;
  return rows;
}

std::vector<std::string>& Unknown()
{
  static std::vector<std::string> names;
  return names;
}

bool IsEmpty(const EngineRow& row)
{
  return !row.create && !row.destroy && !row.init && !row.object && !row.windowActive;
}

}  // namespace

void InstallEngine(std::string_view rowName, const EngineRow& row)
{
  if (std::find(std::begin(contracts::kEngineRows), std::end(contracts::kEngineRows), rowName) ==
      std::end(contracts::kEngineRows)) {
    Unknown().emplace_back(rowName);
    return;
  }
  if (IsEmpty(row)) {
    if (auto it = Rows().find(rowName); it != Rows().end()) Rows().erase(it);
    return;
  }
  // Installing a row again overwrites its hooks in place, so a pointer from InstalledEngine then
  // sees the new ones; removing the row makes that pointer invalid.
  Rows()[std::string(rowName)] = row;
}

const EngineRow* InstalledEngine(std::string_view rowName)
{
  auto it = Rows().find(rowName);
  return it == Rows().end() ? nullptr : &it->second;
}

const std::vector<std::string>& UnknownEngineRows() { return Unknown(); }

void UninstallEngines()
{
  Rows().clear();
  Unknown().clear();
}

}  // namespace components
