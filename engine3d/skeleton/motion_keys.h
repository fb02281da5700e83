#pragma once
// The keys of a motion's colour and alpha tracks, made whole from a frame, an
// interpolation code and a value (the editor mark -1), as the motion reader and the
// key-list editing make them.
#include <cstdint>

#include "engine3d/data/key_frame_track.h"

namespace engine3d::skeleton {

data::TrackKey<data::CFrameMulAlpha> InitMulAlphaKey(int32_t frame, int32_t interpolation, float value);
data::TrackKey<data::CFrameAddColor> InitAddColorKey(int32_t frame, int32_t interpolation,
                                                     const data::CFrameAddColor& value);
data::TrackKey<data::CFrameMulColor> InitMulColorKey(int32_t frame, int32_t interpolation,
                                                     const data::CFrameMulColor& value);

}  // namespace engine3d::skeleton
