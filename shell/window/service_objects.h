/*
 * Gives callers narrow interfaces onto one main window. Each object keeps only a reference to the
 * window and reads or changes the window's own fields, so there is no second copy of any state: a
 * full-screen switch or a wheel count seen through one interface is what the window itself sees.
 * Being nested in CMainWindow, the classes can reach its private members. The wrappers add the
 * null checks and the few rules their interface needs, and leave the work to the window.
 */
#pragma once
// The thin service objects the main window hands out by GUID; each forwards to the window.
#include "platform/window/window_frame.h"
#include "shell/ostrel/mouse_cursor.h"
#include "shell/window/main_window.h"

namespace korv40 {

class CMainWindow::Services {
public:
  // The constructors only bind the reference and call nothing on the window, so this can be built
  // before the window exists on screen.
  explicit Services(CMainWindow& w)
      : proxy(w),
        winMsg(w),
        active(w),
        setting(w),
        openWeb(w),
        reset(w),
        wheel(w),
        cursorPos(w),
        inputDevice(w),
        fullScreen(w),
        cursorConfig(w),
        hideCursor(w),
        cursorWindow(w)
  {
  }

  class CMainWindowProxy : public IMainWindow {
  public:
    explicit CMainWindowProxy(CMainWindow& w) : m(w) {}
    void* GetHandle() override { return m.Handle(); }
    bool ResetWindow() override
    {
      // The window's own result is dropped; callers of this interface get true in either case.
      m.ResetWindow();
      return true;
    }
    bool IsWindowForeground() override { return m.m_active; }
    bool PresentFrame() override { return m.PresentFrame(); }
    int GetBaseWidth() override { return m.m_baseWidth; }
    int GetBaseHeight() override { return m.m_baseHeight; }
    // Width and height here are the wanted client size, not the actual one the window keeps in
    // separate fields, so they need not match what is on screen.
    int GetClientWidth() override { return m.m_wantedWidth; }
    int GetClientHeight() override { return m.m_wantedHeight; }
    void SetClientSize(int width, int height) override;
    void SetPosition(int x, int y) override;
    int GetPositionX() override;
    int GetPositionY() override;
    void SetFreeSize(bool on) override;
    bool IsFreeSize() override { return m.m_freeSize; }
    bool SaveScreenImage(const char* fileName, int x, int y, int width, int height) override
    {
      // A null name answers false before a std::string is built from it, which would be undefined.
      return fileName && m.m_updater.SaveScreenImage(fileName, x, y, width, height);
    }

  private:
    CMainWindow& m;
  };

  class CWinMsg : public IWinMsg {
  public:
    explicit CWinMsg(CMainWindow& w) : m(w) {}
    // The order matters: without a window, or once m_alive is false, the pump is not run at all
    // and the caller gets false.
    bool Peek() override { return m.Handle() && m.m_alive && m.PumpMessages(); }
    // A closing window waits on its pump too: that Peek ends the run.
    bool IsWaiting() override
    {
      // True also when there is nothing left to wait for, so a caller that sleeps until this
      // answers true cannot hang on a window that is gone.
      return !m.Handle() || !m.m_alive || m.m_ended || platform::window::HasWaitingMessage();
    }

  private:
    CMainWindow& m;
  };

  class CWindowActiveState : public IWindowActiveState {
  public:
    explicit CWindowActiveState(CMainWindow& w) : m(w) {}
    bool Get() override { return m.m_active; }

  private:
    CMainWindow& m;
  };

  class CWindowSettingProxy : public IWindowSetting {
  public:
    explicit CWindowSettingProxy(CMainWindow& w) : m(w) {}
    bool Set(int kind, int value) override { return m.WindowSettingSet(kind, value); }
    bool Get(int kind, int* value) override { return m.WindowSettingGet(kind, value); }

  private:
    CMainWindow& m;
  };

  class LOpenWeb : public IOpenWeb {
  public:
    explicit LOpenWeb(CMainWindow& w) : m(w) {}
    // Null becomes an empty string, which is neither a web address nor an HTML name, so nothing is
    // opened for it.
    void OpenURL(const char* text) override { m.OpenURL(text ? text : ""); }
    void OpenDocument(const char* name) override { m.OpenDocument(name ? name : ""); }

  private:
    CMainWindow& m;
  };

  class CReset : public IReset2 {
  public:
    explicit CReset(CMainWindow& w) : m(w) {}
    void Reset() override
    {
      // While the host already has a reset pending, a further request is dropped and the flag
      // below stays as it was.
      if (m.m_host.IsResetRequested()) return;
      m.m_host.RequestReset();
      m.m_resetRequestedOnce = true;
    }
    // Tells whether a reset was ever asked for through this object, not whether one is pending
    // now; nothing in this class clears the flag.
    bool IsResetRequested() override { return m.m_resetRequestedOnce; }

  private:
    CMainWindow& m;
  };

  class CMouseWheel : public IMouseWheel {
  public:
    explicit CMouseWheel(CMainWindow& w) : m(w) {}
    // The counts are running totals until the caller clears them. m_wheelRemainder is left alone.
    void Reset() override { m.m_forwardNotches = m.m_backwardNotches = 0; }
    int GetForwardCount() override { return m.m_forwardNotches; }
    int GetBackwardCount() override { return m.m_backwardNotches; }

  private:
    CMainWindow& m;
  };

  class CMouseCursorPos : public IMouseCursorPos {
  public:
    explicit CMouseCursorPos(CMainWindow& w) : m(w) {}
    bool SetCursorPos(int x, int y) override { return m.Handle() && m.SetCursorGamePos(x, y); }

  private:
    CMainWindow& m;
  };

  class CInputDevice : public IInputDevice {
  public:
    explicit CInputDevice(CMainWindow& w) : m(w) {}
    // Both pointers are required; with either one null the window is not asked and the answer is
    // false.
    bool GetCursorPos(int* x, int* y) override { return x && y && m.GetCursorGamePos(x, y); }

  private:
    CMainWindow& m;
  };

  class CFullScreen : public IFullScreen {
  public:
    explicit CFullScreen(CMainWindow& w) : m(w) {}
    bool IsFullScreen() override { return m.m_fullScreen; }
    bool EnterFullScreen() override { return m.EnterFullScreen(); }
    bool LeaveFullScreen() override { return m.LeaveFullScreen(); }

  private:
    CMainWindow& m;
  };

  // The cursor object belongs to the input engine; while the window drives none both
  // faces answer false and do nothing.
  class CMouseCursorConfigProxy : public IMouseCursorConfig {
  public:
    explicit CMouseCursorConfigProxy(CMainWindow& w) : m(w) {}
    // The cursor object is asked for on every call and not kept, because the window can let go of
    // it between calls.
    bool Set(int kind, bool on) override { return m.MouseCursor() && m.MouseCursor()->SetSetting(kind, on); }
    bool Get(int kind, int* value) override { return m.MouseCursor() && m.MouseCursor()->GetSetting(kind, value); }

  private:
    CMainWindow& m;
  };
  class CHideMouseCursorByGameProxy : public IHideMouseCursorByGame {
  public:
    explicit CHideMouseCursorByGameProxy(CMainWindow& w) : m(w) {}
    void Set(bool hidden) override
    {
      if (m.MouseCursor()) m.MouseCursor()->SetHiddenByGame(hidden);
    }
    bool Get() override { return m.MouseCursor() && m.MouseCursor()->IsHiddenByGame(); }

  private:
    CMainWindow& m;
  };

  // What the cursor object reads of this window: the cursor in client coordinates.
  class CCursorWindow : public ostrel::ICursorWindow {
  public:
    explicit CCursorWindow(CMainWindow& w) : m(w) {}
    bool GetCursorPos(int& x, int& y) override
    {
      return m.Handle() && platform::window::GetCursorClientPos(*m.Handle(), x, y);
    }
    // An inactive window answers false even with the cursor over its client area.
    bool IsCursorInActiveClient() override { return m.m_active && m.IsCursorInClient(); }
    void ShowSystemCursor(bool show) override { platform::window::ShowSystemCursor(show); }

  private:
    CMainWindow& m;
  };

  // Held by value, so a pointer to any of these is good only as long as the Services object lives.
  CMainWindowProxy proxy;
  CWinMsg winMsg;
  CWindowActiveState active;
  CWindowSettingProxy setting;
  LOpenWeb openWeb;
  CReset reset;
  CMouseWheel wheel;
  CMouseCursorPos cursorPos;
  CInputDevice inputDevice;
  CFullScreen fullScreen;
  CMouseCursorConfigProxy cursorConfig;
  CHideMouseCursorByGameProxy hideCursor;
  CCursorWindow cursorWindow;
};

}  // namespace korv40
