/*
 * Turns each frame's key states into trigger, up, down and press lists by comparing them with the
 * states kept from the last poll. All keys share one repeat timer, which AddTime advances and Poll
 * tests and restarts.
 */
#include "parts/core/events/key_table.h"

#include <algorithm>
#include <limits>

namespace parts::core {

const int32_t kPolledKeys[kPolledKeyCount] = {
    1,   2,   4,   8,   9,   13,  16,  17,  27,  32,  33,  34,  35,  36,  37,  38,  39,  40,  45,  46,
    48,  49,  50,  51,  52,  53,  54,  55,  56,  57,  65,  66,  67,  68,  69,  70,  71,  72,  73,  74,
    75,  76,  77,  78,  79,  80,  81,  82,  83,  84,  85,  86,  87,  88,  89,  90,  96,  97,  98,  99,
    100, 101, 102, 103, 104, 105, 106, 107, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120,
};

void CKey::AddTime(int32_t ms)
{
  const int64_t sum = int64_t{m_timer} + ms;
  m_timer = static_cast<int32_t>(
      std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

void CKey::Poll(const SInputFrame& frame, std::vector<int32_t>& trigger, std::vector<int32_t>& up,
                std::vector<int32_t>& down, std::vector<int32_t>& press)
{
  const int32_t t = m_timer;
  const int32_t i = m_interval;
  // The interval must be exceeded, not just reached: with 16 ms added before each poll, a held key
  // first repeats at 512 ms, then every 96 ms, since 80 is not above 80.
  const bool repeat = i < t;
  if (repeat) {
    m_timer = 0;
    m_interval = kRepeatPeriod;
  }
  const size_t triggersBefore = trigger.size();
  const size_t downBefore = down.size();
  for (int32_t k = 0; k < kPolledKeyCount; ++k) {
    const int32_t code = kPolledKeys[k];
    const bool now = frame.IsKeyDown(code);
    const bool went = !m_down[k] && now;
    const bool released = m_down[k] && !now;
    m_down[k] = now;
    if (went)
      trigger.push_back(code);
    else if (released)
      up.push_back(code);
    if (now) {
      down.push_back(code);
      if (repeat || went) press.push_back(code);
    }
  }
  // With no key down, or a new one just pressed, the long delay starts over for all keys, even if
  // this poll repeated. The sizes are compared because the caller's lists may already hold codes.
  if (down.size() == downBefore || trigger.size() != triggersBefore) {
    m_timer = 0;
    m_interval = kFirstRepeatDelay;
  }
}

void CKey::CollectPressed(std::vector<int32_t>& out)
{
  for (int32_t k = 0; k < kPolledKeyCount; ++k) {
    if (m_down[k]) out.push_back(kPolledKeys[k]);
    // A key still held at the next Poll therefore counts as newly pressed and triggers again.
    m_down[k] = false;
  }
}

bool CKey::IsDown(int32_t code) const
{
  for (int32_t k = 0; k < kPolledKeyCount; ++k)
    if (kPolledKeys[k] == code) return m_down[k];
  return false;
}

}  // namespace parts::core
