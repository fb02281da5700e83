// The texture filter's thread, without a device: its levels match the filter run on the
// calling thread, also when the thread is stopped and started again between pictures and
// while one is being filtered.
#include "graphics/glrenderer/mip_filter_worker.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/glrenderer/mip_chain.h"

namespace {

struct WorkerPicture {
  int width, height, levels;
  std::vector<uint8_t> bytes;
};

WorkerPicture MakeWorkerPicture(int width, int height, int levels, uint32_t seed)
{
  WorkerPicture p{width, height, levels, std::vector<uint8_t>(size_t(width) * size_t(height) * 4)};
  for (size_t i = 0; i < p.bytes.size(); ++i) {
    seed = seed * 1103515245u + 12345u;
    p.bytes[i] = uint8_t(seed >> 16);
  }
  return p;
}

// Levels 1.. of the chain, filtered level from level on this thread.
std::vector<std::vector<uint8_t>> FilteredOnThisThread(const WorkerPicture& p)
{
  std::vector<std::vector<uint8_t>> levels(size_t(p.levels));
  const uint8_t* from = p.bytes.data();
  int fromPitch = p.width * 4;
  for (int i = 1; i < p.levels; ++i) {
    const int w = p.width >> i, h = p.height >> i;
    levels[size_t(i)].resize(size_t(w) * size_t(h) * 4);
    glrenderer::BoxFilterLevel(from, fromPitch, levels[size_t(i)].data(), w * 4, w, h);
    from = levels[size_t(i)].data();
    fromPitch = w * 4;
  }
  return levels;
}

void ExpectWorkerLevels(glrenderer::CMipFilterWorker& worker, const WorkerPicture& p,
                  const std::vector<std::vector<uint8_t>>& reference)
{
  for (int i = 1; i < p.levels; ++i) {
    const uint8_t* rows = worker.Wait(i);
    ASSERT_NE(rows, nullptr) << "level " << i;
    EXPECT_EQ(std::memcmp(rows, reference[size_t(i)].data(), reference[size_t(i)].size()), 0) << "level " << i;
  }
}

TEST(MipFilterWorker, StopsAndStartsAgainWithPicturesInFlight)
{
  const WorkerPicture pictures[] = {MakeWorkerPicture(256, 128, 6, 1), MakeWorkerPicture(64, 64, 7, 2), MakeWorkerPicture(40, 24, 3, 3)};
  std::vector<std::vector<uint8_t>> references[3];
  for (int k = 0; k < 3; ++k) references[k] = FilteredOnThisThread(pictures[k]);
  glrenderer::CMipFilterWorker worker;
  worker.SetMinBytes(0);
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    const WorkerPicture& p = pictures[round % 3];
    // A picture in flight when the thread is told to stop: Stop waits for it.
    ASSERT_TRUE(worker.Begin(p.bytes.data(), p.width * 4, p.width, p.height, p.levels));
    worker.Stop();
    EXPECT_FALSE(worker.IsStarted());
    // The next picture starts the thread again; it filters that picture, whole.
    const WorkerPicture& next = pictures[(round + 1) % 3];
    ASSERT_TRUE(worker.Begin(next.bytes.data(), next.width * 4, next.width, next.height, next.levels));
    EXPECT_TRUE(worker.IsStarted());
    ExpectWorkerLevels(worker, next, references[(round + 1) % 3]);
    if (round % 2 == 0) {
      // Without a stop: the thread takes pictures one after another.
      ASSERT_TRUE(worker.Begin(p.bytes.data(), p.width * 4, p.width, p.height, p.levels));
      ExpectWorkerLevels(worker, p, references[round % 3]);
    }
  }
  worker.Stop();
}

}  // namespace
