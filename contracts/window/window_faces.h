#pragma once
// The faces of the window's small services, as components and the machine call them.
// The objects behind them live inside the main window (or the main system) and have no
// reference count of their own.
#include "contracts/machine/host_faces.h"
#include "foundation/common/interface.h"

// The faces the machine shares with the window.
using IWinMsg = korv43vm::IWinMsg;
using IShutdown = korv43vm::IShutdown;
using IReset = korv43vm::IReset;
using ITimer = korv43vm::ITimer;
using IDebugMode = korv43vm::IDebugMode;

// {D40A6D9D-A2F9-4354-A98D-819A94E9300B}
class IReset2 : public IReset {
public:
  // True from the first return to the title the program asked for, for good.
  virtual bool IsResetRequested() = 0;
};

// {C8F8BCB0-014D-42FC-A36F-61BD185F05CF} and the three main-window GUIDs: one object.
class IMainWindow : public korv43vm::IWindowHandle {
public:
  virtual bool ResetWindow() = 0;
  virtual bool IsWindowForeground() = 0;
  virtual bool PresentFrame() = 0;
  virtual int GetBaseWidth() = 0;
  virtual int GetBaseHeight() = 0;
  virtual int GetClientWidth() = 0;
  virtual int GetClientHeight() = 0;
  virtual void SetClientSize(int width, int height) = 0;
  virtual void SetPosition(int x, int y) = 0;
  virtual int GetPositionX() = 0;
  virtual int GetPositionY() = 0;
  virtual void SetFreeSize(bool on) = 0;
  virtual bool IsFreeSize() = 0;
  virtual bool SaveScreenImage(const char* fileName, int x, int y, int width, int height) = 0;
};

// {F66E7994-A2E7-4CA4-80E2-B96D709364DF}
class IWindowSetting {
public:
  virtual bool Set(int kind, int value) = 0;
  virtual bool Get(int kind, int* value) = 0;
  virtual ~IWindowSetting() = default;
};

// {E8799FC1-0D83-4611-AC6F-B947337C6EA6}
class IWindowActiveState {
public:
  virtual bool Get() = 0;
  virtual ~IWindowActiveState() = default;
};

// {A35D64B3-E0B7-4A7F-BAF8-73AFC7B2EA00}
class IOpenWeb {
public:
  virtual void OpenURL(const char* text) = 0;
  virtual void OpenDocument(const char* fileName) = 0;
  virtual ~IOpenWeb() = default;
};

// {A7DA89EA-C1BB-48C9-BD0D-7F1EBD5A042A}
class IMouseWheel {
public:
  virtual void Reset() = 0;
  virtual int GetForwardCount() = 0;
  virtual int GetBackwardCount() = 0;
  virtual ~IMouseWheel() = default;
};

// {4C59A2AD-2752-4E0B-86DD-C27400D32963}
class IMouseCursorPos {
public:
  virtual bool SetCursorPos(int x, int y) = 0;
  virtual ~IMouseCursorPos() = default;
};

// {BB684490-CB5A-4F65-87C1-759495155205}
class IInputDevice {
public:
  virtual bool GetCursorPos(int* x, int* y) = 0;
  virtual ~IInputDevice() = default;
};

// {7B19A52D-5891-42E3-B080-4D623450B238}
class IFullScreen {
public:
  virtual bool IsFullScreen() = 0;
  virtual bool EnterFullScreen() = 0;
  virtual bool LeaveFullScreen() = 0;
  virtual ~IFullScreen() = default;
};

// {CD76455F-53E4-4589-B94E-6B87172FCD76}
class IDisableScreensaver {
public:
  virtual void Set(bool on) = 0;
  virtual bool IsSuppressing() = 0;
  virtual ~IDisableScreensaver() = default;
};

// {D0B5F8ED-8B8C-4992-A336-1E18E2013475}
class IMouseCursorConfig {
public:
  virtual bool Set(int kind, bool on) = 0;
  virtual bool Get(int kind, int* value) = 0;
  virtual ~IMouseCursorConfig() = default;
};

// {CA7B00C8-DBF5-4419-8686-860493EFC5C4}
class IHideMouseCursorByGame {
public:
  virtual void Set(bool hidden) = 0;
  virtual bool Get() = 0;
  virtual ~IHideMouseCursorByGame() = default;
};

// {6693000C-EFA5-43F5-9E77-DED9398F1422}: the game pads, read once per Update. Handed out
// with a reference added.
class IJoystick : public IInterface {
public:
  // Reads every device; false when reading is impossible.
  virtual bool Update() = 0;
  virtual int GetDeviceCount() = 0;
  // Index 1 left, 2 right, 3 up, 4 down, 5..36 buttons 0..31 (0 is never set).
  virtual bool IsButtonDown(int device, int index) = 0;
  // Axis 0 X, 1 Y, 2 Z, 5 Z rotation, each -1..1; 0 for any other axis or device.
  virtual float GetAxis(int device, int axis) = 0;

protected:
  ~IJoystick() = default;
};
