// The game executable: the parts put together, then the shell runs the game.
#include "app/assembly/assembly.h"
#include "shell/entry/entry.h"

int main(int argc, char** argv)
{
  app::InstallComponents();
  return entry::Main(argc, argv);
}
