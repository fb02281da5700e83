/*
 * Plays the part of the main window without a display, with a queue of plain numbers in place of
 * system messages. Shutdown only queues a request; PumpMessages later turns it into a quit, marks
 * the window ended and returns false. The window counts as ended until Create clears that mark. A
 * pending reset also stops the pump, but leaves the queue as it is.
 */
#include <deque>

#include "shell/mainsystem/shell_window.h"

namespace korv40 {
namespace {

// Messages of the stand-in's queue.
constexpr int kQuit = 0x0012;
// Private to this queue: kept apart from the quit so that the end takes two steps, request first
// and quit second.
constexpr int kEndOfGame = 0x7FFF;

class CHeadlessWindow : public IShellWindow {
public:
  bool Create(uintptr_t, int width, int height, const std::string& title,
              const std::string& settingsFolder) override
  {
    m_title = title;
    m_settingsFolder = settingsFolder;
    m_ended = false;
    return true;
  }
  void SetResetQuery(std::function<bool()> resetPending) override
  {
    m_resetPending = std::move(resetPending);
  }
  bool PumpMessages() override
  {
    if (m_ended || (m_resetPending && m_resetPending())) return false;
    while (!m_queue.empty()) {
      int message = m_queue.front();
      m_queue.pop_front();
      if (message == kQuit) {
        m_ended = true;
        return false;
      }
      // The quit is appended while the loop still runs, so the same call picks it up: one pass
      // over a queue holding only kEndOfGame returns false.
      if (message == kEndOfGame) m_queue.push_back(kQuit);  // destroyed; the quit follows
    }
    return true;
  }
  bool HasEnded() const override { return m_ended; }
  int GetExitCode() const override { return m_exitCode; }
  void Shutdown() override
  {
    if (!m_ended) m_queue.push_back(kEndOfGame);
  }
  void SetTitle(const std::string& title) override { m_title = title; }
  void ResetForTitle() override {}
  void PrepareMouseCursor() override {}
  bool WantsFullScreenAtStart() override { return false; }
  void SwitchToFullScreen() override {}
  void* GetInterface(const GUID&) override { return nullptr; }

private:
  bool m_ended = true;
  int m_exitCode = 0;
  std::deque<int> m_queue;
  std::string m_title;
  std::string m_settingsFolder;
  std::function<bool()> m_resetPending;
};

}  // namespace

std::unique_ptr<IShellWindow> CreateShellWindow() { return std::make_unique<CHeadlessWindow>(); }

}  // namespace korv40
