// The mixer stepped by hand: conversions, gain, saturation, cursors, locks, looping and
// the stop notification.
#include "platform/audio/mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using platform::audio::Mixer;
using platform::audio::PcmFormat;
using platform::audio::SoundBuffer;

// Makes a buffer exactly as long as the data, so a one-shot play ends with the last given frame.
// The caller owns the buffer, and the mixer must outlive its use.
std::unique_ptr<SoundBuffer> Filled(Mixer& mixer, const PcmFormat& format, const std::vector<uint8_t>& bytes)
{
  auto buffer = mixer.CreateBuffer(format, static_cast<uint32_t>(bytes.size()));
  uint8_t* first = nullptr;
  uint32_t firstBytes = 0;
  // The flag asks for the whole buffer, so the length of 0 doesn't matter. Nothing wraps, so no
  // second region is asked for.
  EXPECT_TRUE(buffer->Lock(0, 0, &first, &firstBytes, nullptr, nullptr, SoundBuffer::kLockEntireBuffer));
  std::memcpy(first, bytes.data(), firstBytes);
  EXPECT_TRUE(buffer->Unlock(first, firstBytes, nullptr, 0));
  return buffer;
}

std::vector<int16_t> Mix(Mixer& mixer, uint32_t frames)
{
  // Two samples per frame, left then right. The 12345 shows up in a comparison if Mix leaves a
  // sample unwritten where it should write silence.
  std::vector<int16_t> out(frames * 2, 12345);
  mixer.Mix(out.data(), frames);
  return out;
}

std::vector<uint8_t> Samples16(const std::vector<int16_t>& samples)
{
  std::vector<uint8_t> bytes(samples.size() * 2);
  std::memcpy(bytes.data(), samples.data(), bytes.size());
  return bytes;
}

TEST(Mixer, PlaysSixteenBitStereoAsItIs)
{
  Mixer mixer;
  const std::vector<int16_t> samples{100, -100, 2000, -2000, 32767, -32768, 5, 6};
  auto buffer = Filled(mixer, {2, 44100, 16}, Samples16(samples));
  buffer->Play(false);
  // Four frames of data and six asked for: the last two must come out as zeros.
  const auto out = Mix(mixer, 6);
  const std::vector<int16_t> expected{100, -100, 2000, -2000, 32767, -32768, 5, 6, 0, 0, 0, 0};
  EXPECT_EQ(out, expected) << "a one-shot buffer stops at its end; silence after it";
  // Starts at a value no status has here, so the check also proves that GetStatus wrote something.
  uint32_t status = 99;
  buffer->GetStatus(&status);
  EXPECT_EQ(status, 0u);
}

TEST(Mixer, ConvertsEightBitMonoAndHalfRate)
{
  // Each row: a source format, its bytes, and the output frames expected (left = right
  // for mono). 22,050 Hz doubles every frame, the ones between being midpoints.
  struct Case {
    PcmFormat format;
    std::vector<uint8_t> bytes;
    std::vector<int16_t> left;
    std::vector<int16_t> right;
  } cases[] = {
      {{1, 44100, 8},
       {0x80, 0xFF, 0x00, 0x90},
       {0, 127 * 256, -128 * 256, 16 * 256},
       {0, 127 * 256, -128 * 256, 16 * 256}},
      {{2, 44100, 8}, {0x81, 0x7F, 0x80, 0x80}, {256, 0}, {-256, 0}},
      {{1, 44100, 16}, Samples16({-7, 300}), {-7, 300}, {-7, 300}},
      {{1, 22050, 16}, Samples16({0, 1000, -1000}), {0, 500, 1000, 0, -1000, -1000}, {0, 500, 1000, 0, -1000, -1000}},
      {{2, 22050, 8}, {0x80, 0x90, 0x90, 0x80}, {0, 2048, 4096, 4096}, {4096, 2048, 0, 0}},
  };
  // Eight-bit samples are unsigned around 0x80, so 0x90 gives (144 - 128) * 256 = 4096. At half
  // rate 0, 1000, -1000 gives 500 and 0 as midpoints; the last frame has no successor and is
  // repeated.
  for (const auto& c : cases) {
    // A new mixer for each case, so no other buffer adds to the output.
    Mixer mixer;
    auto buffer = Filled(mixer, c.format, c.bytes);
    buffer->Play(false);
    const auto out = Mix(mixer, static_cast<uint32_t>(c.left.size()));
    for (size_t i = 0; i < c.left.size(); ++i) {
      EXPECT_EQ(out[2 * i], c.left[i]) << "frame " << i << " of " << c.format.channels << "ch "
                                       << c.format.bitsPerSample << "bit " << c.format.samplesPerSec;
      EXPECT_EQ(out[2 * i + 1], c.right[i]) << "frame " << i;
    }
  }
}

TEST(Mixer, AppliesTheAttenuationAndSaturatesTheSum)
{
  Mixer mixer;
  const auto loud = Samples16({20000, -20000, 20000, -20000});
  auto a = Filled(mixer, {2, 44100, 16}, loud);
  auto b = Filled(mixer, {2, 44100, 16}, loud);
  // Looping keeps these two-frame buffers sounding through the later Mix calls.
  a->Play(true);
  b->Play(true);
  auto out = Mix(mixer, 2);
  // 20000 + 20000 is 40000, past the 16-bit range. The sum must stop at the limit and not wrap to
  // a negative value.
  EXPECT_EQ(out[0], 32767);
  EXPECT_EQ(out[1], -32768);

  // Silences b, so the next output is a alone.
  b->SetVolume(-10000);
  a->SetVolume(-602);  // about half
  out = Mix(mixer, 2);
  // Volume is in hundredths of a decibel: 10 to the power -602 / 2000 is about 0.5, so 20000 comes
  // out near 10000. The tolerance of 1 covers rounding.
  EXPECT_NEAR(out[0], 20000 * std::pow(10.0, -602 / 2000.0), 1.0);
  EXPECT_NEAR(out[1], -20000 * std::pow(10.0, -602 / 2000.0), 1.0);
  EXPECT_EQ(b->GetVolume(), -10000);
  a->SetVolume(-20000);
  EXPECT_EQ(a->GetVolume(), -10000) << "clamped";
  out = Mix(mixer, 2);
  EXPECT_EQ(out, std::vector<int16_t>(4, 0)) << "-10000 is exact silence";
}

TEST(Mixer, CursorsLoopingAndSetCurrentPosition)
{
  Mixer mixer;
  auto buffer = mixer.CreateBuffer({2, 44100, 16}, 4000 * 4);
  uint32_t play = 1, write = 1;
  buffer->GetCurrentPosition(&play, &write);
  EXPECT_EQ(play, 0u);
  EXPECT_EQ(write, 512u * 4) << "one device callback ahead";
  buffer->Play(true);
  Mix(mixer, 3900);
  buffer->GetCurrentPosition(&play, &write);
  EXPECT_EQ(play, 3900u * 4);
  // The write cursor leads by 512 frames: 3900 + 512 passes the end at 4000 and lands on 412.
  EXPECT_EQ(write, (3900u + 512 - 4000) * 4) << "wraps with the ring";
  Mix(mixer, 200);
  buffer->GetCurrentPosition(&play, nullptr);
  // 3900 + 200 goes 100 frames past the end.
  EXPECT_EQ(play, 100u * 4);
  uint32_t status = 0;
  buffer->GetStatus(&status);
  EXPECT_EQ(status, SoundBuffer::kStatusPlaying | SoundBuffer::kStatusLooping);

  // Three bytes into frame 1001; the position is rounded down to the frame's start.
  EXPECT_TRUE(buffer->SetCurrentPosition(1001 * 4 + 3));
  buffer->GetCurrentPosition(&play, nullptr);
  EXPECT_EQ(play, 1001u * 4) << "whole frames";
  // The buffer's length is already outside it; the last valid byte is one less.
  EXPECT_FALSE(buffer->SetCurrentPosition(4000 * 4));

  // Half rate: the cursor moves one source frame per two output frames.
  auto half = mixer.CreateBuffer({1, 22050, 16}, 1000 * 2);
  half->Play(true);
  Mix(mixer, 100);
  half->GetCurrentPosition(&play, &write);
  EXPECT_EQ(play, 50u * 2);
  // The lead of 512 output frames is 256 source frames at half rate, and a mono 16-bit frame has 2
  // bytes.
  EXPECT_EQ(write, (50u + 256) * 2);
}

TEST(Mixer, LockHandsOutTwoRegionsAcrossTheEndAndCommitsOnUnlock)
{
  Mixer mixer;
  auto buffer = mixer.CreateBuffer({2, 44100, 16}, 100 * 4);
  uint8_t *first = nullptr, *second = nullptr;
  uint32_t firstBytes = 0, secondBytes = 0;
  // Frames 90 to 109 of a 100-frame ring: ten up to the end, then ten from the start.
  ASSERT_TRUE(buffer->Lock(90 * 4, 20 * 4, &first, &firstBytes, &second, &secondBytes, 0));
  EXPECT_EQ(firstBytes, 10u * 4);
  EXPECT_EQ(secondBytes, 10u * 4);
  uint8_t *again = nullptr, *again2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  EXPECT_FALSE(buffer->Lock(0, 4, &again, &n1, &again2, &n2, 0)) << "one lock at a time";
  std::memset(first, 0x11, firstBytes);
  std::memset(second, 0x22, secondBytes);
  // The refused call must leave the lock held, or the correct Unlock after it would fail.
  EXPECT_FALSE(buffer->Unlock(second, secondBytes, first, firstBytes)) << "not this lock's regions";
  ASSERT_TRUE(buffer->Unlock(first, firstBytes, second, secondBytes));

  // Five frames remain before the end, so output frame 5 is the first from the second region.
  buffer->SetCurrentPosition(95 * 4);
  buffer->Play(true);
  const auto out = Mix(mixer, 10);
  EXPECT_EQ(out[0], 0x1111);
  EXPECT_EQ(out[2 * 5], 0x2222) << "wrapped into the second region";

  EXPECT_FALSE(buffer->Lock(0, 101 * 4, &first, &firstBytes, &second, &secondBytes, 0)) << "longer than the buffer";
  // With this flag the offset of 0 is ignored. No Mix runs before the write cursor is read below,
  // so it is still where the lock began.
  ASSERT_TRUE(buffer->Lock(0, 8, &first, &firstBytes, &second, &secondBytes, SoundBuffer::kLockFromWriteCursor));
  uint32_t write = 0;
  buffer->GetCurrentPosition(nullptr, &write);
  std::memset(first, 0x33, firstBytes);
  ASSERT_TRUE(buffer->Unlock(first, firstBytes, second, secondBytes));
  buffer->SetCurrentPosition(write);
  EXPECT_EQ(Mix(mixer, 1)[0], 0x3333) << "the lock started at the write cursor";
}

TEST(Mixer, NotifiesEveryStopAndUnregistersDestroyedBuffers)
{
  Mixer mixer;
  // Declared outside the block, so the counter outlives the buffer whose callback refers to it.
  int stops = 0;
  {
    auto buffer = mixer.CreateBuffer({1, 44100, 8}, 10);
    buffer->SetStopNotification([&] { ++stops; });
    buffer->Play(false);
    Mix(mixer, 5);
    EXPECT_EQ(stops, 0);
    // Ten frames in all: the notification comes in the Mix call that reaches the end.
    Mix(mixer, 5);
    EXPECT_EQ(stops, 1) << "the end of a one-shot play";
    buffer->Stop();
    EXPECT_EQ(stops, 1) << "stopping a stopped buffer is no stop";
    buffer->Play(true);
    // 25 frames pass the end of the ten-frame ring more than once.
    Mix(mixer, 25);
    EXPECT_EQ(stops, 1) << "a looping buffer does not end";
    buffer->Stop();
    EXPECT_EQ(stops, 2);
    EXPECT_EQ(mixer.BufferCount(), 1u);
  }
  // The buffer took itself off the mixer's list when the block ended; otherwise the mixer would
  // keep a pointer to a destroyed buffer.
  EXPECT_EQ(mixer.BufferCount(), 0u);
  // CreateBuffer returns null for six channels, 48,000 Hz, 24 bits and a size of zero.
  EXPECT_EQ(mixer.CreateBuffer({6, 44100, 16}, 100), nullptr);
  EXPECT_EQ(mixer.CreateBuffer({2, 48000, 16}, 100), nullptr);
  EXPECT_EQ(mixer.CreateBuffer({2, 44100, 24}, 100), nullptr);
  EXPECT_EQ(mixer.CreateBuffer({2, 44100, 16}, 0), nullptr);
}

}  // namespace
