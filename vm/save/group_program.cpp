#include "vm/save/group_program.h"

#include "vm/image/wex_file.h"

namespace korv43vm {

GroupProgram GroupProgram::FromImage(const CWexFile& image)
{
  GroupProgram p;
  p.globals = &image.Globals();
  p.structs = &image.Structs();
  p.groupNames = &image.GroupNames();
  p.functionCount = int32_t(image.Functions().size());
  return p;
}

int32_t GroupElementType(int32_t arrayType)
{
  switch (arrayType) {
  case 14: return 10;
  case 15: return 11;
  case 16: return 12;
  case 17: return 13;
  case 50: return 47;
  case 66: return 63;
  default: return -1;
  }
}

}  // namespace korv43vm
