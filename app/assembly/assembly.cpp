#include "app/assembly/assembly.h"

#include "app/shelllibs/shell_libraries.h"
#include "datafiles/components/data_files.h"
#include "datafiles/libraries/datafile_libraries.h"
#include "parts/api/parts_engine_dispatch.h"
#include "shell/components/data_files.h"
#include "shell/mainsystem/machine_factory.h"
#include "shell/notices/user_notices.h"
#include "vm/machine/machine.h"

namespace app {

void InstallComponents()
{
  datafiles::RegisterScriptLibraries();
  partsengine::RegisterScriptLibraries();
  shelllibs::RegisterScriptLibraries();
  components::SetDataFiles(&datafiles::DataFiles());
  korv40::SetMachineMaker(
      [](uintptr_t instance) -> IVM* { return new korv43vm::CHelvoVM(instance, &usernotice::UserNotices()); });
}

}  // namespace app
