#include "graphics/glrenderer/graph_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "foundation/common/sjis.h"
#include "graphics/glrenderer/bicubic_shader.h"
#include "graphics/graph/graph.h"
#include "platform/gpu/gl_calls.h"
#include "tests/graphics/surface_helpers.h"
#include "testsupport/gpu/golden_compare.h"
#include "testsupport/gpu/shared_context.h"

namespace {

using namespace glrenderer;
using graphics_test::NewSurface;
constexpr int kWidth = 16, kHeight = 8;

// A plug-in that writes what it is asked to do into a shared log and runs a drawing.
class CPlugin : public IDXPlugin {
public:
  CPlugin(char name, std::string& log) : m_name(name), m_log(log) {}
  int AddRef() override { return 2; }
  int Release() override { return 1; }
  bool BeginFrame() override { return Note('b', m_beginOk); }
  bool Draw() override { return Note('d', (!m_draw || m_draw()) && m_drawOk); }
  void ReleaseDeviceObjects() override { Note('r', true); }
  bool IsEnabled() override { return m_enabled; }

  bool m_beginOk = true;
  bool m_drawOk = true;
  bool m_enabled = true;
  std::function<bool()> m_draw;

private:
  bool Note(char what, bool result)
  {
    m_log += m_name;
    m_log += what;
    return result;
  }
  char m_name;
  std::string& m_log;
};

class GraphEngineTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    GraphEngineSettings s;
    s.viewWidth = s.backBufferWidth = kWidth;
    s.viewHeight = s.backBufferHeight = kHeight;
    s.context = testsupport::gpu::SharedGlContext();
    ASSERT_TRUE(s.context);
    s.showMessage = [this](const std::string& text) { m_messages.push_back(text); };
    m_engine = new CGraphEngine(std::move(s));
    ASSERT_TRUE(m_engine->CreateDevice());
  }
  void TearDown() override
  {
    EXPECT_TRUE(platform::gpu::CheckGl("test end"));
    EXPECT_EQ(m_engine->Release(), 0);
  }

  // A full-screen quad in back-buffer pixels, white vertices, uv over the whole texture.
  IVertexBuffer* MakeQuad(float width, float height)
  {
    struct Vertex {
      float x, y, z, w;
      uint32_t color;
      float u, v;
    };
    const Vertex quad[] = {{0, 0, 0.5f, 1, 0xFFFFFFFFu, 0, 0},
                           {width, 0, 0.5f, 1, 0xFFFFFFFFu, 1, 0},
                           {0, height, 0.5f, 1, 0xFFFFFFFFu, 0, 1},
                           {width, height, 0.5f, 1, 0xFFFFFFFFu, 1, 1}};
    IVertexBuffer* vb = m_engine->CreateVertexBuffer();
    const int codes[] = {0, 4, 6};
    EXPECT_TRUE(vb->CreateDynamic(4, codes, 3, 0));
    void* p = vb->Lock();
    EXPECT_TRUE(p);
    if (p) std::memcpy(p, quad, sizeof quad);
    EXPECT_TRUE(vb->Unlock());
    return vb;
  }

  CGraphEngine* m_engine = nullptr;
  std::vector<std::string> m_messages;
};

TEST_F(GraphEngineTest, PluginsRunInOrderAndAFailureStopsTheRest)
{
  std::string log;
  CPlugin a('a', log), b('b', log), c('c', log);
  EXPECT_TRUE(m_engine->AddPlugin(&a));
  EXPECT_TRUE(m_engine->AddPlugin(&b));
  EXPECT_FALSE(m_engine->AddPlugin(&a));
  EXPECT_TRUE(m_engine->AddPlugin(&c));
  EXPECT_TRUE(m_engine->BeginFrame() && m_engine->DrawPlugins());
  EXPECT_EQ(log, "abbbcbadbdcd");

  log.clear();
  b.m_beginOk = false;
  EXPECT_FALSE(m_engine->BeginFrame());
  b.m_beginOk = true, b.m_drawOk = false;
  EXPECT_FALSE(m_engine->DrawPlugins());
  EXPECT_EQ(log, "abbbadbd");

  log.clear();
  EXPECT_TRUE(m_engine->RemovePlugin(&b));
  EXPECT_FALSE(m_engine->RemovePlugin(&b));
  m_engine->ReleasePluginObjects();
  EXPECT_EQ(log, "arcr");
  a.m_enabled = c.m_enabled = false;
  EXPECT_FALSE(m_engine->HasEnabledPlugin());
  c.m_enabled = true;
  EXPECT_TRUE(m_engine->HasEnabledPlugin());
  m_engine->ClearPlugins();
  EXPECT_FALSE(m_engine->HasEnabledPlugin());
}

// Objects dropped by their last outside holder live until the next frame's purge, unless
// somebody took them up again; a frame whose plug-in refuses to begin purges nothing.
TEST_F(GraphEngineTest, UnusedObjectsGoAtTheNextFrame)
{
  std::string log;
  CPlugin plugin('p', log);
  m_engine->AddPlugin(&plugin);
  IViewport* dropped = m_engine->CreateViewport();
  IViewport* retaken = m_engine->CreateViewport();
  IViewport* kept = m_engine->CreateViewport();
  EXPECT_EQ(dropped->Release(), 1);
  EXPECT_EQ(retaken->Release(), 1);
  EXPECT_EQ(m_engine->Viewports().Objects().size(), 3u);

  plugin.m_beginOk = false;
  EXPECT_FALSE(m_engine->BeginFrame());
  EXPECT_EQ(m_engine->Viewports().Objects().size(), 3u);

  retaken->AddRef();
  plugin.m_beginOk = true;
  EXPECT_TRUE(m_engine->BeginFrame());
  EXPECT_EQ(m_engine->Viewports().Objects(),
            (std::vector<CViewport*>{static_cast<CViewport*>(retaken), static_cast<CViewport*>(kept)}));
  // Taken up again, it is no candidate any more until its holders let go once more.
  EXPECT_EQ(m_engine->Viewports().GetCandidateCount(), 0u);
  retaken->Release();
  kept->Release();
  m_engine->PurgeUnused();
  EXPECT_TRUE(m_engine->Viewports().Objects().empty());
}

TEST_F(GraphEngineTest, StatesAndCapabilities)
{
  EXPECT_FALSE(m_engine->SetRasterizerState(3));
  EXPECT_TRUE(m_engine->SetRasterizerState(2));
  EXPECT_TRUE(m_engine->SetAlphaTest(2, 255));
  EXPECT_FLOAT_EQ(m_engine->GetAlphaTestReference(), 255 * 0.003921569f);
  EXPECT_TRUE(m_engine->SelectBlendMode(4));
  EXPECT_TRUE(m_engine->SetBackBufferTarget());
  EXPECT_EQ(m_engine->GetBlendIndex(), 0);
  EXPECT_EQ(m_engine->GetAlphaTestMode(), 0);
  EXPECT_TRUE(m_engine->CanUseFilterShaders());
  EXPECT_FALSE(m_engine->UsesHalfPixelOffset());
  EXPECT_EQ(m_engine->GetMultiSampleLevel(), 0);
}

// The shell's numeric form of the transformed shader: -1 and 0xFFFFFFFF mean no multiply
// colour, any other number is the colour's bits. A quad with no texture shows exactly the
// multiply colour.
TEST_F(GraphEngineTest, FramesDrawThePluginsIntoSurfacesOfAnySize)
{
  std::string log;
  CPlugin plugin('p', log);
  m_engine->AddPlugin(&plugin);
  IVertexBuffer* quad = MakeQuad(kWidth, kHeight);
  struct Case {
    float mulColor;
    uint8_t rgb[3];
  };
  const Case cases[] = {{-1.0f, {255, 255, 255}}, {4294967295.0f, {255, 255, 255}}, {8405024.0f, {0x80, 0x40, 0x20}}};
  for (const Case& c : cases) {
    plugin.m_draw = [&] {
      return m_engine->SetTransformedSpriteShader(0, 0, 0, 0, 0, c.mulColor) && quad->Bind() &&
             quad->DrawTriangleStrip();
    };
    // The render texture takes the surface's size and the view's quad is stretched over it.
    auto out = NewSurface(kWidth + 3, kHeight + 2);
    ASSERT_TRUE(m_engine->RenderToSurface(out.Get())) << c.mulColor;
    for (auto [x, y] : {std::pair{0, 0}, {kWidth + 2, kHeight + 1}}) {
      const uint8_t* p = out->GetPixelAddress(x, y);
      EXPECT_EQ(std::vector<int>(p, p + 4), (std::vector<int>{c.rgb[0], c.rgb[1], c.rgb[2], 255})) << c.mulColor;
    }
  }

  // The shell's own frame into the back buffer.
  plugin.m_draw = [&] {
    return m_engine->Clear(0xFF102030) && m_engine->SetTransformedSpriteShader(0, 0, 0, 0, 1, 8405024.0f) &&
           quad->Bind() && quad->DrawTriangleStrip();
  };
  ASSERT_TRUE(m_engine->BeginFrame());
  m_engine->ResetRenderState();
  ASSERT_TRUE(m_engine->SetBackBufferTarget() && m_engine->DrawPlugins() && m_engine->EndFrame());
  ASSERT_TRUE(m_engine->Present());
  std::vector<uint8_t> pixels(kWidth * kHeight * 4);
  const auto& back = m_engine->Device().GetBackBuffer();
  ASSERT_TRUE(platform::gpu::ReadTarget(back.resolveFramebuffer, kWidth, kHeight, pixels.data(), kWidth * 4));
  EXPECT_EQ(std::vector<int>(pixels.begin(), pixels.begin() + 4), (std::vector<int>{0x80, 0x40, 0x20, 255}));
  quad->Release();
}

// A render texture the device cannot make gives the engine's message and a failed capture.
TEST_F(GraphEngineTest, RenderToSurfaceReportsATargetItCannotMake)
{
  auto wide = NewSurface(platform::gpu::MaxTextureSize() + 1, 1);
  ASSERT_TRUE(wide);
  EXPECT_FALSE(m_engine->RenderToSurface(wide.Get()));
  EXPECT_EQ(m_messages, std::vector<std::string>{common::SJIS("レンダーターゲットの作成に失敗しました")});
  m_engine->PurgeUnused();
  EXPECT_TRUE(m_engine->RenderTargets().Objects().empty());
}

// A dropped texture's storage is kept for reuse from its purge until memory is asked back
// or the device goes.
TEST_F(GraphEngineTest, DroppedTextureStoragesLastUntilMemoryIsAskedBackOrTheDeviceGoes)
{
  auto surface = NewSurface(8, 8);
  auto& pool = m_engine->Device().TexturePool();
  const std::function<void()> giveBack[] = {[&] { m_engine->ReleasePluginObjects(); },
                                            [&] { ASSERT_TRUE(m_engine->ReleaseForReset()); },
                                            [&] { m_engine->ReleaseDevice(); }};
  for (const auto& give : giveBack) {
    ASSERT_TRUE(m_engine->CreateDevice());
    CTexture* texture = m_engine->CreateTexture();
    ASSERT_TRUE(texture->Create(surface.Get(), true));
    texture->Release();
    EXPECT_EQ(pool.GetCount(), 0);
    m_engine->PurgeUnused();
    EXPECT_EQ(pool.GetCount(), 1);
    give();
    EXPECT_EQ(pool.GetCount(), 0);
  }
}

// After a reset every listed object is made again from what it kept and frames draw.
TEST_F(GraphEngineTest, ResetRebuildsObjectsAndShaders)
{
  const auto picture = testsupport::writers::RandomPicture(4, 4, 5);
  auto surface = graphics_test::FromPicture(picture);
  CTexture* texture = m_engine->GetCachedTexture(surface.Get(), false);
  ASSERT_TRUE(texture);
  ASSERT_TRUE(m_engine->ReleaseForReset());
  EXPECT_FALSE(texture->IsCreated());
  EXPECT_FALSE(m_engine->HasDevice());
  ASSERT_TRUE(m_engine->RestoreAfterReset());
  ASSERT_TRUE(m_engine->HasDevice());
  EXPECT_TRUE(texture->IsCreated());  // the cache's texture, made again
  EXPECT_GT(m_engine->GetMemoryUsage(), 0);
  // Dynamic buffers come back empty, as after a lost device: this one is made afterwards.
  IVertexBuffer* quad = MakeQuad(kWidth, kHeight);

  std::string log;
  CPlugin plugin('p', log);
  m_engine->AddPlugin(&plugin);
  plugin.m_draw = [&] {
    return m_engine->SetTransformedSpriteShader(1, 0, 0, 1, 0, -1) && texture->Bind(0, 0, 0, 1) && quad->Bind() &&
           quad->DrawTriangleStrip();
  };
  auto out = NewSurface(kWidth, kHeight);
  ASSERT_TRUE(m_engine->RenderToSurface(out.Get()));
  // Texel (1, 0) covers pixels 4..7 of the first row.
  const uint8_t* p = out->GetPixelAddress(5, 0);
  EXPECT_EQ(std::vector<int>(p, p + 4), std::vector<int>(picture.At(1, 0), picture.At(1, 0) + 4));
  texture->Release();
  quad->Release();
}

// The bicubic output filter against the same kernel on the CPU: a 1:1 draw copies the
// picture, an enlargement follows the Catmull-Rom weights with the taps clamped to the
// source's edge.
TEST_F(GraphEngineTest, BicubicScalingFollowsTheKernel)
{
  constexpr int kSource = 4;
  const auto picture = testsupport::writers::RandomPicture(kSource, kSource, 41);
  auto surface = graphics_test::FromPicture(picture);
  ITexture* texture = m_engine->GetCachedTexture(surface.Get(), false);
  ASSERT_TRUE(texture);
  IVertexBuffer* quad = MakeQuad(kWidth, kHeight);  // covers whatever target is bound
  for (int size : {kSource, 2 * kSource + 1}) {
    CRenderTarget* target = m_engine->CreateRenderTarget();
    ASSERT_TRUE(target->Create(size, size, 1, 1, 0));
    ASSERT_TRUE(m_engine->SetBackBufferTarget() && target->BeginDraw());
    ASSERT_TRUE(m_engine->SetBicubicShader(kSource, kSource, kSource, kSource));
    ASSERT_TRUE(texture->Bind(0, 0, 0, 1) && quad->Bind() && quad->DrawTriangleStrip());
    m_engine->ResetCurrentShader();
    ASSERT_TRUE(target->EndDraw());
    auto out = NewSurface(size, size);
    ASSERT_TRUE(target->CopyToSurface(out.Get()));
    target->Release();

    std::vector<uint8_t> expected(size_t(size * size * 4));
    auto texel = [&](int x, int y, int c) {
      return picture.At(std::clamp(x, 0, kSource - 1), std::clamp(y, 0, kSource - 1))[c] / 255.0f;
    };
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const float px = (x + 0.5f) * kSource / size - 0.5f, py = (y + 0.5f) * kSource / size - 0.5f;
        const int bx = int(std::floor(px)), by = int(std::floor(py));
        const auto wx = CatmullRomWeights(px - bx), wy = CatmullRomWeights(py - by);
        for (int c = 0; c < 4; ++c) {
          float sum = 0;
          for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) sum += wy[size_t(i)] * wx[size_t(j)] * texel(bx + j - 1, by + i - 1, c);
          expected[size_t((y * size + x) * 4 + c)] = uint8_t(std::lround(std::clamp(sum, 0.0f, 1.0f) * 255));
        }
      }
    }
    const testsupport::gpu::PixelView actual{out->GetPixelAddress(0, 0), size, size, out->GetPitch()};
    EXPECT_TRUE(testsupport::gpu::ComparePixels("bicubic_" + std::to_string(size), actual,
                                                {expected.data(), size, size, size * 4}));
  }
  EXPECT_FALSE(m_engine->SetBicubicShader(kSource, kSource, kSource - 1, kSource));
  texture->Release();
  quad->Release();
}

}  // namespace

namespace {

// Objects still held or waiting for a purge lose their device parts with the device, while
// its context is there: a window that goes first leaves nothing to delete without one.
TEST_F(GraphEngineTest, ReleasingTheDeviceReleasesEveryListedObject)
{
  auto surface = graphics_test::FromPicture(testsupport::writers::RandomPicture(4, 4, 9));
  CTexture* texture = m_engine->GetCachedTexture(surface.Get(), false);
  ASSERT_TRUE(texture);
  CRenderTarget* target = m_engine->CreateRenderTarget();
  ASSERT_TRUE(target->Create(8, 8, 1, 1, 0));
  CRenderTarget* dropped = m_engine->CreateRenderTarget();
  ASSERT_TRUE(dropped->Create(8, 8, 1, 1, 0));
  dropped->Release();  // a purge candidate until the next frame
  m_engine->ReleaseDevice();
  EXPECT_FALSE(m_engine->HasDevice());
  EXPECT_FALSE(target->IsCreated());
  for (CRenderTarget* t : m_engine->RenderTargets().Objects()) EXPECT_FALSE(t->IsCreated());
  for (CTexture* t : m_engine->Textures().Objects()) EXPECT_FALSE(t->IsCreated());
  EXPECT_FALSE(texture->IsCreated());  // the cache's
  target->Release();
  texture->Release();
}

}  // namespace
