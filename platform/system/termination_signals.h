#pragma once
// SIGTERM and SIGINT ask the game to end the way closing its window does. The first signal
// is only remembered, for the message pump to take and act on; a second one ends the
// process at once, for a game that no longer pumps. A signal the process was started with
// ignored (SIGINT of a background job) stays ignored.
namespace platform::system {

// Installs the handlers; later calls do nothing.
void CatchTerminationSignals();

// True once for a signal not yet taken.
bool TakeTerminationRequest();

}  // namespace platform::system
