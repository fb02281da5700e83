#include "media/nembo/volume_fade.h"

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
  if (t >= 1.0f) return 1.0f;
  const float u = 1.0f - t;
  switch (curve) {
  case 1:
    // -ln(1 - t) / 7 passes 1 just before the end; held at 1 so a fade never
    // overshoots its target.
    return std::fmin(std::log(u) * -0.14285715f, 1.0f);
  case 2: return 1.0f - u * u;
  case 3: return 1.0f - (std::pow(100.0f, u) - 1.0f) * 0.01010101f;
  case 4: return 1.0f - std::sin(u * 1.5707964f);
  case 5: return 0.5f - std::sin(t * 3.1415927f + 1.5707964f) * 0.5f;
  case 6: return 1.0f - std::sqrt(u);
  case 7:
    if (t < 0.05f) return 7000.0f * std::pow(t, 4.0f);
    if (t <= 0.12f) return (t - 0.05f) * 4.6f + 0.045f;
    return 1.0f - std::exp((t - 0.065f) * -5.614973f) * u;
  default: return t;
  }
}

CVolumeFade::CVolumeFade(ISoundBuffer* buffer, ITimer* timer) : m_buffer(buffer), m_timer(timer)
{
  m_hasEvent = m_cancel.Create();
  // The text names the fade's former home: kept as the debugger has always shown it.
  if (!m_hasEvent) DebugPrint(common::SJIS("CSoundPlayer::\nフェードイベントの生成に失敗しました\n"));
}

CVolumeFade::~CVolumeFade()
{
  Stop();
  m_cancel.Close();
  m_thread.Join();
}

bool CVolumeFade::Start(int32_t durationMs, float volume, bool stopAtEnd, int32_t curve)
{
  if (IsRunning()) Stop();
  m_duration = durationMs;
  m_target = volume >= 1.0f ? 1.0f : (volume > 0.0f ? volume : 0.0f);
  m_stopAtEnd = stopAtEnd;
  if (curve < 0) {
    curve = 0;
  } else if (curve > 7) {
    char text[128];
    std::snprintf(text, sizeof text, common::SJIS("不正なフェードタイプ(%d)です"), curve);
    DebugPrint(text);
    curve = 0;
  }
  m_curve = curve;
  if (durationMs > 0) {
    m_cancel.Reset();
    m_thread.Join();
    return m_thread.Start(&CVolumeFade::ThreadMain, this);
  }
  m_buffer->SetVolume(m_target);
  if (m_stopAtEnd) m_buffer->Stop();
  return true;
}

bool CVolumeFade::IsRunning() { return m_thread.IsStarted() && m_thread.IsRunning(); }

bool CVolumeFade::Stop()
{
  if (IsRunning()) {
    m_cancel.Set();
    m_thread.Wait(5000);
    m_cancel.Reset();
  }
  m_thread.Join();
  return true;
}

unsigned CVolumeFade::ThreadMain(void* self)
{
  static_cast<CVolumeFade*>(self)->Run();
  return 0;
}

void CVolumeFade::Run()
{
  const float start = m_buffer->GetVolume();
  const float difference = m_target - start;
  const unsigned t0 = m_timer->Get();
  for (;;) {
    if (m_hasEvent && m_cancel.Wait(0)) break;
    const int32_t elapsed = static_cast<int32_t>(m_timer->Get() - t0);
    if (elapsed >= m_duration) {
      m_buffer->SetVolume(m_target);
      break;
    }
    const float t = static_cast<float>(elapsed) / static_cast<float>(m_duration);
    m_buffer->SetVolume(start + FadeCurveValue(m_curve, t) * difference);
    std::this_thread::sleep_for(kFadePassRest);
  }
  if (m_stopAtEnd) m_buffer->Stop();
}

}  // namespace nembo
