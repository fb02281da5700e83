#pragma once
// One background worker that runs queued jobs one at a time, in posting order.
#include <list>

#include "foundation/common/interface.h"
#include "foundation/common/ref_forms.h"
#include "foundation/thread/critical_section.h"
#include "foundation/thread/event.h"
#include "foundation/thread/thread.h"

// A job for the worker. Run is called on the worker thread; the worker then releases
// the job. A job is touched by one thread at a time: the poster, then the worker.
class IWorkerThread : public IInterface {
public:
  virtual void Run() = 0;

protected:
  ~IWorkerThread() = default;
};

namespace thread {

// A job calling one member function (no arguments) of an object; the result is dropped.
// Plain reference count, 1 at creation; the object must outlive the job's run.
template <class T, class R>
class CWorkerThread : public common::CPlainRefCount<IWorkerThread> {
public:
  using Method = R (T::*)();

  CWorkerThread(T* object, Method method) : m_object(object), m_method(method) {}
  virtual ~CWorkerThread() = default;

  void Run() override { (m_object->*m_method)(); }

private:
  T* m_object;
  Method m_method;
};

// Created -> Start (events and thread exist) -> Stop (jobs queued before it still run,
// then the thread ends and the events close) -> Start again. Jobs posted while stopped
// stay queued and run after the next Start, or are released unrun by Clear.
class CWorkerThreadManager {
public:
  CWorkerThreadManager() = default;
  CWorkerThreadManager(const CWorkerThreadManager&) = delete;
  CWorkerThreadManager& operator=(const CWorkerThreadManager&) = delete;
  virtual ~CWorkerThreadManager();

  // Stops a running worker, then creates the events and starts the thread.
  bool Start();
  // Takes over the caller's reference to the job. Never fails and never waits for a
  // running job.
  void Post(IWorkerThread* job);
  // Returns once the queue is empty and no job runs (polling every millisecond), or at
  // once when no worker runs, since then nothing would ever empty the queue.
  void WaitUntilIdle();
  // Lets the worker finish every queued job, then joins it and closes the events.
  void Stop();
  // Stop, then releases every job still queued without running it.
  void Clear();

  // Whether the worker thread is running.
  bool IsRunning() const { return m_worker.IsRunning(); }
  // Jobs waiting, not counting the one running.
  size_t GetQueuedCount();

private:
  static unsigned ThreadProc(void* manager);
  void WorkerLoop();

  CCriticalSection m_lock;
  std::list<IWorkerThread*> m_queue;
  CEvent m_stopEvent;
  CEvent m_jobEvent;
  CThread m_worker;
  bool m_busy = false;
};

}  // namespace thread
