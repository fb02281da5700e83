#pragma once
// CMotionState, the playback clock of one motion of an instance: stopped, played once up
// to the end of its range, or looped between a loop start and end inside its range. The
// time is in motion frames and moves by the elapsed seconds times the rate. Its save
// record (little-endian): i32 mode, f32 time, f32 range start, f32 range end, f32 loop start, f32 loop end.
#include <cstdint>

namespace fileimage {
class CByteReader;
}

namespace engine3d::drawables {

class CMotionState {
public:
  static constexpr int32_t kStopped = 0;
  static constexpr int32_t kPlayOnce = 1;
  static constexpr int32_t kLoop = 2;
  static constexpr int kMaxLoopWraps = 65536;
  static constexpr size_t kRecordSize = 24;

  // Moves the clock on by `elapsedMs` at `rate` (nothing while stopped): a loop wraps
  // back by its length while the time is at or past the loop end (a loop of no length
  // holds the time at its start), the time stays inside the range, and playing once
  // stops on reaching the range end.
  void Advance(float rate, float elapsedMs);
  // Reads the record; false, the state unchanged, when it does not read whole.
  bool Load(fileimage::CByteReader& in);

  int32_t mode = kStopped;
  float time = 0.0f;
  float rangeStart = 0.0f;
  float rangeEnd = 0.0f;
  float loopStart = 0.0f;
  float loopEnd = 0.0f;
};

}  // namespace engine3d::drawables
