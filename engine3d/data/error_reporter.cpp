/*
 * Takes error messages from different threads and shows them in message boxes, at once or through
 * a queue under a mutex, with one process-wide state behind all the functions.
 */
#include "engine3d/data/error_reporter.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "shell/usernotice/message_boxes.h"

namespace engine3d::data {

namespace {

struct SReporterState {
  std::atomic<std::thread::id> mainThread{};
  std::atomic<bool> direct{true};
  std::mutex lock;  // guards `queue`
  std::vector<std::string> queue;
};

SReporterState& State()
{
  // Built on first use, and C++ makes that initialisation thread-safe, so the first report may
  // come from a worker.
  static SReporterState state;
  return state;
}

}  // namespace

bool Report3DError(std::string_view message)
{
  SReporterState& state = State();
  // A default thread id equals no running thread's id, so reports are queued until a main thread
  // is set.
  if (state.direct.load() && state.mainThread.load() == std::this_thread::get_id()) {
    usernotice::ShowMessageBox(std::string(message));
  } else {
    std::lock_guard<std::mutex> hold(state.lock);
    state.queue.emplace_back(message);
  }
  return false;
}

void Flush3DErrors()
{
  SReporterState& state = State();
  std::string text;
  {
    std::lock_guard<std::mutex> hold(state.lock);
    if (state.queue.empty()) return;
    for (const std::string& message : state.queue) {
      text += message;
      text += '\n';
    }
    state.queue.clear();
  }
  usernotice::ShowMessageBox(text);
}

void Set3DMainThread(std::thread::id thread) { State().mainThread.store(thread); }

void Set3DDirectReporting(bool on) { State().direct.store(on); }

}  // namespace engine3d::data
