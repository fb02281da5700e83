#pragma once
// The sprite engine: builds the scene the parts engine queued into the picture of each
// frame, draws it through its plug-in of the graphics engine, and paces the program's
// frame loop (an adaptive sleep and frame skipping). The program's assembly owns the one
// the program runs; tests make their own.
#include <cstdint>
#include <functional>
#include <string>

#include "contracts/graphics/cg_codec.h"
#include "contracts/graphics/surface.h"
#include "contracts/mainsystem/interfaces.h"
#include "contracts/window/window_faces.h"
#include "graphics/spriteengine/fps.h"

class IViewTransitionD3D9;

namespace spriteengine {

class CSceneDrawPlugin;
class CSceneRenderer;

// What the engine asks of its surroundings; a null hook takes the default (the system's
// sleep; no message).
struct MerritServices {
  std::function<void(uint32_t milliseconds)> sleep;
  // The game's message box (code page 932 text).
  std::function<void(const std::string& text)> showMessage;
};

class CMerritEngine {
public:
  static constexpr int kSkipInterval = 10;
  // Pacing window and the frame counts in it that move the adaptive wait.
  static constexpr uint32_t kPacingWindow = 3000;
  static constexpr int kFramesToSlowDown = 273;
  static constexpr int kFramesToSpeedUp = 179;

  explicit CMerritEngine(MerritServices services = {});
  virtual ~CMerritEngine();
  CMerritEngine(const CMerritEngine&) = delete;
  CMerritEngine& operator=(const CMerritEngine&) = delete;

  // Takes the window, the clock and an encoder from the main system and builds the plug-in;
  // false when one of them is missing.
  bool Init(IMainSystem* mainSystem);
  // (Re)creates the plug-in, the scene renderer and its transition.
  bool BuildPlugin();
  bool BuildScene();
  // Draws the current scene into `target` (screen captures, thumbnails).
  bool CaptureScreen(ISurface* target);

  // The program's frame: 1, or 0 when the scene could not be built.
  int Update();
  float GetFPS() const { return m_meter.GetRate(); }
  bool StartTransition(int effect);
  bool UpdateTransition(float progress);
  bool EndTransition();
  void SetSceneOffset(int x, int y);
  bool SetKeepSnapshot(bool keep);
  bool IsKeepSnapshot() const { return m_keepSnapshot; }
  void Wait();
  void SetAdaptiveWait(bool on);
  bool IsAdaptiveWait() const { return m_adaptiveWaitOn; }
  void SetInactiveWait(bool on) { m_inactiveWait = on; }
  bool IsInactiveWait() const { return m_inactiveWait; }
  void SetSkipRequest(bool on) { m_skipRequest = on; }
  bool IsSkipRequest() const { return m_skipRequest; }
  void SetSkipAllowed(bool on) { m_skipAllowed = on; }
  bool IsSkipAllowed() const { return m_skipAllowed; }
  void SetSkipSuspended(bool on) { m_skipSuspended = on; }
  bool IsSkipSuspended() const { return m_skipSuspended; }

  int GetAdaptiveWait() const { return m_adaptiveWait; }
  int GetPacingFrameCount() const { return m_pacingFrames; }
  int GetSceneOffsetX() const { return m_offsetX; }
  int GetSceneOffsetY() const { return m_offsetY; }
  IMainSystem* GetMainSystem() const { return m_mainSystem; }
  IEncodeCG* GetEncoder() const { return m_encoder; }
  CSceneRenderer* GetSceneRenderer() const { return m_scene; }
  CSceneDrawPlugin* GetPlugin() const { return m_plugin; }
  void ShowMessage(const char* utf8Text) const;

private:
  void Sleep(uint32_t milliseconds) const;
  void AdaptiveSleep();
  void RestartPacingWindow();
  uint32_t Now() const;
  int ClientWidth() const;
  int ClientHeight() const;
  // Builds the scene into the plug-in's graphics engine; no message.
  bool BuildSceneQuietly();
  void ReleaseScene();

  MerritServices m_services;
  IMainSystem* m_mainSystem = nullptr;  // borrowed
  IMainWindow* m_mainWindow = nullptr;  // borrowed, never released
  IEncodeCG* m_encoder = nullptr;       // owned
  korv43vm::ITimer* m_timer = nullptr;  // borrowed
  int32_t m_offsetX = 0;
  int32_t m_offsetY = 0;
  CSceneRenderer* m_scene = nullptr;  // owned
  bool m_keepSnapshot = true;
  CSceneDrawPlugin* m_plugin = nullptr;  // one reference
  CFPS m_meter;
  int32_t m_pacingFrames = 0;
  uint32_t m_pacingStart = 0;
  bool m_inactiveWait = false;
  bool m_adaptiveWaitOn = true;
  int32_t m_adaptiveWait = 0;
  bool m_skipRequest = false;
  bool m_skipAllowed = true;
  bool m_skipSuspended = false;
  int32_t m_skipCounter = 0;
};

// Writes the buffer's bytes to `path`, making its folders and replacing the file whole; true
// only when all of it was written. False at once for a null buffer.
bool SaveMemoryToFile(const std::string& path, IMemory* data);

}  // namespace spriteengine
