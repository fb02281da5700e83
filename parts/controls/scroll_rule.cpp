/*
 * Computes a clamped position and rate from a range and one of the two, and keeps both in a small
 * state object. SetPosition and SetRate compute the new pair first and let Store compare it with
 * the old one, so callers learn whether anything changed. Assign alone bypasses the clamping.
 */
#include "parts/controls/scroll_rule.h"

#include <algorithm>
#include <cmath>

namespace parts::controls {
namespace {

// 1.0 when not below 1.0 or not a number, then 0.0 when not above 0.0.
float ClampRate(float rate)
{
  const float r = rate < 1.0f ? rate : 1.0f;
  return r > 0.0f ? r : 0.0f;
}

}  // namespace

int32_t GetScrollRange(int32_t total, int32_t visible)
{
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{total} - visible, 0, INT32_MAX));
}

SScrollPlace PlaceByPosition(int32_t range, int32_t position)
{
  SScrollPlace place;
  place.position = std::max(std::min(position, range), 0);
  // A range of 0 divides 0 by 0, and ClampRate turns the NaN into 1.0.
  place.rate = ClampRate(static_cast<float>(place.position) / static_cast<float>(range));
  return place;
}

SScrollPlace PlaceByRate(int32_t range, float rate)
{
  SScrollPlace place;
  place.rate = ClampRate(rate);
  // Range 99 at rate 0.5 gives 49.5, so position 49, while the rate stays 0.5.
  const auto position = static_cast<int64_t>(std::trunc(static_cast<float>(range) * place.rate));
  // A range near INT32_MAX can round up as a float to more than int32_t holds; the 64-bit clamp
  // brings it back.
  place.position = static_cast<int32_t>(std::clamp<int64_t>(position, 0, range));
  return place;
}

bool CScrollState::Store(const SScrollPlace& place)
{
  if (place.position == m_position && place.rate == m_rate) return false;
  m_position = place.position;
  m_rate = place.rate;
  return true;
}

bool CScrollState::SetPosition(int32_t position) { return Store(PlaceByPosition(GetRange(), position)); }

bool CScrollState::SetRate(float rate) { return Store(PlaceByRate(GetRange(), rate)); }

bool CScrollState::SetTotal(int32_t total)
{
  if (total == m_total) return false;
  m_total = total;
  // From total 100, visible 1 and position 99, a new total of 50 gives range 49 and position 49.
  SetPosition(m_position);
  return true;
}

bool CScrollState::SetVisible(int32_t visible)
{
  if (visible == m_visible) return false;
  m_visible = visible;
  SetPosition(m_position);
  return true;
}

void CScrollState::Assign(int32_t total, int32_t visible, int32_t position, float rate)
{
  m_total = total;
  m_visible = visible;
  m_position = position;
  m_rate = rate;
}

}  // namespace parts::controls
