#pragma once
// The names of the functions a scenario text file defines, in file order; empty for a
// file that cannot be read.
#include <span>
#include <string>
#include <vector>

namespace advengine {

std::vector<std::string> GetFunctionNames(const std::string& path);
std::vector<std::string> GetFunctionNamesOfText(std::span<const char> text);

}  // namespace advengine
