#include "shell/mainsystem/process_values.h"

#include "foundation/filesystem/file_path.h"

namespace korv40 {
namespace {

std::string& Folder()
{
  static std::string folder;
  return folder;
}

}  // namespace

const std::string& StartFolder() { return Folder(); }
void SetStartFolder(const std::string& folder)
{
  Folder() = folder;
  // The data-file readers build their paths from the foundation's start folder.
  filesystem::CFilePath::InitStartDirectory(folder);
}

}  // namespace korv40
