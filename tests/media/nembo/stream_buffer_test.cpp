// Streaming buffers: over a mixer stepped by hand (every refill awaited before mixing
// on, so the output is exact), and without a device on a timer the test moves.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "buffer_fixture.h"
#include "foundation/common/sjis.h"
#include "media/nembo/output_device.h"
#include "platform/audio/mixer.h"

namespace {

using nembo_test::FakeTimer;
using nembo_test::Frames;
using nembo_test::WaitUntil;
using testsupport::audio::MakePcm;

constexpr uint32_t kRing = 44100;  // frames of 16-bit stereo 44.1 kHz
constexpr uint32_t kChunk = 512;

// A stream over a mixer, mixed one device callback at a time.
struct StreamRig {
  FakeTimer timer;
  std::shared_ptr<platform::audio::Mixer> mixer;
  common::CRef<nembo::COutputDevice> factory = common::CRef<nembo::COutputDevice>::Adopt(new nembo::COutputDevice());
  common::CRef<nembo::ISoundBuffer> buffer;
  uint32_t cursor = 0;  // ring frames consumed, modulo the ring
  uint64_t unlocks = 0;

  StreamRig(const testsupport::audio::Bytes& wav, bool withDevice = true)
  {
    if (withDevice) mixer = std::make_shared<platform::audio::Mixer>();
    factory->InitWithMixer(mixer, &timer);
    buffer = common::CRef<nembo::ISoundBuffer>::Adopt(factory->CreateBuffer(true));
    EXPECT_TRUE(buffer->Load(wav.data(), wav.size()));
    buffer->SetVolume(1.0f);
  }
  // Plays and waits for the two first refills.
  bool Start()
  {
    unlocks = mixer->UnlockCount() + 2;
    cursor = 0;
    if (!buffer->Play()) return false;
    return WaitUntil([&] { return mixer->UnlockCount() == unlocks && mixer->PlayingCount() == 1; });
  }
  // One callback of output; when it crossed into the other half, waits for the refill.
  std::vector<int16_t> Step()
  {
    std::vector<int16_t> out(kChunk * 2);
    mixer->Mix(out.data(), kChunk);
    const uint32_t before = cursor;
    cursor = (cursor + kChunk) % kRing;
    const bool crossed = (before < kRing / 2) != (cursor < kRing / 2);
    if (crossed) {
      ++unlocks;
      EXPECT_TRUE(WaitUntil([&] { return mixer->UnlockCount() >= unlocks || !buffer->IsThreadRunning(); }));
    }
    return out;
  }
};

// Frame indexes a stream plays: from `first` to the loop end, then the loop.
std::vector<uint32_t> Sequence(uint32_t first, uint32_t loopStart, uint32_t loopEnd, size_t count)
{
  std::vector<uint32_t> order;
  uint32_t f = first;
  while (order.size() < count) {
    order.push_back(f);
    if (++f >= loopEnd) f = loopStart;
  }
  return order;
}

std::vector<int16_t> Expected(const testsupport::audio::Bytes& pcm, const std::vector<uint32_t>& order, size_t from,
                              size_t count)
{
  std::vector<int16_t> out;
  for (size_t i = from; i < from + count; ++i) {
    const auto frame = Frames(pcm, order[i], 1);
    out.insert(out.end(), frame.begin(), frame.end());
  }
  return out;
}

TEST(StreamBuffer, LoopsBetweenTheLoopPointsAndPausesAndResumes)
{
  constexpr uint32_t kFrames = 30000;
  const auto pcm = MakePcm(2, 16, kFrames);
  StreamRig rig(nembo_test::StereoWav(kFrames));
  EXPECT_EQ(rig.buffer->GetLoopCount(), 0);
  EXPECT_EQ(rig.buffer->GetLength(), 0) << "stopped";
  rig.buffer->SetLoopPoints(1000, 20000);
  ASSERT_TRUE(rig.Start());
  EXPECT_EQ(rig.buffer->GetLength(), 680);
  const auto order = Sequence(0, 1000, 20000, 200 * kChunk);
  for (size_t step = 0; step < 200; ++step) {
    if (step == 100) {
      ASSERT_TRUE(rig.buffer->Pause());
      EXPECT_FALSE(rig.buffer->Pause());
      ASSERT_TRUE(WaitUntil([&] { return rig.mixer->PlayingCount() == 0; }));
      EXPECT_TRUE(rig.buffer->IsPaused());
      EXPECT_FALSE(rig.buffer->IsPlaying());
      std::vector<int16_t> silent(kChunk * 2);
      rig.mixer->Mix(silent.data(), kChunk);
      EXPECT_EQ(silent, std::vector<int16_t>(kChunk * 2, 0));
      ASSERT_TRUE(rig.buffer->Resume());
      ASSERT_TRUE(WaitUntil([&] { return rig.mixer->PlayingCount() == 1; }));
      EXPECT_TRUE(rig.buffer->IsPlaying());
    }
    ASSERT_EQ(rig.Step(), Expected(pcm, order, step * kChunk, kChunk)) << "step " << step;
  }
  EXPECT_TRUE(rig.buffer->Stop());
  EXPECT_FALSE(rig.buffer->IsPlaying());
  EXPECT_EQ(rig.buffer->GetPosition(), 0);
}

// The ring is one second of the frames the output plays, whatever block align the "fmt "
// chunk states: a damaged one neither sizes the ring nor moves the frames played.
TEST(StreamBuffer, TheRingIsOneSecondOfPlayedFramesWhateverTheStatedBlockAlign)
{
  constexpr uint32_t kFrames = 30000;
  const auto pcm = MakePcm(2, 16, kFrames);
  for (const uint16_t blockAlign : {uint16_t{0}, uint16_t{4}, uint16_t{64}, uint16_t{0xFFFF}}) {
    SCOPED_TRACE(blockAlign);
    testsupport::audio::WavLayout layout;
    layout.pcm = pcm;
    layout.blockAlign = blockAlign;
    StreamRig rig(testsupport::audio::MakeWav(layout));
    EXPECT_EQ(rig.mixer->BufferBytes(), kRing * 4u);
    ASSERT_TRUE(rig.Start());
    const auto order = Sequence(0, 0, kFrames, 100 * kChunk);
    for (size_t step = 0; step < 100; ++step)
      ASSERT_EQ(rig.Step(), Expected(pcm, order, step * kChunk, kChunk)) << "step " << step;
    EXPECT_TRUE(rig.buffer->Stop());
  }
}

TEST(StreamBuffer, EndsAfterItsPassesWithSilenceAfterTheSound)
{
  constexpr uint32_t kFrames = 30000;
  const auto pcm = MakePcm(2, 16, kFrames);
  StreamRig rig(nembo_test::StereoWav(kFrames));
  rig.buffer->SetLoopCount(2);
  ASSERT_TRUE(rig.Start());
  const auto order = Sequence(0, 0, kFrames, 2 * kFrames);
  std::vector<int16_t> out;
  for (int step = 0; step < 1000 && rig.buffer->IsThreadRunning(); ++step) {
    const auto chunk = rig.Step();
    out.insert(out.end(), chunk.begin(), chunk.end());
  }
  ASSERT_TRUE(WaitUntil([&] { return !rig.buffer->IsPlaying(); })) << "the stream ends";
  ASSERT_GE(out.size(), 2u * kFrames * 2);
  EXPECT_EQ(std::vector<int16_t>(out.begin(), out.begin() + 2 * kFrames * 2), Expected(pcm, order, 0, 2 * kFrames));
  EXPECT_EQ(std::vector<int16_t>(out.begin() + 2 * kFrames * 2, out.end()),
            std::vector<int16_t>(out.size() - 2 * kFrames * 2, 0));
  EXPECT_EQ(rig.mixer->PlayingCount(), 0u);
}

TEST(StreamBuffer, SeeksFromTheWriteCursor)
{
  constexpr uint32_t kFrames = 30000;
  const auto pcm = MakePcm(2, 16, kFrames);
  StreamRig rig(nembo_test::StereoWav(kFrames));
  EXPECT_FALSE(rig.buffer->Seek(681)) << "at or past the loop end";
  ASSERT_TRUE(rig.Start());
  const auto before = Sequence(0, 0, kFrames, 20 * kChunk);
  for (size_t step = 0; step < 10; ++step) ASSERT_EQ(rig.Step(), Expected(pcm, before, step * kChunk, kChunk));

  const uint64_t unlocks = rig.mixer->UnlockCount();
  ASSERT_TRUE(rig.buffer->Seek(300));  // frame 13230
  // The seek writes from the write cursor to the end of its half, then the other half
  // comes due at once.
  ASSERT_TRUE(WaitUntil([&] { return rig.mixer->UnlockCount() == unlocks + 2; }));
  rig.unlocks = unlocks + 2;
  EXPECT_EQ(rig.Step(), Expected(pcm, before, 10 * kChunk, kChunk)) << "what was already ahead of the write cursor";
  constexpr uint32_t kSteps = 140;
  const auto after = Sequence(13230, 0, kFrames, kSteps * kChunk);
  for (size_t step = 0; step < kSteps; ++step)
    ASSERT_EQ(rig.Step(), Expected(pcm, after, step * kChunk, kChunk)) << step;
  // The position counts from the seek target and wraps with the loop; the thread takes it
  // from the play cursor on its next pass. (After 150 steps it would be frame 30: 0 ms.)
  const int32_t expectedMs = static_cast<int32_t>((13230 + kSteps * kChunk) % kFrames * 1000 / 44100);
  EXPECT_EQ(expectedMs, 564);
  ASSERT_TRUE(WaitUntil([&] { return rig.buffer->GetPosition() == expectedMs; })) << rig.buffer->GetPosition();
}

TEST(StreamBuffer, SeekWhileStoppedMovesWherePlayStarts)
{
  constexpr uint32_t kFrames = 60000;
  const auto pcm = MakePcm(2, 16, kFrames);
  StreamRig rig(nembo_test::StereoWav(kFrames));
  ASSERT_TRUE(rig.buffer->Seek(500));  // frame 22050
  ASSERT_TRUE(rig.Start());
  EXPECT_EQ(rig.Step(), Frames(pcm, 22050, kChunk));
}

TEST(StreamBuffer, LoopStartNotBelowLoopEndIsReportedAndEndsTheThread)
{
  StreamRig rig(nembo_test::StereoWav(1000));
  rig.buffer->SetLoopPoints(100, 100);
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(rig.buffer->Play());
  ASSERT_TRUE(WaitUntil([&] { return !rig.buffer->IsThreadRunning(); }));
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("ループ位置エラー 400 ～ 400"), std::string::npos) << err;
  EXPECT_FALSE(rig.buffer->IsPlaying());
}

// Without a device: the test moves the timer and waits for the thread to see it.
struct TimerStream {
  StreamRig rig;
  explicit TimerStream(const testsupport::audio::Bytes& wav) : rig(wav, false) {}
  // Moves the timer in 10 ms steps until `ms` have passed or the stream has ended;
  // returns the largest position seen.
  int32_t Advance(unsigned ms)
  {
    int32_t largest = 0;
    for (unsigned t = 0; t < ms && rig.buffer->IsThreadRunning(); t += 10) {
      const int32_t before = rig.buffer->GetPosition();
      rig.timer.now += 10;
      if (!WaitUntil([&] { return rig.buffer->GetPosition() != before || !rig.buffer->IsThreadRunning(); }))
        ADD_FAILURE() << "stuck at " << rig.timer.now << " position " << before;
      largest = std::max(largest, rig.buffer->GetPosition());
    }
    return largest;
  }
  bool Running() { return rig.buffer->IsThreadRunning(); }
};

TEST(StreamBufferWithoutDevice, PositionsGrowPastOneSecondAndTheStreamEnds)
{
  TimerStream s(nembo_test::StereoWav(88200));  // 2000 ms
  s.rig.buffer->SetLoopCount(1);
  ASSERT_TRUE(s.rig.buffer->Play());
  ASSERT_TRUE(WaitUntil([&] { return s.Running(); }));
  const int32_t largest = s.Advance(1900);
  EXPECT_GT(largest, 1800);
  EXPECT_TRUE(s.Running());
  s.Advance(1500);
  EXPECT_FALSE(s.Running()) << "ends after its one pass";
}

TEST(StreamBufferWithoutDevice, FollowsASeek)
{
  TimerStream s(nembo_test::StereoWav(132300));  // 3000 ms
  ASSERT_TRUE(s.rig.buffer->Play());
  ASSERT_TRUE(WaitUntil([&] { return s.Running(); }));
  s.Advance(300);
  ASSERT_TRUE(s.rig.buffer->Seek(2000));
  ASSERT_TRUE(WaitUntil([&] { return s.rig.buffer->GetPosition() >= 2000; }));
  EXPECT_LE(s.rig.buffer->GetPosition(), 2001);
  s.Advance(100);
  EXPECT_NEAR(s.rig.buffer->GetPosition(), 2100, 5);
}

TEST(StreamBufferWithoutDevice, PositionStaysInsideALoopShorterThanARefill)
{
  TimerStream s(nembo_test::StereoWav(30000));
  s.rig.buffer->SetLoopPoints(1000, 2000);  // 22.7 ms of loop
  ASSERT_TRUE(s.rig.buffer->Play());
  ASSERT_TRUE(WaitUntil([&] { return s.Running(); }));
  for (int i = 0; i < 150; ++i) {
    s.Advance(10);
    ASSERT_LE(s.rig.buffer->GetPosition(), 46) << "at step " << i;
  }
}

TEST(StreamBufferWithoutDevice, AFailedReadEndsTheStream)
{
  testsupport::audio::WavLayout truncated;
  truncated.pcm = MakePcm(2, 16, 20000);
  truncated.dataSize = 441000 * 4;  // claims ten seconds
  const auto good = nembo_test::StereoWav(20000);
  for (int round = 0; round < 2; ++round) {
    TimerStream s(round == 0 ? testsupport::audio::MakeWav(truncated) : good);
    if (round == 1) s.rig.buffer->SetLoopPoints(0, 100000);  // loop end beyond the data
    ASSERT_TRUE(s.rig.buffer->Play());
    ASSERT_TRUE(WaitUntil([&] { return s.Running(); }));
    s.Advance(3000);
    EXPECT_FALSE(s.Running()) << "round " << round;
  }
}

}  // namespace
