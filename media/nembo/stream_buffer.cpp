/*
 * This is the caller's side of streaming: it opens the source, sizes the ring, and starts and
 * stops the thread. Load prepares the source, format and loop points that the thread relies on, so
 * it comes before Play. Pause, Resume and Seek first record what is wanted in m_paused or
 * m_seekTarget and then set an event, which the thread answers in its own loop.
 */
#include "media/nembo/stream_buffer.h"

#include "foundation/common/sjis.h"
#include "foundation/report/report.h"
#include "media/nembo/sound_texts.h"

namespace nembo {

namespace {
constexpr uint32_t kStopWaitMs = 5000;
}

CStreamBuffer::CStreamBuffer(const SMixerOutput& output) : CMixerBuffer(output, 0)
{
  m_pauseEvent.Create();
  m_seekEvent.Create();
}

CStreamBuffer::~CStreamBuffer() { Unload(); }

bool CStreamBuffer::Load(const void* data, uint32_t size)
{
  Unload();
  m_source = CreateSoundData(data, size, &m_format);
  if (!m_source) return false;
  if (!m_format.IsPlayable()) {
    m_source->Release();
    m_source = nullptr;
    return false;
  }
  const uint64_t align = m_format.EffectiveBlockAlign();
  const uint64_t sourceSize = static_cast<uint32_t>(m_source->GetSize());
  // A partial last block counts as a whole one: 176399 bytes at align 4 and 44100 Hz give 44100
  // blocks, or 1000 ms. The 64-bit operands keep the multiplication by 1000 from overflowing.
  m_lengthMs = static_cast<uint32_t>((sourceSize + align - 1) / align * 1000 / m_format.EffectiveRate());

  // One second of the frames the output plays. The stored block align is not used: a
  // damaged one (up to 65535) would make a ring of gigabytes.
  m_ringSize = m_format.BytesPerFrame() * m_format.EffectiveRate();
  if (m_device) {
    thread::CCriticalLock lock(m_bufferLock);
    m_buffer = m_device->CreateBuffer(MixerFormat(), m_ringSize);
    if (!m_buffer) {
      ShowDeviceLost();
      return false;
    }
    m_buffer->SetVolume(VolumeToAttenuation(m_volume));
  } else {
    m_scratch.assign(m_ringSize, 0);
  }
  // Loop points are in frames, not bytes; the max keeps a zero frame size from dividing.
  SetLoopPoints(0, static_cast<uint32_t>(sourceSize) / std::max<uint32_t>(m_format.BytesPerFrame(), 1));
  return true;
}

bool CStreamBuffer::Unload()
{
  // The thread reads m_source, so it has to end before the source is released.
  Stop();
  m_position = 0;
  m_lengthMs = 0;
  if (m_source) {
    m_source->Release();
    m_source = nullptr;
  }
  {
    thread::CCriticalLock lock(m_bufferLock);
    m_buffer.reset();
  }
  // A count of 0 loops without end, and Load comes through here too, so a count has to be set
  // after loading.
  SetLoopCount(0);
  return true;
}

bool CStreamBuffer::Play()
{
  if (m_device && !m_buffer) return false;
  // Play on a running stream starts it over. On an idle one Stop leaves the source alone, so an
  // earlier Seek still decides where playback begins.
  Stop();
  m_stopEvent.Reset();
  m_pauseEvent.Reset();
  m_seekEvent.Reset();
  m_paused = false;
  m_playTime = m_timer->Get();
  return StartThread();
}

bool CStreamBuffer::Stop()
{
  thread::CCriticalLock stop(m_stopLock);
  if (!IsThreadRunning()) {
    m_thread.Join();
    return true;
  }
  m_stopEvent.Set();
  if (!m_thread.Wait(kStopWaitMs)) DebugPrint(common::SJIS(texts::kStreamStopTimeout));
  m_paused = false;
  m_seekEvent.Reset();
  m_pauseEvent.Reset();
  m_stopEvent.Reset();
  m_thread.Join();
  if (m_source) m_source->Seek(0);
  return true;
}

bool CStreamBuffer::SetVolume(float volume)
{
  if (m_device && !m_buffer) return false;
  m_volume = volume;
  if (!m_device) return true;
  thread::CCriticalLock lock(m_bufferLock);
  return m_buffer && m_buffer->SetVolume(VolumeToAttenuation(volume));
}

int32_t CStreamBuffer::GetPosition()
{
  if (!IsThreadRunning()) return 0;
  uint32_t position;
  {
    thread::CCriticalLock lock(m_positionLock);
    position = m_position;
  }
  const uint64_t align = m_format.EffectiveBlockAlign();
  return static_cast<int32_t>((position + align - 1) / align * 1000 / m_format.EffectiveRate());
}

bool CStreamBuffer::SetLoopCount(int32_t count)
{
  // LoopCopy reads the count under this lock, so a change applies to a running stream from its
  // next refill.
  thread::CCriticalLock lock(m_refillLock);
  m_passCount = count;
  return true;
}

bool CStreamBuffer::SetLoopPoints(uint32_t start, uint32_t end)
{
  m_loopStart = start;
  m_loopEnd = end;
  return true;
}

bool CStreamBuffer::Pause()
{
  if (m_paused || !IsThreadRunning()) return false;
  m_paused = true;
  // Pause and resume share this event; the thread tells them apart by m_paused, which is therefore
  // set first.
  m_pauseEvent.Set();
  return true;
}

bool CStreamBuffer::Resume()
{
  if (!m_paused || !IsThreadRunning()) return false;
  m_paused = false;
  m_pauseEvent.Set();
  return true;
}

bool CStreamBuffer::Seek(int32_t ms)
{
  if (ms < 0) return false;
  const uint64_t frames = uint64_t(uint32_t(ms)) * m_format.EffectiveRate() / 1000;
  // Whole frames are worked out first, so the target falls on a block boundary: 1500 ms at 44100
  // Hz and align 4 is 66150 frames, or 264600 bytes.
  const uint64_t target = frames * m_format.EffectiveBlockAlign();
  if (target >= LoopEndBytes()) return false;
  if (!IsThreadRunning()) {
    // Nobody would take the target: move the source, where the next Play starts.
    thread::CCriticalLock lock(m_refillLock);
    return m_source && m_source->Seek(static_cast<uint32_t>(target));
  }
  {
    thread::CCriticalLock lock(m_positionLock);
    // A newer seek replaces one the thread has not yet taken.
    m_seekTarget = static_cast<uint32_t>(target);
  }
  m_seekEvent.Set();
  return true;
}

}  // namespace nembo
