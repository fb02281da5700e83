// links: engine3d_renderer graphics platform_gpu testsupport
// pkg-config: epoxy
// The post passes of a 1280 x 720 3D frame with shadows (size level 0: a 4096 x 4096
// map), ambient occlusion and depth of field, each against a bare GL peer doing a
// full-screen pass with the same texture reads into targets of the same size and format:
// the shadow map's clear and two 5-tap blur passes; depth of field's two 11-tap passes
// and its 3-texture mix; the occlusion's 25-fetch pass and two 3-tap passes; the
// occlusion compose (one read, alpha blend). Every row ends with glFinish. Before timing,
// both sides run once on constant pictures and must give the same picture (the blur of a
// constant is that constant) or, for the occlusion pass whose peer does not compute
// occlusion, targets of the same size. Ratios (our time / peer time) follow.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "bench/gl_peer.h"
#include "bench/output_check.h"
#include "bench/ratio_reporter.h"
#include "engine3d/renderer/gl_post_device.h"
#include "engine3d/renderer/post_frames.h"
#include "engine3d/renderer/shadow_map.h"
#include "graphics/glrenderer/graph_engine.h"
#include "graphics/glrenderer/shader_constants_3d.h"
#include "graphics/graph/graph.h"
#include "graphics/surfacefactory/surface.h"
#include "platform/gpu/gl_calls.h"
#include "platform/gpu/gl_context.h"

namespace {

using namespace engine3d::renderer;

// Every full-screen pass on either side fills a target of this size, except the shadow passes.
// Setup hands it to the engine and to the peer's targets alike, so the two sides shade the same
// number of pixels.
constexpr int kW = 1280, kH = 720;
// Must equal the side of the engine's level-0 map: CheckOutputs compares the size of our blurred
// texture with the peer's target and fails when they differ.
constexpr int kShadowSide = 4096;

// The least owner the shadow map and the post frames can be created with. Errors go to stderr and
// report failure; the factories hand back null, so nothing run here may need an instance list,
// light parameters or a view.
class COwner final : public ISceneOwner {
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

// A peer's render target: one texture and, when asked, a depth buffer.
struct PeerTarget {
  // Plain GL names: copying the struct shares the objects rather than duplicating them. A depth of
  // 0 means that no depth buffer was asked for.
  GLuint framebuffer = 0, texture = 0, depth = 0;
  int width = 0, height = 0;
};

// Leaves the 2D texture and framebuffer bindings at 0 instead of putting the earlier ones back, so
// it belongs in set-up and not inside a pass.
PeerTarget MakePeerTarget(int w, int h, GLenum internal, GLenum format, GLenum type, bool depth)
{
  PeerTarget t;
  t.width = w;
  t.height = h;
  glGenTextures(1, &t.texture);
  glBindTexture(GL_TEXTURE_2D, t.texture);
  // Only level 0 is allocated and its contents are undefined until a clear or a draw. The texture
  // keeps GL's default minifying filter, which expects mipmaps, so it can be sampled only through
  // one of Setup's sampler objects, whose filters need none.
  glTexImage2D(GL_TEXTURE_2D, 0, GLint(internal), w, h, 0, format, type, nullptr);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenFramebuffers(1, &t.framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
  if (depth) {
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return t;
}

// Maps the quad's corners to texture coordinates: (-1, -1) gives (0, 0) and (1, 1) gives (1, 1).
// Location 0 is the attribute that MakePeer sets up in the peer's vertex array.
const char* const kPeerVertex =
    "#version 330 core\nlayout(location = 0) in vec2 p; out vec2 uv;\n"
    "void main() { uv = p * 0.5 + 0.5; gl_Position = vec4(p, 0.0, 1.0); }\n";

// The average of `reads` filtered reads at the offsets.
GLuint PeerAverageProgram(int reads)
{
  // The count is compiled in as N, sizing both the uniform array and the loop, so PeerBlurPass
  // must be given the same number as taps. All reads weigh the same: five reads of a constant c
  // sum to 5c, and times 1/5 that is c again.
  const std::string fs = "#version 330 core\n#define N " + std::to_string(reads) +
                         "\nuniform sampler2D source; uniform vec2 offsets[N]; in vec2 uv; out vec4 c;\n"
                         "void main() { vec4 s = vec4(0.0); for (int i = 0; i < N; ++i) s += texture(source, uv + "
                         "offsets[i]); c = s * (1.0 / float(N)); }\n";
  return LinkPeerProgram(kPeerVertex, fs.c_str());
}

// Three pictures mixed by the third's red.
GLuint PeerMixProgram()
{
  // A red of 0 shows picture a, 1 shows b, and 0.5 half of each. The clamp matters because the
  // third picture is a float target, which can hold values outside 0 to 1.
  return LinkPeerProgram(kPeerVertex,
                         "#version 330 core\nuniform sampler2D a; uniform sampler2D b; uniform sampler2D z; in vec2 uv;"
                         " out vec4 c;\nvoid main() { c = mix(texture(a, uv), texture(b, uv), "
                         "clamp(texture(z, uv).r, 0.0, 1.0)); }\n");
}

// 25 whole-texel fetches around the pixel, averaged.
GLuint PeerFetchProgram()
{
  // The centre and 24 offsets make the 25 reads. texelFetch ignores the sampler's edge mode and is
  // undefined outside the texture, hence the clamp to size - 1. The average goes to alpha with
  // white in the colour channels, because the compose program reads alpha.
  return LinkPeerProgram(kPeerVertex,
                         "#version 330 core\nuniform sampler2D source; uniform ivec2 offsets[24]; in vec2 uv; out "
                         "vec4 c;\nvoid main() { ivec2 size = textureSize(source, 0); ivec2 at = ivec2(uv * "
                         "vec2(size)); float s = texelFetch(source, at, 0).r; for (int i = 0; i < 24; ++i) s += "
                         "texelFetch(source, clamp(at + offsets[i], ivec2(0), size - 1), 0).r; c = vec4(1.0, 1.0, 1.0, "
                         "s / 25.0); }\n");
}

// One read laid over the target by its alpha.
GLuint PeerComposeProgram()
{
  // The shader only passes the source's alpha on; the laying over is done by the blend state that
  // PeerCompose sets. An alpha of 0 therefore leaves the target's colour as it was.
  return LinkPeerProgram(kPeerVertex,
                         "#version 330 core\nuniform sampler2D source; uniform vec4 tint; in vec2 uv; out vec4 c;\n"
                         "void main() { c = vec4(tint.rgb, texture(source, uv).a); }\n");
}

// Holds all that both sides draw with, built once through S(). The constructor's order matters:
// the context comes first because the engine and every GL call need it, then the engine, then the
// post device, then the shadow map that refers to both.
struct Setup {
  Setup()
  {
    std::string why;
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
    if (!engine->CreateDevice() || !engine->SetBackBufferTarget()) std::exit(1);
    device = std::make_unique<CGlPostDevice>(*engine);
    shadows = std::make_unique<CSplitShadowMap>(*engine, *device, owner);
    bench::Require(shadows->Create(0), "the level-0 shadow map could not be made");
    bench::Require(dof.Create(kW, kH, *engine, owner) && occlusion.Create(kW, kH, *engine, owner),
                   "the post frames could not be made");
    scene = MakeTarget(kFormatRGBA8);
    zMap = MakeTarget(kFormatRGBA16Float);
    output = MakeTarget(kFormatRGBA8);
    FillConstants();
    MakePeer();
  }

  IRenderTexture* MakeTarget(int format)
  {
    glrenderer::CRenderTarget* t = engine->CreateRenderTarget();
    bench::Require(t->Create(kW, kH, 1, format, 0), "a 1280 x 720 target could not be made");
    return t;
  }
  // The colour is packed with alpha in the top byte: 0xFF406080 is alpha FF, red 40, green 60,
  // blue 80, the same values that kSceneColour gives the peer.
  void Clear(IRenderTexture* target, uint32_t argb)
  {
    bench::Require(target->BeginDraw() && engine->ClearTargetAndDepth(argb, 1.0f) && target->EndDraw(),
                   "a clear failed");
  }
  // The constant pictures both sides read: the scene, a Z map at 0.5 of the far distance.
  void FillConstants()
  {
    Clear(scene, 0xFF406080u);
    Clear(zMap, 0xFF800000u);
    Clear(output, 0xFF203040u);
  }

  void MakePeer()
  {
    // The engine's vertex array is remembered and bound again once the peer's own is filled, so
    // the engine finds the binding it left.
    GLint engineVao = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &engineVao);
    // Only this target has a depth buffer, since the shadow pass clears colour and depth together.
    // The two after it take the blur's horizontal and vertical results and need colour alone.
    peerShadow = MakePeerTarget(kShadowSide, kShadowSide, GL_RG16F, GL_RG, GL_HALF_FLOAT, true);
    peerShadowA = MakePeerTarget(kShadowSide, kShadowSide, GL_RG16F, GL_RG, GL_HALF_FLOAT, false);
    peerShadowB = MakePeerTarget(kShadowSide, kShadowSide, GL_RG16F, GL_RG, GL_HALF_FLOAT, false);
    peerScene = MakePeerTarget(kW, kH, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, false);
    peerZ = MakePeerTarget(kW, kH, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, false);
    // The depth of field and the occlusion share peerA and peerB as blur targets. Whichever ran
    // last owns the contents of peerB, and PeerCompose reads it, so the order of the passes
    // decides what gets composed.
    peerA = MakePeerTarget(kW, kH, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, false);
    peerB = MakePeerTarget(kW, kH, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, false);
    peerOcclusion = MakePeerTarget(kW, kH, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, false);
    peerOut = MakePeerTarget(kW, kH, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, false);
    average5 = PeerAverageProgram(5);
    average11 = PeerAverageProgram(11);
    average3 = PeerAverageProgram(3);
    mix = PeerMixProgram();
    fetch = PeerFetchProgram();
    compose = PeerComposeProgram();
    // A sampler object bound to a unit overrides the texture's own filter and wrap settings, so
    // one texture can be read filtered in one pass and by whole texels in another.
    glGenSamplers(1, &linear);
    glSamplerParameteri(linear, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(linear, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenSamplers(1, &point);
    glSamplerParameteri(point, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(point, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    for (GLuint sampler : {linear, point}) {
      // Blur offsets reach past the border near the edges; clamping repeats the edge texel there,
      // which keeps the blur of a constant picture constant up to its border.
      glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    // Four corners in strip order: bottom left, bottom right, top left, top right. The strip makes
    // two triangles that cover the whole target.
    const float quad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vb);
    glBindBuffer(GL_ARRAY_BUFFER, vb);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    // The call records the buffer bound at this moment in the bound vertex array, so both must be
    // bound before it. A stride of 0 means tightly packed pairs of floats.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(0);
    glBindVertexArray(GLuint(engineVao));
    // Just the targets that are read or blended over before a pass has drawn them need a start
    // colour; the others are cleared or fully drawn by their pass first.
    for (const PeerTarget* t : {&peerScene, &peerZ, &peerOut}) {
      glBindFramebuffer(GL_FRAMEBUFFER, t->framebuffer);
      const float* c = t == &peerScene ? kSceneColour : t == &peerZ ? kZColour : kOutColour;
      glClearColor(c[0], c[1], c[2], c[3]);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  // The same bytes as in FillConstants, as fractions: 0x40 / 255 is about 0.251 and is stored in
  // an 8-bit channel as 0x40 again. Change both places together or the check compares different
  // inputs.
  static constexpr float kSceneColour[4] = {0x40 / 255.0f, 0x60 / 255.0f, 0x80 / 255.0f, 1.0f};
  static constexpr float kZColour[4] = {0x80 / 255.0f, 0, 0, 1.0f};
  static constexpr float kOutColour[4] = {0x20 / 255.0f, 0x30 / 255.0f, 0x40 / 255.0f, 1.0f};

  // Members are destroyed from the last to the first, so the shadow map goes before the owner and
  // the device it refers to, and the context goes last.
  std::unique_ptr<platform::gpu::CGlContext> context;
  glrenderer::CGraphEngine* engine = nullptr;
  std::unique_ptr<CGlPostDevice> device;
  COwner owner;
  std::unique_ptr<CSplitShadowMap> shadows;
  CDOFFrame dof;
  CSSAOFrame occlusion;
  IRenderTexture* scene = nullptr;
  IRenderTexture* zMap = nullptr;
  IRenderTexture* output = nullptr;
  PeerTarget peerShadow, peerShadowA, peerShadowB, peerScene, peerZ, peerA, peerB, peerOcclusion, peerOut;
  GLuint average5 = 0, average11 = 0, average3 = 0, mix = 0, fetch = 0, compose = 0;
  GLuint linear = 0, point = 0, vao = 0, vb = 0;
};
// Built at the first call. main makes that call before the check and the timing, so no timed run
// includes the set-up, and the GL context is created on the thread that later draws.
Setup& S()
{
  static Setup s;
  return s;
}

// ---- our passes ----

bool OurShadowPass()
{
  Setup& s = S();
  // Nothing is drawn between the two calls, so no shadow casters are timed and what remains is the
  // work the peer repeats.
  return s.shadows->BeginSplit(0) && s.shadows->EndSplit(0);
}

bool OurDepthOfField()
{
  Setup& s = S();
  if (!s.output->BeginDraw()) return false;
  const bool applied = s.dof.Apply(s.scene, s.zMap, *s.engine, *s.device, 70.0f, 35.0f, 2.8f, 0.05f);
  // EndDraw stands first so that it runs even when Apply failed; the other way round, the short
  // circuit would leave the target open for the next pass.
  return s.output->EndDraw() && applied;
}

engine3d::geometry::CProjection Projection()
{
  engine3d::geometry::CProjection p;
  // The values 1, 101 and 60 appear again in PeerOcclusion's call of FillSSAOConstants. Keep the
  // two calls in step.
  p.Set(1.0f, kW, kH, 101.0f, 60.0f);
  return p;
}

bool OurOcclusion()
{
  Setup& s = S();
  // Static, so the timed loop does not allocate it each time. The first three values return as the
  // tint in PeerCompose, the other six, from 0.5 to 4, in PeerOcclusion's call of
  // FillSSAOConstants; a change here needs the same change there.
  static const std::vector<float> values = {0.25f, 0.5f, 0.75f, 0.5f, 1.0f, 0.001f, 1.0f, 1.0f, 4.0f};
  return s.occlusion.Render(*s.engine, *s.device, s.zMap, kW, kH, Projection(), values);
}

// Draws no occlusion itself: it composes the result held by the occlusion frame, so OurOcclusion
// must have run before.
bool OurCompose()
{
  Setup& s = S();
  if (!s.output->BeginDraw()) return false;
  const bool composed = s.occlusion.Compose(*s.engine, *s.device, OcclusionComposeColour(64, 128, 192, false), false);
  return s.output->EndDraw() && composed;
}

// ---- the peer's passes ----

// The GL state the engine caches, kept across a peer's passes.
class CEngineState {
public:
  // Saves first, then sets what the peer's passes have in common: no culling, no depth test, and
  // the quad's vertex array. A pass declares one before its first GL call. Saving and restoring
  // happen inside the peer's timed run.
  CEngineState()
  {
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &m_vao);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &m_framebuffer);
    glGetIntegerv(GL_VIEWPORT, m_viewport);
    glGetIntegerv(GL_CURRENT_PROGRAM, &m_program);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &m_activeUnit);
    // Three units are enough because the mix, the widest peer pass, reads three textures. A pass
    // that binds a fourth would need longer loops and arrays here and in the destructor.
    for (int i = 0; i < 3; ++i) {
      glActiveTexture(GL_TEXTURE0 + GLenum(i));
      glGetIntegerv(GL_SAMPLER_BINDING, &m_samplers[i]);
      glGetIntegerv(GL_TEXTURE_BINDING_2D, &m_textures[i]);
    }
    m_blend = glIsEnabled(GL_BLEND);
    m_depth = glIsEnabled(GL_DEPTH_TEST);
    m_cull = glIsEnabled(GL_CULL_FACE);
    glGetIntegerv(GL_DEPTH_WRITEMASK, &m_depthMask);
    glGetIntegerv(GL_BLEND_SRC_RGB, &m_src);
    glGetIntegerv(GL_BLEND_DST_RGB, &m_dst);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(S().vao);
  }
  ~CEngineState()
  {
    m_blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
    m_depth ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
    m_cull ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
    glDepthMask(GLboolean(m_depthMask));
    glBlendFunc(GLenum(m_src), GLenum(m_dst));
    // Samplers are bound by unit number but textures go to the active unit, so the unit has to be
    // switched before each texture is put back.
    for (int i = 0; i < 3; ++i) {
      glBindSampler(GLuint(i), GLuint(m_samplers[i]));
      glActiveTexture(GL_TEXTURE0 + GLenum(i));
      glBindTexture(GL_TEXTURE_2D, GLuint(m_textures[i]));
    }
    // Comes after the loop, which leaves unit 2 active.
    glActiveTexture(GLenum(m_activeUnit));
    glBindVertexArray(GLuint(m_vao));
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(m_framebuffer));
    glViewport(m_viewport[0], m_viewport[1], m_viewport[2], m_viewport[3]);
    // The engine skips binding a program it believes bound: give it back its own.
    glUseProgram(GLuint(m_program));
  }

private:
  GLint m_vao = 0, m_framebuffer = 0, m_viewport[4] = {}, m_samplers[3] = {}, m_textures[3] = {}, m_program = 0,
        m_activeUnit = GL_TEXTURE0, m_depthMask = 0, m_src = 0, m_dst = 0;
  bool m_blend = false, m_depth = false, m_cull = false;
};

// Leaves the given unit active; CEngineState puts the engine's unit, texture and sampler back at
// the end of the pass.
void Bind(int unit, GLuint texture, GLuint sampler)
{
  glActiveTexture(GL_TEXTURE0 + GLenum(unit));
  glBindTexture(GL_TEXTURE_2D, texture);
  glBindSampler(GLuint(unit), sampler);
}

// One averaging pass along x or y with our blur's offsets.
void PeerBlurPass(GLuint program, int taps, bool wide, bool horizontal, const PeerTarget& from, const PeerTarget& to)
{
  // The offsets come from the engine's own blur constants, so both sides read at the same places.
  // Blending and the vertex array are the caller's business: the pass relies on a living
  // CEngineState and on blending being off.
  glrenderer::CConstantImage registers(glrenderer::constants3d::kFilterPixelBytes);
  glrenderer::FillBlurConstants(wide, taps, horizontal, to.width, to.height, &registers);
  std::vector<float> offsets;
  // Takes the first two floats of each register, x and y: 5 taps give 10 floats, uploaded below as
  // 5 vec2 values.
  for (int i = 0; i < taps; ++i) offsets.insert(offsets.end(), registers.Register(i), registers.Register(i) + 2);
  glBindFramebuffer(GL_FRAMEBUFFER, to.framebuffer);
  glViewport(0, 0, to.width, to.height);
  glUseProgram(program);
  glUniform2fv(glGetUniformLocation(program, "offsets"), taps, offsets.data());
  glUniform1i(glGetUniformLocation(program, "source"), 0);
  Bind(0, from.texture, S().linear);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void PeerShadowPass()
{
  Setup& s = S();
  CEngineState keep;
  glBindFramebuffer(GL_FRAMEBUFFER, s.peerShadow.framebuffer);
  glViewport(0, 0, kShadowSide, kShadowSide);
  // glClear obeys the depth mask: with writes off, the depth part of the clear would do nothing.
  glDepthMask(GL_TRUE);
  glClearColor(1, 1, 1, 1);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_BLEND);
  glDepthMask(GL_FALSE);
  // Horizontal into A, then vertical from A into B. Each pass needs a target other than its
  // source, since reading a texture that is being drawn to is undefined in GL.
  PeerBlurPass(s.average5, 5, false, true, s.peerShadow, s.peerShadowA);
  PeerBlurPass(s.average5, 5, false, false, s.peerShadowA, s.peerShadowB);
}

void PeerDepthOfField()
{
  Setup& s = S();
  CEngineState keep;
  glDisable(GL_BLEND);
  // The blur ends in peerB and leaves peerScene untouched, because the mix below needs the sharp
  // picture as well as the blurred one.
  PeerBlurPass(s.average11, 11, true, true, s.peerScene, s.peerA);
  PeerBlurPass(s.average11, 11, true, false, s.peerA, s.peerB);
  glBindFramebuffer(GL_FRAMEBUFFER, s.peerOut.framebuffer);
  glViewport(0, 0, kW, kH);
  glUseProgram(s.mix);
  glUniform1i(glGetUniformLocation(s.mix, "a"), 0);
  glUniform1i(glGetUniformLocation(s.mix, "b"), 1);
  glUniform1i(glGetUniformLocation(s.mix, "z"), 2);
  // The sharp scene and the Z map are read texel for texel, the blurred picture with filtering.
  Bind(0, s.peerScene.texture, s.point);
  Bind(1, s.peerB.texture, s.linear);
  Bind(2, s.peerZ.texture, s.point);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void PeerOcclusion()
{
  Setup& s = S();
  CEngineState keep;
  glDisable(GL_BLEND);
  glBindFramebuffer(GL_FRAMEBUFFER, s.peerOcclusion.framebuffer);
  glViewport(0, 0, kW, kH);
  glUseProgram(s.fetch);
  glrenderer::CConstantImage registers(glrenderer::constants3d::kFilterPixelBytes);
  glrenderer::FillSSAOConstants(60.0f, kW, kH, 0.5f, 1.0f, 0.001f, 1.0f, 1.0f, 4.0f, 1.0f, 101.0f, &registers);
  std::vector<GLint> offsets;
  for (int i = 0; i < 24; ++i) {
    // Registers 3 to 26 hold the 24 offsets. Adding 0.5 and taking the floor rounds to the nearest
    // whole texel on both sides of zero: 2.4 gives 2 and -1.6 gives -2, where a bare cast would
    // cut -1.6 to -1.
    offsets.push_back(GLint(std::floor(registers.Register(3 + i)[0] + 0.5f)));
    offsets.push_back(GLint(std::floor(registers.Register(3 + i)[1] + 0.5f)));
  }
  glUniform2iv(glGetUniformLocation(s.fetch, "offsets"), 24, offsets.data());
  glUniform1i(glGetUniformLocation(s.fetch, "source"), 0);
  Bind(0, s.peerZ.texture, s.point);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  // Leaves the blurred average in peerB's alpha, where PeerCompose looks for it.
  PeerBlurPass(s.average3, 3, true, true, s.peerOcclusion, s.peerA);
  PeerBlurPass(s.average3, 3, true, false, s.peerA, s.peerB);
}

void PeerCompose()
{
  Setup& s = S();
  CEngineState keep;
  glBindFramebuffer(GL_FRAMEBUFFER, s.peerOut.framebuffer);
  glViewport(0, 0, kW, kH);
  glEnable(GL_BLEND);
  // The result is tint * a + background * (1 - a). With a = 0.25, a tint of 0.5 over a background
  // of 0.1 gives 0.125 + 0.075 = 0.2.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(s.compose);
  glUniform1i(glGetUniformLocation(s.compose, "source"), 0);
  // Close to OurCompose's 64, 128, 192 (64 / 255 is about 0.251). The small difference cannot show
  // in the check, where the alpha is 0.
  glUniform4f(glGetUniformLocation(s.compose, "tint"), 0.25f, 0.5f, 0.75f, 1.0f);
  Bind(0, s.peerB.texture, s.point);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

// ---- the check ----

std::vector<uint8_t> ReadOurs(IRenderTexture* target)
{
  ISurface* surface = surfacefactory::CSurface::Create(target->GetWidth(), target->GetHeight(), true, true);
  // The cast requires that the texture passed in really is a CRenderTarget, as those from
  // MakeTarget are.
  bench::Require(static_cast<glrenderer::CRenderTarget*>(target)->CopyToSurface(surface), "our read-back failed");
  std::vector<uint8_t> bytes(size_t(target->GetWidth()) * size_t(target->GetHeight()) * 4);
  // Copied row by row through GetPixelAddress, so the result is tightly packed whatever distance
  // the surface keeps between its rows.
  for (int y = 0; y < target->GetHeight(); ++y)
    std::memcpy(&bytes[size_t(y) * size_t(target->GetWidth()) * 4], surface->GetPixelAddress(0, y),
                size_t(target->GetWidth()) * 4);
  surface->Release();
  return bytes;
}

std::vector<uint8_t> ReadPeer(const PeerTarget& t)
{
  std::vector<uint8_t> bytes(size_t(t.width) * size_t(t.height) * 4);
  GLint framebuffer = 0;
  // Runs outside any CEngineState, so it saves and restores the read framebuffer itself.
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &framebuffer);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, t.framebuffer);
  // Without row padding the picture fills exactly width * height * 4 bytes, the size of the
  // vector. GL returns the bottom row first, which makes no difference to a uniform picture.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(framebuffer));
  return bytes;
}

// The one colour of a uniform picture as R, G, B, A (B and R swapped back for a
// picture read in B, G, R, A order), or ~0 when the picture is not uniform.
uint32_t UniformColour(const std::vector<uint8_t>& p, bool bgra)
{
  // Compares each pixel with the first, so the picture must have at least one.
  for (size_t i = 4; i < p.size(); i += 4)
    if (std::memcmp(&p[i], &p[0], 4) != 0) return ~0u;
  const uint8_t r = bgra ? p[2] : p[0], b = bgra ? p[0] : p[2];
  // Bytes 80 60 40 FF read as B, G, R, A become 0x406080FF, the same number that the peer's bytes
  // 40 60 80 FF give.
  return uint32_t(r) << 24 | uint32_t(p[1]) << 16 | uint32_t(b) << 8 | p[3];
}

void CheckOutputs()
{
  Setup& s = S();
  // Drops errors left from set-up, one flag per call, so that the check at the end sees only what
  // the passes raised.
  while (glGetError() != GL_NO_ERROR) {}
  // Our surfaces hold B, G, R, A; find out from the constant scene.
  const std::vector<uint8_t> scene = ReadOurs(s.scene);
  // The scene's red is 0x40 and its blue 0x80, so the first byte tells the two orders apart.
  const bool bgra = scene[0] == 0x80;
  // `mask` picks the channels compared (R, G, B, A from the top byte down).
  const auto same = [&](const char* what, IRenderTexture* ours, const PeerTarget& peer, uint32_t mask) {
    const uint32_t a = UniformColour(ReadOurs(ours), bgra), b = UniformColour(ReadPeer(peer), false);
    std::printf("%s: ours %08X, the peer's %08X\n", what, a, b);
    bench::Require(ours->GetWidth() == peer.width && ours->GetHeight() == peer.height,
                   std::string(what) + ": targets of different sizes");
    bench::Require(a != ~0u && b != ~0u, std::string(what) + ": a picture of constants is not constant");
    bench::RequireSame(a & mask, b & mask, what);
  };
  bench::Require(OurShadowPass(), "our shadow pass failed");
  PeerShadowPass();
  // The clear to 1 survives the blur. The peer's map has only red and green; GL reads the absent
  // blue as 0 and alpha as 1, so its colour is FFFF00FF.
  same("shadow map blurred", s.shadows->GetMap(0)->GetBlurredTexture(), s.peerShadowB, ~0u);
  bench::Require(OurDepthOfField(), "our depth of field failed");
  PeerDepthOfField();
  // Mixing a constant with its own blur gives that constant at any depth, so the peer's result is
  // the scene's 406080FF.
  same("depth of field", s.output, s.peerOut, ~0u);
  bench::Require(OurOcclusion(), "our occlusion failed");
  PeerOcclusion();
  // A mask of 0 makes the colours compare equal, which leaves the size and the uniformity as the
  // real tests. The peer's alpha is just the average of its Z map, 0x80.
  same("occlusion blurred", s.occlusion.GetBlur().GetResult(), s.peerB, 0u);
  // The compose reads what the occlusion pass left: ours (no occlusion on a flat Z map)
  // for both sides, over the same background.
  s.FillConstants();
  {
    // Lives only in this block, so the engine has its own state back before OurCompose draws.
    CEngineState keep;
    glBindFramebuffer(GL_FRAMEBUFFER, s.peerB.framebuffer);
    // Alpha 0 stands for no occlusion: PeerCompose will leave the background colour as it is.
    glClearColor(1, 1, 1, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, s.peerOut.framebuffer);
    // peerOut still holds the depth of field picture, so the background is laid down again, as
    // FillConstants did for our output.
    glClearColor(Setup::kOutColour[0], Setup::kOutColour[1], Setup::kOutColour[2], Setup::kOutColour[3]);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  bench::Require(OurCompose(), "our compose failed");
  PeerCompose();
  // The target's alpha is not part of the picture.
  same("occlusion composed", s.output, s.peerOut, 0xFFFFFF00u);
  bench::Require(glGetError() == GL_NO_ERROR, "a pass raised a GL error");
  bench::Checked("both sides give the same pictures of constant inputs");
}

// The pass is a template argument, so it is called directly and not through a pointer kept at run
// time.
template <bool (*Ours)()>
void RunOurs(benchmark::State& state)
{
  for (auto _ : state) {
    if (!Ours()) state.SkipWithError("pass failed");
    // GL only queues the draws; without waiting for them to finish, the timer would measure little
    // more than the submission of the commands.
    glFinish();
  }
}

template <void (*Peer)()>
void RunPeer(benchmark::State& state)
{
  for (auto _ : state) {
    Peer();
    glFinish();
  }
}

// These wrappers give each row its name: BENCHMARK uses the function's name, and main looks the
// rows up by the same text. Rename a wrapper in all three places.
void ShadowPass(benchmark::State& st) { RunOurs<OurShadowPass>(st); }
void PeerShadow(benchmark::State& st) { RunPeer<PeerShadowPass>(st); }
void DepthOfField(benchmark::State& st) { RunOurs<OurDepthOfField>(st); }
void PeerDof(benchmark::State& st) { RunPeer<PeerDepthOfField>(st); }
void Occlusion(benchmark::State& st) { RunOurs<OurOcclusion>(st); }
void PeerOcclusionPass(benchmark::State& st) { RunPeer<PeerOcclusion>(st); }
void Compose(benchmark::State& st) { RunOurs<OurCompose>(st); }
void PeerComposePass(benchmark::State& st) { RunPeer<PeerCompose>(st); }

}  // namespace

// Rows run in the order registered. Each side's occlusion row therefore comes before its compose
// row, which reads the texture the occlusion left; PeerDof, which also writes peerB, must stay
// ahead of PeerOcclusionPass.
BENCHMARK(ShadowPass)->Unit(benchmark::kMillisecond);
BENCHMARK(PeerShadow)->Unit(benchmark::kMillisecond);
BENCHMARK(DepthOfField)->Unit(benchmark::kMillisecond);
BENCHMARK(PeerDof)->Unit(benchmark::kMillisecond);
BENCHMARK(Occlusion)->Unit(benchmark::kMillisecond);
BENCHMARK(PeerOcclusionPass)->Unit(benchmark::kMillisecond);
BENCHMARK(Compose)->Unit(benchmark::kMillisecond);
BENCHMARK(PeerComposePass)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
  bench::Initialize(&argc, argv, 5);
  S();
  // Has to follow S(), and also leaves a valid occlusion result on both sides, so the compose rows
  // have something to read even when run alone.
  CheckOutputs();
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nPost passes of a 1280 x 720 frame, our time / peer time (goal 1.5 or less):\n");
  // The last two arguments are row names, ours first, so a value above 1 means that our pass took
  // longer.
  reporter.PrintMinMedianRatio("shadow map clear + 5-tap blur", "ShadowPass", "PeerShadow");
  reporter.PrintMinMedianRatio("depth of field (11-tap blur, mix)", "DepthOfField", "PeerDof");
  reporter.PrintMinMedianRatio("occlusion (25 fetches, 3-tap blur)", "Occlusion", "PeerOcclusionPass");
  reporter.PrintMinMedianRatio("occlusion compose", "Compose", "PeerComposePass");
  benchmark::Shutdown();
  return 0;
}
