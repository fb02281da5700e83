// Volume fades on the test's timer, curve by curve, and what ends a fade.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>

#include "media/nembo/sound_channel.h"
#include "media/nembo/volume_fade.h"
#include "tests/media/nembo/buffer_fixture.h"
#include "tests/media/nembo/recording_buffer.h"

namespace {

using nembo_test::FakeTimer;
using nembo_test::RecordingBuffer;
using nembo_test::WaitUntil;

// The fade drives a buffer the rig owns.
struct FadeRig {
  RecordingBuffer buffer;
  FakeTimer timer;
  nembo::CVolumeFade fade{&buffer, &timer};
  // Starts a fade and waits for its thread's first pass, which reads the start time.
  bool Fade(int32_t ms, float volume, bool stopAtEnd, int32_t curve)
  {
    const int before = buffer.volumeSets;
    if (!fade.Start(ms, volume, stopAtEnd, curve)) return false;
    return ms <= 0 || WaitUntil([&] { return buffer.volumeSets > before; });
  }
  // Waits until the fade thread has set the volume for the timer's time.
  bool VolumeReaches(float expected, float tolerance = 1e-3f)
  {
    return WaitUntil([&] { return std::fabs(buffer.volume.load() - expected) <= tolerance; });
  }
};

struct CurveRow {
  int curve;
  unsigned atMs;
  float expected;
};

TEST(VolumeFade, EachCurveFollowsTheTimer)
{
  const CurveRow rows[] = {
      {0, 500, 0.5f},      {1, 500, 0.0990210f},
      {2, 500, 0.75f},     {3, 500, 0.909091f},
      {4, 500, 0.292893f}, {5, 500, 0.5f},
      {6, 500, 0.292893f}, {7, 500, 0.956936f},
      {7, 100, 0.275f},    {7, 20, 7000.0f * 0.02f * 0.02f * 0.02f * 0.02f},
  };
  for (const CurveRow& row : rows) {
    SCOPED_TRACE(testing::Message() << "curve " << row.curve << " at " << row.atMs);
    FadeRig rig;
    ASSERT_TRUE(rig.Fade(1000, 1.0f, false, row.curve));
    EXPECT_TRUE(rig.fade.IsRunning());
    rig.timer.now += row.atMs;
    EXPECT_TRUE(rig.VolumeReaches(row.expected)) << rig.buffer.volume.load();
    rig.timer.now += 1000 - row.atMs;
    EXPECT_TRUE(WaitUntil([&] { return !rig.fade.IsRunning(); }));
    EXPECT_EQ(rig.buffer.volume.load(), 1.0f);
  }
}

TEST(VolumeFade, CurveOneNeverPassesItsTarget)
{
  // -ln(1 - t) / 7 is above 1 from t = 0.99909 on; the last millisecond of a fade down
  // must not dip below the target.
  EXPECT_EQ(nembo::FadeCurveValue(1, 0.9995f), 1.0f);
  FadeRig rig;
  rig.buffer.volume = 1.0f;
  ASSERT_TRUE(rig.Fade(10000, 0.5f, false, 1));
  rig.timer.now += 9995;
  ASSERT_TRUE(rig.VolumeReaches(0.5f, 0.0f));
  EXPECT_GE(rig.buffer.volume.load(), 0.5f);
  rig.fade.Stop();
}

TEST(VolumeFade, TargetsAreClampedAndBadCurvesRunLinear)
{
  struct Row {
    float volume;
    int curve;
    float atHalf;
    float end;
    bool reported;
  };
  const Row rows[] = {
      {1.5f, 0, 0.5f, 1.0f, false},
      {0.8f, 9, 0.4f, 0.8f, true},
      {0.8f, -1, 0.4f, 0.8f, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.curve);
    FadeRig rig;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(rig.Fade(1000, row.volume, false, row.curve));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("不正なフェードタイプ(9)です") != std::string::npos, row.reported) << err;
    rig.timer.now += 500;
    EXPECT_TRUE(rig.VolumeReaches(row.atHalf));
    rig.timer.now += 500;
    EXPECT_TRUE(rig.VolumeReaches(row.end, 0.0f));
  }
  FadeRig down;
  down.buffer.volume = 0.6f;
  ASSERT_TRUE(down.Fade(1000, -0.2f, false, 0));
  down.timer.now += 1000;
  EXPECT_TRUE(down.VolumeReaches(0.0f, 0.0f));
}

TEST(VolumeFade, ZeroDurationSetsAtOnceAndMayStop)
{
  FadeRig rig;
  rig.buffer.playing = true;
  ASSERT_TRUE(rig.Fade(0, 0.5f, false, 0));
  EXPECT_EQ(rig.buffer.volume.load(), 0.5f);
  EXPECT_TRUE(rig.buffer.playing);
  EXPECT_FALSE(rig.fade.IsRunning());
  ASSERT_TRUE(rig.Fade(0, 0.25f, true, 0));
  EXPECT_EQ(rig.buffer.volume.load(), 0.25f);
  EXPECT_FALSE(rig.buffer.playing);
}

TEST(VolumeFade, StopFadeKeepsTheVolumeAndHonoursStopAtEnd)
{
  FadeRig rig;
  rig.buffer.playing = true;
  ASSERT_TRUE(rig.Fade(1000, 1.0f, true, 0));
  rig.timer.now += 300;
  ASSERT_TRUE(rig.VolumeReaches(0.3f));
  EXPECT_TRUE(rig.fade.Stop());
  EXPECT_FALSE(rig.fade.IsRunning());
  const int sets = rig.buffer.volumeSets;
  rig.timer.now += 1000;
  EXPECT_NEAR(rig.buffer.volume.load(), 0.3f, 1e-3f);
  EXPECT_EQ(rig.buffer.volumeSets.load(), sets);
  EXPECT_FALSE(rig.buffer.playing);
}

TEST(VolumeFade, ASecondFadeStartsFromTheVolumeReached)
{
  FadeRig rig;
  ASSERT_TRUE(rig.Fade(1000, 1.0f, false, 0));
  rig.timer.now += 400;
  ASSERT_TRUE(rig.VolumeReaches(0.4f));
  ASSERT_TRUE(rig.Fade(1000, 0.0f, false, 0));
  rig.timer.now += 500;
  EXPECT_TRUE(rig.VolumeReaches(0.2f));
  rig.fade.Stop();
}

// The channel ends its fade and its sound before a load and before the buffer goes.
TEST(SoundChannel, LoadAndReleaseEndTheFadeAndTheSound)
{
  RecordingBuffer buffer;
  FakeTimer timer;
  buffer.AddRef();  // the channel takes over this reference; the test keeps the buffer
  auto* channel = new nembo::CSoundChannel(&buffer, &timer, true);
  buffer.playing = true;
  ASSERT_TRUE(channel->Fade().Start(1000, 1.0f, false, 0));
  const uint8_t bytes[4] = {};
  EXPECT_TRUE(channel->Load(bytes, sizeof bytes));
  EXPECT_FALSE(channel->Fade().IsRunning());
  EXPECT_FALSE(buffer.playing);
  EXPECT_EQ(buffer.unloads, 1);
  EXPECT_EQ(buffer.loads, 1);

  ASSERT_TRUE(channel->Fade().Start(1000, 0.0f, false, 0));
  delete channel;  // joins the fade thread before the buffer goes
  EXPECT_EQ(buffer.releases, 1);
  EXPECT_EQ(buffer.unloads, 2);
}

}  // namespace
