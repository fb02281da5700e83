// The motion clock: advancing in loop and play-once modes, the range clamp, and its save
// record.
#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "engine3d/drawables/motion_state.h"
#include "foundation/fileimage/byte_reader.h"

namespace {

using engine3d::drawables::CMotionState;

// The pairs after the time are the playing range and then the loop, so State(kLoop, 0, 5, 30, 0,
// 20) starts at 0 in the range 5..30 with the loop 0..20.
CMotionState State(int32_t mode, float time, float range0, float range1, float loop0, float loop1)
{
  CMotionState s;
  s.mode = mode, s.time = time, s.rangeStart = range0, s.rangeEnd = range1, s.loopStart = loop0, s.loopEnd = loop1;
  return s;
}

TEST(MotionState, AdvanceLoopsClampsAndStops)
{
  constexpr int32_t kStop = CMotionState::kStopped, kOnce = CMotionState::kPlayOnce, kLoop = CMotionState::kLoop;
  struct SCase {
    const char* what;
    CMotionState state;
    float rate, elapsedMs;
    float time;
    int32_t mode;
  };
  // The wrap comes before the range clamp: 45 in the loop 10..20 goes 35, 25, 15, while clamping
  // to 30 first would end at 10. The 65536 case takes off 1 per wrap and leaves 34464, and its
  // range end of 1e6 keeps the clamp from hiding that.
  const SCase cases[] = {
      {"stopped: nothing moves", State(kStop, 3, 0, 30, 0, 30), 30, 1000, 3, kStop},
      {"elapsed x rate / 1000", State(kLoop, 0, 0, 30, 0, 30), 30, 100, 3, kLoop},
      {"45 wraps into the loop 10..20", State(kLoop, 0, 0, 30, 10, 20), 45, 1000, 15, kLoop},
      {"exactly the loop end wraps", State(kLoop, 15, 0, 30, 10, 20), 5, 1000, 10, kLoop},
      {"a loop of no length holds its start", State(kLoop, 3, 0, 30, 10, 10), 1, 1000, 10, kLoop},
      {"the wraps stop after 65536", State(kLoop, 0, 0, 1e6f, 0, 1), 100000, 1000, 100000 - 65536, kLoop},
      {"the range clamps a loop below it", State(kLoop, 0, 5, 30, 0, 20), 1, 1000, 5, kLoop},
      {"once: before the end it plays", State(kOnce, 0, 0, 30, 0, 30), 29, 1000, 29, kOnce},
      {"once: reaching the end stops there", State(kOnce, 0, 0, 30, 0, 30), 30, 1000, 30, kStop},
      {"once: past the end stops at the end", State(kOnce, 20, 0, 30, 0, 30), 90, 1000, 30, kStop},
      {"backwards stays at the range start", State(kOnce, 2, 1, 30, 0, 30), -10, 1000, 1, kOnce},
  };
  for (const auto& c : cases) {
    CMotionState s = c.state;
    s.Advance(c.rate, c.elapsedMs);
    EXPECT_FLOAT_EQ(s.time, c.time) << c.what;
    EXPECT_EQ(s.mode, c.mode) << c.what;
  }

  // Stopped once it reached the end, it stays there.
  CMotionState once = State(kOnce, 0, 0, 30, 0, 30);
  once.Advance(30, 1000);
  once.Advance(30, 1000);
  EXPECT_EQ(once.time, 30.0f);
  EXPECT_EQ(once.mode, kStop);
}

TEST(MotionState, LoadsItsRecordAndLeavesTheStateOnAShortOne)
{
  std::vector<uint8_t> bytes;
  auto put = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(v >> (8 * i)));
  };
  // The record is little-endian: the mode, then time, range start and end, loop start and end, 4
  // bytes each and 24 in all.
  put(2);
  for (float v : {12.5f, 0.0f, 30.0f, 10.0f, 20.0f}) put(std::bit_cast<uint32_t>(v));
  ASSERT_EQ(bytes.size(), CMotionState::kRecordSize);

  CMotionState s;
  fileimage::CByteReader in(bytes);
  ASSERT_TRUE(s.Load(in));
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(s.mode, 2);
  EXPECT_EQ(s.time, 12.5f);
  EXPECT_EQ(s.rangeEnd, 30.0f);
  EXPECT_EQ(s.loopStart, 10.0f);
  EXPECT_EQ(s.loopEnd, 20.0f);

  // At 23 bytes only the last float is cut, so the mode and time could still be read. They differ
  // from the kept ones (2 against 1, 12.5 against 3), so a Load that assigned fields as it read
  // them would show here.
  bytes.pop_back();
  CMotionState kept = State(1, 3, 0, 9, 0, 9);
  fileimage::CByteReader shortIn(bytes);
  EXPECT_FALSE(kept.Load(shortIn));
  EXPECT_EQ(kept.mode, 1);
  EXPECT_EQ(kept.time, 3.0f);
  EXPECT_EQ(kept.loopEnd, 9.0f);
}

}  // namespace
