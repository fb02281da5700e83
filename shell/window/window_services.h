#pragma once
// The window's small services behind the faces of contracts/window, and the host the
// window needs from the main system. Every service object lives inside the main window
// (or the main system) and has no reference count of its own.
#include <cstdint>
#include <string>

#include "contracts/window/window_faces.h"

namespace korv40 {

// What the window needs of the main system. Texts are code page 932; folders end in "\".
class IWindowHost {
public:
  virtual bool IsResetRequested() const = 0;
  virtual void RequestReset() = 0;
  // Releases every object registered through ISetCallback.
  virtual void ReleaseCallbacks() = 0;
  virtual bool IsDebugMode() const = 0;
  virtual std::string GetGameName() = 0;
  virtual std::string GetVersionString() = 0;
  virtual std::string GetGameFolder() = 0;
  virtual std::string GetUserFolder() = 0;
  virtual std::string GetSaveFolderName() = 0;
  virtual void ShowDebugPlugin(int /*index*/) {}
  // A private message (0x400 and above) the window did not handle, for the debug tools.
  virtual void DispatchDebugMessage(uintptr_t /*window*/, uint32_t /*message*/, uintptr_t /*wParam*/,
                                    intptr_t /*lParam*/)
  {
  }
  // A turn for the engines' own windows and the debug tools at every pass of the message pump.
  virtual void PumpDebugTools() {}
  // The start-up file's choice to read game pads.
  virtual bool UseJoypad() { return true; }

protected:
  ~IWindowHost() = default;
};

// Suppresses the screensaver for 30 s after each Set(true).
class CDisableScreensaver : public IDisableScreensaver {
public:
  CDisableScreensaver();
  void Set(bool on) override;
  bool IsSuppressing() override;

private:
  bool m_on = false;
  uint32_t m_since = 0;
};

// Milliseconds since the components were last initialised.
class LTimer : public ITimer {
public:
  LTimer() { Restart(); }
  unsigned Get() override;
  void Restart();

private:
  uint32_t m_start = 0;
};

// True for "http://" or "https://" at the start of the text, any case.
bool IsWebAddress(const std::string& text);
// True for a name ending in "html" or "htm", any case.
bool IsHtmlDocument(const std::string& name);

}  // namespace korv40
