#include "platform/system/termination_signals.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>

namespace platform::system {
namespace {

std::atomic<int> g_received{0};
std::atomic<bool> g_pending{false};
std::atomic<bool> g_caught[2] = {false, false};  // SIGTERM, SIGINT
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

void Catch(int number, std::atomic<bool>& caught)
{
  struct sigaction previous {};
  if (sigaction(number, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) return;
  caught.store(true);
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
    Catch(SIGTERM, g_caught[0]);
    Catch(SIGINT, g_caught[1]);
    // A launcher may start the game with them blocked: a request sent before now is taken
    // at once, and later ones are not held back for ever.
    sigset_t both;
    sigemptyset(&both);
    sigaddset(&both, SIGTERM);
    sigaddset(&both, SIGINT);
    pthread_sigmask(SIG_UNBLOCK, &both, nullptr);
    return true;
  }();
  (void)installed;
}

void ReleaseTerminationSignals()
{
  if (g_caught[0].exchange(false)) signal(SIGTERM, SIG_DFL);
  if (g_caught[1].exchange(false)) signal(SIGINT, SIG_DFL);
}

bool TakeTerminationRequest() { return g_pending.exchange(false); }

}  // namespace platform::system
