#pragma once
// Plays one movie: pictures are decoded ahead on a thread of their own into a pool of 30
// frames, kept by presentation time, and the frame that is due under the clock (the
// movie's sound channel, or the millisecond timer for a silent movie) is drawn on request.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "contracts/graphics/surface.h"
#include "foundation/thread/critical_section.h"
#include "foundation/thread/event.h"
#include "foundation/thread/thread.h"
#include "media/movie/qmov_decoder.h"

namespace nembo {
class CMerritSound;
class ITimer;
}  // namespace nembo

namespace qmov {

// What the player reaches outside itself; each may answer null.
struct PlayerServices {
  std::function<nembo::CMerritSound*()> soundCore;
  std::function<nembo::ITimer*()> timer;
  // Shows a message box (text in code page 932).
  std::function<void(const char*)> showMessage;
};

inline constexpr int kFramePool = 30;

class CQmovPlayer {
public:
  explicit CQmovPlayer(PlayerServices services);
  CQmovPlayer(const CQmovPlayer&) = delete;
  CQmovPlayer& operator=(const CQmovPlayer&) = delete;
  virtual ~CQmovPlayer();

  bool Open(std::string_view path, int channel, int group);
  bool Play(int startMs);
  bool Seek(int ms);
  int GetTime();
  bool IsEnd();
  // True when a frame was written into the surface.
  bool Draw(ISurface* surface);
  void Close();

  int Width() const { return m_decoder.Width(); }
  int Height() const { return m_decoder.Height(); }
  uint32_t Duration() const { return m_decoder.Duration(); }
  // Frames decoded and waiting (for tests and the debugger).
  size_t KeptFrames();

private:
  static unsigned RunDecodeEntry(void* self);
  unsigned RunDecode();
  CFrame* AllocFrame();
  void DropOldFrames();
  // True when decoding has fallen behind t.
  bool EraseOldFrames(int t);
  bool Silent() const { return m_channel < 0; }

  PlayerServices m_services;
  thread::CThread m_thread;
  thread::CEvent m_wake;
  thread::CCriticalSection m_lock;
  CQmovDecoder m_decoder;
  int m_channel = -1;
  nembo::ITimer* m_timer = nullptr;
  unsigned m_origin = 0;
  std::array<CFrame, kFramePool> m_pool;
  std::map<int32_t, CFrame*> m_frames;
  std::atomic<bool> m_stop{false};
};

}  // namespace qmov
