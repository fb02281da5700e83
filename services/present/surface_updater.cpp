/*
 * Presents a frame in steps: recover a lost device, make the presentation objects match the
 * current sizes, then draw directly or through a scaled render target. CSurfaceUpdater holds the
 * renderer and the sizes, while CSurfaceD3DUpdater holds the target, viewport and quad built for
 * one set of sizes, with its own renderer reference. A size change takes effect at the next
 * Present, when Prepare sees the mismatch. An option change runs Rebuild at once, which drops
 * those objects for a later Prepare to make again.
 */
#include "services/present/surface_updater.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "foundation/common/path_text.h"
#include "foundation/common/sjis.h"
#include "foundation/desktop/pixel_surface.h"
#include "foundation/filesystem/file_functions.h"
#include "foundation/format/format.h"
#include "foundation/report/report.h"
#include "services/usernotice/message_boxes.h"

namespace korv40 {
namespace {

GraphEngineMaker& Maker()
{
  static GraphEngineMaker maker;
  return maker;
}

template <class T>
void ReleaseAndClear(T*& p)
{
  // The pointer is cleared before Release runs, so nothing reached from Release can find the dying
  // object through it.
  if (p) std::exchange(p, nullptr)->Release();
}

// One corner of the presentation quad: x, y, z, rhw, colour, u, v (28 bytes).
struct QuadVertex {
  float x, y, z, rhw;
  uint32_t colour;
  float u, v;
};
// FillQuad copies the vertices byte for byte, so padding would shift the fields in the buffer.
static_assert(sizeof(QuadVertex) == 28);

constexpr int kQuadElements[] = {0, 4, 6};

}  // namespace

namespace {
bool& DrawsWithOpenGL()
{
  static bool gl = false;
  return gl;
}

// Entry thread only, as every caller is.
FrameCounts& Counts()
{
  static FrameCounts counts;
  return counts;
}
}  // namespace

FrameCounts GetFrameCounts() { return Counts(); }
void CountBuiltFrame() { ++Counts().built; }
void CountRepaintedFrame() { ++Counts().repainted; }

void WriteFrameReportIfAsked()
{
  const char* asked = std::getenv("BRENVIK_FRAME_REPORT");
  if (!asked || !*asked) return;
  const FrameCounts c = Counts();
  DebugPrintLine(("frames built " + std::to_string(c.built) + " presented " + std::to_string(c.presented) +
                  " repainted " + std::to_string(c.repainted))
                     .c_str());
}

void SetGraphEngineMaker(GraphEngineMaker maker, bool drawsWithOpenGL)
{
  // Tests the maker before the next line moves it away. Clearing the maker also clears the flag,
  // whatever was passed.
  DrawsWithOpenGL() = maker && drawsWithOpenGL;
  Maker() = std::move(maker);
}

bool GraphEngineDrawsWithOpenGL() { return DrawsWithOpenGL(); }

int PowerOfTwoAtLeast(int value)
{
  // Doubles from 1, so 800 gives 1024 and 1024 stays 1024. The 1 << 30 bound keeps the shift from
  // overflowing an int.
  int p = 1;
  while (p < value && p < (1 << 30)) p <<= 1;
  return p;
}

void FitView(int viewWidth, int viewHeight, int windowWidth, int windowHeight, int& destWidth, int& destHeight)
{
  if (viewWidth <= 0 || viewHeight <= 0) {
    destWidth = windowWidth;
    destHeight = windowHeight;
    return;
  }
  // Tries the full window width first. An 800 x 600 view in a 1920 x 1080 window would need 600 *
  // 1920 / 800 = 1440 rows, which is too many, so the height becomes 1080 and the width 800 * 1080
  // / 600 = 1440.
  int64_t t = static_cast<int64_t>(viewHeight) * windowWidth / viewWidth;
  if (t <= windowHeight) {
    destWidth = windowWidth;
    destHeight = static_cast<int>(t);
  } else {
    destHeight = windowHeight;
    destWidth = static_cast<int>(static_cast<int64_t>(viewWidth) * windowHeight / viewHeight);
  }
}

bool CDXOption::Set(int option, int value)
{
  if (option != 0 && option != 1) return false;
  if (m_values[option] == value) return true;
  // Stored before the rebuild, so a renderer that reads its options during the reset gets the new
  // value. It stays stored even if the rebuild fails.
  m_values[option] = value;
  return m_updater.Rebuild();
}

bool CDXOption::Get(int option, int* value)
{
  if (option != 0 && option != 1) return false;
  if (value) *value = m_values[option];
  return true;
}

// ---- CSurfaceD3DUpdater ----

bool CSurfaceD3DUpdater::Create(int viewWidth, int viewHeight, bool useTarget, int windowWidth, int windowHeight,
                                IGraphEngine* engine, int mode)
{
  // This drops the earlier engine reference too. Prepare holds a reference of its own across the
  // call, so passing the same engine again is fine. A failure further down leaves the objects made
  // so far for the next Destroy.
  Destroy();
  if (!engine) return false;
  engine->AddRef();
  m_engine = engine;
  m_viewWidth = viewWidth;
  m_viewHeight = viewHeight;
  m_targetWidth = PowerOfTwoAtLeast(viewWidth);
  m_targetHeight = PowerOfTwoAtLeast(viewHeight);
  m_windowWidth = windowWidth;
  m_windowHeight = windowHeight;
  FitView(viewWidth, viewHeight, windowWidth, windowHeight, m_destWidth, m_destHeight);
  m_scaled = windowWidth != viewWidth || windowHeight != viewHeight;

  if (useTarget) {
    m_target = engine->CreateRenderTexture();
    if (!m_target || !m_target->Create(m_targetWidth, m_targetHeight, 1, 1, engine->GetMultiSampleLevel())) {
      usernotice::ShowMessageBox(
          Format(common::SJIS("レンダリングターゲットの作成に失敗しました\n(%d x %d)"), m_targetWidth, m_targetHeight));
      return false;
    }
    m_viewport = engine->CreateViewport();
    if (!m_viewport) return false;
    m_viewport->Set(0, 0, static_cast<float>(viewWidth), static_cast<float>(viewHeight), 0.0f, 1.0f);
  }

  m_quad = engine->CreateVertexBuffer();
  if (!m_quad || !m_quad->CreateDynamic(4, kQuadElements, 3, 0)) return false;
  // FillQuad reads the sizes and the scale flag, so it has to follow their assignment.
  if (!FillQuad()) return false;
  m_mode = mode;
  return true;
}

void CSurfaceD3DUpdater::Destroy()
{
  ReleaseAndClear(m_quad);
  ReleaseAndClear(m_viewport);
  ReleaseAndClear(m_target);
  // The engine goes last, after the objects it created.
  ReleaseAndClear(m_engine);
  m_viewWidth = m_viewHeight = m_targetWidth = m_targetHeight = 0;
  m_windowWidth = m_windowHeight = m_destWidth = m_destHeight = 0;
  m_scaled = false;
}

// Works only from stored sizes, so RestoreIfLost can call it again to refill the buffer after a
// device reset.
bool CSurfaceD3DUpdater::FillQuad()
{
  if (!m_quad || !m_engine) return false;
  int w = m_scaled ? m_destWidth : m_viewWidth;
  int h = m_scaled ? m_destHeight : m_viewHeight;
  // Centres the picture: 1440 pixels in a 1920-pixel window start at (1920 - 1440) / 2 = 240.
  float ox = static_cast<float>(std::max(0, (m_windowWidth - m_destWidth) / 2));
  float oy = static_cast<float>(std::max(0, (m_windowHeight - m_destHeight) / 2));
  if (m_engine->UsesHalfPixelOffset()) {
    ox -= 0.5f;
    oy -= 0.5f;
  }
  // The view fills only part of the power-of-two target, so sampling stops at its edge: 800 of
  // 1024 gives umax = 0.78125.
  float umax = static_cast<float>(m_viewWidth) / static_cast<float>(m_targetWidth);
  float vmax = static_cast<float>(m_viewHeight) / static_cast<float>(m_targetHeight);
  const float fw = static_cast<float>(w);
  const float fh = static_cast<float>(h);
  const QuadVertex quad[4] = {
      {ox, oy, 0.5f, 1.0f, 0xFFFFFFFFu, 0.0f, 0.0f},
      {ox + fw, oy, 0.5f, 1.0f, 0xFFFFFFFFu, umax, 0.0f},
      {ox, oy + fh, 0.5f, 1.0f, 0xFFFFFFFFu, 0.0f, vmax},
      {ox + fw, oy + fh, 0.5f, 1.0f, 0xFFFFFFFFu, umax, vmax},
  };
  void* p = m_quad->Lock();
  if (!p) return false;
  std::memcpy(p, quad, sizeof quad);
  return m_quad->Unlock();
}

bool CSurfaceD3DUpdater::DrawDirect()
{
  IGraphEngine* e = m_engine;
  if (!e || !e->BeginFrame()) return false;
  e->ResetRenderState();
  if (!e->SetBackBufferTarget()) return false;
  if (!e->DrawPlugins()) {
    // The frame was begun, so it is ended and presented even though the plug-ins failed.
    e->EndFrame();
    e->Present();
    return false;
  }
  if (!e->EndFrame()) return false;
  return e->Present();
}

// Makes two passes in one frame: the plug-ins draw into the target at view size, then the quad
// stretches that picture into the window.
bool CSurfaceD3DUpdater::DrawScaled()
{
  IGraphEngine* e = m_engine;
  if (!e || !m_target || !m_viewport || !m_quad) return false;
  e->BeginFrame();
  e->ResetRenderState();
  e->ClearTarget(0);
  e->SetBackBufferTarget();
  m_target->BeginDraw();
  m_viewport->Apply();
  if (!e->DrawPlugins()) {
    m_target->EndDraw();
    e->EndFrame();
    e->Present();
    return false;
  }
  // The viewport and target are put back before the quad is drawn; otherwise the quad would go
  // into the texture it samples.
  m_viewport->Restore();
  m_target->EndDraw();

  int mode = m_mode;
  if (mode == 1) {
    // Falls back to mode 0 when the bicubic shader cannot be used. Only the local copy changes, so
    // m_mode still matches in Prepare and the next frame tries the shader again.
    if (!e->CanUseFilterShaders() || !e->SetBicubicShader(m_viewWidth, m_viewHeight, m_targetWidth, m_targetHeight)) {
      mode = 0;
    }
  }
  if (mode == 0 && !e->SetTransformedSpriteShader(1, 0, 0, 0, 1, -1)) return false;
  e->SetDepthEnable(false);
  e->SetDepthWrite(false);
  e->SetBlendMode(0);
  if (mode == 0 && !m_target->Bind(0, 1, 0, 1)) return false;
  if (mode == 1 && !m_target->Bind(0, 0, 0, 1)) return false;
  if (!m_quad->Bind() || !m_quad->DrawTriangleStrip()) return false;
  if (mode == 1) e->ResetCurrentShader();
  if (!e->EndFrame()) return false;
  return e->Present();
}

// ---- CSurfaceUpdater ----

CSurfaceUpdater::CSurfaceUpdater() : m_options(*this) {}

CSurfaceUpdater::~CSurfaceUpdater()
{
  // The presentation objects go first, while this class still holds its engine reference.
  m_d3d.Destroy();
  ReleaseEngine();
}

void CSurfaceUpdater::ReleaseEngine()
{
  if (IGraphEngine* e = std::exchange(m_engine, nullptr)) {
    e->ReleasePluginObjects();
    e->Release();
  }
}

IGraphEngine* CSurfaceUpdater::GetGraphEngine(void* window, uintptr_t instance, bool debug)
{
  m_window = window;
  m_instance = instance;
  m_debug = debug;
  if (!m_engine) {
    if (!Maker()) return nullptr;
    GraphEngineParams params{m_viewWidth, m_viewHeight, m_windowWidth, m_windowHeight,
                             window,      instance,     &m_options,    debug};
    m_engine = Maker()(params);
    if (!m_engine) return nullptr;
  }
  // The maker's reference stays in m_engine. This one belongs to the caller, who must release it.
  m_engine->AddRef();
  return m_engine;
}

bool CSurfaceUpdater::Present(void* window, uintptr_t instance, int mode, bool debug)
{
  if (m_switching || m_viewWidth <= 0 || m_viewHeight <= 0) return true;
  if (!RestoreIfLost()) return false;
  Prepare(window, instance, mode, debug);
  // Prepare's result is ignored: having nothing to draw with counts as success, and false is left
  // for a failed restore or a failed draw.
  if (m_broken || !m_engine || !m_engine->HasDevice()) return true;
  if (m_engine->HasEnabledPlugin()) {
    // Differing sizes alone do not select DrawScaled, because Create may have run without a
    // target.
    bool ok = m_d3d.IsScaled() && m_d3d.HasTarget() ? m_d3d.DrawScaled() : m_d3d.DrawDirect();
    if (!ok) return false;
    ++Counts().presented;
  }
  return true;
}

bool CSurfaceUpdater::RestoreIfLost()
{
  if (m_broken || !m_engine || !m_engine->IsDeviceLost()) return true;
  if (!m_engine->ReleaseForReset() || !m_engine->RestoreAfterReset()) return false;
  // Restoring the device does not by itself rewrite the quad's vertices, so they are filled again
  // here.
  if (m_d3d.HasQuad() && !m_d3d.FillQuad()) return false;
  return true;
}

bool CSurfaceUpdater::Prepare(void* window, uintptr_t instance, int mode, bool debug)
{
  if (m_broken) return false;
  const bool sameSize = m_windowWidth == m_viewWidth && m_windowHeight == m_viewHeight;
  // With equal sizes and no device or enabled plug-in there is nothing to build, unless option 1
  // holds a nonzero value.
  const bool idle = !m_engine || (!m_engine->HasDevice() && !m_engine->HasEnabledPlugin());
  if (idle && sameSize) {
    int refresh = 0;
    m_options.Get(1, &refresh);
    if (refresh == 0) return true;
  }
  // This is false while no engine exists yet, so a first call with differing sizes builds without
  // a target. Once a device and an enabled plug-in are there, the next call finds HasTarget()
  // different and builds again with one.
  const bool useTarget = m_engine && m_engine->HasDevice() && m_engine->HasEnabledPlugin() && !sameSize;
  if (m_d3d.Engine() && m_d3d.HasTarget() == useTarget && m_d3d.ViewWidth() == m_viewWidth &&
      m_d3d.ViewHeight() == m_viewHeight && m_d3d.WindowWidth() == m_windowWidth &&
      m_d3d.WindowHeight() == m_windowHeight && m_d3d.Mode() == mode) {
    return true;
  }
  IGraphEngine* engine = GetGraphEngine(window, instance, debug);
  if (!engine) return false;
  if (!engine->CreateDevice()) {
    engine->Release();
    return false;
  }
  bool ok = m_d3d.Create(m_viewWidth, m_viewHeight, useTarget, m_windowWidth, m_windowHeight, engine, mode);
  // Gives back the reference from GetGraphEngine; m_d3d took its own in Create.
  engine->Release();
  if (!ok) {
    // Nothing in this class clears the flag, so later calls return at once instead of repeating
    // the failed creation, and its message box, on every frame.
    m_broken = true;
    return false;
  }
  return true;
}

bool CSurfaceUpdater::Rebuild()
{
  // A Present that arrives during the reset, for example while the message box handles window
  // messages, returns without drawing.
  m_switching = true;
  m_d3d.Destroy();
  bool ok = true;
  if (m_engine && m_engine->HasDevice()) {
    ok = m_engine->ReleaseForReset();
    if (ok && !m_engine->RestoreAfterReset()) {
      usernotice::ShowMessageBox(common::SJIS("Direct3Dの再構築に失敗しました"));
      ok = false;
    }
  }
  m_switching = false;
  return ok;
}

// The placement is worked out from the sizes as they are now rather than read from the
// presentation objects, which are rebuilt only by the next present: a cursor read in the
// frame after a resize (the program reads input before it presents) maps through the
// placement that frame is shown with.
bool CSurfaceUpdater::IsPlacedScaled() const
{
  return !m_broken && (m_windowWidth != m_viewWidth || m_windowHeight != m_viewHeight);
}

void CSurfaceUpdater::GetPlacement(int& width, int& height, int& offsetX, int& offsetY) const
{
  if (IsPlacedScaled()) {
    FitView(m_viewWidth, m_viewHeight, m_windowWidth, m_windowHeight, width, height);
  } else {
    width = m_viewWidth;
    height = m_viewHeight;
  }
  // Clamped at 0, so a picture larger than the window starts at its corner.
  offsetX = std::max(0, (m_windowWidth - width) / 2);
  offsetY = std::max(0, (m_windowHeight - height) / 2);
}

bool CSurfaceUpdater::ClientToGame(int x, int y, int* gx, int* gy) const
{
  int w, h, ox, oy;
  GetPlacement(w, h, ox, oy);
  x -= ox;
  y -= oy;
  // Points on the letterbox bars are refused. Past this line w and h are above zero, so the
  // divisions below are defined.
  if (x < 0 || y < 0 || x >= w || y >= h || w <= 0 || h <= 0) return false;
  const bool scaled = IsPlacedScaled();
  if (scaled) {
    // With the 800 x 600 view in a 1920 x 1080 window, client x = 960 is 720 after the offset and
    // maps to 720 * 800 / 1440 = 400.
    x = static_cast<int>(static_cast<int64_t>(x) * m_viewWidth / w);
    y = static_cast<int>(static_cast<int64_t>(y) * m_viewHeight / h);
  }
  if (gx) *gx = x;
  if (gy) *gy = y;
  return true;
}

bool CSurfaceUpdater::GameToClient(int gx, int gy, int* x, int* y) const
{
  int w, h, ox, oy;
  GetPlacement(w, h, ox, oy);
  const bool scaled = IsPlacedScaled();
  if (scaled && m_viewWidth > 0 && m_viewHeight > 0) {
    // Scales first and adds the offset afterwards, the reverse of ClientToGame: 400 * 1440 / 800 +
    // 240 = 960. Both directions truncate, so a round trip can land a pixel away.
    gx = static_cast<int>(static_cast<int64_t>(w) * gx / m_viewWidth);
    gy = static_cast<int>(static_cast<int64_t>(h) * gy / m_viewHeight);
  }
  gx += ox;
  gy += oy;
  if (x) *x = gx;
  if (y) *y = gy;
  // The outputs are written even when the answer is false. The test covers the whole client area,
  // so a point on the bars counts as inside.
  return gx >= 0 && gy >= 0 && gx < m_windowWidth && gy < m_windowHeight;
}

}  // namespace korv40
