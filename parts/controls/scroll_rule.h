#pragma once
// The scroll rule shared by the scroll bars, the list box and the multi-line text box: a
// total amount, a visible amount, a position in 0..range and a rate in 0.0..1.0, where
// range = max(total - visible, 0). Setting the position derives the rate from it; setting
// the rate derives the position and keeps the rate as given. Rates are single precision.
#include <cstdint>

namespace parts::controls {

// max(total - visible, 0), saturating at the int range.
int32_t GetScrollRange(int32_t total, int32_t visible);

// A position and its rate.
struct SScrollPlace {
  int32_t position = 0;
  float rate = 0.0f;
};
// The position clamped to 0..range; rate = position / range, 1.0 for a range of 0.
SScrollPlace PlaceByPosition(int32_t range, int32_t position);
// The rate clamped to 0.0..1.0 (NaN gives 1.0); position = range x rate truncated.
SScrollPlace PlaceByRate(int32_t range, float rate);

class CScrollState {
public:
  CScrollState(int32_t total, int32_t visible) : m_total(total), m_visible(visible) {}

  int32_t GetTotal() const { return m_total; }
  int32_t GetVisible() const { return m_visible; }
  int32_t GetRange() const { return GetScrollRange(m_total, m_visible); }
  int32_t GetPosition() const { return m_position; }
  float GetRate() const { return m_rate; }

  // Each true when the position or the rate changed (a stored NaN rate always changes).
  bool SetPosition(int32_t position);
  bool SetRate(float rate);
  // True when the amount differs; the position is then applied again under the new range.
  bool SetTotal(int32_t total);
  bool SetVisible(int32_t visible);
  // The values as stored forms hold them, without the rule.
  void Assign(int32_t total, int32_t visible, int32_t position, float rate);

private:
  bool Store(const SScrollPlace& place);

  int32_t m_total;
  int32_t m_visible;
  int32_t m_position = 0;
  float m_rate = 0.0f;
};

}  // namespace parts::controls
