// The flat player frame by frame: the clock, steps, jumps, stops, sounds, stop motions,
// atlas cuts and nested timelines, over flats from the test-side writer.
#include <gtest/gtest.h>

#include "flat_player_fixture.h"
#include "parts/flat/flat_graphic_view.h"

namespace flat_test {
namespace {

using parts::flat::CFlatLayerGraphicView;
using parts::flat::CFlatSpriteView;
using parts::flat::CFlatView;

// The time added before each update, with the frame each update reaches.
struct ClockCase {
  const char* name;
  float rate;
  std::vector<int32_t> adds;
  std::vector<int32_t> frames;
};

TEST_F(FlatPlayer, TheClockTurnsPartTimeIntoFramesAtThePlayRate)
{
  const ClockCase cases[] = {
      {"30 fps: 100 ms reach frame 3", 1.0f, {100}, {3}},   {"half rate: 100 ms count 50", 0.5f, {100, 100}, {1, 3}},
      {"rate 0 never advances", 0.0f, {100, 5000}, {0, 0}}, {"a step per frame", 1.0f, {34, 33, 33, 0}, {1, 2, 3, 3}},
      {"truncated after the rate", 0.7f, {47, 47}, {0, 1}},  // 32 ms, then 64 ms
  };
  Flat flat = Make(Layers({ScriptLayer({}, 40)}));
  ASSERT_TRUE(flat);
  for (const ClockCase& c : cases) {
    SCOPED_TRACE(c.name);
    m_proxy.SetPlayRate(c.rate);
    auto view = Play(flat.Get());
    for (size_t i = 0; i < c.adds.size(); ++i) {
      view->AddTime(c.adds[i]);
      view->Update();
      EXPECT_EQ(view->GetCurrentFrame(), c.frames[i]) << "update " << i;
    }
  }
}

TEST_F(FlatPlayer, TimeIsNotCountedWhileARestartIsDue)
{
  Flat flat = Make(Layers({ScriptLayer({}, 40)}));
  ASSERT_TRUE(flat);
  CFlatView view(Context());
  view.SetFlatData(flat.Get());
  view.AddTime(1000);  // before the first update: not counted
  view.Update();
  EXPECT_EQ(view.GetElapsed(), 0);
  EXPECT_EQ(view.GetCurrentFrame(), 0);

  // A restart keeps the elapsed time and last frame: frame 0 again, then steps by the difference.
  view.AddTime(100);
  view.Update();
  ASSERT_EQ(view.GetCurrentFrame(), 3);
  view.Restart();
  view.AddTime(100);  // restarting: not counted
  view.Update();
  EXPECT_EQ(view.GetCurrentFrame(), 0);
  view.AddTime(34);
  view.Update();
  EXPECT_EQ(view.GetCurrentFrame(), 1);
}

TEST_F(FlatPlayer, JumpsThatPointAtEachOtherStopAfterOneVisitEach)
{
  const tf::Timeline main = Layers({ShowLayer("pic.png", 0, 10), ScriptLayer({Jump(2, 5), Jump(5, 2)}, 10)});
  Flat flat = Make(main, {tf::ImageEntry("pic.png", SolidPng(4, 4), 12)});
  ASSERT_TRUE(flat);
  auto view = Play(flat.Get());
  view->AddTime(34);
  view->Update();
  const CFlatLayerGraphicView* layer = view->GetRootView()->GetGraphicViews()[0];
  ASSERT_EQ(layer->GetCurrentFrame(), 1);

  view->AddTime(33);  // frame 2: jump to 5, jump to 2, seen: the step ends without updating the layers
  view->Update();
  EXPECT_EQ(view->GetCurrentFrame(), 5);
  EXPECT_EQ(layer->GetCurrentFrame(), 1);

  view->AddTime(33);  // the next step goes on from 5
  view->Update();
  EXPECT_EQ(view->GetCurrentFrame(), 6);
  EXPECT_EQ(layer->GetCurrentFrame(), 6);
}

TEST_F(FlatPlayer, SetFrameForwardStepsSilentlyUpToTheLastStep)
{
  // A sound at every frame 1..5 and a stop at 3: only the last step runs keys.
  const tf::Timeline main = Layers({SoundLayer("se", {1, 2, 3, 4, 5}, 10), ScriptLayer({Stop(3)}, 10)});
  Flat flat = Make(main, {tf::SoundEntry("se", SmallWav())});
  ASSERT_TRUE(flat);
  auto view = Play(flat.Get());
  ASSERT_TRUE(view->SetFrame(5));
  EXPECT_EQ(view->GetCurrentFrame(), 5) << "pending steps count at once";
  view->Update();
  EXPECT_EQ(view->GetCurrentFrame(), 5);
  EXPECT_EQ(m_sounds.played.size(), 1u);
  EXPECT_FALSE(view->GetRootView()->IsHalted());

  // Back: at once, and the next update shows that frame without advancing, keys and all.
  ASSERT_TRUE(view->SetFrame(2));
  EXPECT_EQ(view->GetCurrentFrame(), 2);
  view->Update();
  EXPECT_EQ(view->GetCurrentFrame(), 2);
  EXPECT_EQ(m_sounds.played.size(), 2u);

  // Beyond the end: limited to the end frame (a far frame costs no more steps than the end).
  ASSERT_TRUE(view->SetFrame(1));
  view->SetFrame(INT32_MAX);
  EXPECT_EQ(view->GetCurrentFrame(), INT32_MAX);
  view->Update();
  EXPECT_EQ(view->GetCurrentFrame(), 9);
  EXPECT_TRUE(view->IsEnd());
}

TEST_F(FlatPlayer, AHugePlayRateCatchesUpABoundedNumberOfFrames)
{
  // A 40-frame loop with a sound at frame 10: a lap a sound.
  const tf::Timeline main = Layers({SoundLayer("se", {10}, 40), ScriptLayer({Jump(39, 0)}, 40)});
  Flat flat = Make(main, {tf::SoundEntry("se", SmallWav())});
  ASSERT_TRUE(flat);
  m_proxy.SetPlayRate(1000.0f);
  auto view = Play(flat.Get());
  view->AddTime(1000);  // a thousand seconds: 30,000 frames by the clock
  view->Update();
  // 3,600 steps caught up and the one drawn (a lap is 39 steps: the jump at 39 lands on 0).
  EXPECT_EQ(m_sounds.played.size(), (3601u - 10u) / 39u + 1u);
  const int32_t reached = view->GetCurrentFrame();
  EXPECT_EQ(reached, 3601 % 39);

  // The clock keeps its count: the same frame again refreshes, the next one steps once.
  view->Update();
  EXPECT_EQ(view->GetCurrentFrame(), reached);
  m_proxy.SetPlayRate(1.0f);
  view->AddTime(34);
  view->Update();
  EXPECT_EQ(view->GetCurrentFrame(), reached + 1);
}

TEST_F(FlatPlayer, AStopKeyHaltsUntilTheFrameIsSetAndAPausedViewOnlyRefreshes)
{
  Flat flat =
      Make(Layers({SoundLayer("se", {4, 6}, 10), ScriptLayer({Stop(2)}, 10)}), {tf::SoundEntry("se", SmallWav())});
  ASSERT_TRUE(flat);
  auto view = Play(flat.Get());
  view->AddTime(200);  // frame 6 by the clock
  view->Update();
  EXPECT_EQ(view->GetCurrentFrame(), 2);
  EXPECT_TRUE(view->GetRootView()->IsHalted());
  EXPECT_TRUE(m_sounds.played.empty()) << "a halted timeline plays nothing";

  ASSERT_TRUE(view->SetFrame(4));
  EXPECT_FALSE(view->GetRootView()->IsHalted());
  view->Update();
  EXPECT_EQ(view->GetCurrentFrame(), 4);
  EXPECT_EQ(m_sounds.played.size(), 1u);

  view->SetPaused(true);
  view->AddTime(500);
  view->Update();
  EXPECT_EQ(view->GetCurrentFrame(), 4);
  view->SetPaused(false);
  view->AddTime(34);
  view->Update();
  EXPECT_EQ(view->GetCurrentFrame(), 5);
}

TEST_F(FlatPlayer, TheRootSoundPlaysAtFrameZeroAndAgainAfterARestart)
{
  Flat flat = Make(Layers({ScriptLayer({}, 10)}));
  ASSERT_TRUE(flat);
  ASSERT_TRUE(flat->AddBlob("", SmallWav()));
  auto view = Play(flat.Get());
  ASSERT_EQ(m_sounds.played.size(), 1u);
  for (int i = 0; i < 3; ++i) {
    view->AddTime(34);
    view->Update();
  }
  EXPECT_EQ(m_sounds.played.size(), 1u);
  view->Restart();
  view->Update();
  EXPECT_EQ(view->GetCurrentFrame(), 0);
  EXPECT_EQ(m_sounds.played.size(), 2u);

  // Hidden parts play nothing.
  parts::core::SDrawState hidden(1280, 720);
  hidden.SetShown(false);
  view->SetDrawState(hidden);
  view->Restart();
  view->Update();
  EXPECT_EQ(m_sounds.played.size(), 2u);
}

TEST_F(FlatPlayer, TheEndFrameHoldsAndItsKeyDoesNotFireAgain)
{
  Flat flat = Make(Layers({SoundLayer("se", {3}, 4)}), {tf::SoundEntry("se", SmallWav())});
  ASSERT_TRUE(flat);
  auto view = Play(flat.Get());
  for (int i = 0; i < 5; ++i) {
    view->AddTime(100);
    view->Update();
  }
  EXPECT_EQ(view->GetCurrentFrame(), 3);
  EXPECT_EQ(view->GetEndFrame(), 3);
  EXPECT_EQ(m_sounds.played.size(), 1u);
}

TEST_F(FlatPlayer, ASoundPairReplacesOneLayersSoundUntilItIsRemoved)
{
  Flat flat = Make(Layers({SoundLayer("a", {1}, 3), SoundLayer("b", {1}, 3)}),
                   {tf::SoundEntry("a", SmallWav(1)), tf::SoundEntry("b", SmallWav(2))});
  ASSERT_TRUE(flat);
  auto view = Play(flat.Get());
  m_proxy.SetSoundPair("a", "voice");
  view->GetRootView()->ApplySoundProxy("a");
  view->AddTime(34);
  view->Update();
  ASSERT_EQ(m_sounds.played.size(), 2u);
  EXPECT_EQ(m_sounds.played[0], m_proxy.FindSound("a"));
  EXPECT_NE(m_sounds.played[1], m_proxy.FindSound("a"));

  m_proxy.RemoveSoundPair("a");
  view->GetRootView()->ApplySoundProxy("a");
  ASSERT_TRUE(view->SetFrame(0));
  view->Update();
  view->AddTime(100);
  view->Update();
  ASSERT_EQ(m_sounds.played.size(), 4u);
  auto* own = dynamic_cast<parts::sprites::CSound*>(m_sounds.played[2]);
  ASSERT_NE(own, nullptr);
  EXPECT_TRUE(own->GetName().empty()) << "the flat's own bytes, not a named sound";
}

// Four pictures, two frames each: which one each frame shows.
TEST_F(FlatPlayer, StopMotionsPickTheirPictureByMode)
{
  struct Case {
    const char* base;
    int32_t mode;
    std::vector<int32_t> indices;  // frames 0, 1, 2 ...
  };
  const Case cases[] = {
      {"w.png", 2, {0, 0, 1, 1, 2, 2, 3, 3, 2, 2, 1, 1, 0, 0, 1, 1, 2}},
      {"w.png", 0, {0, 0, 1, 1, 2, 2, 3, 3, 3, 3, 3, 3}},
      {"w.png", 1, {0, 0, 1, 1, 2, 2, 3, 3, 0, 0, 1}},
      {"w.png", 3, {0, 0, 0, 0, 0}},
      {"w.png", 7, {0, 0, 1, 1, 2, 2, 3, 3, 0}},  // no valid mode: loops
      {"v.png", 2, {0, 0, 1, 1, 0, 0, 1, 1}},     // two pictures loop in every mode but 0 and 3
      {"v.png", 0, {0, 0, 1, 1, 1, 1}},
  };
  const tf::Bytes png = SolidPng(4, 4);
  Flat flat = Make(
      {}, {tf::ImageEntry("w.png", png, 12), tf::ImageEntry("w_01.png", png, 12), tf::ImageEntry("w_02.png", png, 12),
           tf::ImageEntry("w_03.png", png, 12), tf::ImageEntry("v.png", png, 12), tf::ImageEntry("v_01.png", png, 12)});
  ASSERT_TRUE(flat);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.base) + " mode " + std::to_string(c.mode));
    CFlatSpriteView view(&m_proxy);
    view.Bind(flat.Get(), c.base, 2, c.mode);
    ASSERT_EQ(view.GetSpriteCount(), c.mode == 3 ? 1u : c.base[0] == 'w' ? 4u : 2u);
    for (size_t frame = 0; frame < c.indices.size(); ++frame)
      EXPECT_EQ(view.GetSpriteIndex(int32_t(frame)), c.indices[frame]) << "frame " << frame;
  }
}

TEST_F(FlatPlayer, AnAtlasRectangleIsCutByTheKeysArea)
{
  tf::Timeline main = Layers({ShowLayer("cut", 0, 1), ShowLayer("cut", 0, 1)});
  main.layers[0].keys[0].area[0] = 10;
  main.layers[0].keys[0].area[2] = 32;
  main.layers[0].keys[0].area[3] = 32;
  tf::Atlas atlas{SolidPng(128, 192), {{"cut", 64, 128, 40, 40}}, {}};
  Flat flat = Make(main, {}, {}, {atlas});
  ASSERT_TRUE(flat);
  auto view = Play(flat.Get());
  const auto area = [&](size_t layer) {
    const auto& state = view->GetRootView()->GetGraphicViews()[layer]->GetSpriteView()->GetLastState();
    return state ? std::vector<int32_t>{state->GetAreaX(), state->GetAreaY(), state->GetAreaWidth(),
                                        state->GetAreaHeight()}
                 : std::vector<int32_t>{};
  };
  EXPECT_EQ(area(0), (std::vector<int32_t>{74, 128, 32, 32}));
  EXPECT_EQ(area(1), (std::vector<int32_t>{64, 128, 40, 40})) << "no area: the rectangle itself";

  // A substituted picture is shown whole (here: a CG that does not exist, so no picture).
  m_proxy.SetCGPair("cut", "nothing");
  view->GetRootView()->ApplyCGProxy("cut");
  view->AddTime(0);
  view->Restart();
  view->Update();
  EXPECT_EQ(area(1), (std::vector<int32_t>{0, 0, 0, 0}));
}

TEST_F(FlatPlayer, ANestedTimelineStepsWithItsLayerAndStartsOverWhenTheLayerComesBack)
{
  const tf::Timeline sub = Layers({ShowLayer("pic.png", 0, 10)});
  const tf::Timeline main = Layers({ShowLayer("sub", 0, 5), ScriptLayer({Jump(7, 0)}, 12)});
  Flat flat = Make(main, {tf::ImageEntry("pic.png", SolidPng(4, 4), 12), tf::TimelineEntry("sub", sub, 12)});
  ASSERT_TRUE(flat);
  auto view = Play(flat.Get());
  const CFlatLayerGraphicView* layer = view->GetRootView()->GetGraphicViews()[0];
  ASSERT_EQ(layer->GetShows(), CFlatLayerGraphicView::EShows::kTimeLine);
  const auto nestedFrame = [&] { return layer->GetNestedView() ? layer->GetNestedView()->GetCurrentFrame() : -1; };
  // Parent frame after each step: 1 .. 7 (7 jumps back to 0).
  const int32_t expected[] = {1, 2, 3, 4, -1, -1, 0};
  EXPECT_EQ(nestedFrame(), 0);
  for (int32_t e : expected) {
    view->AddTime(34);
    view->Update();
    EXPECT_EQ(nestedFrame(), e) << "parent frame " << view->GetCurrentFrame();
  }
  EXPECT_EQ(view->GetCurrentFrame(), 0);
}

TEST_F(FlatPlayer, AGraphicLayerNamingNoItemShowsNothing)
{
  Flat flat = Make(Layers({ShowLayer("missing", 0, 3)}));
  ASSERT_TRUE(flat);
  auto view = Play(flat.Get());
  const CFlatLayerGraphicView* layer = view->GetRootView()->GetGraphicViews()[0];
  EXPECT_EQ(layer->GetShows(), CFlatLayerGraphicView::EShows::kNothing);
  EXPECT_FALSE(view->GetRootView()->HasContent());
  std::vector<parts::sprites::CSpriteSurface*> surfaces;
  view->GetSurfaces(surfaces);
  EXPECT_TRUE(surfaces.empty());
}

}  // namespace
}  // namespace flat_test
