// The input controller fed frame by frame through the controller stack: the exact
// messages of a click, a drag and drop, a cancelled drag, swipes, and the input record.
#include <gtest/gtest.h>

#include "tests/parts/core/input_fixture.h"

namespace {

using namespace parts_test;
using Texts = std::vector<std::string>;

// Drives a scene through scripted mouse frames and compares the message lines each frame produces,
// written as part number, event name and arguments. The scene lives for a whole test, so every
// frame depends on the ones before it: a press is a button newly down, a click needs the release
// after it, and hover times add up from the frame lengths. Lines of the controller's own input
// part, the catcher, are filtered out unless a test asks the scene directly. Later fixtures and
// tests use the same scene for overlapping parts, stacked controllers and inertia.
struct Input : ::testing::Test {
  InputScene s;
  int32_t catcher = 0;

  void SetUp() override
  {
    s.stack->EnableInput();
    // Part 100 covers 100 to 149 on both axes, so the tests' (110, 110) hits it and (300, 300)
    // misses it.
    s.Plain(100, 100, 100, 50, 50);
    catcher = s.stack->GetActiveController()->GetInputPart().GetNumber();
    s.Frame(Mouse(0, 0));  // warm-up: sort keys come from the previous frame
  }
  // The default 16 ms shows up as the last number of MouseOnCursor: 0 on the frame of entry, then
  // 16, 32 and so on while the cursor stays on the part.
  Texts Frame(const SInputFrame& in, int32_t ms = 16) { return InputScene::WithoutCatcher(s.Frame(in, ms), catcher); }
};

TEST_F(Input, AClickOnAPlainPart)
{
  EXPECT_EQ(Frame(Mouse(110, 110)), (Texts{"0 MouseMove 110 110", "100 MouseEnter 110 110",
                                           "100 MouseOnCursor 110 110 0", "100 MouseMove 110 110"}));
  // State 2 is the hovered look and 3 the pressed one; the release brings it back to 2.
  EXPECT_EQ(s.View(100).state, 2);
  EXPECT_EQ(Frame(Mouse(110, 110, {1})),
            (Texts{"0 KeyTrigger 1", "0 KeyDown 1", "0 KeyPress 1", "100 Focus", "100 MouseOnCursor 110 110 16",
                   "100 KeyTrigger 1", "100 KeyDown 1", "100 KeyPress 1", "100 Focus"}));
  EXPECT_EQ(s.View(100).state, 3);
  EXPECT_EQ(s.stack->GetFocusedPartNumber(), 100);
  // The click is made by the release, not the press. The order differs by subject: number 0 gets
  // KeyUp before MouseClick, the part gets MouseClick before KeyUp.
  EXPECT_EQ(Frame(Mouse(110, 110)), (Texts{"0 KeyUp 1", "0 MouseClick 110 110 1", "100 MouseOnCursor 110 110 32",
                                           "100 MouseClick 110 110 1", "100 KeyUp 1"}));
  EXPECT_EQ(s.View(100).state, 2);
  EXPECT_EQ(s.stack->GetClickedPartNumber(), 100);
  EXPECT_EQ(s.View(100).calls, (Texts{"hover sound", "begin", "click sound"}));
  // Again within 500 ms: a double click on both subjects, each after its click.
  Frame(Mouse(110, 110, {1}));
  // The two releases are two frames apart, 32 ms, well inside the limit.
  const Texts again = Frame(Mouse(110, 110));
  EXPECT_EQ(again, (Texts{"0 KeyUp 1", "0 MouseClick 110 110 1", "0 MouseDoubleClick 110 110 1",
                          "100 MouseOnCursor 110 110 64", "100 MouseClick 110 110 1", "100 MouseDoubleClick 110 110 1",
                          "100 KeyUp 1"}));
  EXPECT_EQ(Frame(Mouse(110, 110)), (Texts{"100 MouseOnCursor 110 110 80"}));
  // The clicked part is known only for the frame of the click; a frame without one resets it to 0.
  EXPECT_EQ(s.stack->GetClickedPartNumber(), 0);
}

TEST_F(Input, AClickOnEmptySpaceFocusesTheCatcherAndAWheelGoesToTheKeyTarget)
{
  Frame(Mouse(110, 110, {1}));
  Frame(Mouse(110, 110));
  SInputFrame wheel = Mouse(300, 300, {1});
  wheel.wheelBackward = 2;
  // The catcher's own lines are filtered away, so the change of focus shows only as part 100
  // losing it. The wheel's backward count of 2 arrives as the second argument of MouseWheel.
  EXPECT_EQ(Frame(wheel), (Texts{"0 KeyTrigger 1", "0 KeyDown 1", "0 KeyPress 1", "0 MouseWheel 0 2",
                                 "0 MouseMove 300 300", "100 LostFocus", "100 MouseLeave 300 300", "100 LostFocus"}));
  EXPECT_EQ(s.View(100).calls.back(), "end");
  // Read without the filter, so that nothing the catcher might send is hidden.
  const Texts raw = s.Frame(Mouse(300, 300));
  EXPECT_NE(std::find(raw.begin(), raw.end(), "0 MouseClick 300 300 1"), raw.end());
  EXPECT_EQ(s.stack->GetClickedPartNumber(), 0) << "the catcher does not report clicks";
}

TEST_F(Input, ADragMovesThePartAndDropsItOnAnother)
{
  s.Part(100).GetModel().Set(&SModelData::drag, true);
  s.Plain(200, 300, 100, 50, 50);
  // Part 200 is new, so it needs a warm-up frame of its own before the cursor can find it.
  s.Frame(Mouse(0, 0));
  Frame(Mouse(110, 110));
  Frame(Mouse(110, 110, {1}));
  // The distance is the sum of both axes: 5 + 4 = 9 stays a press, while the next frame's 5 + 5 =
  // 10 begins the drag.
  EXPECT_EQ(Frame(Mouse(115, 114, {1})), (Texts{"0 KeyDown 1", "0 MouseMove 115 114", "100 MouseOnCursor 115 114 32",
                                                "100 MouseMove 115 114", "100 KeyDown 1"}))
      << "9 pixels start no drag";
  EXPECT_EQ(Frame(Mouse(115, 115, {1})),
            (Texts{"0 KeyDown 1", "0 MouseMove 115 115", "100 DragBegin", "100 Draging 110 110 115 115",
                   "100 MouseOnCursor 115 115 48", "100 MouseMove 115 115", "100 KeyDown 1"}));
  // The model's position starts at 0, as the 100, 100 given to Plain belongs to the view. The part
  // moves by the full distance from the press point, so the pixels spent before the drag began are
  // not lost.
  EXPECT_EQ(s.Part(100).GetModel().Data().x, 5.0f);
  // Part 100 travels with the cursor, yet 200 beneath it is entered and becomes the drop target.
  // KeyDown still goes to 100, which was pressed.
  EXPECT_EQ(Frame(Mouse(310, 110, {1})),
            (Texts{"0 KeyDown 1", "0 MouseMove 310 110", "100 Draging 110 110 310 110", "200 DropEnter 100",
                   "200 MouseEnter 310 110", "200 MouseOnCursor 310 110 0", "200 MouseMove 310 110",
                   "100 MouseLeave 310 110", "200 MouseOnCursor 310 110 0", "100 KeyDown 1"}));
  EXPECT_EQ(s.Part(100).GetModel().Data().x, 200.0f);
  EXPECT_EQ(s.Part(100).GetModel().Data().y, 0.0f);
  // A drag's release is no click for part 100, though number 0 still reports one. The target hears
  // Dropped and DropLeave before the dragged part hears DragEnd.
  EXPECT_EQ(Frame(Mouse(310, 110)), (Texts{"0 KeyUp 1", "0 MouseClick 310 110 1", "200 Dropped 100 310 110",
                                           "200 DropLeave 100", "200 MouseLeave 310 110", "100 DragEnd",
                                           "200 MouseEnter 310 110", "200 MouseOnCursor 310 110 0", "100 KeyUp 1"}));
}

TEST_F(Input, ARightPressCancelsTheDragAndHoverWaitsForItsRelease)
{
  s.Part(100).GetModel().Set(&SModelData::drag, true);
  Frame(Mouse(110, 110));
  Frame(Mouse(110, 110, {1}));
  Frame(Mouse(130, 110, {1}));
  EXPECT_EQ(s.Part(100).GetModel().Data().x, 20.0f);
  const Texts cancel = Frame(Mouse(130, 110, {1, 2}));
  // Skips the first four lines of the frame. The cancel sends one last Draging whose current point
  // equals the press point, which puts the part back, and only then DragEnd.
  EXPECT_EQ(Texts(cancel.begin() + 4, cancel.begin() + 6), (Texts{"100 Draging 110 110 110 110", "100 DragEnd"}));
  EXPECT_EQ(s.Part(100).GetModel().Data().x, 0.0f);
  // Hover is ignored while the right button is held, even far away.
  const Texts waiting = Frame(Mouse(400, 400, {1, 2}));
  EXPECT_EQ(std::count_if(waiting.begin(), waiting.end(), [](auto& l) { return l.find("Leave") != l.npos; }), 0);
  // Once the buttons are up, hover is worked out again and the overdue leave arrives with the
  // current position.
  const Texts after = Frame(Mouse(400, 400));
  EXPECT_NE(std::find(after.begin(), after.end(), "100 MouseLeave 400 400"), after.end());
}

TEST_F(Input, SwipeModesChooseTheirDirections)
{
  // Mode 2 takes vertical movement, mode 3 horizontal, and mode 4 refuses the one move tried. A
  // tie counts as vertical: 6, 6 adds up to 12, past the start width of 10, and swipes in mode 2
  // but not in mode 3.
  struct Case {
    int32_t mode;
    int32_t dx, dy;
    bool swipes;
  } cases[] = {{1, 12, 0, true}, {2, 12, 0, false}, {2, 0, 12, true}, {3, 0, 12, false},
               {3, 12, 0, true}, {2, 6, 6, true},   {3, 6, 6, false}, {4, 12, 0, false}};
  for (const Case& c : cases) {
    s.Part(100).GetModel().Set(&SModelData::swipe, c.mode);
    Frame(Mouse(120, 120));
    Frame(Mouse(120, 120, {1}));
    const Texts moved = Frame(Mouse(120 + c.dx, 120 + c.dy, {1}));
    const bool began = std::find(moved.begin(), moved.end(), "100 SwipeBegin") != moved.end();
    EXPECT_EQ(began, c.swipes) << c.mode << " " << c.dx << "," << c.dy;
    // Release and let any inertia run out.
    Texts rest;
    // 200 frames of 16 ms give inertia 3.2 seconds to stop. All cases share one scene, so a swipe
    // still running would spill into the next one; SwipeEnd may come in any of these frames, hence
    // the collecting.
    for (int i = 0; i < 200; ++i) {
      const Texts f = Frame(Mouse(120 + c.dx, 120 + c.dy));
      rest.insert(rest.end(), f.begin(), f.end());
    }
    EXPECT_EQ(std::find(rest.begin(), rest.end(), "100 SwipeEnd") != rest.end(), c.swipes) << c.mode;
    EXPECT_FALSE(s.View(100).controller.IsSwiping());
  }
}

TEST_F(Input, EnablingWhileTheButtonIsHeldMakesNoPress)
{
  s.stack->DisableInput();
  // Feeding the held button while input is off makes it the previous state, so the next frame sees
  // no newly pressed button. Hover still works, as the state of 2 shows.
  s.stack->SetCurrentInput(Mouse(110, 110, {1}));
  s.stack->EnableInput();
  const Texts held = Frame(Mouse(110, 110, {1}));
  EXPECT_EQ(std::find(held.begin(), held.end(), "100 Focus"), held.end());
  EXPECT_EQ(s.View(100).state, 2);
}

TEST_F(Input, ADraggedPartDeletedMidwayIsForgottenWithoutEvents)
{
  s.Part(100).GetModel().Set(&SModelData::drag, true);
  s.Part(100).GetModel().Set(&SModelData::swipe, 1);
  Frame(Mouse(110, 110));
  Frame(Mouse(110, 110, {1}));
  Frame(Mouse(130, 110, {1}));
  // Proves that the part really is the swipe target before it is deleted; without this the checks
  // below could pass for the wrong reason.
  ASSERT_EQ(&s.stack->GetActiveController()->GetInput().GetSwipeTarget()->GetPart(), &s.Part(100));
  s.stack->GetTable().DeleteComponent(100);
  s.stack->ReleaseCapture();  // the swipe target is gone: nothing to tell
  // A target that has gone is replaced by the home controller, not by null.
  EXPECT_EQ(s.stack->GetActiveController()->GetInput().GetSwipeTarget(),
            s.stack->GetActiveController()->GetInput().GetHomeController());
  // Moving and releasing after the deletion must run without reaching for the part that is gone.
  Frame(Mouse(140, 110, {1}));
  Frame(Mouse(140, 110));
  EXPECT_EQ(s.stack->GetFocusedPartNumber(), 0);
}

TEST_F(Input, TheRecordKeepsEnabledAndTheLastPosition)
{
  Frame(Mouse(40, 50));
  Frame(Mouse(40, 50));
  CGUIController& c = *s.stack->GetActiveController();
  fileimage::CFileImageMaker out;
  c.SaveInput(out);
  // The record is ten bytes: two single bytes, the first being the enabled one, then x and y as
  // little-endian 32-bit integers.
  ASSERT_EQ(out.GetBytes(), (std::vector<uint8_t>{1, 1, 40, 0, 0, 0, 50, 0, 0, 0}));
  std::vector<uint8_t> bytes = out.GetBytes();
  bytes[0] = 2;  // not 1: off
  fileimage::CFileImageAnalyser in(bytes.data(), bytes.size());
  EXPECT_TRUE(c.LoadInput(in));
  EXPECT_FALSE(c.GetInput().IsEnabled());
  // Fields take effect as they are read, even when the load fails later. With no bytes, input
  // stays off from the load above; with one byte or nine, the leading 1 has already switched it
  // on. The empty cut must therefore come first.
  for (size_t cut : {size_t{0}, size_t{1}, size_t{9}}) {
    fileimage::CFileImageAnalyser shorter(out.GetBytes().data(), cut);
    EXPECT_FALSE(c.LoadInput(shorter)) << cut;
    EXPECT_EQ(c.GetInput().IsEnabled(), cut > 0) << cut;
  }
  // The start width is read from the host's definitions on Reset, so each change needs one. A
  // negative value falls back to 10.
  s.host.definitions[Sjis("Ｅ＿スワイプ開始幅")] = -3;
  c.GetInput().Reset();
  EXPECT_EQ(c.GetInput().GetSwipeStartWidth(), 10);
  s.host.definitions[Sjis("Ｅ＿スワイプ開始幅")] = 25;
  c.GetInput().Reset();
  EXPECT_EQ(c.GetInput().GetSwipeStartWidth(), 25);
}

}  // namespace

namespace {

using namespace parts_test;
using Texts = std::vector<std::string>;

// Matches whole lines only, so the position and other arguments must agree too.
bool Has(const Texts& lines, const std::string& line)
{
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

struct Layers : ::testing::Test {
  InputScene s;
  void SetUp() override { s.stack->EnableInput(); }
  Texts Frame(const SInputFrame& in)
  {
    // Looked up on each frame because pushing or popping a controller changes which one is active,
    // and with it the catcher.
    const int32_t catcher = s.stack->GetActiveController()->GetInputPart().GetNumber();
    return InputScene::WithoutCatcher(s.Frame(in), catcher);
  }
};

TEST_F(Layers, PartsThatLetTheCursorPassAreAllHoveredAndTheLowestTakesTheDrop)
{
  s.Plain(100, 0, 0, 400, 400).controller.GetPart().GetModel().Set(&SModelData::drag, true);
  s.Plain(200, 100, 100, 100, 100);
  s.Plain(300, 100, 100, 100, 100);
  s.Part(200).GetModel().Set(&SModelData::passCursor, true);
  s.Part(300).GetModel().Set(&SModelData::passCursor, true);
  s.Part(100).GetModel().Set(&SModelData::z, -1);  // the dragged part lies below both
  s.Frame(Mouse(0, 0));
  Frame(Mouse(10, 10));
  Frame(Mouse(10, 10, {1}));
  const Texts over = Frame(Mouse(150, 150, {1}));
  EXPECT_TRUE(Has(over, "300 DropEnter 100"));
  EXPECT_TRUE(Has(over, "200 DropEnter 100"));
  EXPECT_TRUE(Has(over, "300 MouseEnter 150 150"));
  EXPECT_TRUE(Has(over, "200 MouseEnter 150 150"));
  const Texts drop = Frame(Mouse(150, 150));
  // Both parts were entered as drop targets, but only one receives the drop: 200, which was made
  // first and so lies under 300.
  EXPECT_TRUE(Has(drop, "200 Dropped 100 150 150"));
  EXPECT_FALSE(Has(drop, "300 Dropped 100 150 150"));
}

TEST_F(Layers, OnlyPartsThatBlockTheCursorCanBePressedWithoutBeingClickable)
{
  s.Plain(100, 0, 0, 100, 100, false);  // blocks the cursor: pressed, focused, no click
  s.Plain(200, 0, 0, 50, 50, false);    // lets it pass: never pressed
  s.Part(200).GetModel().Set(&SModelData::passCursor, true);
  s.Frame(Mouse(0, 0));
  Frame(Mouse(10, 10));
  // At (10, 10) the cursor is over both parts. The press falls through 200 to 100, which takes the
  // focus although it is not clickable.
  const Texts press = Frame(Mouse(10, 10, {1}));
  EXPECT_TRUE(Has(press, "100 Focus"));
  EXPECT_FALSE(Has(press, "200 Focus"));
  EXPECT_EQ(s.View(100).state, 2) << "never state 3";
  const Texts release = Frame(Mouse(10, 10));
  EXPECT_TRUE(Has(release, "100 KeyUp 1"));
  EXPECT_FALSE(Has(release, "100 MouseClick 10 10 1"));
  EXPECT_TRUE(Has(release, "0 MouseClick 10 10 1"));
}

TEST_F(Layers, ADropTargetDeletedDuringTheDragIsDroppedFromTheTargets)
{
  s.Plain(100, 0, 0, 50, 50).controller.GetPart().GetModel().Set(&SModelData::drag, true);
  s.Plain(200, 100, 0, 50, 50);
  s.Frame(Mouse(0, 0));
  Frame(Mouse(10, 10));
  Frame(Mouse(10, 10, {1}));
  // The frame run inside this assertion is a step of the test: it starts the drag and makes 200
  // the drop target.
  ASSERT_TRUE(Has(Frame(Mouse(110, 10, {1})), "200 DropEnter 100"));
  ASSERT_EQ(&s.stack->GetActiveController()->GetInput().GetDropTarget()->GetPart(), &s.Part(200));
  s.stack->GetTable().DeleteComponent(200);  // nothing else holds it: freed now
  CGUIInputController& input = s.stack->GetActiveController()->GetInput();
  EXPECT_EQ(input.GetDropTarget(), input.GetHomeController());
  // The drag outlives its target: it goes on over empty space and ends normally, with no Dropped
  // for anyone.
  Frame(Mouse(120, 10, {1}));
  const Texts release = Frame(Mouse(120, 10));
  EXPECT_TRUE(Has(release, "100 DragEnd"));
  EXPECT_EQ(std::count_if(release.begin(), release.end(), [](auto& l) { return l.find("Dropped") != l.npos; }), 0);
}

TEST_F(Layers, InputGoesOnlyToTheActiveLayer)
{
  s.Plain(100, 0, 0, 50, 50);
  s.stack->PushController(11, 10, -1);
  s.Plain(200, 0, 0, 50, 50);
  s.Frame(Mouse(0, 0));
  // Moves the cursor off both parts, so that the next frame has to produce an enter.
  s.Frame(Mouse(300, 300));
  const Texts hover = Frame(Mouse(10, 10));
  EXPECT_TRUE(Has(hover, "200 MouseEnter 10 10"));
  EXPECT_FALSE(Has(hover, "100 MouseEnter 10 10"));
  std::vector<int32_t> values;
  // With the upper controller gone, part 100 in the layer below gets the hover it was denied
  // before.
  s.stack->PopController(values, -1);
  const Texts below = Frame(Mouse(11, 10));
  EXPECT_TRUE(Has(below, "100 MouseEnter 11 10"));
}

}  // namespace

namespace {

using namespace parts_test;
using Texts = std::vector<std::string>;

TEST(Swipe, AFlickCarriesOnAfterTheReleaseAndTheScriptCanEndIt)
{
  InputScene s;
  s.stack->EnableInput();
  s.Plain(100, 0, 0, 400, 400).controller.GetPart().GetModel().Set(&SModelData::swipe, 3);
  const int32_t catcher = s.stack->GetActiveController()->GetInputPart().GetNumber();
  // Frames here last 10 ms, which sets the flick's speed: the 20 pixels from 110 to 130 are
  // covered in one frame.
  auto frame = [&](const SInputFrame& in) { return InputScene::WithoutCatcher(s.Frame(in, 10), catcher); };
  frame(Mouse(500, 500));
  frame(Mouse(100, 100));
  frame(Mouse(100, 100, {1}));
  const Texts begin = frame(Mouse(110, 100, {1}));
  EXPECT_NE(std::find(begin.begin(), begin.end(), "100 SwipeBegin"), begin.end());
  EXPECT_NE(std::find(begin.begin(), begin.end(), "100 Swiping 100 100 110 100 false"), begin.end());
  frame(Mouse(130, 100, {1}));  // 2 px per ms
  frame(Mouse(130, 100));       // released: inertia from here
  const Texts carried = frame(Mouse(130, 100));
  ASSERT_EQ(carried.size(), 2u) << "one inertia step and the hover";
  // Only the start point and the first digit of x are compared, since how far inertia carries the
  // swipe is not the point here.
  EXPECT_EQ(carried[0].rfind("100 Swiping 100 100 1", 0), 0u) << carried[0];
  CPartsController& c = s.View(100).controller;
  EXPECT_TRUE(c.IsInertiaRunning());
  // Ends the swipe outside any frame, so its message has to be drained by hand. The check before
  // it makes sure that inertia was still running and there was something to end.
  s.stack->ReleaseCapture();
  EXPECT_EQ(s.Drain(), (Texts{"100 SwipeEnd"}));
  EXPECT_FALSE(c.IsSwiping());
}

}  // namespace
