#pragma once
// The one renderer of the program. It owns the GL context of the main window, the device
// with its state tables, every object it hands out (kept in lists so that a reset can
// rebuild them and unused ones go once per frame), the texture cache, the two 2D shader
// families and the drawing plug-ins, which it drives through the frame the shell runs:
// BeginFrame, ResetRenderState, SetBackBufferTarget, DrawPlugins, EndFrame, Present.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "contracts/graphics/dx_plugin.h"
#include "contracts/graphics/graph_engine.h"
#include "contracts/graphics/render_param.h"
#include "contracts/graphics/surface.h"
#include "foundation/common/ref_forms.h"
#include "graphics/glrenderer/buffers.h"
#include "graphics/glrenderer/object_list.h"
#include "graphics/glrenderer/render_device.h"
#include "graphics/glrenderer/render_target.h"
#include "graphics/glrenderer/shader_manager.h"
#include "graphics/glrenderer/specular_table.h"
#include "graphics/glrenderer/sprite_shader_set.h"
#include "graphics/glrenderer/texture.h"
#include "graphics/glrenderer/texture_cache.h"
#include "graphics/glrenderer/viewport.h"

namespace platform::window {
class Window;
}
namespace platform::gpu {
class CGlContext;
}

namespace glrenderer {

struct GraphEngineSettings {
  int viewWidth = 0;
  int viewHeight = 0;
  int backBufferWidth = 0;
  int backBufferHeight = 0;
  // The main window, made for OpenGL; the engine makes its context on it.
  platform::window::Window* window = nullptr;
  // A current context to draw into instead of a window's (headless runs); not owned.
  platform::gpu::CGlContext* context = nullptr;
  // Renderer option 0 (multisample level) and 1 (vsync); false when not set.
  std::function<bool(int option, int* value)> getOption;
  // The common message box (code page 932 text).
  std::function<void(const std::string& text)> showMessage;
  bool debug = false;
};

class CGraphEngine final : public common::CPlainRefCount<IGraphEngine> {
public:
  explicit CGraphEngine(GraphEngineSettings settings);
  ~CGraphEngine() override;
  CGraphEngine(const CGraphEngine&) = delete;
  CGraphEngine& operator=(const CGraphEngine&) = delete;

  // Device life.
  void ReleaseDevice() override;
  bool CreateDevice() override;
  bool HasDevice() override { return m_device.HasDevice(); }
  void SetBackBufferSize(int width, int height) override;
  bool IsDeviceLost() override { return m_device.IsDeviceLost(); }
  bool ReleaseForReset() override;
  bool RestoreAfterReset() override;
  int GetViewWidth() const { return m_settings.viewWidth; }
  int GetViewHeight() const { return m_settings.viewHeight; }
  int GetBackBufferWidth() const { return m_settings.backBufferWidth; }
  int GetBackBufferHeight() const { return m_settings.backBufferHeight; }

  // Plug-ins, drawn in registration order; the list takes no reference.
  bool AddPlugin(IDXPlugin* plugin);
  bool RemovePlugin(IDXPlugin* plugin);
  bool HasEnabledPlugin() override;
  void ReleasePluginObjects() override;
  void ClearPlugins() override { m_plugins.clear(); }

  // Objects, each with one reference for the caller.
  IRenderTexture* CreateRenderTexture() override { return CreateRenderTarget(); }
  CRenderTarget* CreateRenderTarget() { return m_renderTargets.Add(new CRenderTarget(&m_device)); }
  IVertexBuffer* CreateVertexBuffer() override { return m_vertexBuffers.Add(new CVertexBuffer(&m_device)); }
  IViewport* CreateViewport() override { return m_viewports.Add(new CViewport(&m_device)); }
  IIndexBuffer* CreateIndexBuffer() override { return m_indexBuffers.Add(new CIndexBuffer(&m_device)); }
  CTexture* CreateTexture() { return m_textures.Add(new CTexture(&m_device)); }
  // The texture cache's shared texture of the surface, with one reference for the caller;
  // made again from the surface's pixels with `reload`.
  CTexture* GetCachedTexture(ISurface* surface, bool mipmap, bool reload = false);
  ITexture* GetCachedTexture(ISurface* surface) override { return GetCachedTexture(surface, true); }

  // Frame.
  void ClearTarget(uint32_t argb) override { Clear(argb); }
  bool Clear(uint32_t argb);
  // Clears colour and, ignoring `depth`, the depth buffer to 1.0.
  bool ClearTargetAndDepth(uint32_t argb, float depth) override;
  bool BeginFrame() override;
  bool SetBackBufferTarget() override;
  bool DrawPlugins() override;
  bool EndFrame() override;
  bool Present() override;
  void ResetRenderState() override;
  // One whole frame drawn into a render texture of the surface's size and copied into it.
  bool RenderToSurface(ISurface* destination);

  // Capabilities.
  int GetMultiSampleLevel() override;
  bool CanUseFilterShaders() override { return true; }
  bool UsesHalfPixelOffset() override { return false; }

  // Shaders and states.
  bool SetSpriteShader(const SpriteShaderRequest& request);
  // How many pictures one sprite draw may sample (texture slots): what the device's units
  // allow, at most kMaxSpriteTextureSlots and at most the limit set here (1 draws each
  // picture on its own).
  int GetSpriteTextureSlots() const { return std::min(m_deviceTextureSlots, m_textureSlotLimit); }
  void SetSpriteTextureSlotLimit(int slots) { m_textureSlotLimit = std::max(slots, 1); }
  // `backBufferSize` picks the back-buffer size, else the view size, as the screen.
  bool SetTransformedSpriteShader(const TransformedShaderRequest& request, bool backBufferSize);
  // The same for a width x height screen (the current target's, for instance).
  bool SetTransformedSpriteShader(const TransformedShaderRequest& request, int width, int height);
  // The shell's form: flags as numbers, the multiply colour as a number (-1 for none).
  bool SetTransformedSpriteShader(float texture, float vertexColor, float vertexAlpha, float textureAlpha,
                                  float backBufferSize, float mulColor) override;
  void SetBlendMode(int index) override { SelectBlendMode(index); }
  bool SelectBlendMode(int index);
  bool SetAlphaTest(int mode, int reference) override;
  void SetDepthEnable(bool on) override { SelectDepthEnable(on); }
  bool SelectDepthEnable(bool on);
  void SetDepthWrite(bool on) override { SelectDepthWrite(on); }
  bool SelectDepthWrite(bool on);
  bool SetColorWriteEnable(bool on) override;
  bool SetRasterizerState(int index) override;
  bool SetBicubicShader(int sourceWidth, int sourceHeight, int textureWidth, int textureHeight) override;
  void ResetCurrentShader() override { ResetShaderManagerShader(); }
  // The 3D draws and screen filters, through the 3D shader manager (made on first use).
  bool Set3DShader(const IRenderParam* render, const IDrawParam* draw, const IShaderParam* shader) override;
  bool SetBlurShader(bool gauss, bool wide, int taps, bool horizontal, int width, int height);
  bool SetDepthOfFieldShader(float p1, float p2, float p3, float p4, float width, float height);
  bool SetSSAOShader(float fieldOfView, int a, int b, float s1, float s2, float s3, float turns, float inner,
                     float outer, float nearZ, float farZ, int width, int height);
  // False when the manager cannot be made; else the next 3D request selects again.
  bool ResetShaderManagerShader();
  CShaderManager* GetShaderManager() const { return m_shaderManager.get(); }
  const CSpecularTableTexture& SpecularTable() const { return m_specularTable; }
  int GetAlphaTestMode() const { return m_alphaTestMode; }
  float GetAlphaTestReference() const { return m_alphaTestReference; }
  int GetBlendIndex() const { return m_blendIndex; }
  uint32_t GetCurrentProgram() const { return m_currentProgram; }

  // Bookkeeping.
  void PurgeUnused() override;
  int64_t GetMemoryUsage() const;
  void SetMipmapDebugColor(bool on);
  bool IsMipmapDebugColor() const { return m_mipmapDebugColor; }
  CRenderDevice& Device() { return m_device; }
  const CGraphicsObjectManager<CTexture>& Textures() const { return m_textures; }
  const CGraphicsObjectManager<CVertexBuffer>& VertexBuffers() const { return m_vertexBuffers; }
  const CGraphicsObjectManager<CIndexBuffer>& IndexBuffers() const { return m_indexBuffers; }
  const CGraphicsObjectManager<CRenderTarget>& RenderTargets() const { return m_renderTargets; }
  const CGraphicsObjectManager<CViewport>& Viewports() const { return m_viewports; }
  CTextureCache& TextureCache() { return m_textureCache; }

private:
  bool CreateDeviceObjects();
  void ReleaseListedObjects();
  void ClearBindingCache();
  CShaderManager* EnsureShaderManager();
  bool UseProgram(uint32_t program);
  void Message(const char* utf8Text);
  // Every texture: the listed ones, then the cache's.
  template <class F>
  void ForEachTexture(F&& f) const
  {
    for (CTexture* texture : m_textures.Objects()) f(texture);
    m_textureCache.ForEach(f);
  }

  GraphEngineSettings m_settings;
  bool m_deviceCreated = false;
  std::unique_ptr<platform::gpu::CGlContext> m_windowContext;
  CRenderDevice m_device;
  CGraphicsObjectManager<CVertexBuffer> m_vertexBuffers;
  CGraphicsObjectManager<CIndexBuffer> m_indexBuffers;
  CGraphicsObjectManager<CTexture> m_textures;
  CGraphicsObjectManager<CRenderTarget> m_renderTargets;
  CGraphicsObjectManager<CViewport> m_viewports;
  CTextureCache m_textureCache;
  CSpecularTableTexture m_specularTable;
  std::unique_ptr<CShaderManager> m_shaderManager;  // made on first 3D or filter request
  CShaderSet m_spriteShader;
  CShaderSet m_transformedShader;
  uint32_t m_bicubicProgram = 0;  // made on first use
  int m_deviceTextureSlots = 1;
  int m_textureSlotLimit = kMaxSpriteTextureSlots;
  uint32_t m_currentProgram = 0;
  bool m_depthEnable = false;
  bool m_depthWrite = false;
  bool m_colorWrite = true;
  int m_blendIndex = 0;
  int m_alphaTestMode = 0;
  float m_alphaTestReference = 0.0f;
  std::vector<IDXPlugin*> m_plugins;
  bool m_mipmapDebugColor = false;
};

}  // namespace glrenderer
