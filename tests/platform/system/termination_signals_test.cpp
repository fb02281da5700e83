#include "platform/system/termination_signals.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>

#include <csignal>
#include <cstdlib>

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
