#pragma once
// Turns what the renderer's drawing plug-ins produce into the picture in the window.
// Keeps the game's view size apart from the window's client size: when they are equal the
// plug-ins draw straight into the back buffer; otherwise they draw into a power-of-two
// render target that is scaled into the client area, letterboxed. Maps mouse points
// between the client area and the view, rebuilds after a lost device or an option change,
// and writes screen images as 24-bit BMP files.
//
// The renderer is made on demand by the maker set with SetGraphEngineMaker (the graphics
// engine installs it); without a maker there is no renderer and presenting does nothing.
#include <cstdint>
#include <functional>
#include <string>

#include "contracts/graphics/graph_engine.h"

namespace desktop {
class CPixelSurface;
}

// {7D53FB48-B44D-4D8A-AAD7-307EB0837501}: renderer options (0 multisample level, 1 the
// 60 Hz refresh request).
class IDXOption {
public:
  virtual bool Set(int option, int value) = 0;
  virtual bool Get(int option, int* value) = 0;
  virtual ~IDXOption() = default;
};

namespace korv40 {

class CSurfaceUpdater;

class CDXOption : public IDXOption {
public:
  explicit CDXOption(CSurfaceUpdater& updater) : m_updater(updater) {}
  // Options other than 0 and 1 are refused; an unchanged value is accepted without a
  // rebuild; a change rebuilds the presentation and returns the rebuild's result.
  bool Set(int option, int value) override;
  bool Get(int option, int* value) override;

private:
  CSurfaceUpdater& m_updater;
  int m_values[2] = {0, 0};
};

struct GraphEngineParams {
  int viewWidth = 0;
  int viewHeight = 0;
  int windowWidth = 0;
  int windowHeight = 0;
  void* window = nullptr;
  uintptr_t instance = 0;
  IDXOption* options = nullptr;
  bool debug = false;
};
// Returns a renderer with one reference, or null.
using GraphEngineMaker = std::function<IGraphEngine*(const GraphEngineParams&)>;
// `drawsWithOpenGL`: the renderer draws into the main window through a GL context, so the
// window is made for it.
void SetGraphEngineMaker(GraphEngineMaker maker, bool drawsWithOpenGL = false);
bool GraphEngineDrawsWithOpenGL();

// Draws the current scene into a 32-bit surface of the view size (red byte first);
// installed by the sprite engine. False when nothing could be captured.
using ScreenCapturer = std::function<bool(desktop::CPixelSurface& surface)>;
void SetScreenCapturer(ScreenCapturer capturer);

// The program's frames over the whole run: those the sprite engine built (its Update and
// transition frames), those drawn into the window, and of these the ones a paint message
// asked for. Kept for the frame report (WriteFrameReportIfAsked).
struct FrameCounts {
  uint64_t built = 0;
  uint64_t presented = 0;
  uint64_t repainted = 0;
};
FrameCounts GetFrameCounts();
void CountBuiltFrame();
void CountRepaintedFrame();
// With BRENVIK_FRAME_REPORT set in the environment, one debug line
// "frames built <n> presented <n> repainted <n>" (the entry calls it when the game ends).
void WriteFrameReportIfAsked();

// The Direct3D-side objects of one presentation.
class CSurfaceD3DUpdater {
public:
  CSurfaceD3DUpdater() = default;
  CSurfaceD3DUpdater(const CSurfaceD3DUpdater&) = delete;
  CSurfaceD3DUpdater& operator=(const CSurfaceD3DUpdater&) = delete;
  virtual ~CSurfaceD3DUpdater() { Destroy(); }

  bool Create(int viewWidth, int viewHeight, bool useTarget, int windowWidth, int windowHeight, IGraphEngine* engine,
              int mode);
  void Destroy();
  bool FillQuad();
  bool DrawDirect();
  bool DrawScaled();

  IGraphEngine* Engine() const { return m_engine; }
  bool HasTarget() const { return m_target != nullptr; }
  bool HasQuad() const { return m_quad != nullptr; }
  bool IsScaled() const { return m_scaled; }
  int Mode() const { return m_mode; }
  int ViewWidth() const { return m_viewWidth; }
  int ViewHeight() const { return m_viewHeight; }
  int WindowWidth() const { return m_windowWidth; }
  int WindowHeight() const { return m_windowHeight; }
  int TargetWidth() const { return m_targetWidth; }
  int TargetHeight() const { return m_targetHeight; }
  int DestWidth() const { return m_destWidth; }
  int DestHeight() const { return m_destHeight; }

private:
  IGraphEngine* m_engine = nullptr;
  IRenderTexture* m_target = nullptr;
  IViewport* m_viewport = nullptr;
  int m_viewWidth = 0;
  int m_viewHeight = 0;
  int m_targetWidth = 0;
  int m_targetHeight = 0;
  int m_windowWidth = 0;
  int m_windowHeight = 0;
  int m_destWidth = 0;
  int m_destHeight = 0;
  IVertexBuffer* m_quad = nullptr;
  bool m_scaled = false;
  int m_mode = 0;
};

// The smallest power of two that is >= value (1 for values of 1 or less).
int PowerOfTwoAtLeast(int value);
// Letterbox fit of a view into a window (integer arithmetic, truncating).
void FitView(int viewWidth, int viewHeight, int windowWidth, int windowHeight, int& destWidth, int& destHeight);

// A 24-bit bottom-up BMP of a 24- or 32-bit top-down surface (32-bit pixels are stored red
// first and written blue first). True when every write and the close succeeded.
bool WriteBmpFile(const std::string& systemPath, const desktop::CPixelSurface& surface);

class CSurfaceUpdater {
public:
  CSurfaceUpdater();
  CSurfaceUpdater(const CSurfaceUpdater&) = delete;
  CSurfaceUpdater& operator=(const CSurfaceUpdater&) = delete;
  virtual ~CSurfaceUpdater();

  bool Present(void* window, uintptr_t instance, int mode, bool debug);
  bool Prepare(void* window, uintptr_t instance, int mode, bool debug);
  bool RestoreIfLost();
  // The renderer with one reference added for the caller, made on first use; null when
  // no renderer can be made.
  IGraphEngine* GetGraphEngine(void* window, uintptr_t instance, bool debug);
  // The renderer held, without a reference (null when none exists yet).
  IGraphEngine* Engine() const { return m_engine; }
  bool Rebuild();
  bool ClientToGame(int x, int y, int* gx, int* gy) const;
  bool GameToClient(int gx, int gy, int* x, int* y) const;
  bool SaveScreenImage(const std::string& systemPath, int x, int y, int width, int height);

  // Releases the presentation objects (full-screen switches).
  void ReleaseD3DObjects() { m_d3d.Destroy(); }
  // Releases the renderer itself (its plug-in objects first).
  void ReleaseEngine();

  void SetViewSize(int width, int height)
  {
    m_viewWidth = width;
    m_viewHeight = height;
  }
  void SetWindowSize(int width, int height)
  {
    m_windowWidth = width;
    m_windowHeight = height;
  }
  int ViewWidth() const { return m_viewWidth; }
  int ViewHeight() const { return m_viewHeight; }
  int WindowWidth() const { return m_windowWidth; }
  int WindowHeight() const { return m_windowHeight; }
  void SetSwitching(bool on) { m_switching = on; }
  bool IsSwitching() const { return m_switching; }
  bool IsBroken() const { return m_broken; }
  CDXOption& Options() { return m_options; }
  const CSurfaceD3DUpdater& D3D() const { return m_d3d; }

  // Destination size and offset of the picture in the client area, as the mouse mapping
  // uses them.
  void GetPlacement(int& width, int& height, int& offsetX, int& offsetY) const;

private:
  // The picture is scaled into the client area: sizes differ and presenting still works.
  bool IsPlacedScaled() const;

  CSurfaceD3DUpdater m_d3d;
  IGraphEngine* m_engine = nullptr;  // the renderer holder's reference
  CDXOption m_options;
  bool m_broken = false;
  bool m_switching = false;
  int m_viewWidth = 0;
  int m_viewHeight = 0;
  int m_windowWidth = 0;
  int m_windowHeight = 0;
  // What the last GetGraphEngine was asked with, for Prepare's own creation.
  void* m_window = nullptr;
  uintptr_t m_instance = 0;
  bool m_debug = false;
};

}  // namespace korv40
