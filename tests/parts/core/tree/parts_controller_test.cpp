// One part's input: hover order, visual states, clicks, keys and the swipe with inertia.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>

#include "tests/parts/core/input_fixture.h"

namespace {

using namespace parts_test;

// Drives one part's controller by hand with made-up mouse and key states and compares the messages
// it raises as text. The part's view owns the controller, and the table's observer queues what the
// part sends. Drain turns that queue into strings and empties it, so each expectation covers only
// what was raised since the drain before. Tests therefore often drain once just to drop the
// messages of their preparation. The focus test builds its own table instead, since it needs two
// controllers and replaces both.
struct OnePart : ::testing::Test {
  FakeHost host;
  CGUIMessageList messages;
  CGUIComponentList table{host};
  CGUIComponent* part = nullptr;
  InputView* view = nullptr;

  // Also called again inside a test: number 100 then finds the same part, which gets a new view
  // and so a controller without history.
  void SetUp() override
  {
    table.SetNewPartObserver(&messages);
    part = table.GetOrCreateComponent(100);
    view = new InputView(*part, 0, 0, 50, 50);
    part->AdoptView(view);
    part->GetModel().Set(&SModelData::click, true);
    part->GetModel().SetUserValue(3);
  }
  CPartsController& c() { return view->controller; }
  std::vector<std::string> Drain()
  {
    std::vector<std::string> out;
    for (const CGUIMessage& m : messages.GetQueue()) out.push_back(Describe(m));
    messages.GetQueue().clear();
    return out;
  }
};

using Texts = std::vector<std::string>;

TEST_F(OnePart, HoverEntersThenStaysThenLeaves)
{
  c().OnCursor(Mouse(0, 0));
  EXPECT_EQ(Drain(), (Texts{"100 MouseEnter 0 0", "100 MouseOnCursor 0 0 0"})) << "no move: last is (0, 0)";
  // The last number of MouseOnCursor is the hover time so far: 0 on entering, then 16, then 16 +
  // 16 = 32.
  c().AddFrameTime(16);
  c().OnCursor(Mouse(0, 0));
  c().AddFrameTime(16);
  c().OnCursor(Mouse(5, 6));
  EXPECT_EQ(Drain(), (Texts{"100 MouseOnCursor 0 0 16", "100 MouseOnCursor 5 6 32", "100 MouseMove 5 6"}));
  EXPECT_EQ(view->state, 2);
  EXPECT_EQ(view->calls, (Texts{"hover sound"}));
  c().OnLeave(Mouse(60, 6));
  EXPECT_EQ(Drain(), (Texts{"100 MouseLeave 60 6"}));
  EXPECT_EQ(view->state, 1);
  c().OnCursor(Mouse(1, 1, {}, false));
  EXPECT_TRUE(Drain().empty()) << "an invalid position raises nothing";
  // The invalid position at (1, 1) still counts as being over the part, although it raised no
  // message.
  EXPECT_TRUE(c().IsOnCursor());
}

TEST_F(OnePart, PressAndReleaseMakeStatesAndClicks)
{
  struct Case {
    bool click;
    bool releaseOver;
    // Lists the three messages of the press first, then those of the release; only the release
    // part is compared.
    Texts expected;
    int32_t pressedState, finalState;
  } cases[] = {
      {true,
       true,
       {"100 KeyTrigger 1", "100 KeyDown 1", "100 KeyPress 1", "100 MouseClick 4 4 1", "100 KeyUp 1"},
       3,
       2},
      {true, false, {"100 KeyTrigger 1", "100 KeyDown 1", "100 KeyPress 1", "100 KeyUp 1"}, 3, 1},
      {false, true, {"100 KeyTrigger 1", "100 KeyDown 1", "100 KeyPress 1", "100 KeyUp 1"}, 2, 2},
  };
  for (const Case& k : cases) {
    // Starts each case with a fresh controller and an empty list of view calls.
    SetUp();
    part->GetModel().Set(&SModelData::click, k.click);
    c().OnCursor(Mouse(4, 4));
    Drain();
    c().UpdateKeys(Mouse(4, 4, {1}));
    EXPECT_EQ(view->state, k.pressedState);
    // Leaving while the button is held makes the release happen outside, which gives KeyUp but no
    // click.
    if (!k.releaseOver) c().OnLeave(Mouse(80, 4));
    Drain();
    c().UpdateKeys(Mouse(4, 4));
    EXPECT_EQ(view->state, k.finalState);
    Texts got = Drain();
    // Skips the three press messages, which the drain before the release has already dropped.
    EXPECT_EQ(got, Texts(k.expected.begin() + 3, k.expected.end())) << k.click << k.releaseOver;
    EXPECT_EQ(c().IsClickedThisFrame(), k.click && k.releaseOver);
  }
  // Only the last case's view is left here. Its part is not clickable, so there is a hover sound
  // but no click sound.
  EXPECT_EQ(view->calls, (Texts{"hover sound"}));
}

TEST_F(OnePart, RightAndMiddleReleasesClickWithoutChangingTheState)
{
  c().OnCursor(Mouse(4, 4));
  // Both keys go down in one frame and up in the next; each key's click comes before its own
  // KeyUp, and key 2 is finished before key 4.
  c().UpdateKeys(Mouse(4, 4, {2, 4}));
  Drain();
  c().UpdateKeys(Mouse(4, 4));
  EXPECT_EQ(Drain(), (Texts{"100 MouseClick 4 4 2", "100 KeyUp 2", "100 MouseClick 4 4 4", "100 KeyUp 4"}));
  EXPECT_EQ(view->state, 2);
  // A quick second left click is a double click, after its own click.
  c().UpdateKeys(Mouse(4, 4, {1}));
  c().UpdateKeys(Mouse(4, 4));
  // Only 200 ms pass between the two left clicks, which is short enough for a double click.
  c().AddFrameTime(200);
  c().UpdateKeys(Mouse(4, 4, {1}));
  Drain();
  c().UpdateKeys(Mouse(4, 4));
  EXPECT_EQ(Drain(), (Texts{"100 MouseClick 4 4 1", "100 MouseDoubleClick 4 4 1", "100 KeyUp 1"}));
  // Four clicks and one double click leave two click sounds, as many as there were left clicks.
  EXPECT_EQ(view->calls, (Texts{"hover sound", "click sound", "click sound"}));
}

// Swiping lines as (x, y, inertia) of each Swiping message.
Texts Swipes(const Texts& in)
{
  Texts out;
  // Skips "Swiping" and the space after it, 8 characters, so "100 Swiping 5 5 30 40 true" becomes
  // "5 5 30 40 true".
  for (const auto& s : in)
    if (s.find("Swiping") != std::string::npos) out.push_back(s.substr(s.find("Swiping") + 8));
  return out;
}

TEST_F(OnePart, ASwipeReleasedCarriesOnWithTheFastestPairsSpeed)
{
  part->GetModel().Set(&SModelData::swipe, 1);
  // Held: samples at 10 px / 10 ms, then 40 px / 20 ms (the fastest: 2 px per ms), then
  // 0 ms (skipped), then the release frame.
  EXPECT_TRUE(c().ProcessSwipe(10, 0, 0, 10, 0, true, true));
  EXPECT_TRUE(c().ProcessSwipe(10, 0, 0, 20, 0, true, true));
  EXPECT_TRUE(c().ProcessSwipe(20, 0, 0, 60, 0, true, true));
  EXPECT_TRUE(c().ProcessSwipe(0, 0, 0, 70, 0, true, true));
  EXPECT_TRUE(c().ProcessSwipe(10, 0, 0, 80, 0, false, true));
  // The pairs give 10 / 10 = 1 and 40 / 20 = 2 px per ms; the fastest one counts, not the last or
  // the average.
  EXPECT_FLOAT_EQ(c().GetVelocityX(), 2.0f);
  EXPECT_EQ(c().GetVelocityY(), 0.0f);
  Drain();
  int32_t last = 0;
  // The count caps the loop below, so a swipe that never reports its end cannot hang the test.
  int frames = 0;
  while (c().ProcessSwipe(16, 0, 0, 80, 0, false, false) && frames < 10000) ++frames;
  const Texts swipes = Swipes(Drain());
  ASSERT_FALSE(swipes.empty());
  for (const auto& s : swipes) {
    // Drops the start position "0 0 " so that stoi reads the current x and stops at the next
    // space.
    const int32_t x = std::stoi(s.substr(4));
    EXPECT_GE(x, last);
    last = x;
  }
  // The offset approaches 333.331 x 2 px and stops when its whole pixels stop changing.
  EXPECT_GT(last, 80 + 640);
  // 333.331 x 2 is 666.662, so the last whole pixel can be at most 80 + 666 = 746.
  EXPECT_LE(last, 80 + 666);
  EXPECT_EQ(swipes.back().substr(swipes.back().size() - 4), "true");
  c().EndSwipe();
  EXPECT_EQ(Drain(), (Texts{"100 SwipeEnd"}));
}

TEST_F(OnePart, ASingleSampleSwipeStopsWhereItWasReleased)
{
  part->GetModel().Set(&SModelData::swipe, 2);
  // One sample makes no pair and so no speed: the first call reports the position, the second has
  // nothing to carry on and returns false.
  EXPECT_TRUE(c().ProcessSwipe(16, 5, 5, 30, 40, false, false));
  EXPECT_FALSE(c().ProcessSwipe(16, 5, 5, 30, 40, false, false));
  // No SwipeEnd follows the false result; that message comes from calling EndSwipe.
  EXPECT_EQ(Drain(), (Texts{"100 SwipeBegin", "100 Swiping 5 5 30 40 true"}));
  part->GetModel().Set(&SModelData::swipe, 4);
  EXPECT_FALSE(c().ProcessSwipe(16, 5, 5, 30, 40, true, true)) << "mode 4 never swipes";
}

TEST_F(OnePart, DropEventsCarryTheDraggedPartsTopOwner)
{
  CGUIComponent* other = table.GetOrCreateComponent(200);
  auto* otherView = new InputView(*other, 0, 0, 10, 10);
  other->AdoptView(otherView);
  // The part is already hovered when the drag arrives, so no MouseEnter appears among the drop
  // messages.
  c().OnCursor(Mouse(1, 1));
  Drain();
  c().DropOver(&otherView->controller, 2, 2, Mouse(2, 2));
  c().DropOver(&otherView->controller, 3, 3, Mouse(3, 3));
  // Raises nothing by itself during the drag: the only MouseLeave expected comes last, after
  // DropLeave.
  c().OnLeave(Mouse(90, 90));
  c().Drop(&otherView->controller, 4, 4);
  c().DropLeave(&otherView->controller, Mouse(90, 90));
  EXPECT_EQ(Drain(), (Texts{"100 DropEnter 200", "100 MouseOnCursor 2 2 0", "100 MouseMove 2 2", "100 DropOn 200 3 3",
                            "100 MouseOnCursor 3 3 0", "100 MouseMove 3 3", "100 Dropped 200 4 4", "100 DropLeave 200",
                            "100 MouseLeave 90 90"}));
}

// Focuses its controller again from inside the controller's first Focus event.
struct FocusAgainOnce : IEventObserver {
  CPartsController* controller = nullptr;
  void OnEvent(IEventSender*, const IEventArgs&) override
  {
    // The pointer is cleared before SetFocus runs, so a Focus event raised from within finds null
    // and the handler cannot recurse.
    if (CPartsController* c = std::exchange(controller, nullptr)) c->SetFocus();
  }
};

TEST(PartsControllerFocus, AnyFocusedFollowsTheFlagsOfLiveControllers)
{
  FakeHost host;
  CGUIComponentList table{host};
  CGUIComponent& a = *table.GetOrCreateComponent(1);
  CGUIComponent& b = *table.GetOrCreateComponent(2);
  // The returned controller lives inside the view, so a second call for the same part makes the
  // earlier reference stale; the steps below reassign ca and cb for that reason.
  auto give = [](CGUIComponent& part) -> CPartsController& {
    auto* view = new InputView(part, 0, 0, 10, 10);
    part.AdoptView(view);
    return view->controller;
  };
  CPartsController* ca = &give(a);
  CPartsController* cb = &give(b);
  // The focus state is shared by all controllers, so the steps only mean something if none is
  // focused at the start.
  ASSERT_FALSE(CPartsController::IsAnyFocused());
  // Each step, then whether any controller has the focus after it.
  const std::vector<std::pair<std::string, std::function<void()>>> steps = {
      {"a focused", [&] { ca->SetFocus(); }},
      {"a focused again", [&] { ca->SetFocus(); }},
      {"b focused", [&] { cb->SetFocus(); }},
      {"a loses it", [&] { ca->KillFocus(); }},
      {"a loses it again", [&] { ca->KillFocus(); }},
      {"b loses it", [&] { cb->KillFocus(); }},
      {"b refocused", [&] { cb->SetFocus(); }},
      {"a's unfocused controller replaced", [&] { ca = &give(a); }},
      {"b's focused controller replaced", [&] { cb = &give(b); }},
  };
  // Focusing b leaves a's flag set, so taking a's focus away, even twice, still leaves b's. In the
  // last step the focus disappears together with the controller that had it.
  const bool expected[] = {true, true, true, true, true, false, true, true, false};
  for (size_t i = 0; i < steps.size(); ++i) {
    steps[i].second();
    EXPECT_EQ(CPartsController::IsAnyFocused(), expected[i]) << steps[i].first;
  }
  // A Focus handler that focuses the part itself leaves one focus to take away.
  FocusAgainOnce again;
  again.controller = ca;
  ca->GetSubject().AddObserver(&again);
  ca->SetFocus();
  // The observer is a local object, so it is taken off before it goes out of scope.
  ca->GetSubject().RemoveObserver(&again);
  EXPECT_TRUE(ca->IsFocused());
  // One KillFocus has to be enough although SetFocus ran twice, once inside the other.
  ca->KillFocus();
  EXPECT_FALSE(CPartsController::IsAnyFocused());
}

}  // namespace
