/*
 * Plays one sound through one output buffer and moves its volume along a curve over time. Fade
 * stores the parameters and either sets the volume at once or starts a thread in RunFade, which
 * steps the buffer's volume until the time runs out or the event is set. That thread shares the
 * buffer and the fade fields with the caller, so StopFade comes before the buffer is reloaded,
 * unloaded or released and before the fields are rewritten.
 */
#include "media/nembo/sound_player.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "foundation/common/sjis.h"
#include "foundation/report/report.h"

namespace nembo {

namespace {

// The fade loop rests this long per pass: the curve is read from the timer, so the
// volumes it sets are the same as a busy loop's, without spinning a core per fade.
constexpr auto kFadePassRest = std::chrono::milliseconds(1);

}  // namespace

float FadeCurveValue(int32_t curve, float t)
{
  if (t <= 0.0f) return 0.0f;
  // Past t = 1, u would be negative, and the logarithm and square root would give no number.
  if (t >= 1.0f) return 1.0f;
  const float u = 1.0f - t;
  switch (curve) {
  case 1:
    // -ln(1 - t) / 7 passes 1 just before the end; held at 1 so a fade never
    // overshoots its target.
    return std::fmin(std::log(u) * -0.14285715f, 1.0f);
  // u falls from 1 to 0. At t = 0.5 curves 2 and 3 are well ahead of linear with 0.75 and about
  // 0.91, while 4 and 6 lag at about 0.29.
  case 2: return 1.0f - u * u;
  case 3: return 1.0f - (std::pow(100.0f, u) - 1.0f) * 0.01010101f;
  case 4: return 1.0f - std::sin(u * 1.5707964f);
  case 5: return 0.5f - std::sin(t * 3.1415927f + 1.5707964f) * 0.5f;
  case 6: return 1.0f - std::sqrt(u);
  case 7:
    // Three pieces that nearly meet: about 0.044 against 0.045 at t = 0.05, and 0.367 against
    // 0.354 at 0.12. Changing a constant in one moves its joint with the next.
    if (t < 0.05f) return 7000.0f * std::pow(t, 4.0f);
    if (t <= 0.12f) return (t - 0.05f) * 4.6f + 0.045f;
    return 1.0f - std::exp((t - 0.065f) * -5.614973f) * u;
  default: return t;
  }
}

CSoundPlayer::CSoundPlayer(ISoundBuffer* buffer, ITimer* timer) : m_timer(timer), m_buffer(buffer)
{
  m_hasEvent = m_fadeEvent.Create();
  if (!m_hasEvent) DebugPrint(common::SJIS("CSoundPlayer::\nフェードイベントの生成に失敗しました\n"));
}

CSoundPlayer::~CSoundPlayer()
{
  StopFade();
  m_buffer->Stop();
  m_buffer->Unload();
  m_buffer->Release();
  m_fadeEvent.Close();
  m_fadeThread.Join();
}

int CSoundPlayer::Release()
{
  if (--m_refCount > 0) return m_refCount;
  delete this;
  return 0;
}

bool CSoundPlayer::Load(const void* data, uint32_t size)
{
  StopFade();
  m_buffer->Stop();
  m_buffer->Unload();
  return m_buffer->Load(data, size);
}

bool CSoundPlayer::Unload()
{
  StopFade();
  m_buffer->Stop();
  return m_buffer->Unload();
}

bool CSoundPlayer::Fade(int32_t durationMs, float volume, bool stopAtEnd, int32_t curve)
{
  if (IsFading()) StopFade();
  m_fadeDuration = durationMs;
  // A NaN fails both tests and becomes 0.
  m_fadeTarget = volume >= 1.0f ? 1.0f : (volume > 0.0f ? volume : 0.0f);
  m_stopAtEnd = stopAtEnd;
  if (curve < 0) {
    curve = 0;
  } else if (curve > 7) {
    char text[128];
    std::snprintf(text, sizeof text, common::SJIS("不正なフェードタイプ(%d)です"), curve);
    DebugPrint(text);
    curve = 0;
  }
  m_fadeCurve = curve;
  if (durationMs > 0) {
    // A signal left set would end the new fade on its first pass.
    m_fadeEvent.Reset();
    return StartFadeThread();
  }
  m_buffer->SetVolume(m_fadeTarget);
  if (m_stopAtEnd) m_buffer->Stop();
  return true;
}

bool CSoundPlayer::StartFadeThread()
{
  // A fade that ran out by itself has not been joined yet.
  m_fadeThread.Join();
  return m_fadeThread.Start(&CSoundPlayer::FadeProcedure, this);
}

bool CSoundPlayer::IsFading() { return m_fadeThread.IsStarted() && m_fadeThread.IsRunning(); }

bool CSoundPlayer::StopFade()
{
  if (IsFading()) {
    m_fadeEvent.Set();
    m_fadeThread.Wait(5000);
    m_fadeEvent.Reset();
  }
  m_fadeThread.Join();
  return true;
}

unsigned CSoundPlayer::FadeProcedure(void* argument)
{
  static_cast<CSoundPlayer*>(argument)->RunFade();
  return 0;
}

void CSoundPlayer::RunFade()
{
  const float start = m_buffer->GetVolume();
  const float difference = m_fadeTarget - start;
  const unsigned t0 = m_timer->Get();
  for (;;) {
    // Without an event a fade cannot be cancelled and runs to its end.
    if (m_hasEvent && m_fadeEvent.Wait(0)) break;
    // Unsigned subtraction stays right when the timer wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
    const int32_t elapsed = static_cast<int32_t>(m_timer->Get() - t0);
    if (elapsed >= m_fadeDuration) {
      m_buffer->SetVolume(m_fadeTarget);
      break;
    }
    const float t = static_cast<float>(elapsed) / static_cast<float>(m_fadeDuration);
    m_buffer->SetVolume(start + FadeCurveValue(m_fadeCurve, t) * difference);
    std::this_thread::sleep_for(kFadePassRest);
  }
  // Both ways out of the loop lead here, so a cancelled fade stops the buffer too when m_stopAtEnd
  // is set.
  if (m_stopAtEnd) m_buffer->Stop();
}

}  // namespace nembo
