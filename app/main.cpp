// The game executable: puts the parts together. The shell makes the machine and drives
// the data files only through what is installed here; each subsystem adds its script
// libraries to the machine's binder first.
#include "datafiles/components/data_files.h"
#include "datafiles/libraries/datafile_libraries.h"
#include "parts/api/parts_engine_dispatch.h"
#include "shell/components/data_files.h"
#include "shell/entry/entry.h"
#include "shell/mainsystem/machine_factory.h"
#include "shell/notices/user_notices.h"
#include "vm/machine/machine.h"

int main(int argc, char** argv)
{
  datafiles::RegisterScriptLibraries();
  partsengine::RegisterScriptLibraries();
  components::SetDataFiles(&datafiles::DataFiles());
  korv40::SetMachineMaker([](uintptr_t instance) -> IVM* {
    return new korv43vm::CHelvoVM(instance, &usernotice::UserNotices());
  });
  return shellentry::Main(argc, argv);
}
