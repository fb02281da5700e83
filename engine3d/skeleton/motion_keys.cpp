/*
 * Builds complete track keys; the three typed makers share one template, so frame, interpolation
 * code, value and mark are filled in the same way for each track type.
 */
#include "engine3d/skeleton/motion_keys.h"

namespace engine3d::skeleton {
namespace {

template <class T>
data::TrackKey<T> WholeKey(int32_t frame, int32_t interpolation, const T& value)
{
  data::TrackKey<T> key;
  key.frame = frame;
  key.interpolation = interpolation;
  key.value = value;
  // Set explicitly, so a key made here carries no editor mark.
  key.mark = -1;
  return key;
}

}  // namespace

data::TrackKey<data::CFrameMulAlpha> InitMulAlphaKey(int32_t frame, int32_t interpolation, float value)
{
  // Wraps the plain float in the track's value type, from which the template deduces its key type.
  return WholeKey(frame, interpolation, data::CFrameMulAlpha{value});
}

data::TrackKey<data::CFrameAddColor> InitAddColorKey(int32_t frame, int32_t interpolation,
                                                     const data::CFrameAddColor& value)
{
  return WholeKey(frame, interpolation, value);
}

data::TrackKey<data::CFrameMulColor> InitMulColorKey(int32_t frame, int32_t interpolation,
                                                     const data::CFrameMulColor& value)
{
  return WholeKey(frame, interpolation, value);
}

}  // namespace engine3d::skeleton
