#pragma once
// State shared by a mixer and its buffers (internal to platform/audio).
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace platform::audio {

class SoundBuffer;

struct MixerCore {
  // Guards the voice list and every buffer's playing state and bytes. Held only for
  // short copies and for one pass of mixing.
  std::mutex lock;
  // Held while stop notifications run, so a buffer can wait for its own to finish.
  std::mutex notifyLock;
  std::vector<SoundBuffer*> voices;
  std::vector<int32_t> accumulator;
  uint64_t unlocks = 0;

  // Runs notifications gathered under `lock`, after it was left.
  static void RunNotifications(MixerCore& core, std::vector<std::function<void()>>& notifications);
};

}  // namespace platform::audio
