/*
 * Keeps name and function pairs in one function-local vector shared by the calls here. Lookups
 * scan it from the front, so it suits small registries.
 */
#include "services/debugqueries/debug_queries.h"

#include <algorithm>
#include <utility>

namespace debugqueries {
namespace {

std::vector<std::pair<std::string, Function>>& Registered()
{
  static std::vector<std::pair<std::string, Function>> functions;
  return functions;
}

// The iterator returned is valid only until the vector next grows or is cleared.
auto Where(const std::string& name)
{
  auto& functions = Registered();
  return std::find_if(functions.begin(), functions.end(), [&](const auto& entry) { return entry.first == name; });
}

}  // namespace

bool RegisterFunc(const std::string& name, Function function)
{
  if (name.empty() || !function) return false;
  auto it = Where(name);
  if (it != Registered().end()) {
    // Replacing in place keeps the name's position in RegisteredNames.
    it->second = function;
  } else {
    Registered().emplace_back(name, function);
  }
  return true;
}

Function FindFunc(const std::string& name)
{
  auto it = Where(name);
  return it == Registered().end() ? nullptr : it->second;
}

std::vector<std::string> RegisteredNames()
{
  std::vector<std::string> names;
  for (const auto& entry : Registered()) names.push_back(entry.first);
  return names;
}

void UnregisterAll() { Registered().clear(); }

}  // namespace debugqueries
