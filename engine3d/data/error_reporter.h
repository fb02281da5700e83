#pragma once
// The one way the 3D engine's errors reach the player. A report made on the 3D main
// thread while direct reporting is on shows its box at once; every other report (from the
// worker, from any thread before a 3D renderer was set up, or during a frame step) waits
// in a queue until the next flush shows all waiting messages in one box. Texts are code
// page 932.
#include <string>
#include <string_view>
#include <thread>

namespace engine3d::data {

// Always false, so that a caller can return it as its own failure.
bool Report3DError(std::string_view message);
// Shows every queued message in one box, each followed by a line break; nothing when
// none waits. The box is shown after the queue was emptied and its lock left, so other
// threads keep queueing meanwhile.
void Flush3DErrors();

// The thread that set up a 3D renderer most recently; a default id (no thread) until then.
void Set3DMainThread(std::thread::id thread);
// On at start. A frame step turns it off while it runs (see C3DErrorBatch).
void Set3DDirectReporting(bool on);

// For the length of a frame step (model build, view build, view draw): reports are
// queued, and at the end they are flushed and direct reporting is back on.
class C3DErrorBatch {
public:
  C3DErrorBatch() { Set3DDirectReporting(false); }
  ~C3DErrorBatch()
  {
    Flush3DErrors();
    Set3DDirectReporting(true);
  }
  C3DErrorBatch(const C3DErrorBatch&) = delete;
  C3DErrorBatch& operator=(const C3DErrorBatch&) = delete;
};

}  // namespace engine3d::data
