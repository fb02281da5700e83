#pragma once
// The "OPKFactory" script library: plain functions over the factory its owner binds, one
// per function index, for a table-driven binding. Functions 2 to 8 reach the set through
// GetFile, so an unknown id leaves an empty set behind. Without a factory they answer
// false, 0 or "".
#include <functional>
#include <string>

class IOPKFactory;

namespace opkfactory::library {

// Answers the factory the library's calls work on at each call (no reference added; null:
// none). The factory's owner binds it before programs run and binds null before it goes:
// the binder's calls carry no context.
using FactorySource = std::function<IOPKFactory*()>;
void BindFactorySource(FactorySource source);

bool Exists(const std::string& name);                    // 0
bool Open(int id, const std::string& name);              // 1
int GetCount(int id);                                    // 2
std::string GetName(int id, int index);                  // 3
int CollectContaining(int id, const std::string& text);  // 4
int CollectPrefix(int id, const std::string& text);      // 5
int CollectSuffix(int id, const std::string& text);      // 6
int GetCollectedCount(int id);                           // 7
std::string GetCollectedName(int id, int index);         // 8

// Names by function index; indexes from kFunctionCount on are not functions.
inline constexpr const char* kFunctionNames[] = {
    "Exists",        "Open",          "GetCount",          "GetName",         "CollectContaining",
    "CollectPrefix", "CollectSuffix", "GetCollectedCount", "GetCollectedName"};
inline constexpr int kFunctionCount = sizeof(kFunctionNames) / sizeof(kFunctionNames[0]);

}  // namespace opkfactory::library
