#pragma once
// The object behind the "SystemService" library: the main system's services the program
// reaches through it, bound once on first use and borrowed (the main system owns them).
// It keeps no state worth saving; its list of pending messages is never filled.
//
// One process-wide object exists between its component creation and destruction.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "contracts/folders/folder_interfaces.h"
#include "contracts/graphics/graph.h"
#include "contracts/machine/host_faces.h"
#include "contracts/mainsystem/interfaces.h"
#include "contracts/startup/ini_interfaces.h"
#include "contracts/window/window_faces.h"
#include "services/present/surface_updater.h"

class ISurface;

namespace systemservice {

// The faces in binding order; null until bound.
struct Faces {
  korv43vm::IGameVersion* gameVersion = nullptr;
  IGraph* graph = nullptr;
  IFullScreen* fullScreen = nullptr;
  IDXOption* options = nullptr;
  IKorv40Ini* ini = nullptr;
  IKorv4xPath* path = nullptr;
  IWindowSetting* windowSetting = nullptr;
  IMouseCursorConfig* cursorConfig = nullptr;
  IDisableScreensaver* screensaver = nullptr;
  IMainWindow* mainWindow = nullptr;
  IOpenWeb* openWeb = nullptr;
  IReset2* reset = nullptr;
  ISystemVariable* systemVariable = nullptr;
};

// Draws the current sprite scene into a 32-bit colour surface of the client size; false
// when it cannot. Installed by the sprite engine; none while it does not exist.
using ScreenCapture = bool (*)(ISurface* destination);
void SetScreenCapture(ScreenCapture capture);

class CApp {
public:
  explicit CApp(IComponentSupplier* supplier) : m_supplier(supplier) {}

  // Asks the main system for every face in order; at the first missing one false, keeping
  // those already found (the next call asks again).
  bool BindInterfaces();
  const Faces& Bound() const { return m_faces; }

  // The main system's answer for a GUID without binding; null without a main system.
  void* AskMainSystem(const GUID& guid);

  bool HasMessage();
  bool PopMessage(int32_t& message);

  // The game folder's "Manual\index.html"; empty when unbound.
  std::string ManualPath();

  // The presented scene shrunk by `divisor` (1, 2, 4, ...): `width` x `height` pixels,
  // rows top first, one 32-bit value per pixel as the surface holds them.
  bool CaptureScreen(int divisor, std::vector<uint32_t>& pixels, int& width, int& height);

private:
  IComponentSupplier* m_supplier;
  bool m_bound = false;
  Faces m_faces;
  std::deque<int32_t> m_messages;
};

bool CreateSystemService(IComponentSupplier* supplier);
bool DestroySystemService();
// Null while none exists.
CApp* GetSystemService();

}  // namespace systemservice
