/*
 * Calls on the engine and on the textures, viewports and vertex buffers it creates add text
 * entries to one shared log, so a test can check the order of calls across objects. The created
 * objects hold references into the engine, so they must not be used after it is gone. A test sets
 * the engine's public switches before it runs the code under test, then searches the log with Has
 * or compares it directly. State calls such as SetBlendMode leave no entry.
 */
#pragma once
// A renderer that records the calls it receives and answers from switches the test sets.
#include <string>
#include <vector>

#include "contracts/graphics/graph_engine.h"
#include "foundation/common/ref_forms.h"

namespace present_test {

using Log = std::vector<std::string>;

// The result of Create is fixed when the texture is made, so changing the engine's targetOk later
// affects textures created after that, not this one.
class RecordingTexture : public common::CPlainRefCount<IRenderTexture> {
public:
  explicit RecordingTexture(Log& log, bool createOk) : m_log(log), m_createOk(createOk) {}
  bool Bind(int stage, int filter, int, int) override
  {
    // The last two arguments are dropped: Bind(0, 1, 5, 6) records "texture.Bind 0 1".
    m_log.push_back("texture.Bind " + std::to_string(stage) + " " + std::to_string(filter));
    return true;
  }
  int GetWidth() override { return width; }
  int GetHeight() override { return height; }
  bool Create(int w, int h, int, int, int) override
  {
    // The size is stored before the result is known, so GetWidth and GetHeight give the requested
    // size even when Create answers false.
    width = w;
    height = h;
    m_log.push_back("texture.Create " + std::to_string(w) + "x" + std::to_string(h));
    return m_createOk;
  }
  bool BeginDraw() override
  {
    m_log.push_back("texture.BeginDraw");
    return true;
  }
  bool EndDraw() override
  {
    m_log.push_back("texture.EndDraw");
    return true;
  }
  int width = 0, height = 0;

private:
  Log& m_log;
  bool m_createOk;
};

class RecordingViewport : public common::CPlainRefCount<IViewport> {
public:
  explicit RecordingViewport(Log& log) : m_log(log) {}
  bool Apply() override
  {
    m_log.push_back("viewport.Apply");
    return true;
  }
  bool Restore() override
  {
    m_log.push_back("viewport.Restore");
    return true;
  }
  void Set(float, float, float w, float h, float, float) override
  {
    // Width and height are cut to whole numbers, so 799.9 is logged as 799. The other four values
    // are not recorded.
    m_log.push_back("viewport.Set " + std::to_string(int(w)) + "x" + std::to_string(int(h)));
  }

private:
  Log& m_log;
};

class RecordingVertexBuffer : public common::CPlainRefCount<IVertexBuffer> {
public:
  explicit RecordingVertexBuffer(Log& log, float* quad) : m_log(log), m_quad(quad) {}
  // Nothing is allocated here, and GetVertexCount stays 4 whatever count is asked for.
  bool CreateDynamic(int count, const int*, int, int) override
  {
    m_log.push_back("quad.CreateDynamic " + std::to_string(count));
    return true;
  }
  // All buffers of one engine hand out the same array, so a test can read the written vertices
  // from quad after Unlock. A later write replaces them, and a caller may write no more than its
  // 28 floats.
  void* Lock() override { return m_quad; }
  bool Unlock() override { return true; }
  int GetVertexCount() override { return 4; }
  bool Bind() override
  {
    m_log.push_back("quad.Bind");
    return true;
  }
  bool DrawTriangleStrip() override
  {
    m_log.push_back("quad.Draw");
    return true;
  }

private:
  Log& m_log;
  float* m_quad;
};

class RecordingGraphEngine : public common::CKeptRefCount<IGraphEngine> {
public:
  void ReleaseDevice() override {}
  bool CreateDevice() override
  {
    device = true;
    return true;
  }
  bool HasDevice() override { return device; }
  void SetBackBufferSize(int w, int h) override
  {
    log.push_back("SetBackBufferSize " + std::to_string(w) + "x" + std::to_string(h));
  }
  bool IsDeviceLost() override { return lost; }
  bool ReleaseForReset() override
  {
    log.push_back("ReleaseForReset");
    return true;
  }
  bool RestoreAfterReset() override
  {
    log.push_back("RestoreAfterReset");
    // The loss ends even when restoreOk is false, so a failed restore is seen through the return
    // value and not through IsDeviceLost.
    lost = false;
    return restoreOk;
  }
  bool HasEnabledPlugin() override { return plugin; }
  void ReleasePluginObjects() override { log.push_back("ReleasePluginObjects"); }
  void ClearPlugins() override { log.push_back("ClearPlugins"); }
  // Creating an object is not logged; its first entry comes from a call made on it.
  IRenderTexture* CreateRenderTexture() override { return new RecordingTexture(log, targetOk); }
  IVertexBuffer* CreateVertexBuffer() override { return new RecordingVertexBuffer(log, quad); }
  IViewport* CreateViewport() override { return new RecordingViewport(log); }
  void ClearTarget(uint32_t) override { log.push_back("ClearTarget"); }
  bool ClearTargetAndDepth(uint32_t, float) override
  {
    log.push_back("ClearTargetAndDepth");
    return true;
  }
  void PurgeUnused() override { log.push_back("PurgeUnused"); }
  bool BeginFrame() override
  {
    log.push_back("BeginFrame");
    return true;
  }
  bool SetBackBufferTarget() override
  {
    log.push_back("SetBackBufferTarget");
    return true;
  }
  bool DrawPlugins() override
  {
    log.push_back("DrawPlugins");
    return true;
  }
  bool EndFrame() override
  {
    log.push_back("EndFrame");
    return true;
  }
  bool Present() override
  {
    log.push_back("Present");
    return true;
  }
  int GetMultiSampleLevel() override { return 0; }
  bool CanUseFilterShaders() override { return filterShaders; }
  bool UsesHalfPixelOffset() override { return false; }
  void ResetRenderState() override {}
  bool SetTransformedSpriteShader(float, float, float, float, float, float) override
  {
    log.push_back("SpriteShader");
    return true;
  }
  void SetBlendMode(int) override {}
  void SetDepthEnable(bool) override {}
  void SetDepthWrite(bool) override {}
  bool SetBicubicShader(int, int, int tw, int th) override
  {
    // The log holds just the last two arguments, the ones named tw and th.
    log.push_back("BicubicShader " + std::to_string(tw) + "x" + std::to_string(th));
    return true;
  }
  void ResetCurrentShader() override { log.push_back("ResetCurrentShader"); }

  // Compares whole entries, so "texture.Create" does not match "texture.Create 800x600". It tells
  // neither position nor count; compare log itself for those.
  bool Has(const std::string& entry) const
  {
    for (const auto& e : log) {
      if (e == entry) return true;
    }
    return false;
  }

  Log log;
  float quad[28] = {};
  // False until CreateDevice is called; ReleaseDevice does not clear it.
  bool device = false;
  bool plugin = true;
  bool lost = false;
  bool restoreOk = true;
  bool targetOk = true;
  bool filterShaders = true;
};

}  // namespace present_test
