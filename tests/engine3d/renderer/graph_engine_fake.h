/*
 * Each call a test may compare becomes one short text line in the engine's public log, and the
 * textures, viewports and buffers it makes append to that same vector, so calls on different
 * objects keep their relative order. These objects start with one reference and delete themselves
 * when it is released, while the engine only counts its own. Public flags set before a call decide
 * whether creation or shader selection succeeds. Set3DShader goes further than text: it copies the
 * draw's parameters into a list that stays readable after the draw object is gone.
 */
#pragma once
// A graph engine that draws nothing and records what the renderer asks of it, in order.
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "contracts/graphics/graph_engine.h"
#include "contracts/graphics/render_param.h"
#include "contracts/graphics/shader_param.h"
#include "contracts/graphics/surface.h"

namespace engine3d::renderer::fakes {

using Log = std::vector<std::string>;

// Starts with one reference. A test may also put one on the stack, as long as the code under test
// balances its AddRef and Release calls, because a count of zero runs delete on the object.
class CRecordingTexture final : public IRenderTexture {
public:
  // `makes` is the answer Create will give, so a test can have a texture object whose creation
  // fails.
  explicit CRecordingTexture(std::vector<std::string>& log, bool makes) : m_log(log), m_makes(makes) {}
  int AddRef() override { return ++m_count; }
  int Release() override
  {
    if (--m_count > 0) return m_count;
    // The line has to be written before the delete, since m_log is a member of the object being
    // destroyed.
    m_log.push_back("texture released");
    delete this;
    return 0;
  }
  bool Bind(int stage, int filter, int, int enable) override
  {
    // The unnamed third argument is left out of the line: "bind 0 1 1" reads stage 0, filter 1,
    // enabled.
    m_log.push_back("bind " + std::to_string(stage) + " " + std::to_string(filter) + " " + std::to_string(enable));
    return true;
  }
  bool HasAlpha() const override { return alpha; }
  int GetWidth() override { return m_width; }
  int GetHeight() override { return m_height; }
  bool Create(int width, int height, int levels, int format, int multiSampleLevel) override
  {
    m_log.push_back("create " + std::to_string(width) + "x" + std::to_string(height) + " levels " +
                    std::to_string(levels) + " format " + std::to_string(format) + " msaa " +
                    std::to_string(multiSampleLevel));
    // The size is kept even when m_makes is false, so after a failed Create the getters still
    // report what was asked for.
    m_width = width;
    m_height = height;
    return m_makes;
  }
  bool BeginDraw() override
  {
    m_log.push_back("begin draw");
    return true;
  }
  bool EndDraw() override
  {
    m_log.push_back("end draw");
    return true;
  }

  // False unless set from outside; GetCachedTexture copies the surface's answer into it.
  bool alpha = false;

private:
  std::vector<std::string>& m_log;
  bool m_makes;
  int m_count = 1;
  int m_width = 0;
  int m_height = 0;
};

// An index buffer that keeps its indices (widened to 32 bits) whether they were given at
// creation or written through Lock; with a log it notes its creation and binds.
class CRecordingIndexBuffer final : public IIndexBuffer {
public:
  // The log is optional here, hence a pointer: without one the buffer keeps its data and notes
  // nothing.
  explicit CRecordingIndexBuffer(std::vector<std::string>* log = nullptr) : m_log(log) {}
  int AddRef() override { return ++m_count; }
  int Release() override
  {
    if (--m_count > 0) return m_count;
    delete this;
    return 0;
  }
  bool CreateDynamic(int indexCount, bool indices32) override
  {
    wide = indices32;
    count = indexCount;
    // Reserves zeroed raw bytes for Lock to hand out: 6 indices take 12 bytes at 16 bits and 24 at
    // 32 bits. `indices` does not change until Unlock decodes these bytes.
    m_locked.assign(static_cast<size_t>(indexCount) * (indices32 ? 4 : 2), 0);
    return true;
  }
  bool CreateStatic(int indexCount, bool indices32, const void* data) override
  {
    if (m_log) m_log->push_back(std::string("index buffer ") + (indices32 ? "32" : "16") + " " + std::to_string(indexCount));
    wide = indices32;
    count = indexCount;
    indices.resize(size_t(indexCount));
    // `data` must hold indexCount entries of the width named by indices32. The raw Lock storage is
    // not filled here, so a buffer created only this way returns null from Lock.
    for (size_t i = 0; i < indices.size(); ++i)
      indices[i] = indices32 ? static_cast<const uint32_t*>(data)[i] : static_cast<const uint16_t*>(data)[i];
    filled = true;
    return true;
  }
  void Destroy() override
  {
    indices.clear();
    count = 0;
  }
  bool IsFilled() override { return filled; }
  // The pointer goes straight into m_locked and becomes stale when CreateDynamic assigns new
  // storage.
  void* Lock() override { return m_locked.empty() ? nullptr : m_locked.data(); }
  bool Unlock() override
  {
    // Without storage from CreateDynamic there is nothing to decode, and the buffer keeps its
    // earlier indices and filled state.
    if (m_locked.empty()) return false;
    indices.resize(size_t(count));
    for (size_t i = 0; i < indices.size(); ++i) {
      // A 16-bit index is put together low byte first, so bytes 34 12 (hex) become 0x1234. A
      // 32-bit index is copied in the host's own byte order.
      uint32_t v = 0;
      if (wide)
        std::memcpy(&v, &m_locked[i * 4], 4);
      else
        v = uint32_t(m_locked[i * 2]) | uint32_t(m_locked[i * 2 + 1]) << 8;
      indices[i] = v;
    }
    filled = true;
    return true;
  }
  // Derived from the count, so a buffer created with zero indices, or one after Destroy, answers
  // false.
  bool IsCreated() override { return count > 0; }
  int GetCount() override { return count; }
  bool Is16Bit() override { return !wide; }
  bool Bind() override
  {
    if (m_log) m_log->push_back("bind indices");
    return true;
  }

  std::vector<uint32_t> indices;
  int count = 0;
  bool wide = false;
  bool filled = false;

private:
  std::vector<std::string>* m_log;
  std::vector<uint8_t> m_locked;
  int m_count = 1;
};

// The parameters of one 3D draw as the graph engine saw them.
struct SDrawSeen {
  // The texture pointers are stored without AddRef. They serve to compare identity; reading
  // through them needs the texture to be still alive.
  ITexture* texture = nullptr;
  ITexture* secondTexture = nullptr;
  ITexture* normalMap = nullptr;
  ITexture* lightMap = nullptr;
  bool textureSampler = false;
  float mulColor[4] = {};
  float addColor[4] = {};
  float alpha = 0;
  // Row after row: world[7] is row 1, column 3. It stays all zero when the draw gives no world
  // matrix.
  float world[16] = {};
  bool lighting = false;
  bool depthMapPass = false;
  bool skinned = false;
  bool skyDome = false;
  bool normalMapping = false;
  bool envMapping = false;
  bool shadowReceiver = false;
  bool edge = false;
  bool zOffset = false;
  float uvScroll[2] = {};
  float textureParam[2] = {};
  float secondTextureParam[2] = {};
  float parallax[2] = {};
  float specular[4] = {};
  float specularStrength = 0;
  float shaderValue = 0;
  // Only the pointer is kept, whereas the palette below is a copy that outlives the draw.
  const IMatrixList* matrices = nullptr;  // a skinned draw's bone matrices
  std::vector<int32_t> palette;           // its palette: slot -> bone index
};

class CRecordingViewport final : public IViewport {
public:
  explicit CRecordingViewport(std::vector<std::string>& log) : m_log(log) {}
  int AddRef() override { return ++m_count; }
  int Release() override
  {
    if (--m_count > 0) return m_count;
    delete this;
    return 0;
  }
  bool Apply() override
  {
    m_log.push_back("viewport apply");
    return true;
  }
  bool Restore() override
  {
    m_log.push_back("viewport restore");
    return true;
  }
  void Set(float x, float y, float width, float height, float, float) override
  {
    // The casts drop fractions and keep the text short: a width of 640.0f logs as 640, and 319.9f
    // would log as 319. The last two arguments are not logged.
    m_log.push_back("viewport " + std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y)) +
                    " " + std::to_string(static_cast<int>(width)) + "x" + std::to_string(static_cast<int>(height)));
  }

private:
  std::vector<std::string>& m_log;
  int m_count = 1;
};

// A vertex buffer that keeps what was written to it and notes its calls; a quiet buffer
// notes only its creation and its draws.
class CRecordingVertexBuffer final : public IVertexBuffer {
public:
  CRecordingVertexBuffer(std::vector<std::string>& log, bool quiet = false) : m_log(log), m_quiet(quiet) {}
  int AddRef() override { return ++m_count; }
  int Release() override
  {
    if (--m_count > 0) return m_count;
    // Like the texture, it logs before deleting itself, but a quiet buffer goes without a trace.
    if (!m_quiet) m_log.push_back("vertex buffer released");
    delete this;
    return 0;
  }
  bool CreateDynamic(int vertexCount, const int* elements, int elementCount, int) override
  {
    std::string codes;
    for (int i = 0; i < elementCount; ++i) codes += " " + std::to_string(elements[i]);
    m_log.push_back("vertex buffer " + std::to_string(vertexCount) + " of" + codes);
    // Bytes per element code, used as the index, so codes must lie between 0 and 11. Codes 0, 4
    // and 6 give a stride of 16 + 4 + 8 = 28.
    static constexpr int kBytes[] = {16, 12, 12, 12, 4, 4, 8, 8, 8, 4, 16, 16};
    stride = 0;
    for (int i = 0; i < elementCount; ++i) stride += kBytes[elements[i]];
    // Bytes that nobody writes stay 0xCD, which lets a test tell an unwritten vertex from one
    // written as zero.
    bytes.assign(static_cast<size_t>(vertexCount) * stride, 0xCD);
    vertices = vertexCount;
    return true;
  }
  bool CreateStatic(int vertexCount, const int* elements, int elementCount, const void* data) override
  {
    m_log.push_back("vertex buffer static " + std::to_string(vertexCount));
    const auto* from = static_cast<const uint8_t*>(data);
    // The stride is fixed rather than summed from the codes, so `data` must hold 88 bytes per
    // vertex. Codes 1 to 10 add up to exactly that in the table used by CreateDynamic.
    stride = 88;
    bytes.assign(from, from + size_t(vertexCount) * 88);
    // `this->` is needed because the parameter of the same name hides the member.
    this->elements.assign(elements, elements + elementCount);
    vertices = vertexCount;
    filled = true;
    return true;
  }
  bool IsCreated() const override { return vertices > 0; }
  bool IsFilled() const override { return filled; }
  void* Lock() override
  {
    if (!m_quiet) m_log.push_back("lock");
    // Gives direct access to `bytes`, so writes are visible to the test at once, even before
    // Unlock.
    return bytes.empty() ? nullptr : bytes.data();
  }
  bool Unlock() override
  {
    if (!m_quiet) m_log.push_back("unlock");
    // Set by any Unlock, whether or not something was written.
    filled = true;
    return true;
  }
  int GetVertexCount() override { return vertices; }
  bool Bind() override
  {
    if (!m_quiet) m_log.push_back("bind vertices");
    return true;
  }
  bool DrawTriangleStrip() override
  {
    m_log.push_back("draw strip");
    return true;
  }
  bool DrawLines() override
  {
    // Two vertices make a line, so 8 vertices log as 4 lines.
    m_log.push_back("draw lines " + std::to_string(vertices / 2));
    return true;
  }
  bool DrawTriangles(int first, int count) override
  {
    m_log.push_back("draw triangles " + std::to_string(first) + " " + std::to_string(count));
    return true;
  }
  bool DrawIndexedTriangles(int, int lowest, int range, int first, int count) override
  {
    // The first argument is not logged; the numbers are lowest vertex, vertex range, first and
    // count.
    m_log.push_back("draw indexed " + std::to_string(lowest) + " " + std::to_string(range) + " " +
                    std::to_string(first) + " " + std::to_string(count));
    return true;
  }

  std::vector<uint8_t> bytes;
  std::vector<int> elements;
  int vertices = 0;
  int stride = 0;
  bool filled = false;

private:
  std::vector<std::string>& m_log;
  bool m_quiet;
  int m_count = 1;
};

// Meant to live as a plain object, for instance in a fixture. Release never deletes it, so a test
// can read `references` afterwards to check that the calls balanced.
class CRecordingGraphEngine final : public IGraphEngine {
public:
  int AddRef() override { return ++references; }
  int Release() override { return --references; }
  void ReleaseDevice() override {}
  bool CreateDevice() override { return deviceMade; }
  bool HasDevice() override { return true; }
  void SetBackBufferSize(int, int) override {}
  bool IsDeviceLost() override { return false; }
  bool ReleaseForReset() override { return true; }
  bool RestoreAfterReset() override { return true; }
  bool HasEnabledPlugin() override { return false; }
  void ReleasePluginObjects() override {}
  void ClearPlugins() override {}
  IRenderTexture* CreateRenderTexture() override
  {
    // Logged before the flag is looked at, so a refused request leaves a line too.
    log.push_back("new render texture");
    // Two ways to fail: texturesMade off gives no object, texturesCreate off gives an object whose
    // Create returns false.
    return texturesMade ? new CRecordingTexture(log, texturesCreate) : nullptr;
  }
  IVertexBuffer* CreateVertexBuffer() override
  {
    // A refusal leaves no line and keeps lastVertexBuffer at the previous buffer.
    if (!vertexBuffersMade) return nullptr;
    if (!quietBuffers) log.push_back("new vertex buffer");
    // Remembered without a reference, so a test may read it only while the object that received
    // the buffer still holds it.
    lastVertexBuffer = new CRecordingVertexBuffer(log, quietBuffers);
    return lastVertexBuffer;
  }
  IIndexBuffer* CreateIndexBuffer() override { return indexBuffersMade ? new CRecordingIndexBuffer(&log) : nullptr; }
  bool SetAlphaTest(int mode, int reference) override
  {
    log.push_back("alpha test " + std::to_string(mode) + " " + std::to_string(reference));
    return true;
  }
  bool SetColorWriteEnable(bool on) override
  {
    log.push_back(on ? "colour on" : "colour off");
    return true;
  }
  // A texture per surface, with the surface's alpha; one reference for the caller.
  ITexture* GetCachedTexture(ISurface* surface) override
  {
    log.push_back("cached texture");
    // The request is already logged here, and the surface is not touched when no texture is made.
    if (!cachedTexturesMade) return nullptr;
    // Every successful call makes a new object, even for the same surface, so two results cannot
    // be compared by pointer. The caller must release each one.
    auto* texture = new CRecordingTexture(log, true);
    texture->alpha = surface->HasAlpha();
    return texture;
  }
  IViewport* CreateViewport() override { return viewportsMade ? new CRecordingViewport(log) : nullptr; }
  void ClearTarget(uint32_t) override { log.push_back("clear"); }
  bool ClearTargetAndDepth(uint32_t, float) override
  {
    log.push_back("clear with depth");
    return true;
  }
  bool BeginFrame() override { return true; }
  bool SetBackBufferTarget() override { return true; }
  bool DrawPlugins() override { return true; }
  bool EndFrame() override { return true; }
  bool Present() override { return true; }
  int GetMultiSampleLevel() override { return multiSampleLevel; }
  bool CanUseFilterShaders() override { return filterShaders; }
  bool UsesHalfPixelOffset() override { return halfPixelOffset; }
  void ResetRenderState() override { log.push_back("reset state"); }
  bool SetTransformedSpriteShader(float, float, float, float, float, float) override { return true; }
  void SetBlendMode(int index) override { log.push_back("blend " + std::to_string(index)); }
  void SetDepthEnable(bool on) override { log.push_back(on ? "depth on" : "depth off"); }
  void SetDepthWrite(bool on) override { log.push_back(on ? "depth write on" : "depth write off"); }
  bool SetRasterizerState(int index) override
  {
    log.push_back("rasterizer " + std::to_string(index));
    return true;
  }
  bool SetBicubicShader(int, int, int, int) override { return true; }
  void ResetCurrentShader() override { log.push_back("reset shader"); }
  bool Set3DShader(const IRenderParam* render, const IDrawParam* draw, const IShaderParam* shader) override
  {
    // The shader must not be null; render and draw may be.
    log.push_back("shader " + std::to_string(shader->GetKind()));
    lastDraw = draw;
    // Matrices are copied only when present, so a call without one leaves the value of an earlier
    // call in place.
    if (render && render->GetViewMatrix()) lastView = *render->GetViewMatrix();
    if (render && render->GetProjectionMatrix()) lastProjection = *render->GetProjectionMatrix();
    if (draw) {
      lastLighting = draw->IsLighting();
      if (draw->GetWorldMatrix()) lastWorld = *draw->GetWorldMatrix();
      lastAddColor = {draw->GetAddColorR(), draw->GetAddColorG(), draw->GetAddColorB(), draw->GetAddColorA()};
    }
    // Unlike lastLighting, which keeps its old value, this falls back to false when there is no
    // draw.
    lastSkinned = draw && draw->IsSkinned();
    lastMode = shader->GetMode();
    // Calls without a draw add no entry, so positions here can lag behind the "shader" lines in
    // the log.
    if (draw) draws.push_back(Seen(*draw));
    // Everything above is recorded even when the answer is false, so a test can still inspect a
    // rejected draw.
    return shaderSelects;
  }
  // Reads the draw through its getters into plain values, which is what makes the entries in
  // `draws` usable after the draw has ended.
  static SDrawSeen Seen(const IDrawParam& d)
  {
    SDrawSeen s;
    s.texture = d.GetTexture();
    s.secondTexture = d.GetSecondTexture();
    s.normalMap = d.GetNormalMap();
    s.lightMap = d.GetLightMap();
    s.textureSampler = d.GetTextureSampler();
    const float mul[4] = {d.GetMulColorR(), d.GetMulColorG(), d.GetMulColorB(), d.GetMulColorA()};
    const float add[4] = {d.GetAddColorR(), d.GetAddColorG(), d.GetAddColorB(), d.GetAddColorA()};
    const float shine[4] = {d.GetSpecularR(), d.GetSpecularG(), d.GetSpecularB(), d.GetSpecularA()};
    for (int i = 0; i < 4; ++i) s.mulColor[i] = mul[i], s.addColor[i] = add[i], s.specular[i] = shine[i];
    s.alpha = d.GetAlpha();
    // The index splits into row i / 4 and column i % 4: i = 7 reads m[1][3].
    if (const math3d::SMatrix* w = d.GetWorldMatrix())
      for (int i = 0; i < 16; ++i) s.world[i] = w->m[i / 4][i % 4];
    s.lighting = d.IsLighting();
    s.depthMapPass = d.IsDepthMapPass();
    s.skinned = d.IsSkinned();
    s.skyDome = d.IsSkyDome();
    s.normalMapping = d.IsNormalMapping();
    s.envMapping = d.IsEnvMapping();
    s.shadowReceiver = d.IsShadowReceiver();
    s.edge = d.IsEdge();
    s.zOffset = d.IsZOffset();
    s.uvScroll[0] = d.GetUVScrollU(), s.uvScroll[1] = d.GetUVScrollV();
    s.textureParam[0] = d.GetTextureParam1(), s.textureParam[1] = d.GetTextureParam2();
    s.secondTextureParam[0] = d.GetSecondTextureParam1(), s.secondTextureParam[1] = d.GetSecondTextureParam2();
    s.parallax[0] = d.GetParallax1(), s.parallax[1] = d.GetParallax2();
    s.specularStrength = d.GetSpecularStrength();
    s.shaderValue = d.GetShaderValue();
    s.matrices = d.GetMatrixList();
    // Copied slot by slot, so palette[2] is the bone index in slot 2; without a list it stays
    // empty.
    if (const IMatrixIndexList* palette = d.GetMatrixIndexList())
      for (int32_t i = 0; i < palette->GetCount(); ++i) s.palette.push_back(palette->GetIndex(i));
    return s;
  }
  bool CanUseAnisotropicFilter() override { return anisotropic; }
  unsigned GetMaxAnisotropy() override { return maxAnisotropy; }

  // The objects made here hold a reference or pointer to this vector, so the engine must stay in
  // place and outlive them.
  std::vector<std::string> log;
  std::vector<SDrawSeen> draws;  // one per Set3DShader
  int references = 1;
  bool deviceMade = true;
  bool vertexBuffersMade = true;
  bool quietBuffers = false;  // buffers note only their creation and draws
  CRecordingVertexBuffer* lastVertexBuffer = nullptr;  // not owned
  // Off by default, as are viewports: a test that needs either must switch it on first, or
  // creation returns null.
  bool indexBuffersMade = false;
  bool cachedTexturesMade = true;
  bool texturesMade = true;
  bool viewportsMade = false;
  bool halfPixelOffset = false;
  // What the last Set3DShader was given (the draw is valid only during the draw).
  const IDrawParam* lastDraw = nullptr;
  // Copies, unlike lastDraw, so they can be read after the call.
  math3d::SMatrix lastView, lastProjection, lastWorld;
  std::array<float, 4> lastAddColor{};
  bool lastLighting = true;
  bool lastSkinned = false;
  int lastMode = -1;
  bool texturesCreate = true;
  int multiSampleLevel = 0;
  bool filterShaders = true;
  bool shaderSelects = true;
  bool anisotropic = true;
  unsigned maxAnisotropy = 8;
};

}  // namespace engine3d::renderer::fakes
