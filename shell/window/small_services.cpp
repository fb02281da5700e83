/*
 * Small helpers for the window: a time-limited hold on the screensaver, a millisecond timer, and
 * two tests on text that decide what may be opened.
 */
#include "foundation/common/path_text.h"
#include "foundation/thread/millisecond_clock.h"
#include "shell/window/window_services.h"

namespace korv40 {

CDisableScreensaver::CDisableScreensaver() : m_since(thread::GetMonotonicTime()) {}

// Each call with true starts the 30 seconds anew, so a caller that wants a longer hold has to
// repeat it.
void CDisableScreensaver::Set(bool on)
{
  m_on = on;
  if (on) m_since = thread::GetMonotonicTime();
}

bool CDisableScreensaver::IsSuppressing()
{
  if (!m_on) return false;
  return static_cast<uint32_t>(thread::GetMonotonicTime() - m_since) < 30000;
}

// Elapsed milliseconds in 32 bits; the count wraps to 0 after about 49.7 days.
unsigned LTimer::Get() { return static_cast<uint32_t>(thread::GetMonotonicTime() - m_start); }
void LTimer::Restart() { m_start = thread::GetMonotonicTime(); }

bool IsWebAddress(const std::string& text)
{
  const std::string lower = common::ToLowerAscii(text.substr(0, 8));
  return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

bool IsHtmlDocument(const std::string& name)
{
  const std::string lower = common::ToLowerAscii(name);
  auto endsWith = [&](const char* tail) {
    const size_t n = std::char_traits<char>::length(tail);
    return lower.size() >= n && lower.compare(lower.size() - n, n, tail) == 0;
  };
  return endsWith("html") || endsWith("htm");
}

}  // namespace korv40
