// Frame pacing, frame skipping and the frame-rate meter on a clock the test moves. Without
// a graphics engine the engine has no scene, so a frame that builds answers 0 and one that
// is skipped answers 1.
#include <vector>

#include "graphics/spriteengine/scene_draw_plugin.h"
#include "tests/graphics/spriteengine/engine_fixture.h"

namespace spriteengine_test {
namespace {

using spriteengine::CMerritEngine;

TEST_F(EngineTest, InitNeedsTheMainSystemItsWindowAndItsClock)
{
  struct Case {
    const char* name;
    bool mainSystem, window, timer, ok;
  } cases[] = {
      {"no main system", false, true, true, false},
      {"no window", true, false, true, false},
      {"no timer", true, true, false, false},
  };
  for (const Case& c : cases) {
    m_main.hasWindow = c.window;
    m_main.hasTimer = c.timer;
    CMerritEngine engine;
    EXPECT_EQ(engine.Init(c.mainSystem ? &m_main : nullptr), c.ok) << c.name;
    EXPECT_EQ(engine.GetEncoder() != nullptr, c.ok) << c.name;
    EXPECT_EQ(engine.GetPlugin() != nullptr, c.ok) << c.name;
  }
  m_main.hasTimer = true;
  CMerritEngine engine;
  EXPECT_TRUE(engine.Init(&m_main));
  EXPECT_TRUE(engine.GetEncoder());
  EXPECT_FALSE(engine.GetPlugin()->GetGraphEngine()) << "no renderer to attach to";
  EXPECT_FALSE(engine.GetSceneRenderer());
}

// `frames` Updates in a window that closes at `elapsed` ms, starting from a wait of `wait`.
struct PacingCase {
  int startWait;
  int frames;
  unsigned elapsed;
  int wait;
};

TEST_F(EngineTest, TheAdaptiveWaitFollowsTheFramesOfAClosedWindow)
{
  const PacingCase cases[] = {
      {0, 273, 3000, 1}, {0, 272, 3000, 0}, {5, 179, 3000, 4}, {5, 180, 3000, 5}, {0, 10, 3000, 0},
      {3, 500, 3000, 4}, {3, 273, 9000, 4}, {3, 100, 2999, 3}, {3, 300, 2999, 3}, {1, 0, 4000, 0},
  };
  for (const PacingCase& c : cases) {
    CMerritEngine* engine = Start();
    // Reach the starting wait through closed windows of fast frames.
    for (int i = 0; i < c.startWait; ++i) {
      for (int f = 0; f < 300; ++f) engine->Update();
      m_main.timer.now += 3000;
      engine->Wait();
    }
    ASSERT_EQ(engine->GetAdaptiveWait(), c.startWait);
    m_sleeps.clear();
    for (int f = 0; f < c.frames; ++f) engine->Update();
    m_main.timer.now += c.elapsed;
    engine->Wait();
    EXPECT_EQ(engine->GetAdaptiveWait(), c.wait) << c.frames << " frames in " << c.elapsed << " ms";
    // The window closes only at 3000 ms; the wait is slept (also at 0), then 1 ms.
    EXPECT_EQ(engine->GetPacingFrameCount(), c.elapsed >= 3000 ? 0 : c.frames);
    EXPECT_EQ(m_sleeps, (std::vector<uint32_t>{uint32_t(c.wait), 1u}));
  }
}

TEST_F(EngineTest, WaitSleepsWhileInactiveAndOnlyOneMillisecondWithoutAdaptiveWait)
{
  CMerritEngine* engine = Start();
  for (int f = 0; f < 300; ++f) engine->Update();
  m_main.timer.now = 3000;
  engine->Wait();
  ASSERT_EQ(engine->GetAdaptiveWait(), 1);

  struct Case {
    bool inactiveWait, foreground, adaptive;
    std::vector<uint32_t> sleeps;
  } cases[] = {
      {false, true, true, {1, 1}},     {false, false, true, {1, 1}},  {true, true, true, {1, 1}},
      {true, false, true, {50, 1, 1}}, {true, false, false, {50, 1}}, {false, true, false, {1}},
  };
  for (const Case& c : cases) {
    engine->SetInactiveWait(c.inactiveWait);
    m_main.window.foreground = c.foreground;
    engine->SetAdaptiveWait(c.adaptive);
    m_sleeps.clear();
    engine->Wait();
    EXPECT_EQ(m_sleeps, c.sleeps) << c.inactiveWait << c.foreground << c.adaptive;
  }
}

TEST_F(EngineTest, TurningAdaptiveWaitBackOnRestartsTheWindowAndKeepsTheWait)
{
  CMerritEngine* engine = Start();
  for (int f = 0; f < 300; ++f) engine->Update();
  m_main.timer.now = 3000;
  engine->Wait();
  ASSERT_EQ(engine->GetAdaptiveWait(), 1);

  engine->SetAdaptiveWait(false);
  for (int f = 0; f < 300; ++f) engine->Update();
  m_main.timer.now = 7000;
  engine->Wait();
  EXPECT_EQ(engine->GetAdaptiveWait(), 1) << "off keeps the value";
  engine->SetAdaptiveWait(true);
  EXPECT_EQ(engine->GetPacingFrameCount(), 0) << "on restarts the window";
  m_main.timer.now = 9999;
  engine->Wait();
  EXPECT_EQ(engine->GetAdaptiveWait(), 1) << "the new window started at 7000";
  engine->SetAdaptiveWait(true);
  EXPECT_EQ(engine->GetPacingFrameCount(), 0);
  m_main.timer.now = 10000;
  engine->Wait();
  EXPECT_EQ(engine->GetAdaptiveWait(), 0) << "an empty window of 3000 ms lowers it";
}

TEST_F(EngineTest, SkippingBuildsOneUpdateInTen)
{
  CMerritEngine* engine = Start();
  engine->SetSkipRequest(true);
  std::vector<int> results;
  for (int i = 0; i < 20; ++i) {
    m_main.timer.now += 1;
    results.push_back(engine->Update());
    // A skipped frame restarts the pacing window; a built one counts in it.
    EXPECT_EQ(engine->GetPacingFrameCount(), results.back() ? 0 : 1) << i;
  }
  const std::vector<int> expected = {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0};
  EXPECT_EQ(results, expected);
  EXPECT_TRUE(m_messages.empty()) << "no scene to build is not a failure to report";

  // Three skipped; then a held-off flag makes every call build while the count stays.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(engine->Update(), 1);
  const struct {
    void (CMerritEngine::*set)(bool);
    bool value;
  } holds[] = {
      {&CMerritEngine::SetSkipSuspended, true},
      {&CMerritEngine::SetSkipAllowed, false},
      {&CMerritEngine::SetSkipRequest, false},
  };
  for (const auto& hold : holds) {
    (engine->*hold.set)(hold.value);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(engine->Update(), 0);
    (engine->*hold.set)(!hold.value);
  }
  for (int i = 0; i < 5; ++i) EXPECT_EQ(engine->Update(), 1) << "counted on from 3: " << i;
  EXPECT_EQ(engine->Update(), 1);
  EXPECT_EQ(engine->Update(), 0) << "the tenth";
}

TEST_F(EngineTest, TheFrameRateIsMeasuredOnceASecond)
{
  CMerritEngine* engine = Start();
  EXPECT_EQ(engine->GetFPS(), 0.0f);
  // 60 frames, one every 16 ms up to 944 ms, then one at 1000 ms: 61 frames a second.
  for (int f = 0; f < 60; ++f) {
    m_main.timer.now = unsigned(f * 16);
    engine->Update();
    EXPECT_EQ(engine->GetFPS(), 0.0f) << "before a second has passed";
  }
  m_main.timer.now = 1000;
  engine->Update();
  EXPECT_FLOAT_EQ(engine->GetFPS(), 61.0f);
  // Skipped frames count too; the rate stays until the next second is over.
  engine->SetSkipRequest(true);
  for (int f = 0; f < 29; ++f) {
    m_main.timer.now = 1000 + unsigned(f * 34);
    engine->Update();
    EXPECT_FLOAT_EQ(engine->GetFPS(), 61.0f);
  }
  m_main.timer.now = 2500;
  engine->Update();
  EXPECT_FLOAT_EQ(engine->GetFPS(), 20.0f) << "30 frames in 1500 ms";
  // Transition frames count as well.
  for (int f = 0; f < 9; ++f) engine->UpdateTransition(0.5f);
  m_main.timer.now = 4500;
  engine->UpdateTransition(0.5f);
  EXPECT_FLOAT_EQ(engine->GetFPS(), 5.0f);
}

TEST_F(EngineTest, WithoutAScenePacingStillCountsButTransitionsFail)
{
  CMerritEngine* engine = Start();
  EXPECT_FALSE(engine->StartTransition(1));
  EXPECT_FALSE(engine->UpdateTransition(0.5f));
  EXPECT_EQ(engine->GetPacingFrameCount(), 1);
  EXPECT_FALSE(engine->EndTransition());
  EXPECT_TRUE(engine->SetKeepSnapshot(false));
  EXPECT_FALSE(engine->IsKeepSnapshot());
  EXPECT_FALSE(engine->CaptureScreen(nullptr));
  EXPECT_TRUE(m_messages.empty());
}

}  // namespace
}  // namespace spriteengine_test
