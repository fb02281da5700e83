#include "shell/components/engine_rows.h"

#include <map>

namespace components {
namespace {

std::map<std::string, EngineRow, std::less<>>& Rows()
{
  static std::map<std::string, EngineRow, std::less<>> rows;
  return rows;
}

bool IsEmpty(const EngineRow& row)
{
  return !row.create && !row.destroy && !row.init && !row.object && !row.windowActive;
}

}  // namespace

void InstallEngine(const std::string& rowName, const EngineRow& row)
{
  if (IsEmpty(row)) {
    Rows().erase(rowName);
    return;
  }
  Rows()[rowName] = row;
}

const EngineRow* InstalledEngine(const std::string& rowName)
{
  auto it = Rows().find(rowName);
  return it == Rows().end() ? nullptr : &it->second;
}

void UninstallEngines() { Rows().clear(); }

}  // namespace components
