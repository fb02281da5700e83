#pragma once
// A graph engine that draws nothing and records what the renderer asks of it, in order.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "contracts/graphics/graph_engine.h"
#include "contracts/graphics/render_param.h"
#include "contracts/graphics/shader_param.h"
#include "contracts/graphics/surface.h"

namespace engine3d::renderer::fakes {

using Log = std::vector<std::string>;

class CRecordingTexture final : public IRenderTexture {
public:
  explicit CRecordingTexture(std::vector<std::string>& log, bool makes) : m_log(log), m_makes(makes) {}
  int AddRef() override { return ++m_count; }
  int Release() override
  {
    if (--m_count > 0) return m_count;
    m_log.push_back("texture released");
    delete this;
    return 0;
  }
  bool Bind(int stage, int filter, int, int enable) override
  {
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

  bool alpha = false;

private:
  std::vector<std::string>& m_log;
  bool m_makes;
  int m_count = 1;
  int m_width = 0;
  int m_height = 0;
};

// A vertex buffer that keeps what is written to it and notes its calls: dynamic buffers
// (lines, billboards) log their element codes, lock and unlock; static model buffers keep
// their data and elements.
class CRecordingVertexBuffer final : public IVertexBuffer {
public:
  explicit CRecordingVertexBuffer(std::vector<std::string>& log) : m_log(log) {}
  int AddRef() override { return ++m_count; }
  int Release() override
  {
    if (--m_count > 0) return m_count;
    m_log.push_back("vertex buffer released");
    delete this;
    return 0;
  }
  bool CreateDynamic(int vertexCount, const int* elements, int elementCount, int) override
  {
    std::string codes;
    for (int i = 0; i < elementCount; ++i) codes += " " + std::to_string(elements[i]);
    m_log.push_back("vertex buffer " + std::to_string(vertexCount) + " of" + codes);
    bytes.assign(static_cast<size_t>(vertexCount) * 88, 0xCD);
    vertices = vertexCount;
    return true;
  }
  bool CreateStatic(int vertexCount, const int* elements, int elementCount, const void* data) override
  {
    m_log.push_back("vertex buffer static " + std::to_string(vertexCount));
    const auto* from = static_cast<const uint8_t*>(data);
    bytes.assign(from, from + size_t(vertexCount) * 88);
    this->elements.assign(elements, elements + elementCount);
    vertices = vertexCount;
    filled = true;
    return true;
  }
  bool IsCreated() const override { return vertices > 0; }
  bool IsFilled() const override { return filled; }
  void* Lock() override
  {
    m_log.push_back("lock");
    return bytes.empty() ? nullptr : bytes.data();
  }
  bool Unlock() override
  {
    m_log.push_back("unlock");
    filled = true;
    return true;
  }
  int GetVertexCount() override { return vertices; }
  bool Bind() override
  {
    m_log.push_back("bind vertices");
    return true;
  }
  bool DrawTriangleStrip() override
  {
    m_log.push_back("draw strip");
    return true;
  }
  bool DrawIndexedTriangles(int, int lowest, int range, int first, int count) override
  {
    m_log.push_back("draw indexed " + std::to_string(lowest) + " " + std::to_string(range) + " " +
                    std::to_string(first) + " " + std::to_string(count));
    return true;
  }
  bool DrawLines() override
  {
    m_log.push_back("draw lines " + std::to_string(vertices / 2));
    return true;
  }

  std::vector<uint8_t> bytes;
  std::vector<int> elements;
  int vertices = 0;
  bool filled = false;

private:
  std::vector<std::string>& m_log;
  int m_count = 1;
};

class CRecordingIndexBuffer final : public IIndexBuffer {
public:
  explicit CRecordingIndexBuffer(std::vector<std::string>& log) : m_log(log) {}
  int AddRef() override { return ++m_count; }
  int Release() override
  {
    if (--m_count > 0) return m_count;
    delete this;
    return 0;
  }
  bool CreateDynamic(int, bool) override { return false; }
  bool CreateStatic(int indexCount, bool indices32, const void* data) override
  {
    m_log.push_back(std::string("index buffer ") + (indices32 ? "32" : "16") + " " + std::to_string(indexCount));
    wide = indices32;
    indices.resize(size_t(indexCount));
    for (size_t i = 0; i < indices.size(); ++i)
      indices[i] = indices32 ? static_cast<const uint32_t*>(data)[i] : static_cast<const uint16_t*>(data)[i];
    return true;
  }
  void Destroy() override { indices.clear(); }
  bool IsFilled() override { return !indices.empty(); }
  void* Lock() override { return nullptr; }
  bool Unlock() override { return false; }
  bool IsCreated() override { return !indices.empty(); }
  int GetCount() override { return int(indices.size()); }
  bool Is16Bit() override { return !wide; }
  bool Bind() override
  {
    m_log.push_back("bind indices");
    return true;
  }

  std::vector<uint32_t> indices;
  bool wide = false;

private:
  std::vector<std::string>& m_log;
  int m_count = 1;
};

// The parameters of one 3D draw as the graph engine saw them.
struct SDrawSeen {
  ITexture* texture = nullptr;
  ITexture* secondTexture = nullptr;
  ITexture* normalMap = nullptr;
  ITexture* lightMap = nullptr;
  bool textureSampler = false;
  float mulColor[4] = {};
  float addColor[4] = {};
  float alpha = 0;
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
    m_log.push_back("viewport " + std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y)) +
                    " " + std::to_string(static_cast<int>(width)) + "x" + std::to_string(static_cast<int>(height)));
  }

private:
  std::vector<std::string>& m_log;
  int m_count = 1;
};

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
    log.push_back("new render texture");
    return texturesMade ? new CRecordingTexture(log, texturesCreate) : nullptr;
  }
  IVertexBuffer* CreateVertexBuffer() override
  {
    if (!vertexBuffersMade) return nullptr;
    log.push_back("new vertex buffer");
    lastVertexBuffer = new CRecordingVertexBuffer(log);
    return lastVertexBuffer;
  }
  IIndexBuffer* CreateIndexBuffer() override { return indexBuffersMade ? new CRecordingIndexBuffer(log) : nullptr; }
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
    if (!cachedTexturesMade) return nullptr;
    auto* texture = new CRecordingTexture(log, true);
    texture->alpha = surface->HasAlpha();
    return texture;
  }
  IViewport* CreateViewport() override { return viewportsMade ? new CRecordingViewport(log) : nullptr; }
  void ClearTarget(uint32_t) override { log.push_back("clear"); }
  bool BeginFrame() override { return true; }
  bool SetBackBufferTarget() override { return true; }
  bool DrawPlugins() override { return true; }
  bool EndFrame() override { return true; }
  bool Present() override { return true; }
  int GetMultiSampleLevel() override { return multiSampleLevel; }
  bool CanUseFilterShaders() override { return filterShaders; }
  bool UsesHalfPixelOffset() override { return false; }
  void ResetRenderState() override { log.push_back("reset state"); }
  bool SetTransformedSpriteShader(float, float, float, float, float, float) override { return true; }
  void SetBlendMode(int index) override { log.push_back("blend " + std::to_string(index)); }
  void SetDepthEnable(bool on) override { log.push_back(on ? "depth on" : "depth off"); }
  void SetDepthWrite(bool on) override { log.push_back(on ? "depth write on" : "depth write off"); }
  bool SetBicubicShader(int, int, int, int) override { return true; }
  void ResetCurrentShader() override { log.push_back("reset shader"); }
  bool Set3DShader(const IRenderParam*, const IDrawParam* draw, const IShaderParam* shader) override
  {
    log.push_back("shader " + std::to_string(shader->GetKind()));
    if (draw) draws.push_back(Seen(*draw));
    lastDraw = draw;
    if (draw) {
      lastLighting = draw->IsLighting();
      lastWorld = *draw->GetWorldMatrix();
      lastAddColor = {draw->GetAddColorR(), draw->GetAddColorG(), draw->GetAddColorB(), draw->GetAddColorA()};
    }
    return shaderSelects;
  }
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
    const float spec[4] = {d.GetSpecularR(), d.GetSpecularG(), d.GetSpecularB(), d.GetSpecularA()};
    for (int i = 0; i < 4; ++i) s.mulColor[i] = mul[i], s.addColor[i] = add[i], s.specular[i] = spec[i];
    s.alpha = d.GetAlpha();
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
    return s;
  }
  bool CanUseAnisotropicFilter() override { return anisotropic; }
  unsigned GetMaxAnisotropy() override { return maxAnisotropy; }

  std::vector<std::string> log;
  std::vector<SDrawSeen> draws;  // one per Set3DShader
  int references = 1;
  bool deviceMade = true;
  bool vertexBuffersMade = true;
  bool indexBuffersMade = false;
  bool cachedTexturesMade = true;
  CRecordingVertexBuffer* lastVertexBuffer = nullptr;  // not owned
  const IDrawParam* lastDraw = nullptr;                // valid only during the draw
  bool lastLighting = true;
  math3d::SMatrix lastWorld;
  std::array<float, 4> lastAddColor{};
  bool texturesMade = true;
  bool viewportsMade = false;
  bool texturesCreate = true;
  int multiSampleLevel = 0;
  bool filterShaders = true;
  bool shaderSelects = true;
  bool anisotropic = true;
  unsigned maxAnisotropy = 8;
};

}  // namespace engine3d::renderer::fakes
