#pragma once
// Picture names that refer to the save folder: "<save>" followed by a file name there.
#include <string>

namespace parts::sprites {

struct SSpriteServices;

inline constexpr char kSaveCGPrefix[] = "<save>";

bool IsSaveCGName(const std::string& name);
// The file's path: the save folder joined with the rest of the name. False for a name
// that would leave the save folder (absolute, a drive, or climbing with ".."), and when
// the save folder is unknown.
bool ResolveSaveCGPath(const SSpriteServices& services, const std::string& name, std::string& path);

}  // namespace parts::sprites
