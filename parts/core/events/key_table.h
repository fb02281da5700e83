#pragma once
// The key table every input controller and parts controller polls: the down state of the
// 80 polled keys at the last poll, and one repeat timer shared by all of them (the first
// repeat after 500 ms, then every 80 ms).
#include <cstdint>
#include <vector>

#include "parts/core/events/input_frame.h"

namespace parts::core {

class CKey {
public:
  static constexpr int32_t kRepeatPeriod = 80;
  static constexpr int32_t kFirstRepeatDelay = 500;

  virtual ~CKey() = default;

  // Advances the repeat timer by a frame's milliseconds.
  void AddTime(int32_t ms);
  // Appends, in table order, the codes that went down, went up, are down, and are pressed
  // (went down, or repeat this frame).
  void Poll(const SInputFrame& frame, std::vector<int32_t>& trigger, std::vector<int32_t>& up,
            std::vector<int32_t>& down, std::vector<int32_t>& press);
  // Appends the codes held down, in table order, and forgets them all.
  void CollectPressed(std::vector<int32_t>& out);
  bool IsDown(int32_t code) const;

private:
  bool m_down[kPolledKeyCount] = {};
  int32_t m_timer = 0;
  int32_t m_interval = 0;
};

}  // namespace parts::core
