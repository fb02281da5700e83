// A sprite surface handed the draw state it took last (the same serial) keeps its drawable
// as it is, but only while nothing of its own changed: each change of the surface must
// still come out as on a fresh surface given the same state.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "sprites_fixture.h"

namespace sprites_test {
namespace {

using parts::sprites::CSpriteSurface;
using parts::sprites::SArea;

struct Step {
  const char* name;
  std::function<void(CSpriteSurface&, SArea&)> change;
};

class SurfaceKeptState : public SpritesTest {
protected:
  void CheckOwnChanges(bool show, bool sameArea);
};

TEST_F(SurfaceKeptState, OwnChangesStillReachTheDrawable)
{
  // Under a shown and a hidden state: the surface's own show flag must not outlast the
  // state's. The owner that passes the same area every time forgets the drawn state when
  // the area changes; every other change must reach its drawable all the same.
  for (bool sameArea : {false, true}) {
    for (bool show : {true, false}) {
      SCOPED_TRACE(std::string(show ? "shown state" : "hidden state") + (sameArea ? ", same area" : ""));
      CheckOwnChanges(show, sameArea);
    }
  }
}

// In a build with the kept-path check, a kept result that is no longer the plain one stops
// the program naming the cache: here an owner that passes another area to the same-area
// hand-over without forgetting the drawn state, and a draw state changed by hand after its
// serial was kept (the setter clears the serial, so that one is no fault).
TEST_F(SurfaceKeptState, KeptPathCheckStopsAtAStaleKeptState)
{
  if (!parts::core::kCheckKept) GTEST_SKIP() << "built without BRENVIK_CHECK_KEPT";
  parts::core::SDrawState root(1280, 720), state(1280, 720);
  parts::core::SPartValues v;
  v.x = 100;
  state.UpdateFrom(root, v, false);
  const auto staleArea = [&] {
    CSpriteSurface s(m_services);
    if (!s.LoadCG("hole")) return;
    s.SetDrawStateOfSameArea(state, SArea{});
    s.SetDrawStateOfSameArea(state, SArea{0, 0, 16, 8});  // no ForgetDrawState between
  };
  EXPECT_DEATH(staleArea(), "sprite surface's drawn state and quad");
  CSpriteSurface s(m_services);
  ASSERT_TRUE(s.LoadCG("hole"));
  s.SetDrawStateOfSameArea(state, SArea{});
  state.SetAlpha(10);
  EXPECT_EQ(state.GetSerial(), 0u);
  s.SetDrawStateOfSameArea(state, SArea{});
  EXPECT_EQ(s.GetDrawable()->GetAlpha(), 10);
}

void SurfaceKeptState::CheckOwnChanges(bool show, bool sameArea)
{
  parts::core::SDrawState root(1280, 720), state(1280, 720);
  parts::core::SPartValues v;
  v.x = 100;
  v.y = 50;
  v.show = show;
  state.UpdateFrom(root, v, false);
  ASSERT_NE(state.GetSerial(), 0u);

  const std::vector<Step> steps = {
      {"own area", [](CSpriteSurface&, SArea& a) { a = {0, 0, 16, 8}; }},
      {"another picture", [](CSpriteSurface& s, SArea&) { ASSERT_TRUE(s.LoadCG("wide")); }},
      {"the drawable let go of and the picture loaded again",
       [](CSpriteSurface& s, SArea&) {
         s.ReleaseDrawable();
         ASSERT_TRUE(s.LoadCG("wide"));
       }},
      {"a picture of the same drawable resized", [](CSpriteSurface& s, SArea&) { ASSERT_TRUE(s.ResizeNearest(20, 6)); }},
      {"hidden", [](CSpriteSurface& s, SArea&) { s.SetVisible(false); }},
      {"shown", [](CSpriteSurface& s, SArea&) { s.SetVisible(true); }},
  };
  const auto set = [&](CSpriteSurface& s, const SArea& area) {
    sameArea ? s.SetDrawStateOfSameArea(state, area) : s.SetDrawState(state, area);
  };
  CSpriteSurface kept(m_services);
  ASSERT_TRUE(kept.LoadCG("hole"));
  SArea area;
  set(kept, area);
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(steps[i].name);
    const SArea before = area;
    steps[i].change(kept, area);
    if (sameArea && std::memcmp(&before, &area, sizeof area) != 0) kept.ForgetDrawState();
    set(kept, area);
    CSpriteSurface fresh(m_services);
    ASSERT_TRUE(fresh.LoadCG("hole"));
    SArea freshArea;
    for (size_t j = 0; j <= i; ++j) steps[j].change(fresh, freshArea);
    fresh.SetDrawState(state, freshArea);
    const spriteengine::CSprite& got = *kept.GetDrawable();
    const spriteengine::CSprite& want = *fresh.GetDrawable();
    EXPECT_EQ(kept.IsShown(), fresh.IsShown());
    EXPECT_EQ(got.IsVisible(), want.IsVisible());
    ExpectSameQuad(got, want);
  }
}

}  // namespace
}  // namespace sprites_test
