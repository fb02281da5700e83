#pragma once
// A short movie whose pictures tell their time: each is one intra macroblock whose first
// block's DC makes the luminance 16 + time / 10 in its top-left 8 x 8 pixels (the rest of
// the picture stays at 128). File order I 0, P 200, B 100, I 300, P 500, B 400; 600 ms;
// indexed at 0 and 300, so seeks find their pictures.
#include <cstdint>
#include <fstream>
#include <string>
#include <utility>

#include "testsupport/movie/qmov_writer.h"

namespace testsupport::movie {

inline constexpr uint32_t kTimedMovieDuration = 600;

// The luminance of the picture shown at that time.
inline int TimedLuma(uint32_t time) { return 16 + static_cast<int>(time / 10); }

namespace timed {

inline PictureDesc TimedPicture(char type, uint32_t time)
{
  PictureDesc p;
  p.type = type;
  p.time = time;
  MacroBlockDesc mb;
  mb.type = kIntra;
  // The DC predictor starts at 128; each step of the differential moves the samples by one.
  mb.blocks[0].dcDifferential = TimedLuma(time) - 128;
  p.macroBlocks = {mb};
  return p;
}

}  // namespace timed

inline MovieDesc TimedMovie(uint16_t size, Bytes sound = {})
{
  MovieDesc m = FlatMovie(size, size);
  m.duration = kTimedMovieDuration;
  m.sound = std::move(sound);
  const std::pair<char, uint32_t> order[] = {{'I', 0}, {'P', 200}, {'B', 100}, {'I', 300}, {'P', 500}, {'B', 400}};
  for (const auto& [type, time] : order)
    m.chunks.push_back({std::string(1, type) + "PIC", EncodePicture(timed::TimedPicture(type, time))});
  m.index = {{0, 0}, {300, 3}};
  return m;
}

// Writes the movie to the path; false when the file cannot be written.
inline bool WriteTimedMovie(const std::string& path, uint16_t size, Bytes sound = {})
{
  const Bytes bytes = WriteMovie(TimedMovie(size, std::move(sound)));
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace testsupport::movie
