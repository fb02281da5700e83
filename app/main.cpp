// The game executable: the shell runs the program on this build's virtual machine, with
// each subsystem's script libraries added to the machine's binder first.
#include "datafiles/libraries/datafile_libraries.h"
#include "parts/script/parts_engine_dispatch.h"
#include "shell/entry/entry.h"
#include "shell/mainsystem/machine_factory.h"
#include "vm/machine/machine.h"

int main(int argc, char** argv)
{
  datafiles::RegisterScriptLibraries();
  partsengine::RegisterScriptLibraries();
  korv40::SetMachineMaker([](uintptr_t instance) -> IVM* { return new korv43vm::CHelvoVM(instance); });
  return shellentry::Main(argc, argv);
}
