#pragma once
// What the group saver and loader need of the running program: its globals (name, type
// code, struct number, group index), its structs (name and members), the list of group
// names and the function count F (struct s has type number F + s).
#include <cstdint>
#include <string>
#include <vector>

#include "vm/image/descriptors.h"

namespace korv43vm {

class CWexFile;

struct GroupProgram {
  const std::vector<CGlobal>* globals = nullptr;
  const std::vector<CStruct>* structs = nullptr;
  const std::vector<std::string>* groupNames = nullptr;
  int32_t functionCount = 0;

  static GroupProgram FromImage(const CWexFile& image);

  // The struct number of type number `typeNumber`, -1 when it names no struct.
  int32_t StructOf(int32_t typeNumber) const
  {
    int64_t s = int64_t(typeNumber) - functionCount;
    return structs && s >= 0 && s < int64_t(structs->size()) ? int32_t(s) : -1;
  }
  const CStruct* Struct(int32_t s) const
  {
    return structs && s >= 0 && size_t(s) < structs->size() ? &(*structs)[size_t(s)] : nullptr;
  }
};

// The element type an array type implies (14 -> 10, 15 -> 11, 16 -> 12, 17 -> 13,
// 50 -> 47, 66 -> 63); -1 for any other code.
int32_t GroupElementType(int32_t arrayType);

}  // namespace korv43vm
