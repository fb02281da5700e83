/*
 * Answers a script's questions about pictures by passing them to one CG manager held in a
 * file-wide pointer. BindCGManager sets that pointer and RegisterScriptLibrary publishes the
 * function table; the two are independent, since the functions look at the pointer at each call.
 */
#include "graphics/cgmanager/library/cg_manager_library.h"

#include "graphics/cgmanager/cg_manager.h"
#include "vm/hll/libraries/table_dispatcher.h"

namespace cgmanager {
namespace {

using namespace korv43vm::hll::binding;

constinit CCGManager* libraryManager = nullptr;

bool IsExistCG(const std::string& name)
{
  CCGManager* manager = libraryManager;
  return manager && manager->IsExistCG(name);
}

// The picture's facts into the program's variables; the sizes into int or bool cells.
bool GetCGInfo(std::string name, int32_t* width, int32_t* height, int32_t* bitsPerPixel, Ref<bool> hasColor,
               Ref<bool> hasAlpha)
{
  CCGManager* manager = libraryManager;
  CGInfo info;
  // Without a manager the && stops here, info is not read and the caller's variables keep their
  // values.
  const bool found = manager && manager->GetCGInfo(name, info);
  if (found) {
    if (width) *width = info.width;
    if (height) *height = info.height;
    if (bitsPerPixel) *bitsPerPixel = info.bitsPerPixel;
    hasColor.Set(info.hasColor);
    hasAlpha.Set(info.hasAlpha);
  }
  return found;
}

constexpr TableRow kCGManager[] = {
    Row<&IsExistCG>(0, "IsExistCG"),
    Row<&GetCGInfo>(1, "GetCGInfo"),
};
// Checked at compile time, so a misplaced row stops the build.
static_assert(RowsInPlace(kCGManager));

}  // namespace

void RegisterScriptLibrary() { RegisterTable<kCGManager>("CGManager"); }

void BindCGManager(CCGManager* manager) { libraryManager = manager; }

}  // namespace cgmanager
