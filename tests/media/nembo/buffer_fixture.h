#pragma once
// Shared pieces of the output-buffer tests: a timer the test moves, a bounded wait for
// the buffer threads, and sound fixtures.
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "media/nembo/sound_buffer.h"
#include "testsupport/audio/wav_writer.h"

namespace nembo_test {

class FakeTimer : public nembo::ITimer {
public:
  unsigned Get() override { return now; }
  std::atomic<unsigned> now{1000};
};

// Waits for a buffer thread to get somewhere; false when it never does. The bound is
// generous so a loaded machine does not fail the test; nothing measures the time.
inline bool WaitUntil(const std::function<bool()>& done)
{
  for (int i = 0; i < 20000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

inline testsupport::audio::Bytes StereoWav(uint32_t frames, uint32_t seed = 1)
{
  testsupport::audio::WavLayout layout;
  layout.pcm = testsupport::audio::MakePcm(2, 16, frames, seed);
  return testsupport::audio::MakeWav(layout);
}

// Frame i of StereoWav's PCM as the two samples the mixer outputs.
inline std::vector<int16_t> Frames(const testsupport::audio::Bytes& pcm, uint32_t first, uint32_t count)
{
  std::vector<int16_t> out(static_cast<size_t>(count) * 2);
  for (size_t i = 0; i < out.size(); ++i) {
    const size_t at = static_cast<size_t>(first) * 4 + i * 2;
    out[i] = static_cast<int16_t>(pcm[at] | (pcm[at + 1] << 8));
  }
  return out;
}

}  // namespace nembo_test
