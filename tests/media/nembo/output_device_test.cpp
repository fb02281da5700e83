// The factory over SDL: the one-time message without a device, and one end-to-end run
// through the `disk` driver whose captured output is compared with the sound.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "buffer_fixture.h"
#include "foundation/common/sjis.h"
#include "media/nembo/output_device.h"
#include "media/nembo/sound_texts.h"
#include "platform/window/message_box.h"

namespace {

using nembo_test::FakeTimer;
using nembo_test::WaitUntil;

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
  // Keeps only the pointer to the name, so the caller's string must outlive the object; the tests
  // here pass literals.
  ScopedEnv(const char* name, const std::string& value) : m_name(name)
  {
    // The old value is copied before setenv runs, since the text getenv points to may change or go
    // away once the variable is set again.
    if (const char* old = std::getenv(name)) m_old = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv()
  {
    // A variable that was not set before is removed again rather than set to an empty string,
    // which a reader could tell apart from a missing one.
    if (m_old)
      setenv(m_name, m_old->c_str(), 1);
    else
      unsetenv(m_name);
  }

private:
  const char* m_name;
  std::optional<std::string> m_old;
};

TEST(SoundOutput, WithoutADeviceShowsTheMessageOnceAndPlaysOnTheTimer)
{
  // Set before any factory exists, because SDL picks its audio driver from the environment when
  // audio starts. A name that matches no driver makes opening a device fail on every machine, with
  // or without sound hardware.
  ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  platform::window::RecordingMessageBoxSink sink;
  platform::window::ScopedMessageBoxSink scoped(&sink);
  FakeTimer timer;
  EXPECT_EQ(nembo::CreateOutputDevice(1, nullptr), nullptr) << "no timer, no factory";
  auto factory = common::CRef<nembo::COutputDevice>::Adopt(new nembo::COutputDevice());
  EXPECT_TRUE(factory->Init(1, &timer)) << "always succeeds";
  EXPECT_EQ(factory->GetMixer(), nullptr);
  // The second failed attempt on the same factory. The sink must still hold the single message
  // that Init produced.
  EXPECT_FALSE(factory->CreateDevice(1));
  ASSERT_EQ(sink.shown.size(), 1u) << "once per factory";
  EXPECT_EQ(sink.shown[0].text, common::SJIS(nembo::texts::kInitFailed));

  // Zero is passed where the factory above got 1. The message count stays at 1, so this second
  // factory added none of its own.
  auto quiet = common::CRef<nembo::ISoundBufferFactory>::Adopt(nembo::CreateOutputDevice(0, &timer));
  ASSERT_TRUE(quiet);
  EXPECT_EQ(sink.shown.size(), 1u) << "no window: no device, and nothing to say";

  const auto wav = nembo_test::StereoWav(4410);  // 100 ms
  auto buffer = common::CRef<nembo::ISoundBuffer>::Adopt(factory->CreateBuffer(false));
  ASSERT_TRUE(buffer->Load(wav.data(), wav.size()));
  ASSERT_TRUE(buffer->Play());
  // Moves the timer from 1000 to 1100, exactly the length of the sound. Without a mixer the end of
  // playback follows this timer, so a buffer still playing afterwards fails the wait.
  timer.now += 100;
  EXPECT_TRUE(WaitUntil([&] { return !buffer->IsPlaying(); }));
}

TEST(SoundOutput, TheDiskDriverCapturesTheMixedSound)
{
  const auto dir = std::filesystem::temp_directory_path() / ("brenvik_disk_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto capture = dir / "out.raw";
  constexpr uint32_t kFrames = 4410;
  // Must be the same PCM that StereoWav puts into its file for this frame count, or the comparison
  // at the end has nothing to match.
  const auto pcm = testsupport::audio::MakePcm(2, 16, kFrames);
  {
    // Both variables are declared before the factory, so they are set when SDL opens the device
    // and are restored only after the buffer and then the factory have been destroyed.
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv file("SDL_DISKAUDIOFILE", capture.string());
    FakeTimer timer;
    auto factory = common::CRef<nembo::COutputDevice>::Adopt(new nembo::COutputDevice());
    factory->Init(1, &timer);
    ASSERT_NE(factory->GetMixer(), nullptr) << "the disk driver is a device";
    const auto wav = nembo_test::StereoWav(kFrames);
    auto buffer = common::CRef<nembo::ISoundBuffer>::Adopt(factory->CreateBuffer(false));
    ASSERT_TRUE(buffer->Load(wav.data(), wav.size()));
    // Full volume, so that the mixer passes the samples through unscaled and they can be compared
    // for equality.
    buffer->SetVolume(1.0f);
    ASSERT_TRUE(buffer->Play());
    ASSERT_TRUE(WaitUntil([&] { return !buffer->IsPlaying(); }));
  }  // the device closes here and the capture is complete

  std::ifstream in(capture, std::ios::binary);
  const std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<int16_t> samples(raw.size() / 2);
  std::memcpy(samples.data(), raw.data(), samples.size() * 2);
  // The device may write silence before the sound starts, so the comparison begins at the first
  // non-zero sample. This needs the PCM to start with a non-zero sample; a zero there would shift
  // the compared window.
  size_t first = 0;
  while (first < samples.size() && samples[first] == 0) ++first;
  // The sound is 4410 * 2 = 8820 samples. Stopping here on a short capture keeps the iterators
  // below inside the vector.
  ASSERT_LE(first + kFrames * 2, samples.size()) << "the whole sound was captured";
  EXPECT_EQ(std::vector<int16_t>(samples.begin() + first, samples.begin() + first + kFrames * 2),
            nembo_test::Frames(pcm, 0, kFrames));
  std::filesystem::remove_all(dir);
}

}  // namespace
