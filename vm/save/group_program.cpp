/*
 * Describes the running program to the saver and loader by pointing at the CWexFile's tables
 * without copying them, so that image must outlive the GroupProgram.
 */
#include "vm/save/group_program.h"

#include "vm/image/type_codes.h"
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

int32_t GroupElementType(int32_t arrayType) { return IsArrayTypeCode(arrayType) ? ArrayElementType(arrayType) : -1; }

}  // namespace korv43vm
