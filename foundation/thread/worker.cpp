#include "foundation/thread/worker.h"

#include "platform/system/clock.h"

namespace thread {

CWorkerThreadManager::~CWorkerThreadManager() { Clear(); }

bool CWorkerThreadManager::Start()
{
  Stop();
  if (!m_stopEvent.Create() || !m_jobEvent.Create()) return false;
  return m_worker.Start(&CWorkerThreadManager::ThreadProc, this);
}

void CWorkerThreadManager::Post(IWorkerThread* job)
{
  if (!job) return;
  {
    CCriticalLock lock(m_lock);
    m_queue.push_back(job);
  }
  m_jobEvent.Set();  // nothing while the events are closed
}

void CWorkerThreadManager::WaitUntilIdle()
{
  for (;;) {
    bool pending;
    {
      CCriticalLock lock(m_lock);
      pending = !m_queue.empty() || m_busy;
    }
    if (!pending || !m_worker.IsRunning()) return;
    platform::system::SleepMilliseconds(1);
  }
}

void CWorkerThreadManager::Stop()
{
  if (m_worker.IsRunning()) {
    m_stopEvent.Set();
    m_worker.Wait(kInfinite);
  }
  m_worker.Join();
  m_stopEvent.Close();
  m_jobEvent.Close();
}

void CWorkerThreadManager::Clear()
{
  Stop();
  std::list<IWorkerThread*> jobs;
  {
    CCriticalLock lock(m_lock);
    jobs.swap(m_queue);
  }
  for (IWorkerThread* job : jobs) job->Release();
}

size_t CWorkerThreadManager::GetQueuedCount()
{
  CCriticalLock lock(m_lock);
  return m_queue.size();
}

unsigned CWorkerThreadManager::ThreadProc(void* manager)
{
  static_cast<CWorkerThreadManager*>(manager)->WorkerLoop();
  return 0;
}

void CWorkerThreadManager::WorkerLoop()
{
  bool stopping = false;
  for (;;) {
    bool pending;
    {
      CCriticalLock lock(m_lock);
      pending = !m_queue.empty() || m_busy;
    }
    if (!pending) {
      if (stopping) return;
      // The stop event is looked at only while the queue is empty, so a Stop lets every
      // job queued before it run first. When a job and the stop arrive together the stop
      // is reported first; the queue is then looked at once more before the worker ends,
      // or a job posted just before Stop would be left behind.
      CEvent* events[] = {&m_stopEvent, &m_jobEvent};
      if (CEvent::WaitAny(events, 2) != 1) stopping = true;
      continue;
    }
    IWorkerThread* job;
    {
      CCriticalLock lock(m_lock);
      if (m_queue.empty()) continue;
      job = m_queue.front();
      m_queue.pop_front();
      m_busy = true;
    }
    job->Run();
    job->Release();
    CCriticalLock lock(m_lock);
    m_busy = false;
  }
}

}  // namespace thread
