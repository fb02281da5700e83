#pragma once
// Editing the key lists of an effect object's tracks: moving a key to another frame,
// inserting a key at a frame (with the value the track has there, linearly) and removing
// the key at a frame. Every operation keeps the keys in ascending frame order; inserting
// and removing move the later keys, so key indexes held by the caller change.
#include <algorithm>
#include <cstdint>

#include "engine3d/data/key_frame_track.h"

namespace engine3d::particles {

// Sets key `index`'s frame and sorts the track by frame, keys of equal frames keeping their
// order; false (nothing changed) for an index outside the track.
template <class T>
bool SetKeyFrame(data::KeyTrack<T>& track, int index, int32_t frame)
{
  if (index < 0 || static_cast<size_t>(index) >= track.size()) return false;
  track[static_cast<size_t>(index)].frame = frame;
  std::stable_sort(track.begin(), track.end(),
                   [](const data::TrackKey<T>& a, const data::TrackKey<T>& b) { return a.frame < b.frame; });
  return true;
}

// Removes the first key whose frame is `frame`; false when there is none.
template <class T>
bool RemoveKeyAtFrame(data::KeyTrack<T>& track, int32_t frame)
{
  for (auto it = track.begin(); it != track.end(); ++it) {
    if (it->frame == frame) {
      track.erase(it);
      return true;
    }
  }
  return false;
}

// Adds a key at `frame`. Before the first key (or into an empty track) it has code 1 and
// the value of a key made from nothing; after the last key it copies the last key; inside
// a segment it takes the segment's first key's code and the linear value at that frame,
// whatever the code. A frame that has a key gets a second one right after it.
template <class T>
void InsertKeyAtFrame(data::KeyTrack<T>& track, int32_t frame)
{
  data::TrackKey<T> key;
  key.frame = frame;
  if (track.empty() || frame < track.front().frame) {
    track.insert(track.begin(), key);
    return;
  }
  for (size_t i = 0; i < track.size(); ++i) {
    const data::TrackKey<T>& q = track[i];
    if (q.frame > frame) continue;
    key.interpolation = q.interpolation;
    if (i + 1 == track.size()) {
      key.value = q.value;
      track.push_back(key);
      return;
    }
    const data::TrackKey<T>& next = track[i + 1];
    if (frame >= next.frame) continue;
    const int64_t length = int64_t{next.frame} - q.frame;
    if (length <= 0) {
      key.value = q.value;
    } else {
      const float u = static_cast<float>(int64_t{frame} - q.frame) / static_cast<float>(length);
      key.value = q.value + (next.value - q.value) * u;
    }
    track.insert(track.begin() + static_cast<std::ptrdiff_t>(i + 1), key);
    return;
  }
  key.interpolation = data::kInterpolateLinear;
  track.push_back(key);
}

}  // namespace engine3d::particles
