#pragma once
// Zlib streams inflated on a thread of the worker's own into a buffer of the size the
// caller's format stores, handed to a reader on the calling thread chunk by chunk as they
// come, so that reading the bytes overlaps inflating them. The thread starts on first use
// and sleeps between streams until the worker ends.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>

#include "foundation/fileimage/analyser.h"

namespace feldor {

// The zlib check sum of `size` more bytes after `adler` (1 before the first byte).
uint32_t Adler32(uint32_t adler, const uint8_t* bytes, size_t size);

class CInflateWorker final : public fileimage::IArrivingBytes {
public:
  // Inflated bytes from which a stream is handed over; below it starting the worker costs
  // more than the overlap gains.
  static constexpr size_t kDefaultMinBytes = 256 * 1024;
  // The progress word keeps the count beside the end flag.
  static constexpr size_t kMaxSize = (size_t{1} << 31) - 1;

  CInflateWorker() = default;
  CInflateWorker(const CInflateWorker&) = delete;
  CInflateWorker& operator=(const CInflateWorker&) = delete;
  ~CInflateWorker() { Stop(); }

  // Makes a buffer of `size` bytes and starts inflating `source` into it. False, with
  // nothing started, for a size below the hand-over size or above kMaxSize, while a stream
  // is still begun, or when the thread cannot start. The source stays untouched until End.
  bool Begin(const void* source, size_t sourceSize, size_t size);
  // The buffer of the stream begun: bytes below what WaitBeyond gave are there and stay
  // as they are until End.
  const uint8_t* Data() const { return m_bytes.get(); }
  size_t Size() const { return m_size; }
  // A reader over the bytes there so far and those still to come.
  fileimage::CFileImageAnalyser Reader() { return fileimage::CFileImageAnalyser(m_bytes.get(), Ready(), this); }
  // Spins briefly, then sleeps until a chunk or the end is published.
  size_t WaitBeyond(size_t ready) override;
  // Waits for the stream to end: true only when it inflated to exactly Size() bytes (a
  // stream giving fewer or more, a damaged or a cut one fail, as DecompressExact rules).
  bool Finish();
  // Stops the stream between two chunks when it still runs and lets go of the buffer;
  // the next Begin may follow.
  void End();
  // Ends any stream, then the thread (started again by the next Begin).
  void Stop();

  void SetMinBytes(size_t bytes) { m_minBytes = bytes; }
  size_t GetMinBytes() const { return m_minBytes; }

private:
  void Loop(uint32_t seen);
  void Inflate();
  size_t Ready() const { return m_progress.load(std::memory_order_acquire) >> 1; }
  void Publish(size_t ready, bool ended);
  void WaitForEnd();

  std::thread m_thread;
  std::atomic<uint32_t> m_jobs{0};  // streams begun (and the stop); the thread takes each new one
  std::atomic<bool> m_quit{false};
  std::atomic<bool> m_cancel{false};
  size_t m_minBytes = kDefaultMinBytes;
  bool m_begun = false;
  // The stream, written before it is posted and read by the thread until it ends.
  std::unique_ptr<uint8_t[]> m_bytes;
  size_t m_size = 0;
  const uint8_t* m_source = nullptr;
  size_t m_sourceSize = 0;
  // Bytes ready times two, plus one once the stream has ended: written by the thread with
  // release after the bytes, read with acquire before them.
  std::atomic<uint32_t> m_progress{1};
  // Set by the thread before it publishes the end.
  bool m_inflated = false;
};

// Ends the worker's stream on every way out of a scope.
class CInflateScope {
public:
  explicit CInflateScope(CInflateWorker& worker) : m_worker(worker) {}
  CInflateScope(const CInflateScope&) = delete;
  CInflateScope& operator=(const CInflateScope&) = delete;
  ~CInflateScope() { m_worker.End(); }

private:
  CInflateWorker& m_worker;
};

}  // namespace feldor
