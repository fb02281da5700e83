// Static buffers over a mixer stepped by hand, and without a device on the timer.
#include <gtest/gtest.h>

#include <memory>

#include "buffer_fixture.h"
#include "media/nembo/output_device.h"
#include "platform/audio/mixer.h"

namespace {

using nembo_test::FakeTimer;
using nembo_test::WaitUntil;

// Checks buffers that hold a whole sound, from the decibel conversion and the formats Load accepts
// to playing, looping and ending. The rig binds an output device to a mixer and a timer that move
// only when a test moves them: mixing hands over samples for exact comparison, and the timer
// supplies positions. The buffer reacts to both in the background, so a test waits for a state to
// appear before it mixes on or checks the end. Without a device the same buffer is driven by the
// timer alone.
TEST(VolumeToAttenuation, FollowsTheDecibelCurve)
{
  // The expected numbers are 2000 x log10(volume), in hundredths of a decibel, rounded to nearest:
  // 0.8 gives -193.8 and must come out as -194, so plain truncation would fail. Zero and negative
  // volumes have no logarithm and take the floor of -10000; volumes above 1 give 0, no
  // amplification.
  const struct {
    float volume;
    int32_t attenuation;
  } cases[] = {{0.5f, -602},    {0.8f, -194}, {0.1f, -2000}, {0.0f, -10000},
               {-1.0f, -10000}, {1.0f, 0},    {2.0f, 0},     {0.0001f, -8000}};
  for (const auto& c : cases) EXPECT_EQ(nembo::VolumeToAttenuation(c.volume), c.attenuation) << c.volume;
}

// Members are destroyed in reverse order, so the factory goes before the mixer and the timer it
// was given. Buffers made by a test are locals declared after the rig and go before all three.
struct Rig {
  FakeTimer timer;
  std::shared_ptr<platform::audio::Mixer> mixer = std::make_shared<platform::audio::Mixer>();
  common::CRef<nembo::COutputDevice> factory = common::CRef<nembo::COutputDevice>::Adopt(new nembo::COutputDevice());
  // The mixer exists even when the factory gets a null one, so a test can still ask it for its
  // counts and see that nothing was made there.
  explicit Rig(bool withDevice = true) { factory->InitWithMixer(withDevice ? mixer : nullptr, &timer); }
  common::CRef<nembo::ISoundBuffer> Buffer(bool streaming)
  {
    return common::CRef<nembo::ISoundBuffer>::Adopt(factory->CreateBuffer(streaming));
  }
  // Output is interleaved stereo, so 10 frames give 20 samples. The mixer's output advances only
  // through this call, which is what makes sample-exact comparisons possible.
  std::vector<int16_t> Mix(uint32_t frames)
  {
    std::vector<int16_t> out(frames * 2);
    mixer->Mix(out.data(), frames);
    return out;
  }
};

TEST(SoundBufferLoad, RefusesFormatsTheOutputDoesNotPlay)
{
  struct Case {
    uint16_t channels;
    uint32_t rate;
    uint16_t bits;
    bool ok;
  } cases[] = {{2, 44100, 16, true},  {1, 22050, 8, true},   {2, 48000, 16, false}, {2, 44100, 24, false},
               {6, 44100, 16, false}, {2, 11025, 16, false}, {0, 44100, 16, false}};
  // The refusal must not depend on a device being there or on the kind of buffer, so the whole
  // table runs in all four combinations.
  for (bool withDevice : {true, false}) {
    Rig rig(withDevice);
    for (bool streaming : {false, true}) {
      for (const auto& c : cases) {
        testsupport::audio::WavLayout layout;
        layout.channels = c.channels;
        layout.rate = c.rate;
        layout.bits = c.bits;
        // A hundred frames plus 4 bytes. The extra bytes keep the data chunk from being empty in
        // the row with 0 channels, where the product is 0.
        layout.pcm.assign(c.channels * c.bits / 8 * 100 + 4, 0);
        const auto wav = testsupport::audio::MakeWav(layout);
        auto buffer = rig.Buffer(streaming);
        EXPECT_EQ(buffer->Load(wav.data(), wav.size()), c.ok)
            << c.channels << "ch " << c.rate << "Hz " << c.bits << "bit, streaming " << streaming << ", device "
            << withDevice;
      }
    }
  }
}

TEST(StaticBuffer, PlaysTheCountedPassesFromTheStartEachTime)
{
  Rig rig;
  constexpr uint32_t kFrames = 3000;
  const auto wav = nembo_test::StereoWav(kFrames);
  const auto pcm = testsupport::audio::MakePcm(2, 16, kFrames);
  auto buffer = rig.Buffer(false);
  ASSERT_TRUE(buffer->Load(wav.data(), wav.size()));
  // 3000 frames at 44100 Hz last 68.03 ms, cut to whole milliseconds.
  EXPECT_EQ(buffer->GetLength(), 68) << "known whether playing or not";
  EXPECT_EQ(buffer->GetLoopCount(), 1);
  // Full volume means attenuation 0, so the mixed samples can be compared with the source for
  // equality.
  buffer->SetVolume(1.0f);
  buffer->SetLoopCount(3);
  ASSERT_TRUE(buffer->Play());
  EXPECT_TRUE(buffer->Play()) << "a second Play changes nothing";
  for (int pass = 0; pass < 3; ++pass) {
    // The next pass is started in the background after the last one has been mixed out. Mixing
    // before it plays would give silence instead of the first frames.
    ASSERT_TRUE(WaitUntil([&] { return rig.mixer->PlayingCount() == 1; })) << "pass " << pass;
    EXPECT_TRUE(buffer->IsPlaying());
    // Position restarts with each pass: it reads 10 in all three, where a running total would read
    // 20 in the second. It follows the timer and not the 68 ms of sound mixed below.
    rig.timer.now += 10;
    EXPECT_EQ(buffer->GetPosition(), 10) << "measured by the timer";
    EXPECT_EQ(rig.Mix(kFrames), nembo_test::Frames(pcm, 0, kFrames)) << "pass " << pass;
  }
  ASSERT_TRUE(WaitUntil([&] { return !buffer->IsPlaying(); }));
  EXPECT_EQ(rig.mixer->PlayingCount(), 0u);
  EXPECT_EQ(buffer->GetPosition(), 0);
}

// A 444-byte WAV whose "data" chunk claims almost 2 GB: the load fails once the 400 real
// bytes are read (the room made for them grows with the bytes, ReadWholePcm), no mixer
// buffer is made, and the same buffer then loads a whole sound.
TEST(StaticBuffer, ADataSizeBeyondTheFileFailsTheLoadAndTheBufferStaysUsable)
{
  testsupport::audio::WavLayout damaged;
  damaged.pcm = testsupport::audio::MakePcm(2, 16, 100);
  damaged.dataSize = 0x7FFFFFF0u;
  const auto bad = testsupport::audio::MakeWav(damaged);
  ASSERT_EQ(bad.size(), 444u);
  const auto good = nembo_test::StereoWav(1000);
  for (bool withDevice : {true, false}) {
    SCOPED_TRACE(withDevice ? "device" : "no device");
    Rig rig(withDevice);
    auto buffer = rig.Buffer(false);
    EXPECT_FALSE(buffer->Load(bad.data(), bad.size()));
    EXPECT_EQ(buffer->GetLength(), 0);
    EXPECT_EQ(rig.mixer->BufferCount(), 0u);
    ASSERT_TRUE(buffer->Load(good.data(), good.size()));
    // 1000 frames last 22.67 ms, cut to 22, and take 4 bytes each, 4000 in the mixer. Without a
    // device the length is still known but no mixer buffer exists.
    EXPECT_EQ(buffer->GetLength(), 22);
    EXPECT_EQ(rig.mixer->BufferCount(), withDevice ? 1u : 0u);
    EXPECT_EQ(rig.mixer->BufferBytes(), withDevice ? 4000u : 0u);
  }
}

TEST(StaticBuffer, LoopsUntilStoppedWithPassCountZero)
{
  Rig rig;
  constexpr uint32_t kFrames = 1000;
  const auto wav = nembo_test::StereoWav(kFrames);
  const auto pcm = testsupport::audio::MakePcm(2, 16, kFrames);
  auto buffer = rig.Buffer(false);
  ASSERT_TRUE(buffer->Load(wav.data(), wav.size()));
  buffer->SetVolume(1.0f);
  buffer->SetLoopCount(0);
  ASSERT_TRUE(buffer->Play());
  ASSERT_TRUE(WaitUntil([&] { return rig.mixer->PlayingCount() == 1; }));
  // One call covers two and a half passes with no wait between them, so the loop has to wrap
  // inside the mix. The samples from frame 2000 on are the third pass and must equal frames 0 to
  // 499.
  const auto out = rig.Mix(2500);
  EXPECT_EQ(std::vector<int16_t>(out.begin() + 2000 * 2, out.end()), nembo_test::Frames(pcm, 0, 500));
  EXPECT_TRUE(buffer->IsPlaying());
  EXPECT_TRUE(buffer->Stop());
  // No wait here, unlike at a natural end: once Stop returns, the buffer is no longer playing and
  // the mixer is silent.
  EXPECT_FALSE(buffer->IsPlaying());
  EXPECT_EQ(rig.mixer->PlayingCount(), 0u);
  EXPECT_EQ(rig.Mix(10), std::vector<int16_t>(20, 0));
}

TEST(StaticBuffer, WithoutADeviceEndsByTheTimer)
{
  Rig rig(false);
  const auto wav = nembo_test::StereoWav(44100);  // 1000 ms
  auto buffer = rig.Buffer(false);
  ASSERT_TRUE(buffer->Load(wav.data(), wav.size()));
  EXPECT_EQ(buffer->GetLength(), 1000);
  // The seek succeeds but has no effect on the start: 600 ms after Play the position is 600, not
  // 1100.
  EXPECT_TRUE(buffer->Seek(500)) << "nothing to move without a device";
  ASSERT_TRUE(buffer->Play());
  ASSERT_TRUE(buffer->IsPlaying());
  rig.timer.now += 600;
  EXPECT_EQ(buffer->GetPosition(), 600);
  EXPECT_TRUE(buffer->IsPlaying());
  // This brings the timer to exactly the length, 600 + 400 = 1000 ms, which already counts as the
  // end. The wait is needed because the end is noticed in the background.
  rig.timer.now += 400;
  ASSERT_TRUE(WaitUntil([&] { return !buffer->IsPlaying(); }));
  EXPECT_EQ(buffer->GetPosition(), 0);
}

}  // namespace
