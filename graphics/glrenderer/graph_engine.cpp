/*
 * Runs the renderer's device life, its frame steps and its choice of shaders and states. Objects
 * handed out are listed in managers or held by the texture cache, so a reset can strip their
 * device parts, rebuild the device and then fill the objects again in a fixed order. Draw requests
 * become a program, uploaded constants and a blend state, and program changes pass through one
 * cached setter. The members for blend index, colour write, depth flags and alpha test mirror the
 * selected state, because a device state is picked from several of them together. A device must
 * exist before most drawing calls succeed.
 */
#include "graphics/glrenderer/graph_engine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "foundation/common/sjis.h"
#include "graphics/glrenderer/bicubic_shader.h"
#include "graphics/glrenderer/sprite_shader_source.h"
#include "graphics/surfacefactory/surface_factory.h"
#include "platform/gpu/gl_context.h"
#include "platform/gpu/gl_draw.h"

namespace glrenderer {

namespace gpu = platform::gpu;

namespace {

constexpr int kStages = CSamplerStateManager::kStages;
constexpr int kLinearFilter = 1;

// Flags arrive as numbers; any non-zero value is set.
bool Flag(float value) { return value != 0.0f; }

// The multiply colour as the shell passes it: -1 (and 0xFFFFFFFF, which a float cannot
// hold exactly) mean none; other values are the colour's 32 bits.
uint32_t ColorFromNumber(float value)
{
  // The bound is 0xFFFFFF00, the largest float below 2^32. 0xFFFFFFFF rounds up to 4294967296.0f
  // and is caught here, as are -1 and NaN, which also keeps the cast below in range. 4278190080.0f
  // passes and gives 0xFF000000. Floats this large step by 256, so the low bits of a colour with
  // high alpha may have been rounded before they arrive.
  if (!std::isfinite(value) || value < 0.0f || value >= 4294967040.0f) return 0xFFFFFFFFu;
  return static_cast<uint32_t>(static_cast<int64_t>(value));
}

}  // namespace

// No device is made here; CreateDevice does that. The cache's factory makes textures that do not
// enter m_textures, which is why ForEachTexture has to visit both places.
CGraphEngine::CGraphEngine(GraphEngineSettings settings)
    : m_settings(std::move(settings)),
      m_textureCache([this] { return new CTexture(&m_device); }),
      m_spriteShader(kSpriteShaderResource, 16, 64),
      m_transformedShader(kTransformedShaderResource, 16, 16)
{
}

// Shaders, cache and lists let go of their objects first, while m_device and its context still
// exist. ReleaseDevice then releases the shader sets a second time, so their Release has to stand
// being repeated. m_windowContext is declared before m_device and is therefore destroyed after it.
CGraphEngine::~CGraphEngine()
{
  m_spriteShader.Release();
  m_transformedShader.Release();
  m_specularTable.Release();
  m_textureCache.Clear();
  m_viewports.Clear();
  m_renderTargets.Clear();
  m_textures.Clear();
  m_indexBuffers.Clear();
  m_vertexBuffers.Clear();
  m_shaderManager.reset();
  ReleaseDevice();
}

void CGraphEngine::Message(const char* utf8Text)
{
  // The callback expects code page 932, so the UTF-8 literals are converted here. Without a
  // callback the message is dropped.
  if (m_settings.showMessage) m_settings.showMessage(common::SJIS(utf8Text));
}

// ---- device life ----

void CGraphEngine::ReleaseDevice()
{
  m_device.ReleaseSamplerStates();
  m_device.ReleaseBlendStates();
  m_spriteShader.Release();
  m_transformedShader.Release();
  m_shaderManager.reset();
  // The handle is zeroed as it is deleted, so the next SetBicubicShader builds the program again
  // instead of using a dead number.
  if (m_bicubicProgram) gpu::DeleteProgram(std::exchange(m_bicubicProgram, 0u));
  // Objects still listed (held outside, or dropped and not yet purged) lose their device
  // parts now, while the context is there; deleting them later would reach for a context
  // that is gone.
  ReleaseListedObjects();
  // Must come before the device is released: it unbinds the GL program only while HasDevice is
  // true.
  ClearBindingCache();
  m_device.Release();
  // From here on the mirrors match the member initialisers, so a new device starts from the same
  // state as a new engine.
  m_depthEnable = m_depthWrite = false;
  m_colorWrite = true;
  m_blendIndex = 0;
  m_alphaTestMode = 0;
  m_alphaTestReference = 0.0f;
}

// Does nothing when a device exists. m_deviceCreated stays set through ReleaseForReset; it is how
// RestoreAfterReset knows that a device has to be made again.
bool CGraphEngine::CreateDevice()
{
  if (m_device.HasDevice()) return true;
  if (!CreateDeviceObjects()) return false;
  m_deviceCreated = true;
  return true;
}

bool CGraphEngine::CreateDeviceObjects()
{
  if (!m_settings.window && !m_settings.context) return false;
  // Clears what an earlier device or a failed attempt left behind before anything new is made.
  ReleaseDevice();
  int level = 0;
  if (!m_settings.getOption || !m_settings.getOption(0, &level)) level = 0;
  // Levels 1 to 4 become 2, 4, 8 and 16 samples (level 3: 1 << 3 = 8). Any other level, or an
  // option that is not set, gives 0.
  const int samples = level >= 1 && level <= 4 ? 1 << level : 0;
  int vsync = 0;
  if (!m_settings.getOption || !m_settings.getOption(1, &vsync)) vsync = 0;

  gpu::CGlContext* context = m_settings.context;
  // A context from the settings wins over the window. The window's own context is made once and
  // kept across ReleaseDevice, so making the device again reuses it.
  if (!context) {
    if (!m_windowContext) {
      std::string why;
      m_windowContext = gpu::CGlContext::CreateForWindow(m_settings.window, &why);
      if (!m_windowContext) return false;
    }
    context = m_windowContext.get();
  }
  if (!m_device.Create(context, m_settings.backBufferWidth, m_settings.backBufferHeight, samples, vsync == 1))
    return false;
  // Draws whose buffers carry no vertex colours (locations 3 and 4) take them as white.
  gpu::SetAttributeDefault(3, 1.0f, 1.0f, 1.0f, 1.0f);
  gpu::SetAttributeDefault(4, 1.0f, 1.0f, 1.0f, 1.0f);
  // Slot k samples unit SpriteSlotUnit(k); the last slot's unit must be one the device has.
  const int units = std::min(gpu::MaxTextureUnits(), kStages);
  // Slots from 1 on are taken to use consecutive units. If slot 1 sat on unit 5 of 16, the result
  // would be 16 - 5 + 1 = 12 slots, the last of them, slot 11, on unit 15. The clamp leaves at
  // least slot 0 on a device with few units.
  m_deviceTextureSlots = std::clamp(units - SpriteSlotUnit(1) + 1, 1, kMaxSpriteTextureSlots);
  if (!m_spriteShader.Load(&m_device)) {
    Message("スプライトシェーダの初期化に失敗しました");
    return false;
  }
  if (!m_transformedShader.Load(&m_device)) {
    Message("変換済みスプライトシェーダの初期化に失敗しました");
    return false;
  }
  return m_device.BuildBlendStates() && m_device.BuildSamplerStates();
}

// Only records the size. The device takes it when it is next created, but the transformed and
// bicubic shaders use it for their screen mapping from the next call on.
void CGraphEngine::SetBackBufferSize(int width, int height)
{
  m_settings.backBufferWidth = width;
  m_settings.backBufferHeight = height;
}

// Unlike ReleaseDevice, this asks the two sprite shader sets only for ReleaseForReset and leaves
// the state mirrors alone. The 3D shader manager is dropped whole; EnsureShaderManager makes a new
// one on the next request.
bool CGraphEngine::ReleaseForReset()
{
  ClearBindingCache();
  m_device.ReleaseSamplerStates();
  m_device.ReleaseBlendStates();
  m_spriteShader.ReleaseForReset();
  m_transformedShader.ReleaseForReset();
  m_shaderManager.reset();
  ReleaseListedObjects();
  m_device.Release();
  return true;
}

// Shared by ReleaseDevice and ReleaseForReset. The objects stay in their lists and lose only their
// device parts. A new kind of object that holds device parts needs a line here and one in
// RestoreAfterReset.
void CGraphEngine::ReleaseListedObjects()
{
  for (CRenderTarget* target : m_renderTargets.Objects()) target->ReleaseForReset();
  ForEachTexture([](CTexture* texture) { texture->ReleaseForReset(); });
  for (CIndexBuffer* buffer : m_indexBuffers.Objects()) buffer->ReleaseForReset();
  for (CVertexBuffer* buffer : m_vertexBuffers.Objects()) buffer->ReleaseForReset();
}

bool CGraphEngine::RestoreAfterReset()
{
  // An engine that has not yet had a device has nothing to restore and reports success on the next
  // line. Otherwise the device comes first, since the objects below are rebuilt on it.
  if (m_deviceCreated && !CreateDevice()) return false;
  if (!m_device.HasDevice()) return true;
  for (CVertexBuffer* buffer : m_vertexBuffers.Objects())
    if (!buffer->RestoreAfterReset()) return false;
  for (CIndexBuffer* buffer : m_indexBuffers.Objects())
    if (!buffer->RestoreAfterReset()) return false;
  bool restored = true;
  // ForEachTexture cannot stop early, so the flag makes the remaining textures skip their restore
  // after the first failure.
  ForEachTexture([&](CTexture* texture) { restored = restored && texture->RestoreAfterReset(); });
  if (!restored) return false;
  for (CRenderTarget* target : m_renderTargets.Objects())
    if (!target->RestoreAfterReset()) return false;
  return m_spriteShader.RestoreAfterReset() && m_transformedShader.RestoreAfterReset() && m_device.BuildBlendStates() &&
         m_device.BuildSamplerStates();
}

// ---- plug-ins ----

bool CGraphEngine::AddPlugin(IDXPlugin* plugin)
{
  // Refusing duplicates keeps a plug-in from being drawn twice per frame, and lets RemovePlugin
  // erase a single entry.
  if (!plugin || std::find(m_plugins.begin(), m_plugins.end(), plugin) != m_plugins.end()) return false;
  m_plugins.push_back(plugin);
  return true;
}

bool CGraphEngine::RemovePlugin(IDXPlugin* plugin)
{
  auto it = std::find(m_plugins.begin(), m_plugins.end(), plugin);
  if (it == m_plugins.end()) return false;
  m_plugins.erase(it);
  return true;
}

bool CGraphEngine::HasEnabledPlugin()
{
  return std::any_of(m_plugins.begin(), m_plugins.end(), [](IDXPlugin* p) { return p->IsEnabled(); });
}

void CGraphEngine::ReleasePluginObjects()
{
  // Over a copy: a plug-in may leave the list while it releases (the sprite engine's does).
  const std::vector<IDXPlugin*> plugins = m_plugins;
  for (IDXPlugin* plugin : plugins) plugin->ReleaseDeviceObjects();
  // The purge follows the plug-ins' release, because objects they held become unused only then.
  PurgeUnused();
  // Memory is asked back: the storages kept for reuse go too.
  m_device.TexturePool().Clear();
}

CTexture* CGraphEngine::GetCachedTexture(ISurface* surface, bool mipmap, bool reload)
{
  return m_textureCache.Get(surface, mipmap, reload);
}

// ---- frame ----

bool CGraphEngine::Clear(uint32_t argb)
{
  // Target 0 means that none is bound. The last argument of gpu::Clear leaves depth alone here;
  // ClearTargetAndDepth passes true to clear it as well.
  if (!m_device.HasDevice() || m_device.GetCurrentTarget() == 0) return false;
  const auto c = ColorToFloats(argb);
  gpu::Clear(c[0], c[1], c[2], c[3], false);
  return true;
}

bool CGraphEngine::ClearTargetAndDepth(uint32_t argb, float)
{
  if (!m_device.HasDevice() || m_device.GetCurrentTarget() == 0) return false;
  const auto c = ColorToFloats(argb);
  gpu::Clear(c[0], c[1], c[2], c[3], true);
  return true;
}

bool CGraphEngine::BeginFrame()
{
  // The first plug-in that refuses ends the frame start, and the purge is then skipped too.
  // Purging after the loop also catches what plug-ins let go of in their own BeginFrame.
  for (IDXPlugin* plugin : m_plugins)
    if (!plugin->BeginFrame()) return false;
  PurgeUnused();
  return true;
}

bool CGraphEngine::SetBackBufferTarget()
{
  if (!m_device.HasDevice() || !m_device.BindRenderTarget(m_device.GetBackBufferTarget())) return false;
  ClearBindingCache();
  // The blend mode is first selected with the old colour-write flag; SetColorWriteEnable then
  // selects the state again with writing on. A failing step leaves the later ones undone.
  return SelectBlendMode(0) && SelectDepthEnable(false) && SelectDepthWrite(false) && SetColorWriteEnable(true) &&
         SetAlphaTest(0, 0);
}

bool CGraphEngine::DrawPlugins()
{
  // Walks the live list, not a copy as ReleasePluginObjects does, so a plug-in must not add or
  // remove plug-ins while it draws.
  for (IDXPlugin* plugin : m_plugins)
    if (!plugin->Draw()) return false;
  return true;
}

bool CGraphEngine::EndFrame()
{
  m_device.UnbindAll();
  UseProgram(0);
  // The vertex layout goes with the program: the next buffer bind sets it again.
  m_device.m_boundVertexBuffer = 0;
  return true;
}

bool CGraphEngine::Present() { return m_device.Present(); }

void CGraphEngine::ResetRenderState()
{
  for (int stage = 0; stage < kStages; ++stage) m_device.SelectSampler(stage, kLinearFilter, false);
  // Used here just to unbind everything and drop the program; no frame has to be open.
  EndFrame();
  SelectBlendMode(0);
  SelectDepthEnable(false);
  SelectDepthWrite(false);
  SetColorWriteEnable(true);
  SetAlphaTest(0, 0);
  ClearBindingCache();
}

void CGraphEngine::ClearBindingCache()
{
  // Forgets what is believed to be bound, so that the next bind reaches GL instead of being
  // skipped as a repeat.
  m_device.m_boundVertexBuffer = m_device.m_boundIndexBuffer = 0;
  m_device.m_boundUniform[0] = m_device.m_boundUniform[1] = 0;
  m_currentProgram = 0;
  // Calls GL directly: with m_currentProgram already 0, the engine's own UseProgram(0) would
  // return early and leave the old program in use.
  if (m_device.HasDevice()) gpu::UseProgram(0);
}

bool CGraphEngine::RenderToSurface(ISurface* destination)
{
  if (!destination || !BeginFrame()) return false;
  // Comes with one reference for this function, given back at the end on success and failure
  // alike.
  CRenderTarget* target = CreateRenderTarget();
  bool ok = false;
  if (!target->Create(destination->GetWidth(), destination->GetHeight(), 1, 1, GetMultiSampleLevel())) {
    Message("レンダーターゲットの作成に失敗しました");
  } else if (SetBackBufferTarget() && target->BeginDraw()) {
    // The result is kept aside so that EndDraw still runs after a failed clear or draw. The
    // surface is written only when every step succeeded.
    const bool drawn = ClearTargetAndDepth(0, 1.0f) && DrawPlugins();
    ok = target->EndDraw() && drawn && EndFrame() && target->CopyToSurface(destination);
  }
  target->Release();
  return ok;
}

// Returns the level, not the sample count: option value 3 gives 3 here, where CreateDeviceObjects
// turns it into 8 samples.
int CGraphEngine::GetMultiSampleLevel()
{
  int level = 0;
  if (!m_settings.getOption || !m_settings.getOption(0, &level)) return 0;
  return level >= 1 && level <= 4 ? level : 0;
}

// ---- shaders and states ----

bool CGraphEngine::UseProgram(uint32_t program)
{
  // Repeats cost no GL call. This holds only while program changes go through here or
  // ClearBindingCache resets the record.
  if (program == m_currentProgram) return true;
  if (!m_device.HasDevice()) return false;
  gpu::UseProgram(program);
  m_currentProgram = program;
  return true;
}

bool CGraphEngine::SetSpriteShader(const SpriteShaderRequest& request)
{
  ShaderSelection s;
  if (!SelectSpriteShader(request, &s)) return false;
  // Program 0 means failure. The program is made current before its constants are uploaded, and
  // the blend state that goes with the selection comes last.
  const uint32_t program = m_spriteShader.GetProgram(s.vertexKey, s.pixelKey);
  if (!program || !UseProgram(program)) return false;
  const auto toScreen = SpriteToScreen(request.targetWidth, request.targetHeight);
  const auto constants = SpritePixelConstants(request);
  return m_spriteShader.UploadVertex(toScreen.data()) && m_spriteShader.UploadPixel(constants.data()) &&
         SelectBlendMode(s.blendIndex);
}

bool CGraphEngine::SetTransformedSpriteShader(const TransformedShaderRequest& request, bool backBufferSize)
{
  const int w = backBufferSize ? m_settings.backBufferWidth : m_settings.viewWidth;
  const int h = backBufferSize ? m_settings.backBufferHeight : m_settings.viewHeight;
  return SetTransformedSpriteShader(request, w, h);
}

bool CGraphEngine::SetTransformedSpriteShader(const TransformedShaderRequest& request, int w, int h)
{
  const ShaderSelection s = SelectTransformedShader(request);
  const uint32_t program = m_transformedShader.GetProgram(s.vertexKey, s.pixelKey);
  if (!program || !UseProgram(program)) return false;
  const auto toScreen = TransformedToScreen(w, h);
  const auto mul = ColorToFloats(request.mulColor);
  return m_transformedShader.UploadVertex(toScreen.data()) && m_transformedShader.UploadPixel(mul.data()) &&
         SelectBlendMode(s.blendIndex);
}

bool CGraphEngine::SetTransformedSpriteShader(float texture, float vertexColor, float vertexAlpha, float textureAlpha,
                                              float backBufferSize, float mulColor)
{
  TransformedShaderRequest r;
  r.texture = Flag(texture);
  r.vertexColor = Flag(vertexColor);
  r.vertexAlpha = Flag(vertexAlpha);
  r.textureAlpha = Flag(textureAlpha);
  r.mulColor = ColorFromNumber(mulColor);
  return SetTransformedSpriteShader(r, Flag(backBufferSize));
}

bool CGraphEngine::SetBicubicShader(int sourceWidth, int sourceHeight, int textureWidth, int textureHeight)
{
  // The picture may fill only part of its texture, so the texture must be at least as large in
  // both directions.
  if (sourceWidth < 1 || sourceHeight < 1 || textureWidth < sourceWidth || textureHeight < sourceHeight) return false;
  // The bicubic program has no constant buffers of its own; it borrows those of the transformed
  // shader, which must therefore be loaded. No blend state is selected here, so the caller's stays
  // in force.
  if (!m_transformedShader.IsLoaded()) return false;
  if (!m_bicubicProgram) {
    std::string log;
    m_bicubicProgram = CreateBicubicProgram(&log);
    if (!m_bicubicProgram) {
      std::fprintf(stderr, "bicubic shader: %s\n", log.c_str());
      return false;
    }
  }
  if (!UseProgram(m_bicubicProgram)) return false;
  const auto toScreen = TransformedToScreen(m_settings.backBufferWidth, m_settings.backBufferHeight);
  const auto sizes = BicubicConstants(sourceWidth, sourceHeight, textureWidth, textureHeight);
  return m_transformedShader.UploadVertex(toScreen.data()) && m_transformedShader.UploadPixel(sizes.data());
}

CShaderManager* CGraphEngine::EnsureShaderManager()
{
  if (m_shaderManager) return m_shaderManager.get();
  if (!m_device.HasDevice()) return nullptr;
  CShaderManager::Hooks hooks;
  // The manager switches programs through the engine, which keeps m_currentProgram true for 2D and
  // 3D draws alike.
  hooks.useProgram = [this](uint32_t program) { return UseProgram(program); };
  hooks.showMessage = [this](const char* text) { Message(text); };
  // Held locally until Init succeeds, so a failed manager is not stored and the next request tries
  // again.
  auto manager = std::make_unique<CShaderManager>(&m_device, std::move(hooks));
  if (!manager->Init()) return nullptr;
  m_shaderManager = std::move(manager);
  return m_shaderManager.get();
}

bool CGraphEngine::Set3DShader(const IRenderParam* render, const IDrawParam* draw, const IShaderParam* shader)
{
  if (!render || !draw || !shader) return false;
  const bool specular = shader->GetSpecularMode();
  if (specular && !m_specularTable.GetTexture()) {
    // The table's picture is made and dropped here; no one else sees its factory.
    surfacefactory::CSurfaceFactory factory;
    // This function does not give the reference back: the factory is a local and ends with its
    // scope, not through a Release.
    factory.AddRef();
    // The table's texture comes from CreateTexture, so it is listed like any other and takes part
    // in resets and in the memory count.
    if (!m_specularTable.Build([this] { return CreateTexture(); }, &factory)) {
      m_specularTable.Release();
      return false;
    }
  }
  CShaderManager* manager = EnsureShaderManager();
  if (!manager ||
      !manager->Set3DShader(*render, *draw, *shader, m_alphaTestMode, m_alphaTestReference, m_specularTable.GetPower()))
    return false;
  constexpr int kSpecularStage = 7;
  // The table is bound after the shader has been selected. Without specular, stage 7 is left as it
  // was.
  if (specular && m_specularTable.GetTexture()) return m_specularTable.GetTexture()->Bind(kSpecularStage, 1, 0, 1);
  return true;
}

bool CGraphEngine::SetBlurShader(bool gauss, bool wide, int taps, bool horizontal, int width, int height)
{
  CShaderManager* manager = EnsureShaderManager();
  return manager && manager->SetBlurShader(gauss, wide, taps, horizontal, width, height);
}

bool CGraphEngine::SetDepthOfFieldShader(float p1, float p2, float p3, float p4, float width, float height)
{
  CShaderManager* manager = EnsureShaderManager();
  return manager && manager->SetDepthOfFieldShader(p1, p2, p3, p4, width, height);
}

bool CGraphEngine::SetSSAOShader(float fieldOfView, int a, int b, float s1, float s2, float s3, float turns,
                                 float inner, float outer, float nearZ, float farZ, int width, int height)
{
  CShaderManager* manager = EnsureShaderManager();
  return manager &&
         manager->SetSSAOShader(fieldOfView, a, b, s1, s2, s3, turns, inner, outer, nearZ, farZ, width, height);
}

bool CGraphEngine::ResetShaderManagerShader()
{
  // Done before the manager is looked up, so the program is dropped even when no manager can be
  // made.
  UseProgram(0);
  CShaderManager* manager = EnsureShaderManager();
  if (!manager) return false;
  manager->ResetCurrentShader();
  return true;
}

bool CGraphEngine::SelectBlendMode(int index)
{
  // The device picks a blend state by index and colour-write flag together, so each setter
  // remembers its half and passes the other's last value.
  m_blendIndex = index;
  return m_device.SelectBlendState(index, m_colorWrite);
}

bool CGraphEngine::SetAlphaTest(int mode, int reference)
{
  m_alphaTestMode = mode;
  // The factor is about 1/255, so a reference of 128 becomes roughly 0.502. Nothing reaches the
  // device here; Set3DShader hands both values to the shader manager.
  m_alphaTestReference = float(reference) * 0.003921569f;
  return true;
}

bool CGraphEngine::SelectDepthEnable(bool on)
{
  // Depth test and depth write form one device state, so the write flag last set goes along, and
  // the same holds the other way round in SelectDepthWrite.
  m_depthEnable = on;
  return m_device.SelectDepthState(m_depthEnable, m_depthWrite);
}

bool CGraphEngine::SelectDepthWrite(bool on)
{
  m_depthWrite = on;
  return m_device.SelectDepthState(m_depthEnable, m_depthWrite);
}

bool CGraphEngine::SetColorWriteEnable(bool on)
{
  m_colorWrite = on;
  return m_device.SelectBlendState(m_blendIndex, m_colorWrite);
}

bool CGraphEngine::SetRasterizerState(int index)
{
  if (index < 0 || index > 2 || !m_device.HasDevice()) return false;
  // 2 is the device default (back faces culled, clockwise front): selecting it puts the
  // default back after state 0 or 1.
  return m_device.SelectRasterizerState(index);
}

// ---- bookkeeping ----

void CGraphEngine::PurgeUnused()
{
  m_textureCache.Purge();
  m_vertexBuffers.Purge();
  m_indexBuffers.Purge();
  m_textures.Purge();
  m_renderTargets.Purge();
  m_viewports.Purge();
}

int64_t CGraphEngine::GetMemoryUsage() const
{
  int64_t sum = 0;
  // Stride times count gives the buffer's bytes, for example 24 * 4 = 96; an empty buffer has
  // stride 0 and adds nothing. Widening before the multiplication avoids int overflow.
  for (CVertexBuffer* b : m_vertexBuffers.Objects()) sum += int64_t(b->GetStride()) * b->GetVertexCount();
  for (CIndexBuffer* b : m_indexBuffers.Objects()) sum += b->GetByteSize();
  ForEachTexture([&](CTexture* t) { sum += t->GetMemoryEstimate(); });
  for (CRenderTarget* t : m_renderTargets.Objects()) sum += t->GetMemoryEstimate();
  return sum;
}

void CGraphEngine::SetMipmapDebugColor(bool on)
{
  // An unchanged setting returns early and spares the walk over all listed and cached textures.
  if (on == m_mipmapDebugColor) return;
  m_mipmapDebugColor = on;
  ForEachTexture([on](CTexture* texture) { texture->SetDebugColors(on); });
}

}  // namespace glrenderer
