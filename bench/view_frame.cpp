// links: engine3d_renderer graphics_glrenderer graphics_graph graphics_surfacefactory platform_gpu testsupport
// pkg-config: epoxy
// CPU time of a 3D frame of 1,000 static meshes (one textured quad each, 8 textures) with
// shadow maps, the Z map, the edge pass and depth of field on, on a hidden 320 x 200 GL
// context: the
// view's frame (draw list, stable sort, per draw the permutation record, its program
// look-up, constant packing, texture binding) through the OpenGL graphics engine, against
// a plain loop issuing the same draws with the same state changes and constant uploads
// (the constants packed once beforehand, one vertex array per mesh). The shadow map is one
// 128 x 128 split drawn by a stand-in of the shadow-map pass (every mesh through the
// caster shader), which the meshes receive; ambient occlusion is off (its passes draw no
// meshes).
//
// Both sides draw into framebuffers of their own and are timed by the CPU time of the
// calling thread up to the frame's last call; the GL then finishes outside the timing.
// The software driver rasterizes in that thread (LP_NUM_THREADS=0 unless set), where a
// constant upload to a buffer the frame still reads flushes what was drawn before it: that
// is most of either side's time. The plain loop sends exactly the uploads the engine sends
// (a buffer's bytes only when they changed, worked out beforehand).
// Before timing, one frame of each side is read back: both must give the same pixels.
// Heap allocations per frame in the steady state are counted through a replaced global
// operator new and printed for both sides.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "bench/counted_allocations.h"
#include "bench/output_check.h"
#include "bench/ratio_reporter.h"
#include "bench/thread_cpu_time.h"
#include "engine3d/renderer/cassor_model.h"
#include "engine3d/renderer/draw_instance.h"
#include "engine3d/renderer/renderer.h"
#include "engine3d/renderer/view_frame.h"
#include "graphics/glrenderer/graph_engine.h"
#include "graphics/glrenderer/shader_constants_3d.h"
#include "graphics/glrenderer/shader_keys_3d.h"
#include "graphics/glrenderer/shader_source_3d.h"
#include "graphics/graph/graph.h"
#include "graphics/surfacefactory/surface.h"
#include "platform/gpu/gl_calls.h"
#include "platform/gpu/gl_context.h"
#include "testsupport/writers/picture.h"

namespace {

using namespace engine3d::renderer;

constexpr int kW = 320, kH = 200;
// 320 / 40 and 200 / 25 both give 8, so the 1,000 quads tile the frame without gaps or overlap.
constexpr int kColumns = 40, kRows = 25;  // 8 x 8 pixels a mesh
constexpr int kMeshes = kColumns * kRows;
constexpr int kTextures = 8;
constexpr int kTextureSide = 8;

// One vertex as both sides upload it: ten attributes in this order. The codes in CStaticMesh and
// the byte offsets in MakePeer both describe this layout, so a changed field has to be followed in
// both.
struct SVertex {
  float position[3];
  float normal[3];
  float tangent[3];
  uint32_t colour;
  uint32_t secondColour;
  float uv[3][2];
  uint8_t palette[4];
  float weights[4];
};
static_assert(sizeof(SVertex) == 88);
// Corners run top left, top right, bottom left, bottom right. Both triangles wind the same way, so
// face culling keeps or drops the quad as a whole.
constexpr uint16_t kQuadIndices[] = {0, 1, 2, 2, 1, 3};

// The quad of mesh i in clip space at view depth 1 + i / 1000 (the projection scales depth
// by 0.1), its vertex colour and multiply colour its own.
void MeshQuad(int i, SVertex out[4])
{
  // Mesh 41 falls in column 1, row 1: x from -0.95 to -0.9 and y from 0.92 down to 0.84, at depth
  // 1.041.
  const int cx = i % kColumns, cy = i / kColumns;
  const float x0 = -1.0f + 2.0f * cx / kColumns, x1 = -1.0f + 2.0f * (cx + 1) / kColumns;
  const float y0 = 1.0f - 2.0f * cy / kRows, y1 = 1.0f - 2.0f * (cy + 1) / kRows;
  const float z = 1.0f + float(i) / kMeshes;
  // The product wraps at 32 bits and its upper 24 bits become the colour under full alpha, which
  // gives neighbours unlike colours. Mesh 0 multiplies to 0 and so has a black vertex colour.
  const uint32_t colour = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
  const float corners[4][4] = {{x0, y0, 0, 0}, {x1, y0, 1, 0}, {x0, y1, 0, 1}, {x1, y1, 1, 1}};
  for (int k = 0; k < 4; ++k) {
    SVertex v{};
    v.position[0] = corners[k][0], v.position[1] = corners[k][1], v.position[2] = z;
    v.normal[2] = -1.0f;
    v.colour = colour;
    v.secondColour = 0xFFFFFFFFu;
    v.uv[0][0] = corners[k][2], v.uv[0][1] = corners[k][3];
    v.weights[0] = 1.0f;
    out[k] = v;
  }
}

// Both sides take a mesh's look from here, so their constants come from the same values. Only the
// texture and colours vary by mesh; the switches are the same for all, which lets the peer use one
// program a pass.
void MeshLook(int i, ITexture* texture, CDrawParam& p)
{
  p.lighting = false;
  p.shadowReceiver = true;
  p.texture = texture;
  p.edge = true;
  // Draws that follow each other within a texture are 8 meshes apart, and 8 leaves 1 when divided
  // by 7, so this factor changes from one draw to the next. The steps between textures change it
  // too. Constants therefore cannot stay equal over a run of draws.
  p.mulColor[0] = 0.5f + float(i % 7) / 14.0f;
  p.mulColor[1] = 0.5f + float(i % 5) / 10.0f;
  p.mulColor[2] = 0.5f + float(i % 3) / 6.0f;
  p.addColor[2] = float(i % 4) / 16.0f;
}

// Leaves x and y as they are and scales depth by 0.1, so the meshes' depths of 1 to 1.999 land
// between 0.1 and 0.2, inside the depth range.
const math3d::SMatrix kProjection(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.1f, 0, 0, 0, 0, 1);
constexpr int kShadowSizeLevel = 5;  // 4096 >> 5 = 128 texels a side
// Must be the same shift CBenchPasses::CreateShadowMaps applies to the level, or the peer's map
// would differ in size from the engine's and the comparison of the two would fail.
constexpr int kShadowSide = 4096 >> kShadowSizeLevel;

// What the light sees: the scene's projection from the camera's place.
CRenderParam LightRender()
{
  CRenderParam light;
  light.projectionMatrix = kProjection;
  return light;
}

// A static mesh of the scene: drawn in the Z-map, opaque and edge passes, and as a shadow
// caster.
class CStaticMesh final : public CDrawInstance {
public:
  CStaticMesh(glrenderer::CGraphEngine& engine, int index, ITexture* texture, uint32_t textureKey)
      : m_index(index), m_texture(texture), m_textureKey(textureKey)
  {
    SVertex quad[4];
    MeshQuad(index, quad);
    // One code for each attribute of SVertex, in field order; the peer describes the same ten
    // attributes at locations 0 to 9.
    const int codes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    m_vertices = static_cast<glrenderer::CVertexBuffer*>(engine.CreateVertexBuffer());
    m_indices = engine.CreateIndexBuffer();
    bench::Require(m_vertices->CreateStatic(4, codes, 10, quad) && m_indices->CreateStatic(6, false, kQuadIndices),
                   "a mesh's buffers");
  }
  ~CStaticMesh() override
  {
    m_vertices->Release();
    m_indices->Release();
  }
  bool Draw(int32_t pass, CRenderer* renderer, IGraphEngine* graph) override
  {
    // A pass the mesh has no part in counts as success, since false would report a failed draw.
    if (pass != kPassOpaque && pass != kPassEdge && pass != kPassDepthMap) return true;
    CDrawParam param;
    MeshLook(m_index, m_texture, param);
    param.depthMapPass = pass == kPassDepthMap;
    graph->SetBlendMode(0);
    graph->SetDepthEnable(true);
    graph->SetDepthWrite(true);
    // The chain stops at the first step that fails, so nothing is drawn with a shader or buffer
    // that did not bind.
    return renderer->ApplyShader(param) && m_vertices->Bind() && m_indices->Bind() &&
           m_vertices->DrawIndexedTriangles(0, 0, 0, 0, 2);
  }
  // The mesh into the shadow map being drawn, through the caster shader.
  bool DrawCaster(IGraphEngine& graph, const IRenderParam& light)
  {
    // Goes to the graphics engine directly with the light's parameters instead of through
    // CRenderer, whose parameters describe the camera's view. The caster record is built just as
    // MakePeer builds its own, so both sides get the same shader keys.
    CDrawParam param;
    MeshLook(m_index, m_texture, param);
    CShaderParam caster;
    caster.BuildShadowCaster(false);
    graph.SetBlendMode(0);
    graph.SetDepthEnable(true);
    graph.SetDepthWrite(true);
    return graph.Set3DShader(&light, &param, &caster) && m_vertices->Bind() && m_indices->Bind() &&
           m_vertices->DrawIndexedTriangles(0, 0, 0, 0, 2);
  }
  bool IsTransparent() const override { return false; }
  float GetDepth() const override { return 0.0f; }
  // Key 1 groups the meshes by texture; the other keys and the depth tie for all of them. A stable
  // sort then leaves index order within a texture, which is the order MakePeer works out for the
  // plain loop.
  uint32_t GetSortKey(int32_t which) const override { return which == 1 ? m_textureKey : 0; }

private:
  int m_index;
  ITexture* m_texture;
  uint32_t m_textureKey;
  glrenderer::CVertexBuffer* m_vertices = nullptr;
  IIndexBuffer* m_indices = nullptr;
};

// Passes state changes straight to the engine and reports the listed capabilities as present, so
// that the view does not leave out a pass for lack of them.
class CBenchDevice final : public IViewDevice {
public:
  explicit CBenchDevice(glrenderer::CGraphEngine& engine) : m_engine(engine) {}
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

// The view's other passes: the meshes, and depth of field as a 1:1 copy of the scene.
class CBenchPasses final : public IViewPasses {
public:
  // The mesh pointers are borrowed: World owns the meshes and has to outlive any frame drawn
  // through this object. The quad for the copy is given in pixels of the 320 x 200 target, with
  // texture coordinates from 0 to 1 over it.
  CBenchPasses(glrenderer::CGraphEngine& engine, std::vector<CDrawInstance*> meshes)
      : m_engine(engine), m_meshes(std::move(meshes))
  {
    struct SQuad {
      float x, y, z, w;
      uint32_t colour;
      float u, v;
    } quad[] = {{0, 0, 0.5f, 1, ~0u, 0, 0},
                {kW, 0, 0.5f, 1, ~0u, 1, 0},
                {0, kH, 0.5f, 1, ~0u, 0, 1},
                {kW, kH, 0.5f, 1, ~0u, 1, 1}};
    m_quad = static_cast<glrenderer::CVertexBuffer*>(engine.CreateVertexBuffer());
    const int codes[] = {0, 4, 6};
    bench::Require(m_quad->CreateStatic(4, codes, 3, quad), "the copy quad");
  }
  ~CBenchPasses()
  {
    m_quad->Release();
    ReleaseShadowMaps();
  }
  // One split: a two-channel half-float map.
  bool CreateShadowMaps(int32_t level) override
  {
    // Drops the map of an earlier level first, so calling this again for another size does not
    // leak a target.
    ReleaseShadowMaps();
    m_shadowMap = m_engine.CreateRenderTarget();
    const int side = 4096 >> level;
    return m_shadowMap->Create(side, side, 1, 3, 0);
  }
  void ReleaseShadowMaps() override
  {
    // The pointer is cleared after the release, so a second call, such as the destructor's, does
    // nothing, and the other methods can take null to mean no map.
    if (m_shadowMap) m_shadowMap->Release();
    m_shadowMap = nullptr;
  }
  bool RefreshShadowMaps() override { return m_shadowMap != nullptr; }
  bool DrawShadowMaps(const CDrawInstanceList& list) override
  {
    if (!m_shadowMap || !m_shadowMap->BeginDraw()) return false;
    bool ok = m_engine.ClearTargetAndDepth(0xFFFFFFFFu, 1.0f);
    // The cast holds because CollectDrawables fills the list from World's meshes, which are all
    // CStaticMesh. The first failed caster ends the loop.
    for (size_t i = 0; ok && i < list.GetSize(); ++i)
      ok = static_cast<CStaticMesh*>(list.Get(i))->DrawCaster(m_engine, m_light);
    // EndDraw stands on the left so that it runs even after a caster failed; a target that began
    // drawing is closed either way.
    return m_shadowMap->EndDraw() && ok;
  }
  bool BindShadowMap(int32_t stage, math3d::SMatrix& matrix, float& boundary) override
  {
    // The matrix is the one the casters were drawn with, so a mesh finds itself at the same place
    // in the map. MakePeer writes the same matrix and boundary into its render parameters by hand;
    // change both together.
    matrix = kProjection;
    boundary = 1.0f;
    return m_shadowMap && m_shadowMap->Bind(stage, 1, 0, 1);
  }
  bool DrawShadowDebugSprites() override { return true; }
  bool CreateDOFFrame(int32_t, int32_t) override { return true; }
  void ReleaseDOFFrame() override {}
  bool RefreshDOFFrame() override { return true; }
  bool ApplyDOF(IRenderTexture* scene, IRenderTexture*, float, float, float, float) override
  {
    // The quad must cover the target whatever depth the meshes left, so depth testing goes off
    // first. The scene is sampled one texel to one pixel, which is why the peer can do this step
    // with a plain blit and still match byte for byte.
    m_engine.SetDepthEnable(false);
    return m_engine.SetTransformedSpriteShader(1, 0, 0, 1, 1, -1) && scene->Bind(0, 0, 0, 1) && m_quad->Bind() &&
           m_quad->DrawTriangleStrip();
  }
  bool CreateAOFrame(int32_t, int32_t) override { return false; }
  void ReleaseAOFrame() override {}
  bool RefreshAOFrame() override { return true; }
  bool RenderAO(IRenderTexture*) override { return false; }
  bool ComposeAO(int32_t, int32_t, int32_t, bool) override { return false; }
  void CollectDrawables(CDrawInstanceList& list) override
  {
    // Adds the meshes by index; the sorting by texture comes later, in the view's frame.
    for (CDrawInstance* d : m_meshes) list.Add(d);
  }
  bool DrawDebugLines(CRenderer&) override { return true; }
  glrenderer::CRenderTarget* ShadowMap() const { return m_shadowMap; }

private:
  glrenderer::CGraphEngine& m_engine;
  std::vector<CDrawInstance*> m_meshes;
  glrenderer::CVertexBuffer* m_quad = nullptr;
  glrenderer::CRenderTarget* m_shadowMap = nullptr;
  const CRenderParam m_light = LightRender();
};

// Supplies no instance list, lights or view: the meshes reach the frame through
// CBenchPasses::CollectDrawables instead. Errors go to stderr and are answered with false, so a
// failure surfaces as a failed frame.
class CBenchOwner final : public ISceneOwner {
public:
  bool Report3DError(const char* text) override
  {
    std::fprintf(stderr, "3D error: %s\n", text);
    return false;
  }
  void SetErrorQueueing(bool) override {}
  void Flush3DErrors() override {}
  void WaitUntilIdle() override {}
  std::unique_ptr<IInstanceList> MakeInstanceList() override { return nullptr; }
  std::unique_ptr<ILightParams> MakeLightParams() override { return nullptr; }
  std::unique_ptr<ISceneView> MakeView(CCassorModel&, bool) override { return nullptr; }
};

// A framebuffer of the peer: colour texture of the format and a depth buffer.
struct SPeerTarget {
  GLuint framebuffer = 0, texture = 0, depth = 0;
  // Leaves its texture and framebuffer bound, so it is called while an SGlState holds the engine's
  // bindings.
  void Make(GLenum format, GLenum type, int width = kW, int height = kH)
  {
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // A null pointer allocates the storage without filling it. The two-channel format is described
    // as GL_RG, the others as GL_RGBA.
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), width, height, 0, format == GL_RG16F ? GL_RG : GL_RGBA, type,
                 nullptr);
    // The default minifying filter expects mipmaps, and a texture with one level would count as
    // incomplete under it. The shadow map is later read through shadowSampler, which takes the
    // place of these settings.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
  }
};

// The GL state the peer changes, saved before and put back after it, so that the engine's
// caches of what is bound stay true.
struct SGlState {
  GLint program, vertexArray, arrayBuffer, uniformBuffer, uniformPoints[2], activeTexture, texture0, sampler0;
  GLint texture5, sampler5;
  GLint drawFramebuffer, readFramebuffer, viewport[4], depthFunc, cullMode, frontFace;
  GLboolean depthTest, depthMask, cull, blend, colourMask[4];
  GLfloat clearColour[4], clearDepth;
  // Reads the current state on construction; putting it back needs an explicit Restore, since
  // there is no destructor to do it.
  SGlState()
  {
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    glGetIntegerv(GL_UNIFORM_BUFFER_BINDING, &uniformBuffer);
    for (GLuint i = 0; i < 2; ++i) glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, i, &uniformPoints[i]);
    // Texture and sampler queries answer for the active unit, so the active unit is read first,
    // units 0 and 5 are visited in turn, and the unit is set back to leave the state as it was
    // found.
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture0);
    glGetIntegerv(GL_SAMPLER_BINDING, &sampler0);
    glActiveTexture(GL_TEXTURE5);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture5);
    glGetIntegerv(GL_SAMPLER_BINDING, &sampler5);
    glActiveTexture(GLenum(activeTexture));
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    glGetIntegerv(GL_CULL_FACE_MODE, &cullMode);
    glGetIntegerv(GL_FRONT_FACE, &frontFace);
    depthTest = glIsEnabled(GL_DEPTH_TEST);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    cull = glIsEnabled(GL_CULL_FACE);
    blend = glIsEnabled(GL_BLEND);
    glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &clearDepth);
  }
  void Restore() const
  {
    const auto set = [](GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); };
    glUseProgram(GLuint(program));
    glBindVertexArray(GLuint(vertexArray));
    glBindBuffer(GL_ARRAY_BUFFER, GLuint(arrayBuffer));
    // Binding an indexed point also changes the general uniform buffer binding, so the general one
    // has to be restored after this loop, not before.
    for (GLuint i = 0; i < 2; ++i) glBindBufferBase(GL_UNIFORM_BUFFER, i, GLuint(uniformPoints[i]));
    glBindBuffer(GL_UNIFORM_BUFFER, GLuint(uniformBuffer));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, GLuint(texture0));
    glBindSampler(0, GLuint(sampler0));
    glActiveTexture(GL_TEXTURE5);
    glBindTexture(GL_TEXTURE_2D, GLuint(texture5));
    glBindSampler(5, GLuint(sampler5));
    glActiveTexture(GLenum(activeTexture));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(drawFramebuffer));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(readFramebuffer));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glDepthFunc(GLenum(depthFunc));
    glCullFace(GLenum(cullMode));
    glFrontFace(GLenum(frontFace));
    set(GL_DEPTH_TEST, depthTest);
    glDepthMask(depthMask);
    set(GL_CULL_FACE, cull);
    set(GL_BLEND, blend);
    glColorMask(colourMask[0], colourMask[1], colourMask[2], colourMask[3]);
    glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
    glClearDepth(clearDepth);
  }
};

// What an unskinned draw uploads of its vertex constants: the registers before the palette.
constexpr int kUnskinnedVertexBytes = glrenderer::constants3d::kRendererPaletteRegister * 16;
// A register is four floats, 16 bytes, so the register number where the palette starts, times 16,
// is the size of everything before it.
constexpr int kCasterVertexBytes = glrenderer::constants3d::kShadowPaletteRegister * 16;

// The three passes the meshes draw in, in the frame's order.
constexpr int32_t kMeshPasses[] = {kPassDepthMap, kPassOpaque, kPassEdge};

// Both sides of the comparison and all they draw with. The constant images are indexed by mesh,
// but the send flags by position in draw order: the draw at position k takes flag k and the data
// of mesh order[k].
struct World {
  std::unique_ptr<platform::gpu::CGlContext> context;
  glrenderer::CGraphEngine* engine = nullptr;
  std::vector<ISurface*> surfaces;
  std::vector<ITexture*> textures;
  std::vector<std::unique_ptr<CStaticMesh>> meshes;
  std::unique_ptr<CBenchPasses> passes;
  std::unique_ptr<CBenchDevice> device;
  CBenchOwner owner;
  std::unique_ptr<CCassorModel> model;
  std::unique_ptr<CViewFrame> frame;
  CRenderer renderer;
  CDrawInstanceList list;
  glrenderer::CRenderTarget* output = nullptr;

  // The peer.
  SPeerTarget shadowMap, zMap, scene, result;
  GLuint shadowSampler = 0, casterProgram = 0;
  GLuint casterConstants[2] = {0, 0};
  std::vector<std::vector<uint8_t>> casterVs, casterPs;    // per mesh
  std::vector<uint8_t> sendCasterVertex, sendCasterPixel;  // per draw of the caster pass
  std::vector<GLuint> vertexArrays, buffers, peerTextures;
  GLuint sampler = 0;
  GLuint constants[2] = {0, 0};
  GLuint programs[3] = {0, 0, 0};        // per mesh pass
  std::vector<int> order;                // meshes in draw order
  std::vector<std::vector<uint8_t>> vs;  // per pass and mesh: pass * kMeshes + mesh
  std::vector<std::vector<uint8_t>> ps;
  // Whether draw k of pass p (in draw order) uploads its vertex or pixel constants: the
  // engine sends a buffer's bytes only when they differ from what it holds.
  std::vector<uint8_t> sendVertex, sendPixel;

  World()
  {
    std::string why;
    // The context has to come first: the engine, the meshes' buffers and the peer's objects are
    // all made on it. Without one there is nothing to measure, and the program ends with code 1.
    context = platform::gpu::CGlContext::CreateHidden(kW, kH, &why);
    if (!context) {
      std::fprintf(stderr, "no GL context: %s\n", why.c_str());
      std::exit(1);
    }
    glrenderer::GraphEngineSettings s;
    s.viewWidth = s.backBufferWidth = kW;
    s.viewHeight = s.backBufferHeight = kH;
    s.context = context.get();
    engine = new glrenderer::CGraphEngine(std::move(s));
    bench::Require(engine->CreateDevice(), "the engine makes its device");
    for (int t = 0; t < kTextures; ++t) {
      // Fixed seeds, 100 to 107, give the same eight pictures on every run. The rows are copied
      // one at a time because a surface's row may be longer than the 32 bytes of a picture's.
      const auto picture = testsupport::writers::RandomPicture(kTextureSide, kTextureSide, 100 + t);
      ISurface* surface = surfacefactory::CSurface::Create(kTextureSide, kTextureSide, true, true);
      for (int y = 0; y < kTextureSide; ++y)
        std::memcpy(surface->GetPixelAddress(0, y), picture.At(0, y), kTextureSide * 4);
      surfaces.push_back(surface);
      textures.push_back(engine->GetCachedTexture(surface, false));
    }
    std::vector<CDrawInstance*> drawables;
    for (int i = 0; i < kMeshes; ++i) {
      // Keys run from 1 to 8: mesh 9 uses texture 1 and gets key 2.
      meshes.push_back(std::make_unique<CStaticMesh>(*engine, i, textures[i % kTextures], uint32_t(i % kTextures) + 1));
      drawables.push_back(meshes.back().get());
    }
    passes = std::make_unique<CBenchPasses>(*engine, drawables);
    device = std::make_unique<CBenchDevice>(*engine);
    model = std::make_unique<CCassorModel>(owner);
    SSceneSettings& settings = model->Settings();
    settings.viewport = {0, 0, kW, kH};
    settings.drawMode = 3;
    settings.textureFilterLevel = 0;
    settings.effectSwitches[0] = 1;  // edge
    settings.effectSwitches[2] = 1;  // depth of field
    settings.depthOfField = true;
    settings.renderOptions[8] = 1;  // soft fog edge: the Z map
    settings.shadowMode = 1;
    settings.shadowMapLevel = kShadowSizeLevel;
    frame = std::make_unique<CViewFrame>(*engine, *device, *passes, owner);
    // Comes after the switches above are filled in, since the settings are passed to it.
    frame->SetRenderLevel(settings);
    bench::Require(renderer.CreateShader(*engine), "the renderer's shader selection");
    output = engine->CreateRenderTarget();
    bench::Require(output->Create(kW, kH, 1, 1, 0), "the output target");
    // Last, because it uploads the surfaces made above and fills its render parameters from the
    // model and its settings.
    MakePeer();
  }

  // The peer's objects, programs and packed constants, from the same records and values.
  void MakePeer()
  {
    // Taken before the first GL call of the peer and restored at the end, as the engine has
    // already made objects on this context and remembers what is bound.
    const SGlState engineState;
    shadowMap.Make(GL_RG16F, GL_FLOAT, kShadowSide, kShadowSide);
    zMap.Make(GL_RGBA16F, GL_FLOAT);
    scene.Make(GL_RGBA8, GL_UNSIGNED_BYTE);
    result.Make(GL_RGBA8, GL_UNSIGNED_BYTE);
    for (int t = 0; t < kTextures; ++t) {
      GLuint id = 0;
      glGenTextures(1, &id);
      glBindTexture(GL_TEXTURE_2D, id);
      // The row length counts pixels, so the pitch in bytes is divided by 4. It is set back to 0
      // after the upload because it applies to every later upload on the context.
      glPixelStorei(GL_UNPACK_ROW_LENGTH, surfaces[size_t(t)]->GetPitch() / 4);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTextureSide, kTextureSide, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   surfaces[size_t(t)]->GetPixelAddress(0, 0));
      glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
      peerTextures.push_back(id);
    }
    // A sampler bound to a unit overrides the texture's own filters, so one object serves all
    // eight pictures.
    glGenSamplers(1, &sampler);
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenSamplers(1, &shadowSampler);
    glSamplerParameteri(shadowSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(shadowSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(shadowSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(shadowSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenBuffers(2, casterConstants);
    // The buffers get their full size here; later uploads write a range from the start without
    // allocating again.
    glBindBuffer(GL_UNIFORM_BUFFER, casterConstants[0]);
    glBufferData(GL_UNIFORM_BUFFER, glrenderer::constants3d::kShadowVertexBytes, nullptr, GL_STATIC_DRAW);
    glBindBuffer(GL_UNIFORM_BUFFER, casterConstants[1]);
    glBufferData(GL_UNIFORM_BUFFER, glrenderer::constants3d::kShadowPixelBytes, nullptr, GL_STATIC_DRAW);
    glGenBuffers(2, constants);
    glBindBuffer(GL_UNIFORM_BUFFER, constants[0]);
    glBufferData(GL_UNIFORM_BUFFER, glrenderer::constants3d::kRendererVertexBytes, nullptr, GL_STATIC_DRAW);
    glBindBuffer(GL_UNIFORM_BUFFER, constants[1]);
    glBufferData(GL_UNIFORM_BUFFER, glrenderer::constants3d::kRendererPixelBytes, nullptr, GL_STATIC_DRAW);
    for (int i = 0; i < kMeshes; ++i) {
      SVertex quad[4];
      MeshQuad(i, quad);
      GLuint vao = 0, vb = 0, ib = 0;
      glGenVertexArrays(1, &vao);
      // The vertex array records the attribute layout and the index buffer bound below, so at draw
      // time a single bind selects the whole mesh.
      glBindVertexArray(vao);
      glGenBuffers(1, &vb);
      glBindBuffer(GL_ARRAY_BUFFER, vb);
      glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
      glGenBuffers(1, &ib);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ib);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof kQuadIndices, kQuadIndices, GL_STATIC_DRAW);
      const auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
      // The offsets follow SVertex: position 0, normal 12, tangent 24, the two colours 36 and 40,
      // three texture coordinates 44, 52 and 60, palette 68, weights 72. Colours are normalised to
      // 0 to 1, while the palette goes through the integer call so that its bytes stay whole
      // indices.
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 88, at(0));
      glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 88, at(12));
      glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, 88, at(24));
      glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, 88, at(36));
      glVertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, 88, at(40));
      glVertexAttribPointer(5, 2, GL_FLOAT, GL_FALSE, 88, at(44));
      glVertexAttribPointer(6, 2, GL_FLOAT, GL_FALSE, 88, at(52));
      glVertexAttribPointer(7, 2, GL_FLOAT, GL_FALSE, 88, at(60));
      glVertexAttribIPointer(8, 4, GL_UNSIGNED_BYTE, 88, at(68));
      glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, 88, at(72));
      for (GLuint l = 0; l < 10; ++l) glEnableVertexAttribArray(l);
      vertexArrays.push_back(vao);
      buffers.push_back(vb);
      buffers.push_back(ib);
    }
    // Draw order: by texture, stable, as the list sorts.
    for (int i = 0; i < kMeshes; ++i) order.push_back(i);
    // Gives 0, 8, 16 up to 992, then 1, 9 and so on: 125 meshes to a texture, hence eight texture
    // changes a pass.
    std::stable_sort(order.begin(), order.end(), [](int a, int b) { return a % kTextures < b % kTextures; });

    // Records, programs and constants of each pass as the renderer makes them.
    CRenderParam render;
    // The same call OurFrame makes. The fields set after it, the Z map's size and the shadow
    // split, are the ones the peer has no view frame to fill in for it.
    render.Fill(*model, math3d::SMatrix(), kProjection, nullptr);
    render.zMapWidth = kW;
    render.zMapHeight = kH;
    render.shadowMapsActive = true;
    render.shadows[0] = CRenderShadowParam(0.0f, kProjection, {0, -1, 0}, 1.0f);

    // The caster pass.
    const CRenderParam light = LightRender();
    CShaderParam caster;
    caster.BuildShadowCaster(false);
    {
      std::string log;
      casterProgram = glrenderer::CreateProgram3D(glrenderer::MakeVertexShaderKey(caster),
                                                  glrenderer::MakePixelShaderKey(caster, 0), &log);
      bench::Require(casterProgram != 0, "the peer's caster program: " + log);
    }
    for (int i = 0; i < kMeshes; ++i) {
      CDrawParam draw;
      MeshLook(i, textures[size_t(i % kTextures)], draw);
      glrenderer::CConstantImage v(glrenderer::constants3d::kShadowVertexBytes);
      glrenderer::CConstantImage f(glrenderer::constants3d::kShadowPixelBytes);
      bench::Require(glrenderer::FillShadowConstants(light, draw, caster, 0.0f, &v, &f), "caster constants");
      const auto* vb = static_cast<const uint8_t*>(v.Data());
      const auto* fb = static_cast<const uint8_t*>(f.Data());
      // Keeps just the registers before the palette, so the comparison below and the upload cover
      // the same bytes.
      casterVs.emplace_back(vb, vb + kCasterVertexBytes);
      casterPs.emplace_back(fb, fb + glrenderer::constants3d::kShadowPixelBytes);
    }
    sendCasterVertex.assign(kMeshes, 0);
    sendCasterPixel.assign(kMeshes, 0);
    {
      const std::vector<uint8_t>* heldVertex = nullptr;
      const std::vector<uint8_t>* heldPixel = nullptr;
      // The first round starts with nothing held and so sends draw 0 regardless. It ends with the
      // last draw's constants held, as a finished frame would leave them. The second round
      // overwrites every flag from that start, giving the uploads of a frame that follows another.
      for (int round = 0; round < 2; ++round)
        for (int k = 0; k < kMeshes; ++k) {
          const size_t at = size_t(order[size_t(k)]);
          const bool vertex = !heldVertex || *heldVertex != casterVs[at];
          const bool pixel = !heldPixel || *heldPixel != casterPs[at];
          sendCasterVertex[size_t(k)] = vertex;
          sendCasterPixel[size_t(k)] = pixel;
          if (vertex) heldVertex = &casterVs[at];
          if (pixel) heldPixel = &casterPs[at];
        }
      // What a frame before leaves in the buffers.
      glBindBuffer(GL_UNIFORM_BUFFER, casterConstants[0]);
      // Puts in the buffer what the flags assume is there. Without it, the first peer frame could
      // skip an upload whose bytes had not yet been sent.
      glBufferSubData(GL_UNIFORM_BUFFER, 0, kCasterVertexBytes, heldVertex->data());
      glBindBuffer(GL_UNIFORM_BUFFER, casterConstants[1]);
      glBufferSubData(GL_UNIFORM_BUFFER, 0, glrenderer::constants3d::kShadowPixelBytes, heldPixel->data());
    }
    vs.resize(3 * kMeshes);
    ps.resize(3 * kMeshes);
    for (int p = 0; p < 3; ++p) {
      render.edgePass = kMeshPasses[p] == kPassEdge;
      for (int i = 0; i < kMeshes; ++i) {
        CDrawParam draw;
        MeshLook(i, textures[size_t(i % kTextures)], draw);
        draw.depthMapPass = kMeshPasses[p] == kPassDepthMap;
        CShaderParam record;
        bench::Require(record.Build(draw, render, CRenderConfig{3, 0}, true, false), "a record");
        // One program serves the whole pass, built from mesh 0's record, as the meshes' records
        // differ in no switch, just in texture and colours.
        if (i == 0) {
          std::string log;
          programs[p] = glrenderer::CreateProgram3D(glrenderer::MakeVertexShaderKey(record),
                                                    glrenderer::MakePixelShaderKey(record, 0), &log);
          bench::Require(programs[p] != 0, "the peer's program: " + log);
        }
        glrenderer::CConstantImage v(glrenderer::constants3d::kRendererVertexBytes);
        glrenderer::CConstantImage f(glrenderer::constants3d::kRendererPixelBytes);
        bench::Require(glrenderer::FillRendererConstants(render, draw, record, 0.0f, 32.0f, &v, &f), "constants");
        const auto* vb = static_cast<const uint8_t*>(v.Data());
        const auto* fb = static_cast<const uint8_t*>(f.Data());
        vs[size_t(p * kMeshes + i)].assign(vb, vb + glrenderer::constants3d::kRendererVertexBytes);
        ps[size_t(p * kMeshes + i)].assign(fb, fb + glrenderer::constants3d::kRendererPixelBytes);
      }
    }
    // The uploads of a frame that follows another, and what that other frame left.
    sendVertex.assign(3 * kMeshes, 0);
    sendPixel.assign(3 * kMeshes, 0);
    const std::vector<uint8_t>* heldVertex = nullptr;
    const std::vector<uint8_t>* heldPixel = nullptr;
    // As for the casters, but over all three passes in a row: they share one pair of buffers, so
    // what the last draw of one pass leaves decides whether the first draw of the next has to
    // send.
    for (int round = 0; round < 2; ++round)
      for (int p = 0; p < 3; ++p)
        for (int k = 0; k < kMeshes; ++k) {
          const size_t at = size_t(p * kMeshes + order[size_t(k)]);
          // Compares the part an unskinned draw uploads and leaves the palette out, although the
          // stored image holds the full buffer. The pixel constants are compared whole.
          const bool vertex = !heldVertex || std::memcmp(heldVertex->data(), vs[at].data(), kUnskinnedVertexBytes);
          const bool pixel = !heldPixel || *heldPixel != ps[at];
          sendVertex[size_t(p * kMeshes + k)] = vertex;
          sendPixel[size_t(p * kMeshes + k)] = pixel;
          if (vertex) heldVertex = &vs[at];
          if (pixel) heldPixel = &ps[at];
        }
    glBindBuffer(GL_UNIFORM_BUFFER, constants[0]);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, kUnskinnedVertexBytes, heldVertex->data());
    glBindBuffer(GL_UNIFORM_BUFFER, constants[1]);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, glrenderer::constants3d::kRendererPixelBytes, heldPixel->data());
    engineState.Restore();
  }
};

// Kept to the end of the process: its GL objects are not torn down after the driver.
World& TheWorld()
{
  // Made on first use, which is in CheckOutputs, so the set-up is not timed. The pointer is not
  // deleted.
  static World* world = new World;
  return *world;
}

// ---- the two frames ----

bool OurFrame(World& w)
{
  // Draws one full frame into w.output: reset the engine's state, clear, bring the view's
  // resources up to date, fill the camera's parameters, then let the view frame run its passes.
  // Waiting for the GL is left to the caller.
  glrenderer::CGraphEngine* e = w.engine;
  SSceneSettings& settings = w.model->Settings();
  if (!e->BeginFrame()) return false;
  e->ResetRenderState();
  if (!e->SetBackBufferTarget() || !w.output->BeginDraw() || !e->ClearTargetAndDepth(0, 1.0f)) return false;
  bool ok = w.frame->UpdateResources(settings);
  w.renderer.Param().Fill(*w.model, math3d::SMatrix(), kProjection, nullptr);
  ok = ok && w.frame->Draw(*w.model, w.renderer, w.list);
  // EndDraw, and EndFrame below, come before the flag in their conditions so that they run even
  // when drawing failed, and the next frame starts from a closed one.
  ok = w.output->EndDraw() && ok;
  return e->EndFrame() && ok;
}

void PeerPass(World& w, int p)
{
  // Draws the meshes once with the program of pass p. The caller has already set the framebuffer,
  // the culling and the uniform binding points; buffers are refilled here through the general
  // binding, which leaves those points in place.
  glUseProgram(w.programs[p]);
  // A name no texture here has, so the first mesh of the pass binds its own.
  GLuint bound = ~0u;
  for (int k = 0; k < kMeshes; ++k) {
    const int i = w.order[size_t(k)];
    if (w.sendVertex[size_t(p * kMeshes + k)]) {
      glBindBuffer(GL_UNIFORM_BUFFER, w.constants[0]);
      glBufferSubData(GL_UNIFORM_BUFFER, 0, kUnskinnedVertexBytes, w.vs[size_t(p * kMeshes + i)].data());
    }
    if (w.sendPixel[size_t(p * kMeshes + k)]) {
      glBindBuffer(GL_UNIFORM_BUFFER, w.constants[1]);
      glBufferSubData(GL_UNIFORM_BUFFER, 0, glrenderer::constants3d::kRendererPixelBytes,
                      w.ps[size_t(p * kMeshes + i)].data());
    }
    const GLuint texture = w.peerTextures[size_t(i % kTextures)];
    if (texture != bound) {
      // Needed each time a picture is bound: before the opaque pass PeerFrame leaves unit 5
      // active, and the picture would otherwise replace the shadow map there.
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, texture);
      bound = texture;
    }
    glBindVertexArray(w.vertexArrays[size_t(i)]);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
  }
}

// The shadow split: every mesh through the caster program, uploads as the engine sends them.
void PeerCasterPass(World& w)
{
  glBindFramebuffer(GL_FRAMEBUFFER, w.shadowMap.framebuffer);
  glViewport(0, 0, kShadowSide, kShadowSide);
  // White and full depth, like the clear in CBenchPasses::DrawShadowMaps; the two maps are
  // compared value by value.
  glClearColor(1, 1, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glBindBufferBase(GL_UNIFORM_BUFFER, 0, w.casterConstants[0]);
  glBindBufferBase(GL_UNIFORM_BUFFER, 1, w.casterConstants[1]);
  glUseProgram(w.casterProgram);
  for (int k = 0; k < kMeshes; ++k) {
    const int i = w.order[size_t(k)];
    if (w.sendCasterVertex[size_t(k)]) {
      glBindBuffer(GL_UNIFORM_BUFFER, w.casterConstants[0]);
      glBufferSubData(GL_UNIFORM_BUFFER, 0, kCasterVertexBytes, w.casterVs[size_t(i)].data());
    }
    if (w.sendCasterPixel[size_t(k)]) {
      glBindBuffer(GL_UNIFORM_BUFFER, w.casterConstants[1]);
      glBufferSubData(GL_UNIFORM_BUFFER, 0, glrenderer::constants3d::kShadowPixelBytes, w.casterPs[size_t(i)].data());
    }
    glBindVertexArray(w.vertexArrays[size_t(i)]);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
  }
}

// What the view's frame does on the GL, in one plain loop: the shadow split, Z map, scene
// target, shadow map bound at unit 5, opaque pass, edge pass with front faces culled, the
// depth prime's colour mask, the copy.
void PeerFrame(World& w)
{
  // Sets each state it depends on outright, since the engine may have left anything. Depth writing
  // must be on before the clears too, because a clear leaves depth untouched while the mask is
  // off.
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);  // clockwise on our y-down screens
  glClearDepth(1.0);
  PeerCasterPass(w);
  // The caster pass pointed binding points 0 and 1 at its own buffers; the mesh programs read
  // theirs from the same points.
  glBindBufferBase(GL_UNIFORM_BUFFER, 0, w.constants[0]);
  glBindBufferBase(GL_UNIFORM_BUFFER, 1, w.constants[1]);
  glBindSampler(0, w.sampler);
  glViewport(0, 0, kW, kH);
  glClearColor(0, 0, 0, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, w.zMap.framebuffer);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  PeerPass(w, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, w.scene.framebuffer);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The map is bound for reading once the caster pass has finished with it, as sampling a texture
  // that is also the drawing target gives undefined results.
  glActiveTexture(GL_TEXTURE5);
  glBindTexture(GL_TEXTURE_2D, w.shadowMap.texture);
  glBindSampler(5, w.shadowSampler);
  PeerPass(w, 1);
  // Swapping which winding counts as front, with the cull mode left at back, drops the faces the
  // opaque pass kept. It is set back right after the pass.
  glFrontFace(GL_CW);
  PeerPass(w, 2);
  glFrontFace(GL_CCW);
  // The pair leaves the mask as it was. It stands for the two state changes the view makes around
  // its depth prime, so both sides pay for them.
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, w.scene.framebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, w.result.framebuffer);
  // Clears the result alone, since clears go to the draw framebuffer; the scene bound for reading
  // stays intact for the blit.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glBlitFramebuffer(0, 0, kW, kH, 0, 0, kW, kH, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

void BM_ViewFrame(benchmark::State& state)
{
  World& w = TheWorld();
  for (auto _ : state) {
    const double start = bench::ThreadCpuSeconds();
    const bool ok = OurFrame(w);
    // The time is taken before Finish, so waiting for the GL is left out, and Finish still empties
    // the queue so that one frame's work does not run into the next one's time.
    state.SetIterationTime(bench::ThreadCpuSeconds() - start);
    if (!ok) state.SkipWithError("frame failed");
    platform::gpu::Finish();
  }
  state.SetItemsProcessed(state.iterations() * kMeshes);
}

void BM_PlainLoop(benchmark::State& state)
{
  World& w = TheWorld();
  // Saved once around the whole loop, not per frame: PeerFrame sets its own state each time, and
  // the engine draws again after the loop has ended.
  const SGlState engineState;
  for (auto _ : state) {
    const double start = bench::ThreadCpuSeconds();
    PeerFrame(w);
    state.SetIterationTime(bench::ThreadCpuSeconds() - start);
    glFinish();
  }
  engineState.Restore();
  state.SetItemsProcessed(state.iterations() * kMeshes);
}

// Manual time makes the library use the values given to SetIterationTime, the thread's CPU time,
// in place of its own clock. Each row repeats until 0.3 seconds of it have gathered.
void Repeat(benchmark::internal::Benchmark* b) { b->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(0.3); }

BENCHMARK(BM_ViewFrame)->Apply(Repeat);
BENCHMARK(BM_PlainLoop)->Apply(Repeat);

// Filled in by CheckOutputs and printed by main after the timed rows.
uint64_t g_ourAllocations = 0, g_peerAllocations = 0;

void CheckOutputs()
{
  World& w = TheWorld();
  bench::Require(OurFrame(w), "our frame draws");
  platform::gpu::Finish();
  std::vector<uint8_t> ours(size_t(kW) * kH * 4);
  auto* surface = surfacefactory::CSurface::Create(kW, kH, true, true);
  bench::Require(w.output->CopyToSurface(surface), "our frame reads back");
  // Makes sure the shadow pass really took part; two sides that both lacked it could agree in
  // their pixels while measuring less work.
  bench::Require(w.frame->IsShadowMapActive() && w.passes->ShadowMap(), "our frame draws a shadow map");
  std::vector<float> ourShadow;
  bench::Require(w.passes->ShadowMap()->CopyToFloats(&ourShadow), "our shadow map reads back");
  // Copied row by row, since the surface's rows may be padded while the comparison needs them
  // packed at 1,280 bytes each.
  for (int y = 0; y < kH; ++y) std::memcpy(&ours[size_t(y) * kW * 4], surface->GetPixelAddress(0, y), size_t(kW) * 4);
  surface->Release();

  std::vector<uint8_t> peer(size_t(kW) * kH * 4);
  {
    const SGlState engineState;
    PeerFrame(w);
    glFinish();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, w.result.framebuffer);
    glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, peer.data());
    // Four floats a texel although the map has two channels: GL fills in 0 for the missing blue
    // and 1 for alpha. The vectors compare equal only when both size and values agree.
    std::vector<float> peerShadow(size_t(kShadowSide) * kShadowSide * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, w.shadowMap.framebuffer);
    glReadPixels(0, 0, kShadowSide, kShadowSide, GL_RGBA, GL_FLOAT, peerShadow.data());
    bench::RequireSame(ourShadow == peerShadow, true, "the two shadow maps");
    bench::Require(glGetError() == GL_NO_ERROR, "no GL error in the peer's frame");
    engineState.Restore();
  }
  size_t differ = 0, blank = 0;
  for (size_t i = 0; i < ours.size(); ++i) differ += ours[i] != peer[i];
  for (size_t i = 0; i < ours.size(); i += 4) blank += (ours[i] | ours[i + 1] | ours[i + 2]) == 0;
  std::printf("frame: %zu of %d pixels black, %zu bytes differ\n", blank, kW * kH, differ);
  // The limit is 640 pixels, the area of ten meshes. It catches two frames that match because both
  // are nearly empty.
  bench::Require(blank < size_t(kW * kH / 100), "the meshes cover the frame");
  bench::RequireSame(differ, size_t(0), "bytes that differ between the two frames");
  bench::Checked("both sides draw the same shadow map, and the same 320 x 200 frame of 1,000 meshes byte for byte");

  // Allocations of a frame once both sides are warm.
  for (int i = 0; i < 3; ++i) bench::Require(OurFrame(w), "our frame draws");
  platform::gpu::Finish();
  // Counted after three more frames and a Finish, so that buffers and lists have grown to size and
  // the number shows what a repeated frame allocates.
  uint64_t before = bench::Allocations();
  bench::Require(OurFrame(w), "our frame draws");
  g_ourAllocations = bench::Allocations() - before;
  platform::gpu::Finish();
  const SGlState engineState;
  // One frame to warm up the peer, uncounted; the second one is measured, and its count is taken
  // before glFinish.
  PeerFrame(w);
  glFinish();
  before = bench::Allocations();
  PeerFrame(w);
  g_peerAllocations = bench::Allocations() - before;
  glFinish();
  engineState.Restore();
}

}  // namespace

int main(int argc, char** argv)
{
  // The software driver draws in the calling thread unless told otherwise: what a frame
  // costs is then its own, not the waits on rasterizer threads that a loaded machine
  // stretches ten-fold.
  setenv("LP_NUM_THREADS", "0", 0);
  // The setting above does not replace a value already in the environment, so the line shows which
  // one holds. It has to be in place before CheckOutputs makes the context, when the driver
  // starts.
  std::printf("LP_NUM_THREADS=%s\n", std::getenv("LP_NUM_THREADS"));
  // Ends the program's claims early if the two frames differ, and builds the world and warms both
  // sides before the timed rows run.
  CheckOutputs();
  bench::Initialize(&argc, argv, 7);
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nheap allocations in a steady-state frame: ours %llu, plain loop %llu\n",
              static_cast<unsigned long long>(g_ourAllocations), static_cast<unsigned long long>(g_peerAllocations));
  std::printf("3D frame CPU time (calling thread), 1,000 meshes x 3 passes / plain GL loop; goal 2.0:\n");
  // Compares our row with the plain loop by name, so the strings must match the registered
  // functions.
  reporter.PrintMinMedianRatio("view frame", "BM_ViewFrame", "BM_PlainLoop");
  benchmark::Shutdown();
  return 0;
}
