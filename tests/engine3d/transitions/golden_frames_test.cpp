// The card flip and the explosion drawn by the real renderer on the test context, frame
// by frame as the sprite engine drives a transition, against a CPU tracing of the same
// geometry: each pixel centre's ray meets the card or the nearest piece, whose texture
// coordinate samples the picture bilinearly. Pixels whose corners see different surfaces
// (edges) depend on coverage rules and are left out.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine3d/transitions/card_flip.h"
#include "engine3d/transitions/poly_explosion.h"
#include "engine3d/transitions/registration.h"
#include "graphics/glrenderer/graph_engine.h"
#include "graphics/graph/graph.h"
#include "graphics/spriteengine/transition_device.h"
#include "graphics/viewtrans/transition.h"
#include "platform/gpu/gl_calls.h"
#include "tests/graphics/surface_helpers.h"
#include "testsupport/gpu/golden_compare.h"
#include "testsupport/gpu/shared_context.h"

namespace {

using engine3d::transitions::CTransitionPolyExplosion;
using engine3d::transitions::CTransitionRotate;
using graphics_test::Picture;

constexpr int kW = 128, kH = 96;

Picture MakeGoldenPicture(bool isNew)
{
  Picture p(kW, kH);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      uint8_t* t = p.At(x, y);
      t[0] = uint8_t(isNew ? 255 - 2 * x : 2 * x);
      t[1] = uint8_t(isNew ? 220 - 2 * y : 40 + 2 * y);
      t[2] = uint8_t(isNew ? 60 + x : 200);
      t[3] = 255;
    }
  }
  return p;
}

// Texel centres at (i + 0.5) / size, clamped at the borders, as linear filtering samples.
std::array<uint8_t, 4> Bilinear(const Picture& p, float u, float v)
{
  const float fx = u * float(p.width) - 0.5f, fy = v * float(p.height) - 0.5f;
  const float x0f = std::floor(fx), y0f = std::floor(fy);
  const float ax = fx - x0f, ay = fy - y0f;
  const auto clampTo = [](int i, int n) { return i < 0 ? 0 : i >= n ? n - 1 : i; };
  const int x0 = clampTo(int(x0f), p.width), x1 = clampTo(int(x0f) + 1, p.width);
  const int y0 = clampTo(int(y0f), p.height), y1 = clampTo(int(y0f) + 1, p.height);
  std::array<uint8_t, 4> out{};
  for (int c = 0; c < 4; ++c) {
    const float top = p.At(x0, y0)[c] * (1 - ax) + p.At(x1, y0)[c] * ax;
    const float bottom = p.At(x0, y1)[c] * (1 - ax) + p.At(x1, y1)[c] * ax;
    out[size_t(c)] = uint8_t(std::lround(top * (1 - ay) + bottom * ay));
  }
  return out;
}

struct Hit {
  int surface = -1;  // -1: nothing
  float depth = 0;
  float u = 0, v = 0;
  float nextDepth = 1e30f;  // the second surface along the ray
};

// The ray from the eye through the view point (sx, sy) in pixels meets the parallelogram
// or triangle (v0, v0 + e1, v0 + e2): (depth, a, b) with point = v0 + a e1 + b e2.
bool Meet(const math3d::SMatrix& projection, float sx, float sy, const math3d::S3D& v0, const math3d::S3D& e1,
          const math3d::S3D& e2, float* depth, float* a, float* b)
{
  const math3d::S3D d{(2 * sx / kW - 1) / projection.m[0][0], (1 - 2 * sy / kH) / projection.m[1][1], 1.0f};
  // Solve s d - a e1 - b e2 = v0 by Cramer's rule.
  const auto det = [](const math3d::S3D& c0, const math3d::S3D& c1, const math3d::S3D& c2) {
    return double(c0.x) * (double(c1.y) * c2.z - double(c1.z) * c2.y) -
           double(c1.x) * (double(c0.y) * c2.z - double(c0.z) * c2.y) +
           double(c2.x) * (double(c0.y) * c1.z - double(c0.z) * c1.y);
  };
  const math3d::S3D m1{-e1.x, -e1.y, -e1.z}, m2{-e2.x, -e2.y, -e2.z};
  const double D = det(d, m1, m2);
  if (std::fabs(D) < 1e-12) return false;
  *depth = float(det(v0, m1, m2) / D);
  *a = float(det(d, v0, m2) / D);
  *b = float(det(d, m1, v0) / D);
  return true;
}

math3d::S3D Sub(const math3d::S3D& p, const math3d::S3D& q) { return {p.x - q.x, p.y - q.y, p.z - q.z}; }

// What the view point (sx, sy) sees of the card at its current corners.
Hit TraceCard(const CTransitionRotate& card, float progress, float sx, float sy)
{
  const auto c = card.CornersAt(progress);
  const math3d::S3D v0{c[0].x, c[0].y, c[0].z}, v1{c[1].x, c[1].y, c[1].z}, v2{c[2].x, c[2].y, c[2].z};
  Hit hit;
  float depth, a, b;
  if (Meet(card.GetProjection(), sx, sy, v0, Sub(v1, v0), Sub(v2, v0), &depth, &a, &b) && a >= 0 && a <= 1 && b >= 0 &&
      b <= 1 && depth >= CTransitionRotate::kNear && depth <= CTransitionRotate::kFar) {
    hit.surface = 0, hit.depth = depth, hit.u = a, hit.v = b;
  }
  return hit;
}

// What the view point sees of the pieces where the last frame put them.
Hit TracePieces(const CTransitionPolyExplosion& boom, float sx, float sy)
{
  Hit hit;
  const auto& pieces = boom.GetPieces();
  for (size_t k = 0; k < pieces.size(); ++k) {
    const auto& c = pieces[k].corners;
    float depth, a, b;
    if (!Meet(boom.GetProjection(), sx, sy, c[0].transformed, Sub(c[1].transformed, c[0].transformed),
              Sub(c[2].transformed, c[0].transformed), &depth, &a, &b))
      continue;
    if (a < 0 || b < 0 || a + b > 1 || depth < CTransitionPolyExplosion::kNear ||
        depth > CTransitionPolyExplosion::kFar)
      continue;
    if (hit.surface < 0 || depth < hit.depth) {
      hit.nextDepth = hit.surface < 0 ? hit.nextDepth : hit.depth;
      hit.surface = int(k), hit.depth = depth;
      hit.u = c[0].u + a * (c[1].u - c[0].u) + b * (c[2].u - c[0].u);
      hit.v = c[0].v + a * (c[1].v - c[0].v) + b * (c[2].v - c[0].v);
    } else if (depth < hit.nextDepth) {
      hit.nextDepth = depth;
    }
  }
  return hit;
}

// The expected frame: the picture's colour where the pixel centre meets a surface,
// `background` at (x, y) otherwise; the actual pixel where the pixel's corners would show
// clearly different colours (an outline, which coverage rules decide) or two surfaces are
// too close in depth to order. `unsureCount` counts those.
template <class Trace, class Background>
Picture Expected(const Picture& actual, const Picture& picture, Trace&& trace, Background&& background,
                 int* unsureCount)
{
  Picture out(kW, kH);
  *unsureCount = 0;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const auto colourOf = [&](const Hit& hit) {
        return hit.surface >= 0 ? Bilinear(picture, hit.u, hit.v) : background(x, y);
      };
      const Hit centre = trace(x + 0.5f, y + 0.5f);
      std::array<uint8_t, 4> colour = colourOf(centre);
      bool unsure = centre.surface >= 0 && centre.nextDepth - centre.depth < 1e-3f * centre.depth;
      for (int k = 0; k < 4 && !unsure; ++k) {
        const auto corner = colourOf(trace(float(x + (k & 1)), float(y + (k >> 1))));
        for (int c = 0; c < 4; ++c) unsure = unsure || std::abs(int(corner[size_t(c)]) - int(colour[size_t(c)])) > 12;
      }
      if (unsure) {
        ++*unsureCount;
        for (int c = 0; c < 4; ++c) colour[size_t(c)] = actual.At(x, y)[c];
      }
      for (int c = 0; c < 4; ++c) out.At(x, y)[c] = colour[size_t(c)];
    }
  }
  return out;
}

::testing::AssertionResult SameFrame(const std::string& name, const Picture& actual, const Picture& expected)
{
  return testsupport::gpu::ComparePixels(name, {actual.rgba.data(), actual.width, actual.height, actual.width * 4},
                                         {expected.rgba.data(), expected.width, expected.height, expected.width * 4},
                                         3);
}

// The frame as the sprite engine draws it while a transition runs: both pictures painted
// into the transition's textures, then the effect.
class CTransitionFramePlugin : public IDXPlugin {
public:
  int AddRef() override { return 2; }
  int Release() override { return 1; }
  bool BeginFrame() override { return true; }
  bool Draw() override { return draw(); }
  void ReleaseDeviceObjects() override {}
  bool IsEnabled() override { return true; }
  std::function<bool()> draw;
};

class GoldenFramesTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    engine3d::transitions::RegisterTransitions();
    glrenderer::GraphEngineSettings s;
    s.viewWidth = s.backBufferWidth = kW;
    s.viewHeight = s.backBufferHeight = kH;
    s.context = testsupport::gpu::SharedGlContext();
    ASSERT_TRUE(s.context);
    m_engine = new glrenderer::CGraphEngine(std::move(s));
    ASSERT_TRUE(m_engine->CreateDevice());
    m_device.SetEngine(m_engine);
    for (int i = 0; i < 2; ++i) {
      auto surface = graphics_test::FromPicture(m_pictures[i]);
      m_textures[i] = m_engine->CreateTexture();
      ASSERT_TRUE(m_textures[i]->Create(surface.Get(), false));
    }
    m_quad = m_engine->CreateVertexBuffer();
    const int codes[] = {0, 4, 6};
    ASSERT_TRUE(m_quad->CreateDynamic(4, codes, 3, 1));
    std::vector<viewtrans::TransitionVertex> quad;
    viewtrans::FullScreenQuad(kW, kH, 0xFFFFFFFF, &quad);
    void* out = m_quad->Lock();
    ASSERT_TRUE(out);
    std::memcpy(out, quad.data(), quad.size() * sizeof quad[0]);
    ASSERT_TRUE(m_quad->Unlock());
    m_plugin.draw = [this] { return DrawTransition(); };
    m_engine->AddPlugin(&m_plugin);
    ASSERT_TRUE(m_transition->Prepare(&m_device, kW, kH, 0));
  }
  void TearDown() override
  {
    m_transition->Release();
    m_quad->Release();
    for (auto* t : m_textures) t->Release();
    m_device.ReleaseDeviceObjects();
    EXPECT_TRUE(platform::gpu::CheckGl("test end"));
    m_engine->ClearPlugins();
    EXPECT_EQ(m_engine->Release(), 0);
    for (int type : {25, 26, 28, 29, 34}) viewtrans::RegisterTransitionType(type, nullptr);
  }

  bool Paint(int index)
  {
    return m_textures[index]->Bind(0, 0, 0, 1) &&
           m_device.SetTransformedSpriteShader(true, false, false, false, 0, 0xFFFFFFFF) && m_quad->Bind() &&
           m_quad->DrawTriangleStrip();
  }
  bool DrawTransition()
  {
    ITransitionDevice* device = &m_device;
    if (!m_transition->BeginDestination(device) || !Paint(0) || !m_transition->EndDestination()) return false;
    if (!m_transition->BeginSource(device) || !Paint(1) || !m_transition->EndSource()) return false;
    m_transition->SetProgress(m_progress);
    return m_transition->Draw(device);
  }
  Picture Frame(float progress)
  {
    m_progress = progress;
    auto surface = graphics_test::NewSurface(kW, kH);
    EXPECT_TRUE(m_engine->RenderToSurface(surface.Get()));
    return graphics_test::ToPicture(surface.Get());
  }

  glrenderer::CGraphEngine* m_engine = nullptr;
  spriteengine::CEngineTransitionDevice m_device{nullptr};
  const Picture m_pictures[2] = {MakeGoldenPicture(false), MakeGoldenPicture(true)};
  glrenderer::CTexture* m_textures[2] = {};
  IVertexBuffer* m_quad = nullptr;
  CTransitionFramePlugin m_plugin;
  IViewTransitionD3D9* m_transition = viewtrans::CreateViewTransition();
  float m_progress = 0;
};

TEST_F(GoldenFramesTest, CardFlip)
{
  const struct {
    int type;
    float progress;
  } cases[] = {{25, 0.0f}, {25, 0.25f}, {25, 0.5f}, {25, 0.8f}, {26, 0.3f}, {28, 0.25f}, {29, 0.6f}, {29, 1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " at " << c.progress);
    ASSERT_TRUE(m_transition->Start(c.type));
    const Picture actual = Frame(c.progress);
    const auto* card =
        dynamic_cast<const CTransitionRotate*>(static_cast<viewtrans::CTransition*>(m_transition)->GetEffect());
    ASSERT_TRUE(card);
    const Picture& picture = m_pictures[c.progress < 0.5f ? 0 : 1];
    int unsure = 0;
    const Picture expected = Expected(
        actual, picture, [&](float sx, float sy) { return TraceCard(*card, c.progress, sx, sy); },
        [](int, int) {
          return std::array<uint8_t, 4>{0, 0, 0, 0};
        },
        &unsure);
    EXPECT_LT(unsure, kW * kH / 10) << "outlines only";
    const std::string name = "card_flip_" + std::to_string(c.type) + "_" + std::to_string(int(c.progress * 100));
    EXPECT_TRUE(SameFrame(name, actual, expected));
    if (c.progress == 0.0f || c.progress == 1.0f) {
      EXPECT_TRUE(SameFrame(name + "_whole", actual, picture));
    }
    EXPECT_TRUE(m_transition->End());
  }
}

TEST_F(GoldenFramesTest, Explosion)
{
  ASSERT_TRUE(m_transition->Start(34));
  const auto* boom =
      dynamic_cast<const CTransitionPolyExplosion*>(static_cast<viewtrans::CTransition*>(m_transition)->GetEffect());
  ASSERT_TRUE(boom);
  for (const float progress : {0.0f, 0.2f, 0.45f, 0.7f, 1.0f}) {
    SCOPED_TRACE(progress);
    const Picture actual = Frame(progress);
    const Picture& newPicture = m_pictures[1];
    int unsure = 0;
    const Picture expected = Expected(
        actual, m_pictures[0], [&](float sx, float sy) { return TracePieces(*boom, sx, sy); },
        [&](int x, int y) {
          std::array<uint8_t, 4> out{};
          for (int c = 0; c < 4; ++c) out[size_t(c)] = newPicture.At(x, y)[c];
          return out;
        },
        &unsure);
    // Many small pieces have long outlines; in place only the view's border is unsure.
    EXPECT_LT(unsure, kW * kH / (progress == 0.0f ? 20 : 3)) << "outlines only";
    // In place the pieces leave no crack: the old picture is whole.
    if (progress == 0.0f) {
      EXPECT_TRUE(SameFrame("explosion_whole", actual, m_pictures[0]));
    }
    // At the end every piece has passed the eye: the new picture is whole.
    if (progress == 1.0f) {
      EXPECT_TRUE(SameFrame("explosion_end", actual, m_pictures[1]));
    }
    EXPECT_TRUE(SameFrame("explosion_" + std::to_string(int(progress * 100)), actual, expected));
  }
  EXPECT_TRUE(m_transition->End());
}

}  // namespace
