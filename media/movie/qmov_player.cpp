/*
 * Runs a movie against a clock: the sound channel's position, or the timer when the movie has no
 * sound. The decoding thread takes unused frames from m_pool, has the decoder fill them and enters
 * them in m_frames by time; Draw drops what is past, wakes the thread and converts the frame that
 * is due. m_lock guards m_frames, m_decoding and m_seekAsked, and seeks are handed to the thread
 * under it. Open comes before Play, and Close ends the thread before the decoder is closed.
 */
#include "media/movie/qmov_player.h"

#include "foundation/common/sjis.h"
#include "media/nembo/sound_buffer.h"
#include "media/nembo/sound_core.h"

namespace movie {
namespace {

constexpr char kSurfaceTooSmall[] = "サーフェスのサイズが足りません";

}  // namespace

CQmovPlayer::CQmovPlayer(PlayerServices services) : m_services(std::move(services)) { m_wake.Create(); }

CQmovPlayer::~CQmovPlayer() { Close(); }

bool CQmovPlayer::Open(std::string_view path, int channel, int group)
{
  Close();
  if (!m_decoder.Open(path)) return false;
  if (m_decoder.SoundBytes().empty()) {
    m_timer = m_services.timer ? m_services.timer() : nullptr;
    return m_timer != nullptr;
  }
  nembo::CMerritSound* core = m_services.soundCore ? m_services.soundCore() : nullptr;
  if (!core) return false;
  const auto& sound = m_decoder.SoundBytes();
  if (!core->LoadChannelMemory(channel, sound.data(), static_cast<uint32_t>(sound.size()), group)) return false;
  if (nembo::CSoundChannel* c = core->LowLevel().GetOrCreateChannel(channel, true); c) c->Buffer()->SetLoopCount(1);
  m_channel = channel;
  return true;
}

// The clock has to run before Seek is called, because Seek picks the frames to drop by GetTime,
// which gives the full duration for a channel that is not playing.
bool CQmovPlayer::Play(int startMs)
{
  if (Silent()) {
    if (!m_timer) return false;
    m_origin = m_timer->Get();
  } else {
    nembo::CMerritSound* core = m_services.soundCore ? m_services.soundCore() : nullptr;
    if (!core || !core->PlayChannel(m_channel)) return false;
  }
  Seek(startMs);
  // A running thread (a second Play) takes the seek; one that has ended starts again.
  return StartDecoding();
}

bool CQmovPlayer::Seek(int ms)
{
  if (Silent()) {
    if (!m_timer) return false;
    // Puts the origin ms before now: with the timer at 10000 and ms 2500 it is 7500, and GetTime
    // gives 2500. Unsigned wrap-around cancels out when the timer is still below ms.
    m_origin = m_timer->Get() - static_cast<unsigned>(ms);
  } else {
    nembo::CMerritSound* core = m_services.soundCore ? m_services.soundCore() : nullptr;
    if (!core || !core->SeekChannel(m_channel, ms)) return false;
  }
  // Before the first Play the thread is left to Play.
  if (DropOldFrames(true) && m_thread.IsStarted()) return StartDecoding();
  return true;
}

int CQmovPlayer::GetTime()
{
  if (Silent()) return m_timer ? static_cast<int>(m_timer->Get() - m_origin) : 0;
  nembo::CMerritSound* core = m_services.soundCore ? m_services.soundCore() : nullptr;
  if (core && core->IsChannelPlaying(m_channel)) return core->GetChannelPosition(m_channel);
  return static_cast<int>(m_decoder.Duration());
}

bool CQmovPlayer::IsEnd()
{
  if (Silent()) {
    const int t = GetTime();
    // A negative time would turn into a huge unsigned one and count as the end.
    return t >= 0 && static_cast<uint32_t>(t) >= m_decoder.Duration();
  }
  nembo::CMerritSound* core = m_services.soundCore ? m_services.soundCore() : nullptr;
  return !core || !core->IsChannelPlaying(m_channel);
}

// Needs the lock and a map that is not empty, and leaves at least one frame. With frames at 0, 33
// and 66 and t = 40 it erases 0 and keeps 33, the one due; if 66 is not displayable yet, 0 stays
// too. At t = 70 only 66 is left, and the result is true.
bool CQmovPlayer::EraseOldFrames(int t)
{
  auto later = m_frames.upper_bound(t);
  if (later != m_frames.begin()) {
    auto keep = std::prev(later);
    // A frame whose neighbour after it is not final yet may still be followed by an
    // earlier picture: keep one more.
    if (later != m_frames.end() && !later->second->m_displayable) {
      if (keep == m_frames.begin()) return false;
      --keep;
    }
    m_frames.erase(m_frames.begin(), keep);
  }
  return m_frames.rbegin()->first < t;
}

bool CQmovPlayer::DropOldFrames(bool asked)
{
  const int t = GetTime();
  bool restart = false;
  {
    thread::CCriticalLock lock(m_lock);
    // The empty test has to come first, as the other two read the map's first and last entries.
    const bool reseek = m_frames.empty() || t < m_frames.begin()->first || EraseOldFrames(t);
    if (reseek && (asked || m_decoding)) {
      const uint32_t offset = m_decoder.FindIndexOffset(static_cast<uint32_t>(t));
      m_decoder.SetPendingSeek(offset);
      // Without an index there is no offset to go to, so nothing to start again for.
      if (asked && offset != 0) {
        // Set under the same lock EndDecoding takes: either the thread sees the request and goes
        // on, or it has already ended and is started again.
        m_seekAsked = true;
        restart = !m_decoding;
      }
    }
  }
  m_wake.Set();
  return restart;
}

bool CQmovPlayer::Draw(ISurface* surface)
{
  if (!surface) return false;
  if (surface->GetWidth() < m_decoder.Width() || surface->GetHeight() < m_decoder.Height()) {
    if (m_services.showMessage) m_services.showMessage(common::SJIS(kSurfaceTooSmall));
    return false;
  }
  DropOldFrames(false);
  const CFrame* frame = nullptr;
  {
    thread::CCriticalLock lock(m_lock);
    if (!m_frames.empty() && GetTime() >= m_frames.begin()->first) frame = m_frames.begin()->second;
  }
  // Only this thread removes frames from the map, so the frame stays while it is read.
  if (!frame) return false;
  return FrameToBgra(*frame, surface->GetPixelAddress(0, 0), surface->GetPitch(), surface->GetWidth(),
                     surface->GetHeight());
}

size_t CQmovPlayer::KeptFrames()
{
  thread::CCriticalLock lock(m_lock);
  return m_frames.size();
}

bool CQmovPlayer::Decoding()
{
  thread::CCriticalLock lock(m_lock);
  return m_decoding;
}

// Finds a frame that is neither a reference nor in the map, or null. The frame is not marked as
// taken, so only the decoding thread may call this, and it must enter one frame before asking for
// the next.
CFrame* CQmovPlayer::AllocFrame()
{
  CFrame* free = nullptr;
  {
    thread::CCriticalLock lock(m_lock);
    for (CFrame& f : m_pool) {
      if (f.m_reference) continue;
      bool kept = false;
      for (const auto& [time, frame] : m_frames) kept |= frame == &f;
      if (!kept) {
        free = &f;
        break;
      }
    }
  }
  if (free) free->Prepare(m_decoder.Width(), m_decoder.Height());
  return free;
}

unsigned CQmovPlayer::RunDecodeEntry(void* self) { return static_cast<CQmovPlayer*>(self)->RunDecode(); }

bool CQmovPlayer::StartDecoding()
{
  {
    thread::CCriticalLock lock(m_lock);
    if (m_decoding) return true;
    m_decoding = true;
  }
  // A thread that has ended is past its last use of the decoder.
  if (m_thread.IsStarted()) m_thread.Join();
  // Close leaves this true, and a new thread would end at once. It is cleared only after the join,
  // so that an old thread cannot miss its stop.
  m_stop = false;
  if (m_thread.Start(&CQmovPlayer::RunDecodeEntry, this)) return true;
  thread::CCriticalLock lock(m_lock);
  m_decoding = false;
  return false;
}

bool CQmovPlayer::EndDecoding()
{
  thread::CCriticalLock lock(m_lock);
  if (m_seekAsked) return false;
  m_decoding = false;
  m_decoder.SetPendingSeek(0);  // what the drawing side asked for meanwhile is moot
  return true;
}

// Moving the file and clearing the request are one step under the lock, so a seek asked for
// afterwards is not wiped out with this one.
void CQmovPlayer::TakeSeek()
{
  thread::CCriticalLock lock(m_lock);
  m_decoder.ApplyPendingSeek();
  m_seekAsked = false;
}

unsigned CQmovPlayer::RunDecode()
{
  for (;;) {
    if (m_stop) return 0;
    const bool exhausted = !m_decoder.IsOpen() || m_decoder.Position() >= m_decoder.Size();
    if (exhausted && EndDecoding()) return 0;
    // The wait times out, so m_stop is looked at again even when nobody sets the event.
    if (!m_wake.Wait(1)) continue;
    int k = 0;
    {
      thread::CCriticalLock lock(m_lock);
      k = kFramePool - static_cast<int>(m_frames.size());
    }
    for (int i = 0; i < k && !m_stop; ++i) {
      CFrame* frame = AllocFrame();
      if (!frame) break;
      TakeSeek();
      uint32_t time = 0;
      if (!m_decoder.DecodeNextPicture(*frame, time)) {
        if (EndDecoding()) return static_cast<unsigned>(-1);
        // A seek came in after all; the outer loop goes round and TakeSeek moves the file to it.
        break;
      }
      thread::CCriticalLock lock(m_lock);
      // A time already in the map keeps its first frame; the new one stays out and can be handed
      // out again once it is no reference.
      m_frames.emplace(static_cast<int32_t>(time), frame);
    }
  }
}

void CQmovPlayer::Close()
{
  if (!Silent()) {
    if (nembo::CMerritSound* core = m_services.soundCore ? m_services.soundCore() : nullptr)
      core->LowLevel().ReleaseChannel(m_channel);
  }
  m_stop = true;
  // Joined without holding m_lock, which the thread needs to finish its round, and before the
  // decoder it uses is closed.
  if (m_thread.IsStarted()) m_thread.Join();
  m_decoder.Close();
  m_wake.Reset();
  thread::CCriticalLock lock(m_lock);
  m_frames.clear();
  m_decoding = false;
  m_seekAsked = false;
  m_channel = -1;
  m_timer = nullptr;
}

}  // namespace movie
