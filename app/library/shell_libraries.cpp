/*
 * Hands the binder one table that pairs the name of each shell library with its dispatcher, in a
 * single call.
 */
#include "app/library/shell_libraries.h"

#include "app/library/input_library.h"
#include "app/library/input_string_library.h"
#include "app/library/log_install_libraries.h"
#include "app/library/pass_value_libraries.h"
#include "app/library/store_libraries.h"
#include "app/library/system_service_library.h"
#include "vm/hll/hll_binder.h"

namespace shelllibs {

void RegisterScriptLibraries()
{
  // The dispatchers are defined in other files, so their values are no constant expressions here:
  // the array is const, not constexpr, and copies them.
  static const korv43vm::hll::LibraryRow kLibraries[] = {
      {"MsgSkip", MsgSkip_Dispatch},
      {"CommonSystemData", CommonSystemData_Dispatch},
      {"OstrelInputEngine", OstrelInputEngine_Dispatch},
      {"OutputLog", OutputLog_Dispatch},
      {"InstallInfo", InstallInfo_Dispatch},
      {"PassRegister", PassRegister_Dispatch},
      {"VSFile", VSFile_Dispatch},
      {"SystemService", SystemService_Dispatch},
      {"InputString", InputString_Dispatch},
  };
  korv43vm::hll::RegisterLibraries(kLibraries);
}

}  // namespace shelllibs
