/*
 * Steps a motion clock and reads it back from a save record.
 */
#include "engine3d/drawables/motion_state.h"

#include <algorithm>

#include "foundation/fileimage/byte_reader.h"

namespace engine3d::drawables {
void CMotionState::Advance(float rate, float elapsedMs)
{
  if (mode == kStopped) return;
  // Milliseconds become seconds: rate 30 over 500 ms adds 15 frames.
  time += elapsedMs * rate * 0.001f;
  if (mode == kLoop) {
    if (loopStart != loopEnd) {
      const float length = loopEnd - loopStart;
      // A loop from 10 to 30 takes time 75 to 55, 35, then 15. The cap ends the loop even when
      // subtracting the length does not bring the time down, as with an end before the start.
      for (int i = 0; i < kMaxLoopWraps && time >= loopEnd; ++i) time -= length;
    } else {
      time = loopStart;
    }
  }
  // Not std::clamp: a range given end before start must not be undefined behaviour.
  time = std::min(std::max(time, rangeStart), rangeEnd);
  if (mode == kPlayOnce && time >= rangeEnd) mode = kStopped;
}

bool CMotionState::Load(fileimage::CByteReader& in)
{
  CMotionState read;
  if (!in.I32(read.mode, "motion mode") || !in.F32(read.time, "motion time") ||
      !in.F32(read.rangeStart, "motion range start") || !in.F32(read.rangeEnd, "motion range end") ||
      !in.F32(read.loopStart, "motion loop start") || !in.F32(read.loopEnd, "motion loop end"))
    return false;
  *this = read;
  return true;
}

}  // namespace engine3d::drawables
