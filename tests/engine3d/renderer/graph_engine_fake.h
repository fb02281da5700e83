#pragma once
// A graph engine that draws nothing and records what the renderer asks of it, in order.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "contracts/graphics/graph_engine.h"
#include "contracts/graphics/render_param.h"
#include "contracts/graphics/shader_param.h"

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

private:
  std::vector<std::string>& m_log;
  bool m_makes;
  int m_count = 1;
  int m_width = 0;
  int m_height = 0;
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

// Keeps what was written to it and notes its calls; a quiet buffer notes only its creation
// and its draws.
class CRecordingVertexBuffer final : public IVertexBuffer {
public:
  CRecordingVertexBuffer(std::vector<std::string>& log, bool quiet = false) : m_log(log), m_quiet(quiet) {}
  int AddRef() override { return ++m_count; }
  int Release() override
  {
    if (--m_count > 0) return m_count;
    if (!m_quiet) m_log.push_back("vertex buffer released");
    delete this;
    return 0;
  }
  bool CreateDynamic(int vertexCount, const int* elements, int elementCount, int) override
  {
    std::string codes;
    for (int i = 0; i < elementCount; ++i) codes += " " + std::to_string(elements[i]);
    m_log.push_back("vertex buffer " + std::to_string(vertexCount) + " of" + codes);
    static constexpr int kBytes[] = {16, 12, 12, 12, 4, 4, 8, 8, 8, 4, 16, 16};
    stride = 0;
    for (int i = 0; i < elementCount; ++i) stride += kBytes[elements[i]];
    bytes.assign(static_cast<size_t>(vertexCount) * stride, 0xCD);
    vertices = vertexCount;
    return true;
  }
  void* Lock() override
  {
    if (!m_quiet) m_log.push_back("lock");
    return bytes.data();
  }
  bool Unlock() override
  {
    if (!m_quiet) m_log.push_back("unlock");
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
    m_log.push_back("draw lines " + std::to_string(vertices / 2));
    return true;
  }

  std::vector<uint8_t> bytes;
  int vertices = 0;
  int stride = 0;

private:
  std::vector<std::string>& m_log;
  bool m_quiet;
  int m_count = 1;
};

class CRecordingGraphEngine final : public IGraphEngine {
public:
  int AddRef() override { return ++references; }
  int Release() override { return --references; }
  void ReleaseDevice() override {}
  bool CreateDevice() override { return true; }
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
    if (!quietBuffers) log.push_back("new vertex buffer");
    lastVertexBuffer = new CRecordingVertexBuffer(log, quietBuffers);
    return lastVertexBuffer;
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
  bool SetBicubicShader(int, int, int, int) override { return true; }
  void ResetCurrentShader() override { log.push_back("reset shader"); }
  bool Set3DShader(const IRenderParam* render, const IDrawParam* draw, const IShaderParam* shader) override
  {
    log.push_back("shader " + std::to_string(shader->GetKind()));
    lastDraw = draw;
    if (render && render->GetViewMatrix()) lastView = *render->GetViewMatrix();
    if (render && render->GetProjectionMatrix()) lastProjection = *render->GetProjectionMatrix();
    if (draw) {
      lastLighting = draw->IsLighting();
      if (draw->GetWorldMatrix()) lastWorld = *draw->GetWorldMatrix();
      lastAddColor = {draw->GetAddColorR(), draw->GetAddColorG(), draw->GetAddColorB(), draw->GetAddColorA()};
    }
    lastSkinned = draw && draw->IsSkinned();
    lastMode = shader->GetMode();
    return shaderSelects;
  }
  bool CanUseAnisotropicFilter() override { return anisotropic; }
  unsigned GetMaxAnisotropy() override { return maxAnisotropy; }

  std::vector<std::string> log;
  int references = 1;
  bool vertexBuffersMade = true;
  bool quietBuffers = false;  // buffers note only their creation and draws
  CRecordingVertexBuffer* lastVertexBuffer = nullptr;  // not owned
  bool texturesMade = true;
  bool viewportsMade = false;
  bool halfPixelOffset = false;
  // What the last Set3DShader was given (the draw is valid only during the draw).
  const IDrawParam* lastDraw = nullptr;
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
