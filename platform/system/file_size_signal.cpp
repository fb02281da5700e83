/*
 * Installs SIG_IGN for SIGXFSZ process-wide, replacing whatever handling was set before.
 */
#include "platform/system/file_size_signal.h"

#include <signal.h>

namespace platform::system {

void IgnoreFileSizeSignal()
{
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  sigaction(SIGXFSZ, &action, nullptr);
}

}  // namespace platform::system
