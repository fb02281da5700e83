#pragma once
// Filters a picture's smaller mip levels on a thread of the device's own while the calling
// thread has the driver allocate the texture's storage and copy level 0: the driver's
// copies run on the thread that owns the context, so the filter is the part that can run
// beside them. The thread starts on first use and ends with the device; it never calls GL.
#include <atomic>
#include <cstdint>
#include <vector>

#include <thread>

namespace glrenderer {

class CMipFilterWorker {
public:
  // Level-0 bytes from which a picture is handed over; below it the hand-over costs more
  // than the filter.
  static constexpr int64_t kDefaultMinBytes = int64_t(1) << 20;

  CMipFilterWorker() = default;
  CMipFilterWorker(const CMipFilterWorker&) = delete;
  CMipFilterWorker& operator=(const CMipFilterWorker&) = delete;
  ~CMipFilterWorker() { Stop(); }

  // Starts filtering levels 1 .. levels - 1 of the width x height picture (`pitch` bytes
  // between rows, left untouched until Wait returns). False, with nothing started, when
  // the picture is below the hand-over size, has one level, or the thread cannot start: the
  // caller then filters on its own thread.
  bool Begin(const uint8_t* bytes, int pitch, int width, int height, int levels);
  // Waits for the filtering begun last and gives level `level`'s rows, packed (width >>
  // level pixels a row); null for a level that was not filtered. Returns at once when
  // nothing runs.
  const uint8_t* Wait(int level);
  // Waits as Wait does, then gives back scratch beyond what a screen picture needs; the
  // levels' rows are gone after it.
  void End();
  // Waits for any filtering, then ends the thread (started again by the next Begin).
  void Stop();

  void SetMinBytes(int64_t bytes) { m_minBytes = bytes; }
  bool IsStarted() const { return m_thread.joinable(); }

private:
  // The thread: runs each job posted after the first `seen` ones.
  void Loop(uint32_t seen);
  void Filter();

  std::thread m_thread;
  std::atomic<uint32_t> m_jobs{0};  // jobs posted; the thread runs each new one
  std::atomic<bool> m_stop{false};
  int64_t m_minBytes = kDefaultMinBytes;
  // The job, written before it is posted and read by the thread until it sets m_done.
  const uint8_t* m_bytes = nullptr;
  int m_pitch = 0, m_width = 0, m_height = 0, m_levels = 0;
  std::vector<uint8_t> m_scratch;  // levels 1.. one after another, kept between pictures
  std::vector<size_t> m_levelAt;   // each level's offset in m_scratch
  std::atomic<bool> m_done{true};
};

}  // namespace glrenderer
