#include "graphics/cgmanager/library/cg_manager_library.h"

#include "graphics/cgmanager/cg_manager.h"
#include "vm/hll/hll_binder.h"
#include "vm/hll/libraries/table_dispatcher.h"

namespace cgmanager {
namespace {

using korv43vm::CHLLArgs;
using korv43vm::CHLLNativeValue;
using korv43vm::hll::DispatchTable;
using korv43vm::hll::Row;
using korv43vm::hll::TableRow;

bool IsExistCG(const std::string& name)
{
  CCGManager* manager = GetGlobalManager();
  return manager && manager->IsExistCG(name);
}

// The picture's facts into the program's variables.
bool GetCGInfo(CHLLNativeValue& result, const CHLLArgs& args)
{
  if (args.size() < 6) return false;
  CCGManager* manager = GetGlobalManager();
  CGInfo info;
  const bool found = manager && manager->GetCGInfo(args[0].GetString(), info);
  if (found) {
    const struct {
      int32_t* cell;
      int32_t value;
    } outputs[] = {
        {args[1].GetRefInt(), info.width},
        {args[2].GetRefInt(), info.height},
        {args[3].GetRefInt(), info.bitsPerPixel},
        {args[4].GetRefBool(), info.hasColor ? 1 : 0},
        {args[5].GetRefBool(), info.hasAlpha ? 1 : 0},
    };
    for (const auto& out : outputs)
      if (out.cell) *out.cell = out.value;
  }
  result.SetBool(found);
  return true;
}

constexpr TableRow kCGManager[] = {
    Row<&IsExistCG>(0, "IsExistCG"),
    Row(1, "GetCGInfo", &GetCGInfo),
};
static_assert(korv43vm::hll::RowsInPlace(kCGManager));

CHLLNativeValue* CGManager_Dispatch(CHLLNativeValue* result, int index, CHLLArgs* args)
{
  return DispatchTable(kCGManager, result, index, args);
}

constexpr korv43vm::hll::LibraryRow kLibraries[] = {{"CGManager", &CGManager_Dispatch}};

}  // namespace

void RegisterScriptLibrary() { korv43vm::hll::RegisterLibraries(kLibraries); }

}  // namespace cgmanager
