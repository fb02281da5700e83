#include "platform/system/termination_signals.h"

#include <signal.h>

#include <atomic>

namespace platform::system {
namespace {

std::atomic<int> g_received{0};
std::atomic<bool> g_pending{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "used from a signal handler");

extern "C" void OnTerminationSignal(int number)
{
  if (g_received.fetch_add(1) == 0) {
    g_pending.store(true);
    return;
  }
  // Nobody took the first request in time: die of the signal as if it were never caught.
  signal(number, SIG_DFL);
  raise(number);
}

void Catch(int number)
{
  struct sigaction previous {};
  if (sigaction(number, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  // Both signals share one count: neither may interrupt the other's handler.
  sigaddset(&action.sa_mask, SIGTERM);
  sigaddset(&action.sa_mask, SIGINT);
  action.sa_flags = SA_RESTART;
  sigaction(number, &action, nullptr);
}

}  // namespace

void CatchTerminationSignals()
{
  static const bool installed = [] {
    Catch(SIGTERM);
    Catch(SIGINT);
    return true;
  }();
  (void)installed;
}

bool TakeTerminationRequest() { return g_pending.exchange(false); }

}  // namespace platform::system
