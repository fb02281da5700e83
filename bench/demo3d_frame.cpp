// clang-format off
// links: engine3d_core engine3d_particles engine3d_renderer graphics_glrenderer graphics_graph graphics_surfacefactory graphics_decodecg platform_gpu platform graphics_spriteengine graphics_viewtrans demo_scene3d parts_engine parts_sprites testsupport foundation contracts
// pkg-config: epoxy
// clang-format on
// A frame of the demo's 3D scene at 1280 x 720 with shadows on the hidden GL context: the
// harbour archive the demo's build writes, opened by the resource manager of the 3D
// application object and loaded by its worker, set up as the demo's program sets it
// (shadow mode 3, its light, camera, projection and draw options; the sailor waving and
// the spray playing, two seconds in). A frame is the application's step, the layer's
// view build and its draw into a 1280 x 720 target, to the end of the raster.
// The peer is a minimal GL program on a context of its own drawing the same triangles
// (the loaded harbour and sailor, placed and skinned once, and the spray's quads of the
// settled frame) with the engine's camera and light matrices: the casters' depth moments
// into a 1024 x 1024 RG16F map, that map blurred along x and then y (five taps), then the
// scene with one texture, a light and the shadow lookup, and the spray blended over it.
// Before timing, one frame of each side is read back: the pixels covered in the frame and
// the texels the casters cover in the (unblurred) shadow map must agree to 0.1%.
// Beside them, the frame rate of a 2D frame of the parts engine and sprite scene on the same
// context: a full-screen background, two standing characters and the message window.
// Every row is the wall time of whole frames; the software driver rasterizes in the calling
// thread (LP_NUM_THREADS=0 unless set), so a loaded machine stretches both sides alike.
// Goal: the 3D frame at most 1.5 times the peer's.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "bench/gl_peer.h"
#include "bench/gl_scene.h"
#include "bench/output_check.h"
#include "bench/parts_scene.h"
#include "bench/ratio_reporter.h"
#include "demo/tools/scene3d/demo_scene3d.h"
#include "engine3d/core/app_object.h"
#include "engine3d/core/loaded_model.h"
#include "engine3d/core/model_registry.h"
#include "engine3d/core/scene_instances.h"
#include "engine3d/core/scene_view.h"
#include "engine3d/models/poly_data.h"
#include "engine3d/particles/particle_effect_view.h"
#include "engine3d/renderer/view_effects.h"
#include "graphics/decodecg/decode_cg.h"
#include "graphics/glrenderer/render_target.h"
#include "graphics/graph/graph.h"
#include "graphics/surfacefactory/surface.h"
#include "graphics/surfacefactory/surface_factory.h"
#include "parts/core/tree/part.h"
#include "parts/core/tree/plain_view_maker.h"
#include "parts/engine/parts_engine.h"
#include "parts/sprites/parts_view.h"
#include "parts/sprites/sprite_services.h"
#include "parts/sprites/sprite_surface.h"
#include "platform/fs/path.h"
#include "platform/gpu/gl_calls.h"
#include "testsupport/parts/fake_parts_host.h"
#include "testsupport/parts/process_sprite_services.h"

namespace {

constexpr int kW = 1280, kH = 720;
using Clock = std::chrono::steady_clock;
using engine3d::geometry::CInstance;
namespace scene = demo::scene3d;

struct SFixedClock final : korv43vm::ITimer {
  unsigned Get() override { return now; }
  unsigned now = 1000;
};

struct SNoDebug final : korv43vm::IDebugMode {
  bool IsDebugMode() override { return false; }
};

// The demo's harbour as its program sets it up, drawn by the 3D application's own
// renderer into a 1280 x 720 target.
struct SOurScene {
  SOurScene() : gl(kW, kH)
  {
    root = std::filesystem::temp_directory_path() / ("brenvik-demo3d-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "game" / "Data");
    std::filesystem::create_directories(root / "dev");
    const std::vector<uint8_t> archive = scene::Archive();
    std::ofstream(root / "game" / "Data" / "3DData.red", std::ios::binary)
        .write(reinterpret_cast<const char*>(archive.data()), std::streamsize(archive.size()));

    engine3d::core::CApp::SServices services;
    services.registry = [this] { return &registry; };
    services.graphEngine = [this]() -> IGraphEngine* {
      gl.engine->AddRef();
      return gl.engine;
    };
    services.makeResources = [this] { return MakeResources(); };
    services.clock = [this]() -> korv43vm::ITimer* { return &clock; };
    services.reportError = [](const std::string& text) { std::fprintf(stderr, "3D error: %s\n", text.c_str()); };
    app = std::make_unique<engine3d::core::CApp>(plugins, std::move(services));
    index = app->CreatePlugin();
    bench::Require(index >= 0, "a 3D plug-in");
    layer = plugins.GetPlugin(index);
    bench::Require(layer && layer->renderer, "a 3D plug-in with a renderer");

    engine3d::renderer::CCassorEngine& engine = layer->renderer->Engine();
    engine3d::renderer::SSceneSettings& s = engine.Model().Settings();
    s.shadowMode = 3;
    s.lightDirection = {0.5f, -1.0f, 0.7f};
    s.camera.pitch = -12.0f;
    s.camera.position = {-1.5f, 3.0f, -9.0f};
    s.viewport = {0, 0, kW, kH};
    engine.Model().SetProjection(0.1f, kW, kH, 100.0f, 60.0f);
    app->SetDrawMode(index, 2);
    Load(CInstance::kLight, scene::kLight, {0, 0, 0});
    harbour = Load(CInstance::kPolygon, scene::kHarbour, {0, 0, 0});
    sailor = Load(CInstance::kMotion, scene::kSailor, {-1, 1, 2});
    spray = Load(CInstance::kParticle, scene::kSpray, {1.5f, 0, 0});
    Instances().Get(harbour)->drawOptions[0] = 1;
    Instances().Get(sailor)->drawOptions[1] = 1;
    for (int frame = 0; frame < 600 && (frame < 2 || Loading()); ++frame) {
      bench::Require(Frame(), "a frame while loading");
      if (Loading()) app->Worker().WaitUntilIdle();
    }
    bench::Require(!Loading(), "the harbour loads");
    // Once loaded, the sailor waves and the spray plays in loops; two seconds of 60
    // frames a second bring the spray into its loop. The clock then stands: every frame
    // after counts one millisecond, so the timed frames all show nearly this one.
    bench::Require(Instances().Get(sailor)->GetBindPoseMatrices(bindPose), "the sailor's bind pose");
    bench::Require(Instances().Loader().LoadMotion(*Instances().Get(sailor), scene::kWave), "loading the wave");
    app->Worker().WaitUntilIdle();
    Instances().Get(sailor)->motionState.mode = 2;
    Instances().Get(spray)->motionState.mode = 2;
    for (int i = 0; i < 120; ++i) {
      clock.now += 16;
      bench::Require(Frame(), "a playing frame");
    }
  }

  std::unique_ptr<engine3d::data::CResourceManager> MakeResources()
  {
    auto factory = common::CRef<ISurfaceFactory>::Adopt(new surfacefactory::CSurfaceFactory);
    auto decoder = common::CRef<IDecodeCG2>::Adopt(new decodecg::CDecodeCG(factory.Get()));
    auto resources = std::make_unique<engine3d::data::CResourceManager>(factory.Get(), &graph, decoder.Get(), &debug);
    if (!resources->Open(platform::fs::FromNative((root / "game").string()),
                         platform::fs::FromNative((root / "dev").string())))
      return nullptr;
    return resources;
  }

  engine3d::core::CInstanceList& Instances()
  {
    return dynamic_cast<engine3d::core::CSceneInstances&>(layer->renderer->Engine().Model().Instances()).List();
  }
  int Load(int type, const char* name, math3d::S3D at)
  {
    engine3d::core::CInstanceList& list = Instances();
    const int n = list.CreateInstance(nullptr);
    CInstance& instance = *list.Get(n);
    instance.type = type;
    bench::Require(list.Loader().LoadByName(instance, name), std::string("loading ") + name);
    instance.SetPos(at.x, at.y, at.z);
    return n;
  }
  engine3d::core::CSceneView* View()
  {
    return dynamic_cast<engine3d::core::CSceneView*>(layer->renderer->Engine().View());
  }
  bool Loading()
  {
    engine3d::core::CSceneView* view = View();
    if (layer->renderer->Engine().IsLoading() || !view) return true;
    return view->Instances().IsLoading();
  }

  // One frame: the application's step (every scene's model), the layer's view build, then
  // its draw into the output target, to the end of the raster.
  bool Frame()
  {
    glrenderer::CGraphEngine* e = gl.engine;
    if (!output) {
      output = e->CreateRenderTarget();
      if (!output->Create(kW, kH, 1, 1, 0)) return false;
    }
    bool ok = registry.UpdateAll() && layer->Build() && e->BeginFrame();
    e->ResetRenderState();
    ok = ok && e->SetBackBufferTarget() && output->BeginDraw() && e->ClearTargetAndDepth(0xFF000000u, 1.0f);
    ok = ok && layer->Draw();
    ok = output->EndDraw() && ok;
    ok = e->EndFrame() && ok;
    platform::gpu::Finish();
    return ok;
  }

  std::filesystem::path root;
  bench::CGlScene gl;
  graph::CGraph graph;
  SNoDebug debug;
  SFixedClock clock;
  engine3d::core::CModelRegistry registry;
  engine3d::core::CScene3DPlugins plugins;
  std::unique_ptr<engine3d::core::CApp> app;
  int32_t index = -1;
  engine3d::core::CLayerPlugin* layer = nullptr;
  int harbour = -1, sailor = -1, spray = -1;
  std::vector<math3d::SMatrix> bindPose;  // the sailor's bones before the wave
  glrenderer::CRenderTarget* output = nullptr;
};

// ---- the peer: a minimal GL program of the same frame ----

// The peer's vertex: position, normal, texture coordinates; its colour for particles.
struct SPeerVertex {
  float position[3];
  float normal[3];
  float uv[2];
  uint32_t colour;
};

// A run of triangles with one texture.
struct SPeerDraw {
  GLuint texture = 0;
  GLint first = 0;
  GLsizei count = 0;
  bool caster = false;
  bool receiver = false;
};

constexpr const char* kCasterVs = R"(#version 330 core
layout(location = 0) in vec3 position;
uniform mat4 lightViewProjection;
out float depth;
void main() {
  gl_Position = lightViewProjection * vec4(position, 1.0);
  depth = gl_Position.z / gl_Position.w;
  gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;  // clipped at depth 0, as the matrices mean
})";
constexpr const char* kCasterFs = R"(#version 330 core
in float depth;
out vec4 moments;
void main() { moments = vec4(depth, depth * depth, 0.0, 1.0); })";

constexpr const char* kQuadVs = R"(#version 330 core
out vec2 uv;
void main() {
  vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
  uv = corner;
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
})";
constexpr const char* kBlurFs = R"(#version 330 core
in vec2 uv;
uniform sampler2D source;
uniform vec2 step;
out vec4 result;
void main() {
  const float weights[5] = float[](0.0625, 0.25, 0.375, 0.25, 0.0625);
  vec4 sum = vec4(0.0);
  for (int i = 0; i < 5; ++i) sum += weights[i] * texture(source, uv + float(i - 2) * step);
  result = sum;
})";

constexpr const char* kSceneVs = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uvIn;
layout(location = 3) in vec4 colourIn;
uniform mat4 viewProjection;
uniform mat4 lightViewProjection;
out vec3 worldNormal;
out vec2 uv;
out vec4 colour;
out vec4 lightClip;
void main() {
  gl_Position = viewProjection * vec4(position, 1.0);
  gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;
  lightClip = lightViewProjection * vec4(position, 1.0);
  worldNormal = normal;
  uv = uvIn;
  colour = colourIn.bgra;
})";
constexpr const char* kSceneFs = R"(#version 330 core
in vec3 worldNormal;
in vec2 uv;
in vec4 colour;
in vec4 lightClip;
uniform sampler2D base;
uniform sampler2D shadowMap;
uniform vec3 toLight;
uniform int receiver;
out vec4 result;
void main() {
  vec4 texel = texture(base, uv);
  float lit = 1.0;
  if (receiver != 0) {
    vec3 p = lightClip.xyz / lightClip.w;
    vec2 m = texture(shadowMap, p.xy * 0.5 + 0.5).rg;
    float variance = max(m.y - m.x * m.x, 0.00002);
    float d = p.z - m.x;
    lit = d <= 0.0 ? 1.0 : variance / (variance + d * d);
  }
  float diffuse = max(dot(normalize(worldNormal), toLight), 0.0);
  result = vec4(texel.rgb * (0.4 + 0.6 * diffuse * lit), texel.a);
})";
constexpr const char* kParticleFs = R"(#version 330 core
in vec2 uv;
in vec4 colour;
uniform sampler2D base;
out vec4 result;
void main() { result = texture(base, uv) * colour; })";

GLuint PeerTexture(int side, uint8_t tint)
{
  std::vector<uint8_t> texels(size_t(side) * side * 4);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      uint8_t* t = &texels[(size_t(y) * side + x) * 4];
      t[0] = uint8_t(tint + 4 * x), t[1] = uint8_t(tint + 4 * y), t[2] = tint, t[3] = 255;
    }
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  return texture;
}

// A colour texture of the format with a depth buffer when asked.
struct SPeerTarget {
  GLuint framebuffer = 0, texture = 0, depth = 0;
  int width = 0, height = 0;
  void Make(int w, int h, GLenum format, bool withDepth)
  {
    width = w, height = h;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), w, h, 0, format == GL_RG16F ? GL_RG : GL_RGBA,
                 format == GL_RG16F ? GL_HALF_FLOAT : GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    if (withDepth) {
      glGenRenderbuffers(1, &depth);
      glBindRenderbuffer(GL_RENDERBUFFER, depth);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
    bench::Require(glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE, "a peer framebuffer");
  }
};

void Upload(GLint location, const math3d::SMatrix& m) { glUniformMatrix4fv(location, 1, GL_FALSE, &m.m[0][0]); }

math3d::SMatrix Times(const math3d::SMatrix& a, const math3d::SMatrix& b)
{
  math3d::SMatrix out;
  math3d::MatrixMultiply(out, a, b);
  return out;
}

math3d::S3D Transformed(const float p[3], const math3d::SMatrix& m)
{
  math3d::S3D v{p[0], p[1], p[2]};
  v.TransformCoord(m);
  return v;
}

SOurScene& Ours()
{
  static SOurScene* s = new SOurScene;
  return *s;
}

// The peer's copy of the scene: the triangles of the loaded harbour and sailor (placed in
// the world once), the spray's quads of the settled frame, the camera and light matrices
// the engine's view used; drawn on a context of its own.
struct SPeerScene {
  explicit SPeerScene(SOurScene& ours)
  {
    engine3d::core::CSceneView* view = ours.View();
    const engine3d::renderer::CCassorView& cassor = view->View();
    viewProjection = Times(cassor.ViewMatrix(), cassor.ProjectionMatrix());
    const engine3d::renderer::CShadowMap* map = view->Effects().ShadowMaps().GetMap(0);
    bench::Require(map != nullptr, "our shadow map");
    lightViewProjection = Times(map->GetLightView(), map->GetLightProjection());
    shadowSide = map->GetWidth();
    toLight = map->GetLightDirection();
    toLight = {-toLight.x, -toLight.y, -toLight.z};
    std::vector<SPeerVertex> vertices;
    // Meshes of the models: the harbour takes shadows, the sailor casts them.
    const std::pair<int, bool> models[] = {{ours.harbour, false}, {ours.sailor, true}};
    for (const auto& [number, casts] : models) {
      CInstance& instance = *ours.Instances().Get(number);
      const engine3d::models::CPolyData* model = engine3d::core::PolyDataOf(instance);
      bench::Require(model != nullptr, "a loaded model");
      const math3d::SMatrix world = instance.GetWorldMatrix();
      // Each bone's move from where it stood when the model loaded.
      std::vector<math3d::SMatrix> moves;
      if (casts)
        for (size_t b = 0; b < instance.boneMatrices.size() && b < ours.bindPose.size(); ++b) {
          math3d::SMatrix back;
          ours.bindPose[b].Inverse(back);
          moves.push_back(Times(back, instance.boneMatrices[b]));
        }
      for (const auto& mesh : model->GetMeshes()) {
        SPeerDraw draw;
        draw.first = GLint(vertices.size());
        draw.caster = casts && mesh->castsShadows;
        draw.receiver = instance.drawOptions[0] != 0;
        for (const engine3d::models::CPolyFace& face : mesh->faces)
          for (const engine3d::models::CPolyVertex& corner : face.corners) {
            const auto& at = model->GetPositions()[size_t(corner.position)];
            const auto& render = model->GetRenderVertices()[size_t(corner.renderVertex)];
            const float position[3] = {at.x, at.y, at.z};
            math3d::S3D p = Transformed(position, world);
            if (!moves.empty() && !at.bones.empty()) {
              math3d::S3D sum;
              for (size_t k = 0; k < at.bones.size(); ++k) {
                bench::Require(at.bones[k] >= 0 && size_t(at.bones[k]) < moves.size(), "a bone of the sailor");
                const math3d::S3D q = Transformed(position, Times(moves[size_t(at.bones[k])], world));
                const float w = k < at.weights.size() ? at.weights[k] : 1.0f;
                sum = {sum.x + w * q.x, sum.y + w * q.y, sum.z + w * q.z};
              }
              p = sum;
            }
            vertices.push_back(
                {{p.x, p.y, p.z}, {render.nx, render.ny, render.nz}, {corner.uv[0][0], corner.uv[0][1]}, 0xFFFFFFFFu});
          }
        draw.count = GLsizei(vertices.size()) - draw.first;
        draws.push_back(draw);
        triangles += draw.count / 3;
      }
    }
    // The spray's quads as the drawer drew them in the frame.
    firstParticle = GLint(vertices.size());
    for (size_t i = 0; i < view->Instances().GetSize(); ++i)
      if (const auto* effect = view->Instances().GetView(i)->ParticleView())
        for (const auto* billboard : effect->GetDrawer().GetList()) {
          const float uvs[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
          for (int corner : {0, 1, 2, 1, 3, 2}) {
            const math3d::S3D& c = billboard->GetCorner(corner);
            vertices.push_back({{c.x, c.y, c.z}, {0, 0, -1}, {uvs[corner][0], uvs[corner][1]}, billboard->GetColour()});
          }
        }
    particleVertices = GLsizei(vertices.size()) - firstParticle;
    triangles += particleVertices / 3;

    std::string why;
    context = platform::gpu::CGlContext::CreateHidden(kW, kH, &why);
    bench::Require(context != nullptr, "the peer's context: " + why);
    casterProgram = LinkPeerProgram(kCasterVs, kCasterFs);
    blurProgram = LinkPeerProgram(kQuadVs, kBlurFs);
    sceneProgram = LinkPeerProgram(kSceneVs, kSceneFs);
    particleProgram = LinkPeerProgram(kSceneVs, kParticleFs);
    // A texture of the harbour's pictures' size for each mesh, the drop's for the spray.
    for (size_t d = 0; d < draws.size(); ++d) draws[d].texture = PeerTexture(64, uint8_t(40 * d));
    dropTexture = PeerTexture(16, 200);
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(SPeerVertex)), vertices.data(), GL_STATIC_DRAW);
    const GLsizei stride = sizeof(SPeerVertex);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(24));
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(32));
    for (GLuint a = 0; a < 4; ++a) glEnableVertexAttribArray(a);
    shadow.Make(shadowSide, shadowSide, GL_RG16F, true);
    blurA.Make(shadowSide, shadowSide, GL_RG16F, false);
    blurB.Make(shadowSide, shadowSide, GL_RG16F, false);
    frame.Make(kW, kH, GL_RGBA8, true);
  }

  void Frame()
  {
    glBindVertexArray(vertexArray);
    // The light's depth moments of the casters.
    glBindFramebuffer(GL_FRAMEBUFFER, shadow.framebuffer);
    glViewport(0, 0, shadowSide, shadowSide);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(frontFace);
    glClearColor(1, 1, 1, 1);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(casterProgram);
    Upload(glGetUniformLocation(casterProgram, "lightViewProjection"), lightViewProjection);
    for (const SPeerDraw& d : draws)
      if (d.caster) glDrawArrays(GL_TRIANGLES, d.first, d.count);
    // Blurred along x, then y.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glUseProgram(blurProgram);
    const GLint step = glGetUniformLocation(blurProgram, "step");
    glActiveTexture(GL_TEXTURE0);
    glBindFramebuffer(GL_FRAMEBUFFER, blurA.framebuffer);
    glBindTexture(GL_TEXTURE_2D, shadow.texture);
    glUniform2f(step, 1.0f / float(shadowSide), 0.0f);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindFramebuffer(GL_FRAMEBUFFER, blurB.framebuffer);
    glBindTexture(GL_TEXTURE_2D, blurA.texture);
    glUniform2f(step, 0.0f, 1.0f / float(shadowSide));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // The scene over the frame, the blurred map on unit 1.
    glBindFramebuffer(GL_FRAMEBUFFER, frame.framebuffer);
    glViewport(0, 0, kW, kH);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glUseProgram(sceneProgram);
    Upload(glGetUniformLocation(sceneProgram, "viewProjection"), viewProjection);
    Upload(glGetUniformLocation(sceneProgram, "lightViewProjection"), lightViewProjection);
    glUniform3f(glGetUniformLocation(sceneProgram, "toLight"), toLight.x, toLight.y, toLight.z);
    glUniform1i(glGetUniformLocation(sceneProgram, "base"), 0);
    glUniform1i(glGetUniformLocation(sceneProgram, "shadowMap"), 1);
    const GLint receiver = glGetUniformLocation(sceneProgram, "receiver");
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, blurB.texture);
    glActiveTexture(GL_TEXTURE0);
    for (const SPeerDraw& d : draws) {
      glUniform1i(receiver, d.receiver ? 1 : 0);
      glBindTexture(GL_TEXTURE_2D, d.texture);
      glDrawArrays(GL_TRIANGLES, d.first, d.count);
    }
    // The spray, blended over it without writing depth.
    if (particleVertices > 0) {
      glDisable(GL_CULL_FACE);
      glDepthMask(GL_FALSE);
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glUseProgram(particleProgram);
      Upload(glGetUniformLocation(particleProgram, "viewProjection"), viewProjection);
      Upload(glGetUniformLocation(particleProgram, "lightViewProjection"), lightViewProjection);
      glBindTexture(GL_TEXTURE_2D, dropTexture);
      glDrawArrays(GL_TRIANGLES, firstParticle, particleVertices);
    }
    glFinish();
  }

  std::unique_ptr<platform::gpu::CGlContext> context;
  math3d::SMatrix viewProjection, lightViewProjection;
  math3d::S3D toLight;
  int shadowSide = 0;
  std::vector<SPeerDraw> draws;
  GLint firstParticle = 0;
  GLsizei particleVertices = 0;
  int triangles = 0;
  GLuint casterProgram = 0, blurProgram = 0, sceneProgram = 0, particleProgram = 0;
  GLuint dropTexture = 0, vertexArray = 0, buffer = 0;
  GLenum frontFace = GL_CW;
  SPeerTarget shadow, blurA, blurB, frame;
};

SPeerScene& Peer()
{
  static SPeerScene* s = new SPeerScene(Ours());
  return *s;
}

// ---- the 2D scene beside it ----

// A picture of the size: a gradient, its alpha `alpha` where the band (x + y) % 64 < 32
// falls and opaque elsewhere.
common::CRef<ISurface> Picture2D(int width, int height, uint8_t alpha)
{
  auto picture = common::CRef<ISurface>::Adopt(surfacefactory::CSurface::Create(width, height, true, true));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = picture->GetPixelAddress(x, y);
      p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = uint8_t(x + y);
      p[3] = (x + y) % 64 < 32 ? alpha : 255;
    }
  return picture;
}

// A 2D frame of the kind the demo's story shows, through the parts engine and the sprite
// scene on the same context: a full-screen background, two standing characters and the
// message window over them.
struct S2DScene {
  explicit S2DScene(bench::CGlScene& scene) : gl(scene)
  {
    gl.context->MakeCurrent();
    parts::sprites::SSpriteServices services = testsupport::parts::ProcessSpriteServices();
    services.scene = gl.scene;
    services.surfaces = &surfaces;
    spriteServices = services;
    host.spriteServices = &spriteServices;
    parts::sprites::InstallPlainView();
    pictures = {Picture2D(kW, kH, 255), Picture2D(360, 640, 0), Picture2D(1200, 200, 160)};
    engine = bench::MakePartsEngine(host);
    bench::ShowCGPart(*engine, 1, pictures[0].Get(), 0, 0, 0);
    bench::ShowCGPart(*engine, 2, pictures[1].Get(), 160, 80, 10);
    bench::ShowCGPart(*engine, 3, pictures[1].Get(), 760, 80, 10);
    bench::ShowCGPart(*engine, 4, pictures[2].Get(), 40, 500, 20);
    for (int i = 0; i < 3; ++i) bench::Require(Frame(), "a 2D frame");
    bench::Require(gl.scene->GetQueue().size() == 4, "the 2D frame queues its four parts");
  }

  bool Frame()
  {
    glrenderer::CGraphEngine* e = gl.engine;
    parts::core::SControllerFrame frame;
    frame.elapsedMs = 16;
    engine->UpdatePartsEngine(frame, input);
    bool ok = gl.scene->Build(e, 0, 0, kW, kH) && e->BeginFrame();
    e->ResetRenderState();
    ok = ok && e->SetBackBufferTarget() && e->DrawPlugins() && e->EndFrame();
    platform::gpu::Finish();
    return ok;
  }

  bench::CGlScene& gl;
  parts::sprites::CSpriteSurfaceList surfaces;
  parts::sprites::SSpriteServices spriteServices;
  testsupport::parts::FakePartsHost host;
  std::vector<common::CRef<ISurface>> pictures;
  std::unique_ptr<parts::engine::CGUIEngine> engine;
  parts::core::SInputFrame input;
};

S2DScene& Scene2D()
{
  static S2DScene* s = new S2DScene(Ours().gl);
  return *s;
}

// Pixels of a frame that are not the clear colour, top row first.
std::vector<uint8_t> Coverage(const uint8_t* rgba, int width, int height, int pitch, bool bottomUp)
{
  std::vector<uint8_t> covered(size_t(width) * height);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = rgba + size_t(bottomUp ? height - 1 - y : y) * size_t(pitch);
    for (int x = 0; x < width; ++x)
      covered[size_t(y) * width + x] = (row[4 * x] | row[4 * x + 1] | row[4 * x + 2]) != 0;
  }
  return covered;
}

// Texels of a moments map (four floats a texel) that a caster wrote, bottom row first.
std::vector<uint8_t> ShadowCoverage(const std::vector<float>& texels, int side, bool flip)
{
  std::vector<uint8_t> covered(texels.size() / 4);
  for (size_t i = 0; i < covered.size(); ++i) {
    const size_t y = i / size_t(side), x = i % size_t(side);
    covered[(flip ? size_t(side) - 1 - y : y) * size_t(side) + x] = texels[4 * i] < 0.999f;
  }
  return covered;
}

size_t Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
  size_t n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

size_t Count(const std::vector<uint8_t>& a)
{
  size_t n = 0;
  for (uint8_t v : a) n += v;
  return n;
}

void CheckOutputs()
{
  SOurScene& ours = Ours();
  SPeerScene& peer = Peer();
  ours.gl.context->MakeCurrent();
  bench::Require(ours.Frame(), "our frame draws");
  auto* surface = surfacefactory::CSurface::Create(kW, kH, true, true);
  bench::Require(ours.output->CopyToSurface(surface), "our frame reads back");
  const std::vector<uint8_t> ourFrame =
      Coverage(surface->GetPixelAddress(0, 0), kW, kH,
               int(surface->GetPixelAddress(0, 1) - surface->GetPixelAddress(0, 0)), false);
  surface->Release();
  const engine3d::renderer::CShadowMap* map = ours.View()->Effects().ShadowMaps().GetMap(0);
  auto* ourMap = dynamic_cast<glrenderer::CRenderTarget*>(map->GetShadowTexture());
  std::vector<float> ourTexels;
  bench::Require(ourMap && ourMap->CopyToFloats(&ourTexels), "our shadow map reads back");
  const std::vector<uint8_t> ourShadow = ShadowCoverage(ourTexels, map->GetWidth(), false);

  peer.context->MakeCurrent();
  peer.Frame();
  std::vector<uint8_t> pixels(size_t(kW) * kH * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, peer.frame.framebuffer);
  glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  const std::vector<uint8_t> peerFrame = Coverage(pixels.data(), kW, kH, kW * 4, true);
  std::vector<float> texels(size_t(peer.shadowSide) * peer.shadowSide * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, peer.shadow.framebuffer);
  glReadPixels(0, 0, peer.shadowSide, peer.shadowSide, GL_RGBA, GL_FLOAT, texels.data());
  const std::vector<uint8_t> peerShadow = ShadowCoverage(texels, peer.shadowSide, true);
  bench::Require(glGetError() == GL_NO_ERROR, "no GL error in the peer's frame");

  const size_t frameDiffer = Differing(ourFrame, peerFrame), shadowDiffer = Differing(ourShadow, peerShadow);
  std::printf("frame: %zu of %d pixels covered by ours, %zu by the peer, %zu differ\n", Count(ourFrame), kW * kH,
              Count(peerFrame), frameDiffer);
  std::printf("shadow map: %zu of %zu texels covered by ours, %zu by the peer, %zu differ\n", Count(ourShadow),
              ourShadow.size(), Count(peerShadow), shadowDiffer);
  std::printf("peer: %d triangles (%d of particles)\n", peer.triangles, int(peer.particleVertices / 3));
  bench::Require(Count(ourFrame) > size_t(kW * kH / 4) && Count(ourShadow) > ourShadow.size() / 20,
                 "the harbour covers the frame and the sailor the shadow map");
  bench::Require(frameDiffer <= size_t(kW * kH / 1000), "the frames' coverage agrees to 0.1% of the pixels");
  bench::Require(shadowDiffer <= ourShadow.size() / 1000, "the shadow maps' coverage agrees to 0.1% of the texels");
  bench::Checked("both sides cover the same pixels of the 1280 x 720 frame and the same texels of the shadow map");
}

void BM_Demo3DFrame(benchmark::State& state)
{
  SOurScene& s = Ours();
  s.gl.context->MakeCurrent();
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const bool ok = s.Frame();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    if (!ok) state.SkipWithError("frame failed");
  }
}

void BM_MinimalGL(benchmark::State& state)
{
  SPeerScene& s = Peer();
  s.context->MakeCurrent();
  for (auto _ : state) {
    const auto t0 = Clock::now();
    s.Frame();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
  }
}

void BM_Parts2DFrame(benchmark::State& state)
{
  S2DScene& s = Scene2D();
  s.gl.context->MakeCurrent();
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const bool ok = s.Frame();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    if (!ok) state.SkipWithError("frame failed");
  }
}

BENCHMARK(BM_Demo3DFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_MinimalGL)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_Parts2DFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);

}  // namespace

int main(int argc, char** argv)
{
  setenv("LP_NUM_THREADS", "0", 0);
  std::printf("LP_NUM_THREADS=%s\n", std::getenv("LP_NUM_THREADS"));
  CheckOutputs();
  Scene2D();
  bench::Initialize(&argc, argv, 5);
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nframe rates at %d x %d (the fastest repetition):\n", kW, kH);
  for (const auto& [label, row] : {std::pair{"3D harbour scene", "BM_Demo3DFrame"},
                                   {"minimal GL peer", "BM_MinimalGL"},
                                   {"2D parts scene", "BM_Parts2DFrame"}}) {
    const auto t = reporter.times.find(row);
    if (t != reporter.times.end() && t->second > 0)
      std::printf("  %-20s %7.1f frames a second\n", label, 1.0 / t->second);
  }
  std::printf("3D harbour frame with shadows / the minimal GL frame; goal 1.5:\n");
  reporter.PrintRatio("harbour frame", "BM_Demo3DFrame", "BM_MinimalGL");
  benchmark::Shutdown();
  std::filesystem::remove_all(Ours().root);
  return 0;
}
