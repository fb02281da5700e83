/*
 * Recognises picture names that point into the save folder and turns them into paths, refusing an
 * unknown folder or a bare prefix.
 */
#include "parts/sprites/save_cg_path.h"

#include "foundation/filesystem/file_functions.h"
#include "parts/sprites/sprite_services.h"

namespace parts::sprites {

bool IsSaveCGName(const std::string& name) { return name.rfind(kSaveCGPrefix, 0) == 0; }

bool ResolveSaveCGPath(const SSpriteServices& services, const std::string& name, std::string& path)
{
  const std::string folder = services.SaveFolder();
  if (folder.empty() || !IsSaveCGName(name)) return false;
  // sizeof counts the terminating zero, hence the 1: "<save>a.png" leaves "a.png".
  const std::string rest = name.substr(sizeof(kSaveCGPrefix) - 1);
  if (rest.empty()) return false;
  return filesystem::MakePathInside(folder, rest, path);
}

}  // namespace parts::sprites
