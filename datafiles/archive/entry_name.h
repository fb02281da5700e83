#pragma once
// Entry keys: names are compared without extension, with A-Z lowered and "/" turned
// into "\", all Shift-JIS aware; keys are kept scrambled in memory.
#include <string>
#include <string_view>

namespace opkfactory {

// Cuts the text from the last "." that no backslash follows.
std::string RemoveFileExtension(std::string_view path);
// Lowers A-Z; both bytes of a Shift-JIS character stay as they are.
std::string ToLowerAscii(std::string_view text);
// Every "/" becomes "\"; Shift-JIS trail bytes are skipped.
std::string ToBackslashes(std::string_view text);

std::string NormalizeEntryName(std::string_view name);

// XORs every whole group of four bytes with the key byte; its own inverse.
void ScrambleEntryName(std::string& key);

}  // namespace opkfactory
