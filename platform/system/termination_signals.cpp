#include "platform/system/termination_signals.h"

#include <errno.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

#include "platform/system/clock.h"

namespace platform::system {
namespace {

std::atomic<int> g_received{0};
std::atomic<bool> g_pending{false};
std::atomic<bool> g_caught[2] = {false, false};  // SIGTERM, SIGINT
// Readable once the request came (the handler writes it; any thread may take the signal, so
// a sleeping thread is woken through it rather than by an interrupted call). Made before the
// handlers; -1 when they were never installed.
std::atomic<int> g_wake{-1};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "used from a signal handler");

extern "C" void OnTerminationSignal(int number)
{
  if (g_received.fetch_add(1) == 0) {
    g_pending.store(true);
    if (const int wake = g_wake.load(); wake >= 0) {
      const int saved = errno;
      const uint64_t one = 1;
      (void)!write(wake, &one, sizeof one);
      errno = saved;
    }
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
    g_wake.store(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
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

bool TakeTerminationRequest()
{
  if (!g_pending.exchange(false)) return false;
  // Only the first signal is a request, so the wake is written at most once: reading it
  // empties it for good (a read before the handler's write leaves it to the sleeper).
  uint64_t count = 0;
  if (const int wake = g_wake.load(); wake >= 0) (void)!read(wake, &count, sizeof count);
  return true;
}

bool SleepUnlessTerminationRequested(uint32_t milliseconds)
{
  const int wake = g_wake.load(std::memory_order_relaxed);
  if (wake < 0 || milliseconds == 0) {
    timespec left{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {}
    return false;
  }
  const uint64_t deadline = MonotonicNanoseconds() + uint64_t{milliseconds} * 1000000;
  for (;;) {
    if (g_pending.load()) return true;
    const int64_t left = static_cast<int64_t>(deadline - MonotonicNanoseconds());
    if (left <= 0) return false;
    const timespec wait{static_cast<time_t>(left / 1000000000), static_cast<long>(left % 1000000000)};
    pollfd watched{wake, POLLIN, 0};
    if (ppoll(&watched, 1, &wait, nullptr) > 0 && !g_pending.load()) {
      // Written after the request was already taken: empty it, so later sleeps sleep.
      uint64_t count = 0;
      (void)!read(wake, &count, sizeof count);
    }
  }
}

}  // namespace platform::system
