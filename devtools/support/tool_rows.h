#pragma once
// What the support library's three tools show, read through the registered query
// functions only: the log tool the log folder and the game view's size, the parts tool
// the tree of parts, the sound tool one row per sound channel. A query that was never
// registered reads as nothing (0, "" or an empty list). Texts are code page 932.
#include <string>
#include <vector>

#include "devtools/host/helvo_debug_plugin.h"

namespace support {

using FindQuery = korv40::DebugQueryFunction (*)(const char* name);

std::vector<std::string> LogToolRows(FindQuery find);
// One line per part, indented two spaces per level below its parent; parts that are no
// one's child come first in snapshot order. A child met twice (a cycle) is not repeated.
std::vector<std::string> PartsToolRows(FindQuery find);
std::vector<std::string> SoundToolRows(FindQuery find);

}  // namespace support
