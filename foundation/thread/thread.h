#pragma once
// A joinable thread running a plain procedure.
#include <cstdint>
#include <memory>
#include <thread>

#include "foundation/thread/event.h"

namespace thread {

class CThread {
public:
  using Procedure = unsigned (*)(void* argument);

  CThread() = default;
  CThread(const CThread&) = delete;
  CThread& operator=(const CThread&) = delete;
  // Waits for a started thread without time limit.
  virtual ~CThread();

  // Waits for a thread started before, then starts the procedure at once; false when
  // the system refuses a new thread (the object stays usable).
  bool Start(Procedure procedure, void* argument);
  // Whether a thread was started and not yet joined.
  bool IsStarted() const { return m_thread.joinable(); }
  // Whether a started thread is still inside its procedure.
  bool IsRunning() const;
  // True once the thread has ended (or none was started), waiting at most the time given.
  bool Wait(uint32_t timeoutMs = kInfinite);
  // Waits for the thread without time limit and forgets it.
  void Join();
  // The procedure's result once it has ended.
  unsigned GetExitCode() const;

private:
  struct Shared;
  std::thread m_thread;
  std::shared_ptr<Shared> m_shared;
};

}  // namespace thread
