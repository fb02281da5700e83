#pragma once
// An output buffer that records what is asked of it, and a factory of such buffers, for
// the fade, volume and channel tests. Fade threads write the volume.
#include <atomic>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/common/ref_forms.h"
#include "media/nembo/sound_buffer.h"

namespace nembo_test {

// Records what the channel and its fade ask of the buffer; the fade thread writes the volume.
class RecordingBuffer : public common::CKeptRefCount<nembo::ISoundBuffer> {
public:
  int Release() override
  {
    ++releases;
    return CKeptRefCount::Release();
  }
  bool Load(const void*, uint32_t) override
  {
    ++loads;
    return true;
  }
  bool Unload() override
  {
    ++unloads;
    return true;
  }
  bool Play() override
  {
    playing = true;
    return true;
  }
  bool Stop() override
  {
    playing = false;
    ++stops;
    return true;
  }
  bool IsPlaying() override { return playing; }
  bool SetVolume(float v) override
  {
    volume = v;
    ++volumeSets;
    return true;
  }
  float GetVolume() override { return volume; }
  int32_t GetPosition() override { return position; }
  int32_t GetLength() override { return 0; }
  bool SetLoopCount(int32_t) override { return true; }
  int32_t GetLoopCount() override { return 0; }
  bool SetLoopPoints(uint32_t start, uint32_t end) override
  {
    loopPoints.emplace_back(start, end);
    return true;
  }
  bool Pause() override { return true; }
  bool Resume() override { return true; }
  bool IsPaused() override { return false; }
  bool Seek(int32_t ms) override
  {
    lastSeek = ms;
    return true;
  }
  bool IsThreadRunning() override { return false; }

  std::atomic<float> volume{0.0f};
  std::atomic<int> volumeSets{0};
  std::atomic<bool> playing{false};
  std::atomic<int> stops{0};
  std::atomic<int32_t> position{0};
  std::atomic<int32_t> lastSeek{-1};
  std::vector<std::pair<uint32_t, uint32_t>> loopPoints;
  int releases = 0;
  int loads = 0;
  int unloads = 0;
};

// Keeps every buffer it made alive until the factory goes.
class RecordingFactory : public common::CKeptRefCount<nembo::ISoundBufferFactory> {
public:
  nembo::ISoundBuffer* CreateBuffer(bool) override
  {
    made.push_back(std::make_unique<RecordingBuffer>());
    return made.back().get();
  }
  std::vector<std::unique_ptr<RecordingBuffer>> made;
};

}  // namespace nembo_test
