/*
 * Load decodes a sound and copies it into the mixer buffer, Play stamps m_passStart and starts the
 * thread, and RunThread plays the buffer, restarts it for further passes and rewinds it at the
 * end. GetPosition is simply the timer minus m_passStart, so the thread moves that stamp at each
 * new pass and PollStatus moves it across interruptions. With a device, Load has to succeed before
 * Play can. Stop signals m_stopEvent and joins the thread; uses of the mixer buffer go through
 * m_bufferLock.
 */
#include "media/nembo/static_buffer.h"

#include <vector>

#include "foundation/common/sjis.h"
#include "foundation/report/report.h"
#include "media/nembo/sound_data.h"
#include "media/nembo/sound_texts.h"

namespace nembo {

namespace {
// Marks both "no pass is running" in m_passStart and "no interruption is open" in
// m_interruptionStart.
constexpr uint32_t kNotStarted = 0xFFFFFFFFu;
constexpr uint32_t kBufferStopWaitMs = 5000;
}  // namespace

CStaticBuffer::CStaticBuffer(const SMixerOutput& output) : CMixerBuffer(output, 1) { m_notifyEvent.Create(); }

CStaticBuffer::~CStaticBuffer()
{
  // The thread has to end first: it uses the buffer that Unload drops, and RunThread belongs to
  // this class's part of the object.
  Stop();
  Unload();
}

bool CStaticBuffer::Load(const void* data, uint32_t size)
{
  Unload();
  ISoundData* source = CreateSoundData(data, size, &m_format);
  if (!source) return false;
  const int32_t n = source->GetSize();
  // A WAV's PCM lies in its file, so the file's size bounds the first room made; a damaged
  // stated size fails when the real bytes end.
  std::vector<uint8_t> pcm;
  const bool read = n > 0 && ReadWholePcm(*source, static_cast<uint32_t>(n), size, pcm);
  // The PCM now lives in its own vector, so the source is released here whether or not the read
  // succeeded.
  source->Release();
  if (!read || !m_format.IsPlayable()) return false;

  m_dataSize = static_cast<uint32_t>(n);
  m_lengthMs = m_format.BytesToMs(m_dataSize);
  // Every load that gets this far returns to a single pass, so a loop count has to be set after
  // Load.
  m_passCount = 1;
  // Without a device the decoded bytes are dropped; the size and length are all the thread needs
  // to end passes by the timer.
  if (!m_device) return true;

  thread::CCriticalLock lock(m_bufferLock);
  m_buffer = m_device->CreateBuffer(MixerFormat(), m_dataSize);
  uint8_t* first = nullptr;
  uint32_t firstBytes = 0;
  if (!m_buffer) {
    // The report is only stored here; the next Play prints it and then fails for want of a buffer.
    m_pendingReport = texts::kBufferCreateFailed;
  } else if (!m_buffer->Lock(0, 0, &first, &firstBytes, nullptr, nullptr,
                             platform::audio::SoundBuffer::kLockEntireBuffer)) {
    m_pendingReport = texts::kBufferLockFailed;
    m_buffer.reset();
  }
  if (!m_buffer) {
    ShowDeviceLost();
    return false;
  }
  std::copy(pcm.begin(), pcm.begin() + firstBytes, first);
  if (!m_buffer->Unlock(first, firstBytes, nullptr, 0)) return false;
  m_buffer->SetVolume(VolumeToAttenuation(m_volume));
  // This event is how RunThread learns that a pass has finished.
  m_buffer->SetStopNotification([this] { m_notifyEvent.Set(); });
  return true;
}

bool CStaticBuffer::Unload()
{
  {
    thread::CCriticalLock lock(m_bufferLock);
    m_buffer.reset();
  }
  m_lengthMs = 0;
  m_dataSize = 0;
  m_passStart = kNotStarted;
  return true;
}

bool CStaticBuffer::Play()
{
  if (!m_pendingReport.empty()) {
    DebugPrint(common::SJIS(m_pendingReport.c_str()));
    m_pendingReport.clear();
  }
  if (m_device && !m_buffer) {
    DebugPrint(common::SJIS(texts::kPlayUnloaded));
    return false;
  }
  // A second Play during playback succeeds without restarting the sound.
  if (IsThreadRunning()) return true;
  m_stopEvent.Reset();
  m_notifyEvent.Reset();
  // The first pass counts from Play itself, not from whenever the thread gets going.
  m_passStart = m_timer->Get();
  if (!StartThread()) {
    DebugPrint(common::SJIS(texts::kThreadFailed));
    return false;
  }
  return true;
}

bool CStaticBuffer::Stop()
{
  if (IsThreadRunning()) {
    m_stopEvent.Set();
    // A timeout only prints a report; the join below follows either way.
    if (!m_thread.Wait(kBufferStopWaitMs)) DebugPrint(common::SJIS(texts::kStaticStopTimeout));
    m_stopEvent.Reset();
  }
  m_thread.Join();
  return true;
}

bool CStaticBuffer::SetVolume(float volume)
{
  thread::CCriticalLock lock(m_bufferLock);
  if (m_buffer) m_buffer->SetVolume(VolumeToAttenuation(volume));
  // Kept even without a buffer, because Load applies it to the next one it creates.
  m_volume = volume;
  return true;
}

int32_t CStaticBuffer::GetPosition()
{
  // One copy serves both the test and the subtraction, since the thread may store kNotStarted in
  // between.
  const uint32_t start = m_passStart;
  if (!IsThreadRunning() || start == kNotStarted) return 0;
  return static_cast<int32_t>(m_timer->Get() - start);
}

bool CStaticBuffer::SetLoopCount(int32_t count)
{
  // RunThread copies the count when it starts, so a change during playback counts from the next
  // Play.
  m_passCount = count;
  return true;
}

bool CStaticBuffer::Seek(int32_t ms)
{
  if (!m_device) return true;
  thread::CCriticalLock lock(m_bufferLock);
  return m_buffer && m_buffer->SetCurrentPosition(m_format.MsToBytes(static_cast<uint32_t>(ms)));
}

// Holds the position still while the status cannot be read. With m_passStart 400, failures at 1000
// and 1010 and recovery at 1015, the first failure only notes the time, the second moves the start
// to 410 and the recovery to 415, so the position is 600 both before and after.
bool CStaticBuffer::PollStatus()
{
  if (!m_device) return false;
  thread::CCriticalLock lock(m_bufferLock);
  uint32_t status = 0;
  const uint32_t now = m_timer->Get();
  if (!m_buffer || !m_buffer->GetStatus(&status)) {
    if (m_interruptionStart != kNotStarted) m_passStart = m_passStart + (now - m_interruptionStart);
    m_interruptionStart = now;
    return true;
  }
  if (m_interruptionStart != kNotStarted) {
    m_passStart = m_passStart + (now - m_interruptionStart);
    m_interruptionStart = kNotStarted;
  }
  return false;
}

unsigned CStaticBuffer::RunThread()
{
  const int32_t passCount = m_passCount;
  uint32_t startOffset = 0;
  if (m_device) {
    thread::CCriticalLock lock(m_bufferLock);
    if (!m_buffer) return static_cast<unsigned>(-1);
    m_buffer->Stop();
    if (passCount != 0) m_buffer->GetCurrentPosition(&startOffset, nullptr);
  }
  // Comes after the Stop above, so a notification already signalled is not counted as a finished
  // pass.
  m_notifyEvent.Reset();
  m_interruptionStart = kNotStarted;
  if (m_passStart == kNotStarted) m_passStart = m_timer->Get();
  if (m_device) {
    thread::CCriticalLock lock(m_bufferLock);
    // For count 0 the buffer loops by itself, and the thread only polls until it is stopped.
    m_buffer->Play(passCount == 0);
  }

  if (passCount == 0) {
    while (!m_stopEvent.Wait(1)) PollStatus();
  } else {
    int passes = 0;
    bool ignoreNext = false;
    thread::CEvent* events[] = {&m_stopEvent, &m_notifyEvent};
    for (;;) {
      const int which = thread::CEvent::WaitAny(events, 2, 1);
      if (which == 0) break;
      if (which == 1) {
        // After an interruption one notification is dropped, as it need not mean that a pass
        // reached its end.
        if (ignoreNext) {
          ignoreNext = false;
          continue;
        }
        // With a count of 3, the first two notifications restart the sound and the third ends it.
        // A negative count ends after one pass.
        if (++passes >= passCount) break;
        // The pass counts from before the sound restarts, so the position never lags it.
        m_passStart = m_timer->Get();
        if (m_device) {
          thread::CCriticalLock lock(m_bufferLock);
          m_buffer->Stop();
          m_buffer->SetCurrentPosition(0);
          m_buffer->Play(false);
        }
      }
      if (PollStatus()) ignoreNext = true;
      // The timer stands in for the stop notification here; the next wait picks the event up as a
      // finished pass.
      if (!m_device && m_passStart != kNotStarted && GetPosition() >= GetLength()) m_notifyEvent.Set();
      const uint32_t elapsed = m_timer->Get() - m_passStart;
      // Ends the playback if no notification comes: with startOffset 0, a 2000 ms sound is given
      // up about 2100 ms after its pass began.
      if (!(m_format.MsToBytes(elapsed) < m_dataSize + m_format.MsToBytes(100) - startOffset)) break;
    }
  }

  if (m_device) {
    thread::CCriticalLock lock(m_bufferLock);
    if (m_buffer) {
      m_buffer->Stop();
      // Rewound so that the next Play starts from the beginning.
      m_buffer->SetCurrentPosition(0);
    }
  }
  m_passStart = kNotStarted;
  return 0;
}

}  // namespace nembo
