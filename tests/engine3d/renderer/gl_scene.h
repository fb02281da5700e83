#pragma once
// The 3D renderer on the real OpenGL graphics engine of the shared test context: model
// meshes in the 88-byte vertex layout made of flat quads and triangles, a drawable that
// draws them in the opaque and Z-map passes, the view's device on the engine, and CPU
// pictures to compare read-back frames with.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine3d/renderer/draw_instance.h"
#include "engine3d/renderer/renderer.h"
#include "engine3d/renderer/view_frame.h"
#include "graphics/glrenderer/graph_engine.h"
#include "graphics/graph/graph.h"
#include "tests/graphics/surface_helpers.h"
#include "testsupport/gpu/golden_compare.h"
#include "testsupport/gpu/shared_context.h"

namespace engine3d::renderer::gltest {

using testsupport::writers::Picture;

// The model vertex: position, normal, tangent, colour (ARGB), second colour, three UV
// pairs, palette bytes and weights; element codes 1 to 10.
struct SModelVertex {
  float position[3];
  float normal[3];
  float tangent[3];
  uint32_t colour;
  uint32_t secondColour;
  float uv[3][2];
  uint8_t palette[4];
  float weights[4];
};
static_assert(sizeof(SModelVertex) == 88);
inline constexpr int kModelCodes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

inline SModelVertex ModelVertex(float x, float y, float z, uint32_t argb, float u, float v)
{
  SModelVertex m{};
  m.position[0] = x, m.position[1] = y, m.position[2] = z;
  m.normal[2] = -1.0f;
  m.colour = argb;
  m.secondColour = 0xFFFFFFFFu;
  m.uv[0][0] = u, m.uv[0][1] = v;
  m.weights[0] = 1.0f;
  return m;
}

// Triangles of model vertices, built up and then made into device buffers.
struct SMeshBuilder {
  std::vector<SModelVertex> vertices;
  std::vector<uint16_t> indices;

  // An axis-aligned quad from (x0, y0) to (x1, y1) at depth z, one colour; uv spans
  // u0..u1, v0..v1. Corners go clockwise on the screen (y up in clip space).
  void Quad(float x0, float y0, float x1, float y1, float z, uint32_t argb, float u0 = 0, float v0 = 0, float u1 = 1,
            float v1 = 1)
  {
    const auto base = static_cast<uint16_t>(vertices.size());
    vertices.push_back(ModelVertex(x0, y0, z, argb, u0, v0));
    vertices.push_back(ModelVertex(x1, y0, z, argb, u1, v0));
    vertices.push_back(ModelVertex(x0, y1, z, argb, u0, v1));
    vertices.push_back(ModelVertex(x1, y1, z, argb, u1, v1));
    for (uint16_t i : {0, 1, 2, 2, 1, 3}) indices.push_back(static_cast<uint16_t>(base + i));
  }
  // One triangle, corners given clockwise on the screen.
  void Triangle(const std::array<std::array<float, 2>, 3>& corners, float z, uint32_t argb)
  {
    const auto base = static_cast<uint16_t>(vertices.size());
    for (const auto& c : corners) vertices.push_back(ModelVertex(c[0], c[1], z, argb, 0, 0));
    for (uint16_t i : {0, 1, 2}) indices.push_back(static_cast<uint16_t>(base + i));
  }
};

// Per-draw values of a mesh drawable.
struct SMeshLook {
  ITexture* texture = nullptr;
  std::array<float, 3> mul{1, 1, 1};
  std::array<float, 4> add{0, 0, 0, 0};
  float alpha = 1.0f;
  math3d::SMatrix world;
  bool transparent = false;  // drawn in pass 4 instead of passes 0 and 3
};

// A static mesh drawn in the opaque pass and the Z-map pass (or, transparent, in pass 4),
// unlit, blend 0, depth on.
class CMeshDrawable final : public CDrawInstance {
public:
  CMeshDrawable(glrenderer::CGraphEngine& engine, const SMeshBuilder& mesh, const SMeshLook& look) : m_look(look)
  {
    m_vertices = static_cast<glrenderer::CVertexBuffer*>(engine.CreateVertexBuffer());
    m_indices = engine.CreateIndexBuffer();
    m_ok = m_vertices->CreateStatic(static_cast<int>(mesh.vertices.size()), kModelCodes, 10, mesh.vertices.data()) &&
           m_indices->CreateStatic(static_cast<int>(mesh.indices.size()), false, mesh.indices.data());
    m_triangles = static_cast<int>(mesh.indices.size() / 3);
  }
  ~CMeshDrawable() override
  {
    m_vertices->Release();
    m_indices->Release();
  }
  CMeshDrawable(const CMeshDrawable&) = delete;
  CMeshDrawable& operator=(const CMeshDrawable&) = delete;

  bool IsReady() const { return m_ok; }
  bool Draw(int32_t pass, CRenderer* renderer, IGraphEngine* graph) override
  {
    const bool drawn = m_look.transparent ? pass == kPassTransparent : pass == kPassOpaque || pass == kPassDepthMap;
    if (!drawn) return true;
    CDrawParam param;
    param.world = m_look.world;
    param.lighting = false;
    param.texture = m_look.texture;
    param.depthMapPass = pass == kPassDepthMap;
    std::copy(m_look.mul.begin(), m_look.mul.end(), param.mulColor);
    std::copy(m_look.add.begin(), m_look.add.end(), param.addColor);
    param.alpha = m_look.alpha;
    graph->SetBlendMode(0);
    graph->SetDepthEnable(true);
    graph->SetDepthWrite(true);
    return renderer->ApplyShader(param) && DrawBuffers();
  }
  // The triangles alone, with whatever shader is set.
  bool DrawBuffers()
  {
    return m_vertices->Bind() && m_indices->Bind() && m_vertices->DrawIndexedTriangles(0, 0, 0, 0, m_triangles);
  }
  bool IsTransparent() const override { return m_look.transparent; }
  float GetDepth() const override { return 0.0f; }
  uint32_t GetSortKey(int32_t) const override { return 0; }

private:
  SMeshLook m_look;
  glrenderer::CVertexBuffer* m_vertices = nullptr;
  IIndexBuffer* m_indices = nullptr;
  int m_triangles = 0;
  bool m_ok = false;
};

// The view's device on the engine: every capability, multisampling as the engine has it.
class CEngineViewDevice final : public IViewDevice {
public:
  explicit CEngineViewDevice(glrenderer::CGraphEngine& engine) : m_engine(engine) {}
  SViewCaps QueryCaps() override
  {
    SViewCaps caps;
    caps.shaderLevel2 = caps.shaderLevel3 = caps.shaderLevel4 = caps.caps35 = caps.filterShaders = true;
    caps.caps40 = caps.caps41 = caps.caps42 = caps.caps43 = true;
    return caps;
  }
  bool IsMultiSampleSupported(int32_t) override { return true; }
  void SetRasterizerState(int32_t state) override { m_engine.SetRasterizerState(state); }
  void SetColorWrites(bool on) override { m_engine.SetColorWriteEnable(on); }
  bool ReadTarget(IRenderTexture&, std::vector<uint8_t>&, int32_t&) override { return false; }

private:
  glrenderer::CGraphEngine& m_engine;
};

// A colour in 0..1 per channel.
struct SColour {
  float r, g, b, a;
};

inline SColour FromArgb(uint32_t argb)
{
  return {float(argb >> 16 & 255) / 255.0f, float(argb >> 8 & 255) / 255.0f, float(argb & 255) / 255.0f,
          float(argb >> 24) / 255.0f};
}

inline void Put(Picture& p, int x, int y, SColour c)
{
  const auto byte = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  uint8_t* o = p.At(x, y);
  o[0] = byte(c.r), o[1] = byte(c.g), o[2] = byte(c.b), o[3] = byte(c.a);
}

inline ::testing::AssertionResult SamePicture(const std::string& name, const Picture& actual, const Picture& expected)
{
  return testsupport::gpu::ComparePixels(name, {actual.rgba.data(), actual.width, actual.height, actual.width * 4},
                                         {expected.rgba.data(), expected.width, expected.height, expected.width * 4});
}

// The engine on the shared context with a back buffer of the given size and renderer
// option 0 (multisample level) as given.
class GlSceneTest : public ::testing::Test {
protected:
  void MakeEngine(int width, int height, int multiSampleLevel)
  {
    glrenderer::GraphEngineSettings s;
    s.viewWidth = s.backBufferWidth = width;
    s.viewHeight = s.backBufferHeight = height;
    s.context = testsupport::gpu::SharedGlContext();
    ASSERT_TRUE(s.context);
    s.getOption = [multiSampleLevel](int option, int* value) {
      if (option != 0) return false;
      *value = multiSampleLevel;
      return true;
    };
    s.showMessage = [this](const std::string& text) { messages.push_back(text); };
    engine = new glrenderer::CGraphEngine(std::move(s));
    ASSERT_TRUE(engine->CreateDevice());
  }
  void TearDown() override
  {
    if (engine) {
      EXPECT_EQ(engine->Release(), 0);
    }
    engine = nullptr;
  }

  ITexture* TextureOf(const Picture& picture)
  {
    auto surface = graphics_test::FromPicture(picture);
    return engine->GetCachedTexture(surface.Get(), false);
  }

  // Runs `draw` with a cleared (transparent black, depth 1) RGBA8 target of the size bound
  // and reads the target back.
  template <class Draw>
  Picture RenderInto(int width, int height, Draw&& draw)
  {
    glrenderer::CRenderTarget* target = engine->CreateRenderTarget();
    Picture result(width, height);
    EXPECT_TRUE(target->Create(width, height, 1, 1, 0));
    EXPECT_TRUE(engine->BeginFrame());
    engine->ResetRenderState();
    EXPECT_TRUE(engine->SetBackBufferTarget() && target->BeginDraw() && engine->ClearTargetAndDepth(0, 1.0f));
    EXPECT_TRUE(draw());
    EXPECT_TRUE(target->EndDraw());
    EXPECT_TRUE(engine->EndFrame());
    auto out = graphics_test::NewSurface(width, height);
    EXPECT_TRUE(target->CopyToSurface(out.Get()));
    target->Release();
    return graphics_test::ToPicture(out.Get());
  }

  glrenderer::CGraphEngine* engine = nullptr;
  std::vector<std::string> messages;
};

}  // namespace engine3d::renderer::gltest
