// The game executable: the parts put together, then the shell runs the game.
#include "app/assembly/assembly.h"
#include "platform/system/file_size_signal.h"
#include "platform/system/termination_signals.h"
#include "shell/entry/entry.h"

namespace {

// Runs before the initialisers of every library and of this program: from here on a
// termination signal is a request the game answers, and a file-size limit fails a write
// instead of ending the run.
void SetUpSignals(int, char**, char**)
{
  platform::system::CatchTerminationSignals();
  platform::system::IgnoreFileSizeSignal();
}

[[gnu::used, gnu::section(".preinit_array")]] void (*const kSetUpSignals)(int, char**, char**) = SetUpSignals;

}  // namespace

int main(int argc, char** argv)
{
  assembly::InstallComponents();
  return entry::Main(argc, argv);
}
