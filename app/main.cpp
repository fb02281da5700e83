// The game executable: the shell runs the program on this build's virtual machine.
#include "shell/entry/entry.h"
#include "shell/mainsystem/machine_factory.h"
#include "shell/notices/user_notices.h"
#include "vm/machine/machine.h"

int main(int argc, char** argv)
{
  korv40::SetMachineMaker([](uintptr_t instance) -> IVM* {
    return new korv43vm::CHelvoVM(instance, &usernotice::UserNotices());
  });
  return shellentry::Main(argc, argv);
}
