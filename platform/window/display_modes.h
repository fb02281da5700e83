#pragma once
// The display's modes and full-screen switching, shaped like what the game window needs:
// a list of modes (width, height, bits per pixel), one mode put in force for exclusive
// full screen and undone again, and the desktop's own size and depth.
#include <vector>

namespace platform::window {

class Window;

struct DisplayMode {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
};

class IDisplayModes {
public:
  virtual ~IDisplayModes() = default;
  // The modes of the main display in the system's order; false when they cannot be listed.
  virtual bool ListModes(std::vector<DisplayMode>& out) = 0;
  // Makes the mode the one used by exclusive full screen; false when the display refuses.
  virtual bool SetMode(const DisplayMode& mode) = 0;
  // Gives the display back its desktop mode; false when that fails.
  virtual bool RestoreMode() = 0;
  virtual void GetDesktopSize(int& width, int& height) = 0;
  virtual int GetDesktopBitsPerPixel() = 0;
};

// The main display through SDL.
IDisplayModes& SystemDisplayModes();

// How a window fills the screen: not at all, over the desktop at its own resolution, or
// exclusively in the mode set through SystemDisplayModes.
enum class FullScreenKind { Windowed, Desktop, Exclusive };
bool SetWindowFullScreen(Window& window, FullScreenKind kind);

}  // namespace platform::window
