#include "app/assembly/assembly.h"

#include "datafiles/components/data_files.h"
#include "datafiles/libraries/datafile_libraries.h"
#include "graphics/cgmanager/library/cg_manager_library.h"
#include "graphics/components/picture_services.h"
#include "parts/api/parts_engine_dispatch.h"
#include "shell/components/data_files.h"
#include "shell/components/picture_services.h"
#include "shell/mainsystem/machine_factory.h"
#include "shell/notices/user_notices.h"
#include "vm/machine/machine.h"

namespace app {

void InstallComponents()
{
  datafiles::RegisterScriptLibraries();
  partsengine::RegisterScriptLibraries();
  cgmanager::RegisterScriptLibrary();
  components::SetDataFiles(&datafiles::DataFiles());
  components::SetPictureServices(&graphics::PictureServices());
  korv40::SetMachineMaker(
      [](uintptr_t instance) -> IVM* { return new korv43vm::CHelvoVM(instance, &usernotice::UserNotices()); });
}

}  // namespace app
