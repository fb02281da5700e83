/*
 * Registers the script libraries first, then hands the data files service to the shell and the
 * archive libraries, then installs component rows, and last sets the maker of the script machine.
 * The rows and the maker are callbacks, so the engines behind them come into being later, when the
 * shell runs them.
 */
#include "app/assembly/assembly.h"

#include "app/assembly/adv_message_rows.h"
#include "app/assembly/debug_tools.h"
#include "app/assembly/engine3d_rows.h"
#include "app/assembly/graph_engine_maker.h"
#include "app/assembly/graphics_rows.h"
#include "app/assembly/log_viewer_row.h"
#include "app/assembly/parts_rows.h"
#include "app/assembly/scenario_rows.h"
#include "app/assembly/sound_rows.h"
#include "app/assembly/sprite_rows.h"

#include "app/library/desk_libraries.h"
#include "app/library/shell_libraries.h"
#include "datafiles/data_files_service.h"
#include "datafiles/library/datafile_libraries.h"
#include "datafiles/library/exwriter_library.h"
#include "datafiles/library/opkfactory_library.h"
#include "graphics/cgmanager/library/cg_manager_library.h"
#include "graphics/spriteengine/library/sprite_engine_library.h"
#include "graphics/textsurface/library/textsurface_library.h"
#include "media/nembo/library/sound_library_binding.h"
#include "parts/library/parts_engine_dispatch.h"
#include "parts/sprites/parts_view.h"
#include "scenario/advengine/library/adv_library.h"
#include "scenario/lorvane/library/lorvane_binding.h"
#include "services/usernotice/user_notices.h"
#include "shell/components/data_file_rows.h"
#include "shell/mainsystem/machine_factory.h"
#include "vm/machine/machine.h"

namespace assembly {

void InstallComponents()
{
  datafiles::library::RegisterScriptLibraries();
  desklibs::RegisterScriptLibraries();
  parts::library::RegisterScriptLibraries();
  parts::sprites::InstallPlainView();
  textsurface::RegisterScriptLibrary();
  cgmanager::RegisterScriptLibrary();
  spriteengine::RegisterScriptLibrary();
  nembo::library::RegisterScriptLibraries();
  shelllibs::RegisterScriptLibraries();
  lorvane::RegisterScriptLibraries();
  advengine::RegisterScriptLibrary();
  // The shell, the writer slot and the factory lookup all draw on the same data files service.
  components::SetDataFiles(&datafiles::DataFiles());
  exfile::exwriter::BindWriterSlot(&datafiles::DataFiles().Writers());
  // A lookup instead of a pointer: the archive factory is read when the lambda runs, not during
  // this call.
  opkfactory::library::BindFactorySource(
      [] { return static_cast<IOPKFactory*>(datafiles::DataFiles().ArchiveFactory()); });
  // Creating the parts engine reads the surface factory, graph, decoder, CG manager and text
  // surfaces, so these rows must be created before that one.
  InstallGraphicsEngines();
  InstallGraphEngine();
  InstallSpriteEngine();
  InstallSoundEngine();
  InstallPartsEngine();
  InstallADVMessageEngine();
  InstallScenarioEngine();
  Install3DEngine();
  InstallDebugTools();
  InstallLogViewer();
  // Each call makes a new machine and gives the caller the raw pointer.
  korv40::SetMachineMaker(
      [](uintptr_t instance) -> IVM* { return new korv43vm::CHelvoVM(instance, &usernotice::UserNotices()); });
}

}  // namespace assembly
