#pragma once
// A graphics engine on the shared headless context with the scene drawn by a plug-in, as
// the sprite engine will, plus sprites placed by pixel and a CPU drawing of what the
// sprite shaders and blend modes make of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/common/sjis.h"
#include "graphics/glrenderer/graph_engine.h"
#include "graphics/graph/graph.h"
#include "graphics/spriteengine/scene_renderer.h"
#include "graphics/spriteengine/sprite.h"
#include "graphics/viewtrans/transition.h"
#include "platform/gpu/gl_calls.h"
#include "platform/window/message_box.h"
#include "tests/graphics/surface_helpers.h"
#include "testsupport/gpu/golden_compare.h"
#include "testsupport/gpu/shared_context.h"

namespace spriteengine_test {

using graphics_test::Picture;
constexpr int kViewWidth = 40, kViewHeight = 30;

// Corners for an upright quad of w x h pixels at (x, y) of a view, texels 1:1 from (u, v).
inline std::array<spriteengine::SpriteCorner, 4> PixelQuad(float x, float y, float w, float h, float u = 0, float v = 0,
                                                           float depth = 1.0f)
{
  auto corner = [&](float px, float py, float tu, float tv) {
    return spriteengine::SpriteCorner{2 * px / kViewWidth * depth, -2 * py / kViewHeight * depth, 0, depth, tu, tv};
  };
  return {corner(x, y, u, v), corner(x + w, y, u + w, v), corner(x, y + h, u, v + h),
          corner(x + w, y + h, u + w, v + h)};
}

// Draws the scene inside the engine's frame, as the sprite engine's plug-in does.
class CScenePlugin : public IDXPlugin {
public:
  CScenePlugin(spriteengine::CSceneRenderer* scene, glrenderer::CGraphEngine* engine) : m_scene(scene), m_engine(engine)
  {
  }
  int AddRef() override { return 2; }
  int Release() override { return 1; }
  bool BeginFrame() override { return true; }
  bool Draw() override { return m_scene->Draw(m_engine); }
  void ReleaseDeviceObjects() override {}
  bool IsEnabled() override { return true; }

private:
  spriteengine::CSceneRenderer* m_scene;
  glrenderer::CGraphEngine* m_engine;
};

class SceneTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    glrenderer::GraphEngineSettings s;
    s.viewWidth = s.backBufferWidth = m_viewWidth;
    s.viewHeight = s.backBufferHeight = m_viewHeight;
    s.context = testsupport::gpu::SharedGlContext();
    ASSERT_TRUE(s.context);
    m_engine = new glrenderer::CGraphEngine(std::move(s));
    ASSERT_TRUE(m_engine->CreateDevice());
    m_scene = new spriteengine::CSceneRenderer();
    m_transition = viewtrans::CreateViewTransition();
    m_scene->SetTransition(m_transition);
    m_plugin = std::make_unique<CScenePlugin>(m_scene, m_engine);
    m_engine->AddPlugin(m_plugin.get());
  }
  void TearDown() override
  {
    for (spriteengine::CSprite* sprite : m_sprites) sprite->Release();
    delete m_scene;
    if (m_transition) m_transition->Release();
    EXPECT_TRUE(platform::gpu::CheckGl("test end"));
    m_engine->ClearPlugins();
    EXPECT_EQ(m_engine->Release(), 0);
  }

  // A sprite kept by the test until tear-down, showing `surface` 1:1 at (x, y).
  spriteengine::CSprite* AddSprite(ISurface* surface, float x, float y)
  {
    auto* sprite = new spriteengine::CSprite();
    sprite->SetSurface(surface);
    sprite->SetDrawParams(PixelQuad(x, y, float(surface->GetWidth()), float(surface->GetHeight())), kViewWidth,
                          kViewHeight);
    m_sprites.push_back(sprite);
    return sprite;
  }

  // Builds the queue for a w x h target and draws one frame into a surface of that size.
  Picture Capture(int w, int h, int x0 = 0, int y0 = 0)
  {
    EXPECT_TRUE(m_scene->Build(m_engine, x0, y0, w, h));
    auto surface = graphics_test::NewSurface(w, h);
    EXPECT_TRUE(m_engine->RenderToSurface(surface.Get()));
    return graphics_test::ToPicture(surface.Get());
  }

  std::vector<std::string> MessageTexts() const
  {
    std::vector<std::string> out;
    for (const auto& box : m_boxes.shown) out.push_back(box.text);
    return out;
  }

  // The game screen; a fixture drawing more than the sprites placed by pixel may set its
  // own before SetUp.
  int m_viewWidth = kViewWidth;
  int m_viewHeight = kViewHeight;
  glrenderer::CGraphEngine* m_engine = nullptr;
  spriteengine::CSceneRenderer* m_scene = nullptr;
  IViewTransitionD3D9* m_transition = nullptr;
  std::unique_ptr<CScenePlugin> m_plugin;
  std::vector<spriteengine::CSprite*> m_sprites;
  platform::window::RecordingMessageBoxSink m_boxes;
  platform::window::ScopedMessageBoxSink m_sink{&m_boxes};
};

inline ::testing::AssertionResult SamePicture(const std::string& name, const Picture& actual, const Picture& expected)
{
  return testsupport::gpu::ComparePixels(name, {actual.rgba.data(), actual.width, actual.height, actual.width * 4},
                                         {expected.rgba.data(), expected.width, expected.height, expected.width * 4});
}

// What one upright, unscaled sprite does to the target, channel values 0..1 in float as
// the shader and the blender work, rounded once at the end.
struct ReferenceSprite {
  const Picture* picture = nullptr;
  int x = 0, y = 0;  // target pixels, offset included
  int blend = 0;
  int alpha = 255;
  std::array<int, 3> mul = {255, 255, 255};
  std::array<int, 3> add = {0, 0, 0};
  const Picture* clipper = nullptr;
  int clipX = 0, clipY = 0;
};

class CReferenceTarget {
public:
  CReferenceTarget(int w, int h) : m_width(w), m_height(h), m_pixels(size_t(w * h), {0, 0, 0, 0}) {}

  void Fill(int left, int top, int right, int bottom, uint32_t argb)
  {
    for (int y = std::max(top, 0); y < std::min(bottom, m_height); ++y)
      for (int x = std::max(left, 0); x < std::min(right, m_width); ++x)
        m_pixels[size_t(y * m_width + x)] = {float((argb >> 16) & 0xFF) / 255, float((argb >> 8) & 0xFF) / 255,
                                             float(argb & 0xFF) / 255, float(argb >> 24) / 255};
  }

  void Draw(const ReferenceSprite& s)
  {
    const Picture& p = *s.picture;
    const bool mulRgb = s.mul != std::array<int, 3>{255, 255, 255};
    const bool addRgb = s.add != std::array<int, 3>{0, 0, 0};
    const bool translucent = s.alpha < 255;
    const bool clipped = s.clipper != nullptr;
    for (int ty = 0; ty < p.height; ++ty) {
      for (int tx = 0; tx < p.width; ++tx) {
        const int x = s.x + tx, y = s.y + ty;
        if (x < 0 || y < 0 || x >= m_width || y >= m_height) continue;
        float m = 1;
        if (clipped) {
          const int cx = x - s.clipX, cy = y - s.clipY;
          if (cx < 0 || cy < 0 || cx >= s.clipper->width || cy >= s.clipper->height) continue;
          m = float(s.clipper->At(cx, cy)[3]) / 255;
        }
        const uint8_t* t = p.At(tx, ty);
        std::array<float, 4> c = {float(t[0]) / 255, float(t[1]) / 255, float(t[2]) / 255, float(t[3]) / 255};
        for (int i = 0; i < 3; ++i) {
          if (mulRgb) c[i] *= float(s.mul[i]) / 255;
          if (addRgb) c[i] += float(s.add[i]) / 255;
          c[i] = std::min(c[i], 1.0f);
        }
        if (translucent) c[3] *= float(s.alpha) / 255;
        c[3] *= m;
        Blend(&m_pixels[size_t(y * m_width + x)], c, s.blend);
      }
    }
  }

  Picture Result() const
  {
    Picture out(m_width, m_height);
    for (int i = 0; i < m_width * m_height; ++i)
      for (int k = 0; k < 4; ++k) out.rgba[size_t(i * 4 + k)] = uint8_t(std::lround(m_pixels[size_t(i)][k] * 255));
    return out;
  }

private:
  // The blend types as the engine maps them (every test picture carries alpha); alpha is
  // written as the source's.
  static void Blend(std::array<float, 4>* dst, const std::array<float, 4>& src, int type)
  {
    std::array<float, 4>& d = *dst;
    for (int i = 0; i < 3; ++i) {
      float v = 0;
      switch (type) {
      case 0: v = src[i] * src[3] + d[i] * (1 - src[3]); break;
      case 1: v = src[i] * src[3] + d[i]; break;
      // The shader fades multiply towards white and screen towards black by alpha.
      case 2: v = d[i] * (src[3] * (src[i] - 1) + 1); break;
      case 3: v = src[i] * src[3] * (1 - d[i]) + d[i]; break;
      }
      d[i] = std::clamp(v, 0.0f, 1.0f);
    }
    d[3] = src[3];
  }

  int m_width, m_height;
  std::vector<std::array<float, 4>> m_pixels;
};

}  // namespace spriteengine_test
