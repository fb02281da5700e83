#include "platform/system/termination_signals.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include "platform/system/clock.h"

// Each case runs in a child process: the handlers are process-wide and a second signal
// ends the process.
TEST(TerminationSignalsDeathTest, TheFirstIsTakenOnceAndASecondEndsTheProcess)
{
  EXPECT_EXIT(
      {
        platform::system::CatchTerminationSignals();
        std::raise(SIGINT);
        if (!platform::system::TakeTerminationRequest() || platform::system::TakeTerminationRequest()) std::_Exit(3);
        std::raise(SIGTERM);  // the second, even of the other kind, though the first was taken
        std::_Exit(4);
      },
      testing::KilledBySignal(SIGTERM), "");
}

TEST(TerminationSignalsDeathTest, ASignalStartedIgnoredStaysIgnored)
{
  EXPECT_EXIT(
      {
        std::signal(SIGINT, SIG_IGN);
        platform::system::CatchTerminationSignals();
        std::raise(SIGINT);
        std::raise(SIGINT);
        std::_Exit(platform::system::TakeTerminationRequest() ? 3 : 0);
      },
      testing::ExitedWithCode(0), "");
}

// A launcher may start the game with the signals blocked: one sent before the handlers were
// installed is taken as a request once they are, not held back for ever.
TEST(TerminationSignalsDeathTest, ASignalBlockedAtTheStartIsTakenOnceCaught)
{
  EXPECT_EXIT(
      {
        sigset_t term;
        sigemptyset(&term);
        sigaddset(&term, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &term, nullptr);
        std::raise(SIGTERM);
        platform::system::CatchTerminationSignals();
        std::_Exit(platform::system::TakeTerminationRequest() ? 0 : 3);
      },
      testing::ExitedWithCode(0), "");
}

// A run without a pump gives the signals back their default action.
TEST(TerminationSignalsDeathTest, ReleasedSignalsEndTheProcessAtOnce)
{
  EXPECT_EXIT(
      {
        platform::system::CatchTerminationSignals();
        platform::system::ReleaseTerminationSignals();
        std::raise(SIGINT);
        std::_Exit(3);
      },
      testing::KilledBySignal(SIGINT), "");
}

// A request ends a sleep at once, also when another thread takes the signal: the sleeping
// one is woken, not left to sleep out its time. Each sleep here is an hour; the alarm ends
// the child (and fails the case) long before, should a sleep not wake.
TEST(TerminationSignalsDeathTest, ARequestEndsASleepAndLaterSleepsTillItIsTaken)
{
  EXPECT_EXIT(
      {
        alarm(60);
        platform::system::CatchTerminationSignals();
        constexpr uint32_t kHour = 3600u * 1000u;
        // Asleep before the signal comes. The signal goes to the thread that leaves it
        // unblocked, not to the sleeper.
        std::atomic<bool> sent{false};
        std::thread sender([&sent] {
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
          kill(getpid(), SIGTERM);
          sent = true;
        });
        sigset_t term;
        sigemptyset(&term);
        sigaddset(&term, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &term, nullptr);
        const bool woken = platform::system::SleepUnlessTerminationRequested(kHour);
        sender.join();
        if (!woken || !sent) std::_Exit(3);
        // Pending and not taken: every sleep returns at once, the clock's too.
        platform::system::SleepMilliseconds(kHour);
        if (!platform::system::SleepUnlessTerminationRequested(kHour)) std::_Exit(4);
        if (!platform::system::TakeTerminationRequest()) std::_Exit(5);
        // Taken: sleeps sleep again.
        if (platform::system::SleepUnlessTerminationRequested(2)) std::_Exit(6);
        std::_Exit(0);
      },
      testing::ExitedWithCode(0), "");
}
