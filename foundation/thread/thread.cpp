/*
 * Runs a plain procedure on a std::thread and reports its end through a block owned jointly by the
 * object and the thread's lambda. Each Start makes a fresh block; the lambda stores the result
 * there under its lock, where IsRunning, Wait and GetExitCode read it. Join leaves the block in
 * place, so the exit code stays readable until the next Start.
 */
#include "foundation/thread/thread.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>

namespace thread {

struct CThread::Shared {
  std::mutex lock;
  std::condition_variable ended;
  bool done = false;
  unsigned exitCode = 0;
};

CThread::~CThread() { Join(); }

bool CThread::Start(Procedure procedure, void* argument)
{
  Join();
  // In place before the thread runs: the procedure may ask its own thread whether it runs.
  auto shared = std::make_shared<Shared>();
  m_shared = shared;
  try {
    m_thread = std::thread([shared, procedure, argument] {
      const unsigned code = procedure(argument);
      std::lock_guard lock(shared->lock);
      shared->exitCode = code;
      shared->done = true;
      shared->ended.notify_all();
    });
  } catch (const std::system_error&) {
    // With no thread to set done, a kept block would make IsRunning report true and an infinite
    // Wait hang.
    m_shared.reset();
    return false;
  }
  return true;
}

bool CThread::IsRunning() const
{
  if (!m_shared) return false;
  std::lock_guard lock(m_shared->lock);
  return !m_shared->done;
}

bool CThread::Wait(uint32_t timeoutMs)
{
  if (!m_shared) return true;
  std::unique_lock lock(m_shared->lock);
  if (timeoutMs == kInfinite) {
    m_shared->ended.wait(lock, [&] { return m_shared->done; });
    return true;
  }
  // Returns done as it stands at the deadline, so 0 ms is a plain poll.
  return m_shared->ended.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_shared->done; });
}

void CThread::Join()
{
  if (m_thread.joinable()) m_thread.join();
}

unsigned CThread::GetExitCode() const
{
  if (!m_shared) return 0;
  std::lock_guard lock(m_shared->lock);
  return m_shared->exitCode;
}

}  // namespace thread
