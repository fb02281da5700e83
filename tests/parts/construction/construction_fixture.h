#pragma once
// The sprites' game folder (CG archive with "hole", "red", "wide" and "opaque") plus the
// test's own text surfaces (and glyphs over them) in the sprites' services, a maker per test, and helpers that build
// step lists and read pixels back.
#include <gtest/gtest.h>

#include <array>
#include <initializer_list>

#include "contracts/mainsystem/guids.h"
#include "graphics/graph/graph.h"
#include "graphics/textsurface/text_surfaces.h"
#include "parts/construction/construction_process.h"
#include "parts/construction/surface_maker.h"
#include "parts/sprites/glyph_source.h"
#include "tests/parts/sprites/sprites_fixture.h"
#include "testsupport/fakes/fake_main_system.h"

namespace construction_test {

using parts::construction::CConstructionProcess;
using parts::construction::CConstructionProcessList;
using Pixel = std::array<int, 4>;

inline CConstructionProcess Create(int32_t w, int32_t h, int32_t command = parts::construction::kCreateSurface)
{
  CConstructionProcess s;
  s.command = command;
  s.dest.width = w;
  s.dest.height = h;
  return s;
}

inline CConstructionProcess Step(int32_t command, std::array<int32_t, 4> rect, std::array<int32_t, 4> c1 = {},
                                 std::array<int32_t, 4> c2 = {})
{
  CConstructionProcess s;
  s.command = command;
  s.dest.x = rect[0];
  s.dest.y = rect[1];
  s.dest.width = rect[2];
  s.dest.height = rect[3];
  s.color1 = {c1[0], c1[1], c1[2], c1[3]};
  s.color2 = {c2[0], c2[1], c2[2], c2[3]};
  return s;
}

inline CConstructionProcessList List(std::initializer_list<CConstructionProcess> steps)
{
  CConstructionProcessList l;
  l.steps = steps;
  return l;
}

inline Pixel At(ISurface* s, int x, int y)
{
  const uint8_t* p = s->GetPixelAddress(x, y);
  return {p[0], p[1], p[2], p[3]};
}

class ConstructionTest : public sprites_test::SpritesTest {
protected:
  void SetUp() override
  {
    SpritesTest::SetUp();
    auto* ini = static_cast<IKorv40Ini2*>(m_system.GetInterface(&guids::IKorv40Ini2));
    auto* path = static_cast<IKorv4xPath*>(m_system.GetInterface(&guids::IKorv4xPath));
    ASSERT_TRUE(m_text.Init(ini, path, testsupport::parts::TestSurfaceFactory(), testsupport::parts::TestGraph()));
    m_services.textSurfaces = &m_text;
    m_services.glyphs = &m_textGlyphs;
  }
  void TearDown() override
  {
    m_maker.reset();
    SpritesTest::TearDown();
  }

  // The list's surface from the test's maker (null when none resulted).
  common::CRef<ISurface> Make(const CConstructionProcessList& list, bool& failed)
  {
    return common::CRef<ISurface>::Adopt(m_maker->Make(m_services, list, failed));
  }
  common::CRef<ISurface> Make(const CConstructionProcessList& list)
  {
    bool failed = true;
    auto s = Make(list, failed);
    EXPECT_FALSE(failed);
    return s;
  }

  testsupport::fakes::FakeMainSystem m_system;  // the folders the text surfaces ask for
  textsurface::CTextSurfaces m_text;
  parts::sprites::CTextSurfaceGlyphs m_textGlyphs{m_text};
  std::unique_ptr<parts::construction::CConstructionSurfaceMaker> m_maker =
      std::make_unique<parts::construction::CConstructionSurfaceMaker>();
};

}  // namespace construction_test
