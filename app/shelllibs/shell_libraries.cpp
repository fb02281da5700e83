/*
 * Registers the shell's libraries with the binder in one call, from a table that is complete at
 * compile time.
 */
#include "app/shelllibs/shell_libraries.h"

#include "app/shelllibs/input_library.h"
#include "app/shelllibs/input_string_library.h"
#include "app/shelllibs/log_install_libraries.h"
#include "app/shelllibs/pass_value_libraries.h"
#include "app/shelllibs/store_libraries.h"
#include "app/shelllibs/system_service_library.h"
#include "vm/hll/hll_binder.h"

namespace shelllibs {

void RegisterScriptLibraries()
{
  // Each row holds the address of a dispatcher variable, not its value. The address of an extern
  // object is a constant expression while its value is not, which is what allows constexpr here.
  static constexpr korv43vm::hll::LibraryRow kLibraries[] = {
      {"MsgSkip", &MsgSkip_Dispatch},
      {"CommonSystemData", &CommonSystemData_Dispatch},
      {"OstrelInputEngine", &OstrelInputEngine_Dispatch},
      {"OutputLog", &OutputLog_Dispatch},
      {"InstallInfo", &InstallInfo_Dispatch},
      {"PassRegister", &PassRegister_Dispatch},
      {"VSFile", &VSFile_Dispatch},
      {"SystemService", &SystemService_Dispatch},
      {"InputString", &InputString_Dispatch},
  };
  korv43vm::hll::RegisterLibraries(kLibraries);
}

}  // namespace shelllibs
