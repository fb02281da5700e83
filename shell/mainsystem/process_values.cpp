#include "shell/mainsystem/process_values.h"

namespace korv40 {
namespace {

std::string& Folder()
{
  static std::string folder;
  return folder;
}

}  // namespace

const std::string& StartFolder() { return Folder(); }
void SetStartFolder(const std::string& folder) { Folder() = folder; }

}  // namespace korv40
