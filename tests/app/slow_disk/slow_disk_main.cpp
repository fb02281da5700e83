// The game executable on a disk that stalls: a whole-file write of the file named by
// BRENVIK_SLOW_WRITE stops for a minute after its first chunk, so that a test can end the
// process in the middle of that save.
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "app/assembly/assembly.h"
#include "platform/fs/replace_file.h"
#include "shell/entry/entry.h"

int main(int argc, char** argv)
{
  const char* slow = std::getenv("BRENVIK_SLOW_WRITE");
  const std::string suffix = std::string("/") + (slow ? slow : "");
  platform::fs::SetWriteHookForTesting(
      [suffix](const std::string& target, uint64_t offset, size_t) {
        const bool stalls = target.size() >= suffix.size() && target.ends_with(suffix);
        if (stalls && offset > 0) std::this_thread::sleep_for(std::chrono::minutes(1));
        return true;
      },
      64);
  assembly::InstallComponents();
  return entry::Main(argc, argv);
}
