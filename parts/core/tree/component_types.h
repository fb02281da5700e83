#pragma once
// One numbering for what a part is: view types 0..13 (controls), 14 (the plain parts view)
// and sprite kinds 15..26, each with the name the definition text stores.
#include <cstdint>
#include <string>
#include <vector>

namespace parts::core {

inline constexpr int32_t kPlainViewType = 14;
inline constexpr int32_t kComponentTypeCount = 27;

// The 27 names (code page 932), index = type id.
const std::vector<std::string>& MakeComponentTypeNameList();
// The name of 0..26, else "".
std::string GetComponentTypeName(int32_t id);
// Exact byte comparison; 27 for a name not in the list.
int32_t FindComponentType(const std::string& name);

}  // namespace parts::core
