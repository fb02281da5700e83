#pragma once
// Values that live for the whole process: the framework name handed to the patch
// library and the start folder (system form, no trailing separator) that every path
// built from the start folder uses.
#include <string>

namespace korv40 {

inline constexpr const char* kFrameworkName = "EzrinFramework";

const std::string& StartFolder();
void SetStartFolder(const std::string& folder);

}  // namespace korv40
