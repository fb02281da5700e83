#pragma once
// A game folder whose CG archive holds procedural pictures, with the real CG manager,
// surface factory and software graph behind the sprites, a sprite scene that only
// collects the queue, and the sprites' reports kept. The plain view is installed, so
// parts made here get the real one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/common/sjis.h"
#include "graphics/graph/graph.h"
#include "graphics/spriteengine/scene_renderer.h"
#include "graphics/spriteengine/sprite.h"
#include "parts/core/geometry/draw_state.h"
#include "parts/core/tree/plain_view_maker.h"
#include "parts/sprites/parts_view.h"
#include "parts/sprites/sprite_services.h"
#include "parts/sprites/sprite_surface.h"
#include "tests/graphics/cgmanager/cg_fixture.h"
#include "testsupport/parts/process_sprite_services.h"
#include "testsupport/writers/picture_files.h"

namespace sprites_test {

using testsupport::writers::Picture;

inline constexpr int kHole = 64;  // "hole": 64 x 64, its top-right quadrant transparent

// Colour from the position, alpha 255 except the top-right quadrant.
inline Picture HolePicture()
{
  Picture p(kHole, kHole);
  for (int y = 0; y < kHole; ++y)
    for (int x = 0; x < kHole; ++x) {
      uint8_t* px = p.At(x, y);
      px[0] = uint8_t(x * 4);
      px[1] = uint8_t(y * 4);
      px[2] = uint8_t(128);
      px[3] = x >= kHole / 2 && y < kHole / 2 ? 0 : 255;
    }
  return p;
}

inline Picture SolidPicture(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
  Picture p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* px = p.At(x, y);
      px[0] = r;
      px[1] = g;
      px[2] = b;
      px[3] = a;
    }
  return p;
}

// A kind-16 stand-in that counts its clock.
struct ClockSprite final : common::CPlainRefCount<parts::sprites::CSprite> {
  static inline int resets = 0;
  static inline int64_t elapsed = 0;
  static inline int drawStates = 0;
  int32_t GetType() const override { return 16; }
  bool IsUpdated() const override { return false; }
  void ClearUpdated() override {}
  void Draw() override {}
  void SetDrawState(const parts::core::SDrawState&) override { ++drawStates; }
  void SetMipmap(bool) override {}
  bool IsExist() const override { return true; }
  bool HitTest(int32_t, int32_t, const parts::core::SDrawState&, bool) override { return false; }
  int32_t GetWidth() const override { return 0; }
  int32_t GetHeight() const override { return 0; }
  void AddTime(int32_t ms) override { elapsed += ms; }
  void ResetTime() override { ++resets; }
  bool Save(fileimage::CFileImageMaker&) const override { return true; }
  bool Load(int32_t, fileimage::CFileImageAnalyser&) override { return true; }
  bool Dump(const std::string&, std::string&) const override { return true; }
  bool LoadEX(int32_t, IEXTreeReader*) override { return true; }
};

// Two drawables show the same picture quad: width, screen terms and texels of each corner.
inline void ExpectSameQuad(const spriteengine::CSprite& got, const spriteengine::CSprite& want)
{
  EXPECT_EQ(got.GetWidth(), want.GetWidth());
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(got.GetScreenTerms()[c].px, want.GetScreenTerms()[c].px) << c;
    EXPECT_EQ(got.GetScreenTerms()[c].py, want.GetScreenTerms()[c].py) << c;
    EXPECT_EQ(got.GetCorners()[c].u, want.GetCorners()[c].u) << c;
    EXPECT_EQ(got.GetCorners()[c].v, want.GetCorners()[c].v) << c;
  }
}

class SpritesTest : public graphics_test::CGFolder {
protected:
  void SetUp() override
  {
    CGFolder::SetUp();
    std::vector<testsupport::archive::SEntryLayout> pictures = {
        {"hole", testsupport::writers::WritePng(HolePicture())},
        {"red", testsupport::writers::WritePng(SolidPicture(8, 4, 255, 0, 0, 255))},
        {"wide", testsupport::writers::WritePng(SolidPicture(101, 3, 10, 20, 30, 255))},
        {"opaque", testsupport::writers::WritePng(SolidPicture(16, 16, 40, 50, 60, 255), {2})}};
    for (auto& more : MorePictures()) pictures.push_back(std::move(more));
    WriteArchive(pictures);
    ASSERT_TRUE(Init());
    parts::sprites::SSpriteServices services = testsupport::parts::ProcessSpriteServices(&m_scene);
    services.cgManager = m_manager.Get();
    services.report = [this](const std::string& text) { m_sprite_reports.push_back(common::ToUtf8(text)); };
    services.saveFolder = [this] { return m_saveFolder; };
    services.surfaces = &m_surfaces;
    m_services = services;
    parts::sprites::InstallPlainView();
  }
  void TearDown() override
  {
    m_scene.ClearQueue();
    parts::core::SetPlainViewMaker(nullptr);
    m_services = {};
    CGFolder::TearDown();
  }

  // Further entries of the CG archive a fixture needs.
  virtual std::vector<testsupport::archive::SEntryLayout> MorePictures() const { return {}; }

  // A draw state of the 1280 x 720 game with one part placed at (x, y).
  static parts::core::SDrawState StateAt(float x, float y, const parts::core::SPartValues& base = {})
  {
    parts::core::SDrawState s(1280, 720);
    parts::core::SPartValues v = base;
    v.x = x;
    v.y = y;
    s.ApplyPart(v);
    return s;
  }

  spriteengine::CSceneRenderer m_scene;
  parts::sprites::SSpriteServices m_services;     // what the test's sprites draw through
  parts::sprites::CSpriteSurfaceList m_surfaces;  // the surfaces made under the test's services
  std::vector<std::string> m_sprite_reports;
  std::string m_saveFolder;
};

}  // namespace sprites_test
