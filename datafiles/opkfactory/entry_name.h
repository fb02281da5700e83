#pragma once
// Entry keys: names are compared without extension, with A-Z lowered and "/" turned
// into "\", all Shift-JIS aware; keys are kept scrambled in memory.
#include <string>
#include <string_view>

namespace opkfactory {

// Every "/" becomes "\"; Shift-JIS trail bytes are skipped.
std::string ToBackslashes(std::string_view text);

// The extension removed, A-Z lowered, then "/" turned into "\".
std::string NormalizeEntryName(std::string_view name);

// XORs every whole group of four bytes with the key byte; its own inverse.
void ScrambleEntryName(std::string& key);

}  // namespace opkfactory
