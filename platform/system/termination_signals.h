#pragma once
// SIGTERM and SIGINT ask the game to end the way closing its window does. The first signal
// is only remembered, for the message pump to take and act on; a second one ends the
// process at once, for a game that no longer pumps. A signal the process was started with
// ignored (SIGINT of a background job) stays ignored.
#include <cstdint>

namespace platform::system {

// Installs the handlers and unblocks both signals; later calls do nothing. The executable
// calls it before any initialiser runs, so that a signal at any moment of the start-up is
// remembered instead of ending the process.
void CatchTerminationSignals();

// Gives both signals back their default action, for a run that has no pump to take the
// request (a pending one stays for TakeTerminationRequest).
void ReleaseTerminationSignals();

// True once for a signal not yet taken.
bool TakeTerminationRequest();

// Sleeps for the time given, unless a termination request is pending or comes meanwhile
// (on whichever thread takes the signal): then it returns at once, true, and the request
// stays for TakeTerminationRequest. While one is pending every such sleep returns at
// once, so a program that sleeps reaches its next pump without waiting out its sleeps.
// Without the handlers it only sleeps.
bool SleepUnlessTerminationRequested(uint32_t milliseconds);

}  // namespace platform::system
