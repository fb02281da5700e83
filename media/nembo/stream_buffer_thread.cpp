// The streaming buffer's thread: ring refills, loop copies, pause and seek.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "foundation/common/sjis.h"
#include "foundation/report/report.h"
#include "media/nembo/sound_texts.h"
#include "media/nembo/stream_buffer.h"

namespace nembo {

uint32_t CStreamBuffer::PlayCursor()
{
  if (m_device) {
    thread::CCriticalLock lock(m_bufferLock);
    uint32_t play = 0;
    if (m_buffer) m_buffer->GetCurrentPosition(&play, nullptr);
    return play;
  }
  const uint32_t elapsed = m_timer->Get() - m_pausedDuration - m_timerStart;
  // The ring holds one second, so the virtual cursor wraps every 1000 ms: with a ring of 176400
  // bytes, 1250 ms gives 250 * 176 = 44000.
  return (elapsed % 1000) * (m_ringSize / 1000);
}

uint32_t CStreamBuffer::WriteCursor()
{
  if (!m_device) return PlayCursor();  // a virtual ring has no latency
  thread::CCriticalLock lock(m_bufferLock);
  uint32_t write = 0;
  if (m_buffer) m_buffer->GetCurrentPosition(nullptr, &write);
  return write;
}

// A count of 0 or less never ends the stream by passes. The count is of passes written to the
// ring, which may not have been heard yet.
bool CStreamBuffer::HasEnded() const { return m_ending || (m_passCount > 0 && m_passesWritten >= m_passCount); }

// Reads up to the loop end, seeks back to the loop start and goes on until the length is filled,
// so one call can span several short loops. It moves the source and counts passes, so callers hold
// m_refillLock.
bool CStreamBuffer::LoopCopy(uint8_t* destination, uint32_t length)
{
  // 8-bit PCM is unsigned with its midpoint at 0x80; wider samples rest at 0.
  const uint8_t silence = m_format.GetBitsPerSample() == 8 ? 0x80 : 0;
  const uint32_t loopStart = LoopStartBytes();
  const uint32_t loopEnd = LoopEndBytes();
  auto fail = [&] {
    // Silences only what is left, so destination and length have to be moved past the good bytes
    // before this is called.
    std::memset(destination, silence, length);
    m_ending = true;
    return false;
  };
  // Loop points moved under a running stream to an empty loop would never advance.
  if (loopStart >= loopEnd) return fail();
  const int32_t tell = m_source->Tell();
  if (tell == -1) return fail();
  uint32_t p = static_cast<uint32_t>(tell);
  // Unsigned: a position past the loop end reads the whole length.
  uint32_t n = std::min(loopEnd - p, length);
  uint32_t delivered = 0;
  // At exactly the loop end n is 0: the read is skipped, and the loop below treats it as a
  // finished pass and wraps.
  if (n > 0 && !m_source->Read(destination, n, &delivered)) return fail();
  while (delivered == n) {
    p += n;
    if (p >= loopEnd) {
      if (m_passCount > 0 && ++m_passesWritten >= m_passCount) {
        // The last pass ends inside this block: with 800 bytes left and 2000 asked for, 1200 bytes
        // of silence follow. This still counts as success, and HasEnded reports the end at the
        // next refill.
        std::memset(destination + n, silence, length - n);
        return true;
      }
      if (!m_source->Seek(loopStart)) {
        destination += n;
        length -= n;
        return fail();
      }
      p = loopStart;
    }
    length -= n;
    if (length == 0) return true;
    destination += n;
    n = std::min(loopEnd - p, length);
    delivered = 0;
    if (n > 0 && !m_source->Read(destination, n, &delivered)) return fail();
  }
  // A short read: keep what came, silence after it.
  destination += delivered;
  length -= delivered;
  return fail();
}

bool CStreamBuffer::FillRing(uint32_t offset, uint32_t length)
{
  if (!m_device) return LoopCopy(m_scratch.data(), std::min<uint32_t>(length, m_scratch.size()));
  thread::CCriticalLock lock(m_bufferLock);
  if (!m_buffer) return false;
  uint8_t* first = nullptr;
  uint8_t* second = nullptr;
  uint32_t firstBytes = 0;
  uint32_t secondBytes = 0;
  if (!m_buffer->Lock(offset, length, &first, &firstBytes, &second, &secondBytes, 0)) return false;
  bool copied = firstBytes == 0 || LoopCopy(first, firstBytes);
  if (copied && secondBytes > 0)
    copied = LoopCopy(second, secondBytes);
  else if (!copied && secondBytes > 0)
    std::memset(second, m_format.GetBitsPerSample() == 8 ? 0x80 : 0, secondBytes);
  // The region is unlocked even when the copy failed, since its silence has to reach the ring as
  // well.
  return m_buffer->Unlock(first, firstBytes, second, secondBytes) && copied;
}

bool CStreamBuffer::RefillHalf(uint32_t half)
{
  const uint32_t offset = half == 0 ? 0 : m_ringSize / 2;
  // The second half takes the odd byte: a ring of 11025 splits into 5512 and 5513.
  const uint32_t length = half == 0 ? m_ringSize / 2 : (m_ringSize + 1) / 2;
  if (HasEnded()) {
    // After the last sound: silence, so the ring does not replay stale bytes.
    if (m_device) {
      thread::CCriticalLock lock(m_bufferLock);
      uint8_t* first = nullptr;
      uint32_t firstBytes = 0;
      if (m_buffer && m_buffer->Lock(offset, length, &first, &firstBytes, nullptr, nullptr, 0)) {
        std::memset(first, m_format.GetBitsPerSample() == 8 ? 0x80 : 0, firstBytes);
        m_buffer->Unlock(first, firstBytes, nullptr, 0);
      }
    }
    // The other half may still hold the last sound, so the stream is not over yet; RunThread ends
    // it when the next refill falls due.
    m_draining = true;
    return true;
  }
  return FillRing(offset, length);
}

bool CStreamBuffer::OnPause()
{
  thread::CCriticalLock lock(m_bufferLock);
  if (m_device && !m_buffer) return false;
  if (m_paused) {
    if (m_buffer) m_buffer->Stop();
    m_pauseStart = m_timer->Get();
  } else {
    if (m_buffer) m_buffer->Play(true);
    // PlayCursor subtracts both values, so moving the pause into the start leaves the cursor where
    // it was. With a start of 0, a pause at 300 and a resume at 800, the start becomes 500 and the
    // elapsed time is still 300.
    m_timerStart += m_pausedDuration;
    m_pausedDuration = 0;
  }
  return true;
}

bool CStreamBuffer::OnSeek()
{
  if (!m_source) return false;
  uint32_t target;
  {
    thread::CCriticalLock lock(m_positionLock);
    if (!m_seekTarget) return true;
    target = *m_seekTarget;
    m_seekTarget.reset();
  }
  // The loop end may have moved since Seek checked the target.
  if (target >= LoopEndBytes()) return true;
  thread::CCriticalLock refill(m_refillLock);
  if (!m_source->Seek(target)) return false;
  // New sound goes in from the write cursor to the end of its half, and the other half becomes the
  // next one due.
  const uint32_t w = WriteCursor();
  uint32_t end;
  if (w < m_ringSize / 2) {
    m_nextHalf = 1;
    end = m_ringSize / 2;
  } else {
    m_nextHalf = 0;
    end = m_ringSize;
  }
  m_pendingBase.reset();
  // Chosen so that base plus cursor gives the stream position. It may be negative: target 1000 at
  // w 5000 gives -4000, and a cursor of 5200 then reads as 1200.
  m_baseOffset = static_cast<int32_t>(target - w);
  m_ending = false;
  m_draining = false;
  FillRing(w, end - w);
  return true;
}

unsigned CStreamBuffer::RunThread()
{
  const unsigned kFailed = static_cast<unsigned>(-1);
  if (!m_source) return kFailed;
  if (m_device) {
    thread::CCriticalLock lock(m_bufferLock);
    if (!m_buffer) return kFailed;
  }
  m_baseOffset = 0;
  m_pendingBase.reset();
  m_passesWritten = 0;
  m_ending = false;
  m_draining = false;
  if (LoopStartBytes() >= LoopEndBytes()) {
    char text[96];
    std::snprintf(text, sizeof text, common::SJIS(texts::kLoopPointError), static_cast<int>(LoopStartBytes()),
                  static_cast<int>(LoopEndBytes()));
    DebugPrint(text);
    return kFailed;
  }
  if (m_source->Tell() == -1) return kFailed;

  m_nextHalf = 0;
  {
    thread::CCriticalLock refill(m_refillLock);
    // The first half is filled before the buffer starts, so no stale bytes are heard; the second
    // is filled while the first plays.
    RefillHalf(0);
  }
  if (m_device) {
    thread::CCriticalLock lock(m_bufferLock);
    if (!m_buffer->SetCurrentPosition(0) || !m_buffer->Play(true)) return kFailed;
  }
  // A virtual ring starts at Play itself: nothing waits for the first refills there.
  m_timerStart = m_device ? m_timer->Get() : m_playTime;
  m_pauseStart = 0;
  m_pausedDuration = 0;
  m_nextHalf = 1;
  {
    thread::CCriticalLock refill(m_refillLock);
    RefillHalf(1);
  }
  m_nextHalf = 0;

  thread::CEvent* events[] = {&m_stopEvent, &m_pauseEvent, &m_seekEvent};
  bool ended = false;
  for (;;) {
    // The 1 ms timeout makes this loop also the poll that follows the cursor and finds refills
    // that are due.
    const int which = thread::CEvent::WaitAny(events, 3, 1);
    if (which == 0) break;
    if (which == 1 && !OnPause()) continue;
    if (which == 2 && !OnSeek()) continue;
    if (m_paused) {
      // Measured afresh from the start of the pause on each round, not added up, so PlayCursor
      // stands still meanwhile.
      m_pausedDuration = m_timer->Get() - m_pauseStart;
      continue;
    }
    const uint32_t cursor = PlayCursor();
    const uint32_t half = m_ringSize / 2;
    // The base for the new lap counts only once the cursor has wrapped. With a ring of 176400
    // bytes, the first refill of half 0 notes 176400, and cursor 100 on the next lap gives
    // position 176500.
    if (cursor < half && m_pendingBase) {
      m_baseOffset = static_cast<int32_t>(*m_pendingBase);
      m_pendingBase.reset();
    }
    // Just after a seek the play cursor can still be behind the newly written bytes; the old
    // position stands until the sum reaches 0.
    if (static_cast<int64_t>(m_baseOffset) + cursor >= 0) {
      thread::CCriticalLock lock(m_positionLock);
      uint32_t position = static_cast<uint32_t>(m_baseOffset + static_cast<int64_t>(cursor));
      const uint32_t loopStart = LoopStartBytes();
      const uint32_t loopEnd = LoopEndBytes();
      if (position > loopEnd && loopEnd > loopStart) {
        // Loops shorter than a refill may have wrapped more than once.
        const uint32_t loop = loopEnd - loopStart;
        const uint32_t excess = position - loopEnd;
        // With a loop from 1000 to 5000, position 5500 becomes 1500, and 14000 has an excess of
        // 9000, which leaves 1000 and gives 2000.
        position = loopStart + (excess > loop ? excess % loop : excess);
      }
      m_position = position;
    }
    const bool inDueHalf = m_nextHalf == 0 ? cursor < half : cursor >= half;
    // A half is rewritten only when the cursor is outside it, or the bytes being played would be
    // overwritten.
    if (inDueHalf) continue;
    // Read before the refill moves the source: for half 0 this is the stream offset of the ring's
    // first byte on the next lap.
    const int32_t tell = m_source->Tell();
    if (tell == -1) break;
    thread::CCriticalLock refill(m_refillLock);
    if (m_draining) {
      // The half holding the end of the sound has played out.
      ended = true;
      break;
    }
    RefillHalf(m_nextHalf);
    if (m_nextHalf == 0) {
      m_pendingBase = static_cast<uint32_t>(tell);
      m_nextHalf = 1;
    } else {
      m_nextHalf = 0;
    }
  }

  if (m_device) {
    thread::CCriticalLock lock(m_bufferLock);
    if (m_buffer) m_buffer->Stop();
  }
  // Stop rewinds the source only when it finds the thread running, so a stream that ended by
  // itself has to do it here.
  if (ended) {
    // A stream that ended by itself starts again from the beginning.
    thread::CCriticalLock refill(m_refillLock);
    m_source->Seek(0);
  }
  return 0;
}

}  // namespace nembo
