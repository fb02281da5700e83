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

namespace movie {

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
  // Whether the decoding thread is at work (for tests and the debugger).
  bool Decoding();

private:
  static unsigned RunDecodeEntry(void* self);
  unsigned RunDecode();
  // Starts the decoding thread unless it is running; false when it cannot start.
  bool StartDecoding();
  // Called by the decoding thread at the end of the file or on a failure: true when it
  // is to end, false when a seek asked of it after all still waits.
  bool EndDecoding();
  // Called by the decoding thread before each picture.
  void TakeSeek();
  CFrame* AllocFrame();
  // With asked, the seek comes from Seek or Play and reaches the decoder even when the
  // decoding thread has ended. True when the thread has to start again for it.
  bool DropOldFrames(bool asked);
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
  // Under the lock: the decoding thread runs and will take a pending seek; a seek asked
  // by Seek or Play waits for it. Seeks the drawing side asks for when decoding has fallen
  // behind only go to a running thread and never keep it from ending: at the end of the
  // file they would decode the last pictures again and again.
  bool m_decoding = false;
  bool m_seekAsked = false;
  std::atomic<bool> m_stop{false};
};

}  // namespace movie
