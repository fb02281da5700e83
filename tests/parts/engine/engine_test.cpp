// The parts engine object: its start-up steps and their failure texts, the finalizer, the
// per-frame update of both scenes (queue emptied, scene B drawn and its messages queued
// before scene A), input reaching plain parts through their views, and the engine-level
// operations on the controller stack and the parts.
#include <gtest/gtest.h>

#include "parts/construction/construction_sprite.h"
#include "parts/core/tree/part.h"
#include "parts/engine/draw_plugin_manager.h"
#include "parts/sprites/sprite_kinds.h"
#include "tests/parts/engine/engine_fixture.h"

namespace {

using engine_test::EngineTest;
using parts::core::CGUIMessage;
using parts_test::Mouse;
using Texts = std::vector<std::string>;

// One engine is made and initialised for each row of the table. Every row sets which services
// work, then checks the result of Init, the texts the host was shown and the callbacks registered
// with the main system.
TEST_F(EngineTest, StartUpStopsAtTheFirstFailingServiceWithItsText)
{
  // The row with both flat and motions off expects the flat engine's text alone. That is what
  // shows the start-up stops at the first failure and does not go on to collect the second.
  struct Case {
    bool flat, motions, callbacks, ok;
    Texts shown;
  } cases[] = {
      {true, true, true, true, {}},
      {false, true, true, false, {"フラットエンジンの初期化に失敗しました"}},
      {false, false, true, false, {"フラットエンジンの初期化に失敗しました"}},
      {true, false, true, false, {"モーションデータの初期化に失敗しました"}},
      {true, true, false, false, {}},  // no callback list: false without a message
  };
  for (const Case& c : cases) {
    // The host and the main system outlive the row, unlike the engine, so what they recorded must
    // be dropped or a row would be judged by the messages and callbacks of the one before.
    host.messages.clear();
    main.callbacks.clear();
    main.hasCallbacks = c.callbacks;
    MakeEngine(c.flat, c.motions);
    EXPECT_EQ(Engine().Init(&main), c.ok);
    EXPECT_EQ(host.Messages(), c.shown);
    // The callback is counted as well as the result: a start-up that failed must leave nothing
    // registered that would later call into it.
    EXPECT_EQ(main.callbacks.size(), c.ok ? 1u : 0u);
  }
}

// Init registers the finalizer with the main system and ReleaseCallbacks runs it, so the test
// never calls the finalizer directly. Each scene gets a part first, otherwise finding none
// afterwards would prove nothing.
TEST_F(EngineTest, TheFinalizerEmptiesSceneAAndRenewsSceneBOnce)
{
  ASSERT_TRUE(Engine().Init(&main));
  CGPart(Engine().GetSceneA(), 5, "red", 0, 0);
  CGPart(Engine().GetSceneB(), 6, "red", 0, 0);
  main.ReleaseCallbacks();
  EXPECT_EQ(Engine().GetSceneA().FindComponent(5), nullptr);
  EXPECT_EQ(Engine().GetSceneB().FindComponent(6), nullptr) << "a new, empty scene B";
  // Part 5 is made again so that the second release has something to destroy. If the finalizer ran
  // twice, the lookup below would give null.
  CGPart(Engine().GetSceneA(), 5, "red", 0, 0);
  main.ReleaseCallbacks();  // a second release does nothing
  EXPECT_NE(Engine().GetSceneA().FindComponent(5), nullptr);
}

TEST_F(EngineTest, EachFrameQueuesSceneBBeforeSceneAFromAnEmptyQueue)
{
  // Both parts have the number 5, which is allowed because each scene numbers its own. Their
  // pictures differ in width, 101 for "wide" and 8 for "red", and the widths tell below which
  // scene a queued drawable came from.
  CGPart(Engine().GetSceneA(), 5, "red", 10, 10);
  CGPart(Engine().GetSceneB(), 5, "wide", 20, 20);
  // One frame could not show that the queue is emptied. Without that, the second frame would find
  // 4 drawables and the third 6.
  for (int frame = 0; frame < 3; ++frame) {
    Frame();
    ASSERT_EQ(m_scene.GetQueue().size(), 2u) << "frame " << frame;
    EXPECT_EQ(m_scene.GetQueue()[0]->GetWidth(), 101) << "scene B's CG first";
    EXPECT_EQ(m_scene.GetQueue()[1]->GetWidth(), 8);
  }
  // Hidden parts queue nothing.
  Engine().SetSceneBPartShow(5, false);
  // Only scene B's part was hidden, so the one drawable left is that of scene A.
  Frame();
  EXPECT_EQ(m_scene.GetQueue().size(), 1u);
}

// Messages are put straight into the raised list of each scene, as a part would leave them during
// an update, and one frame must move them into the queue that Drain reads.
TEST_F(EngineTest, RaisedMessagesJoinTheirOwnScenesQueueAfterTheUpdate)
{
  for (parts::core::CGUIScene* scene : {&Engine().GetSceneA(), &Engine().GetSceneB()}) {
    CGUIMessage raised;
    // The sender is 1 in scene A and 2 in scene B, so a message that landed in the other scene's
    // queue would show up in the texts below.
    raised.senderNumber = scene == &Engine().GetSceneA() ? 1 : 2;
    raised.type = 21;
    scene->GetMessages().GetRaised().push_back(raised);
  }
  // The type -1 stands for an empty queue: the message is raised by now but cannot be read yet.
  EXPECT_EQ(Engine().GetSceneA().GetMessages().GetFirstType(), -1) << "not before the update";
  Frame();
  EXPECT_EQ(Drain(Engine().GetSceneA()), (Texts{"1 Changed"}));
  EXPECT_EQ(Drain(Engine().GetSceneB()), (Texts{"2 Changed"}));
  EXPECT_TRUE(Engine().GetSceneA().GetMessages().GetRaised().empty());
}

// A whole pointer session on one part: enter, press, release, then a point that the pixel test
// rejects. Each step relies on where the steps before it left the cursor.
TEST_F(EngineTest, ACGPartTakesHoverAndClickThroughItsView)
{
  parts::core::CGUIScene& a = Engine().GetSceneA();
  a.GetControllers().EnableInput();
  CGPart(a, 7, "hole", 100, 100).GetModel().Set(&parts::core::SModelData::click, true);
  // The controller's input part reports messages of its own. Its number is needed to take them
  // out, so that the expected lists hold just those of part 7 and those sent under number 0.
  const int32_t catcher = a.GetControllers().GetActiveController()->GetInputPart().GetNumber();
  // Runs one frame with the given input and returns what scene A queued in it. Draining each time
  // keeps the messages of one step out of the next step's list.
  const auto frame = [&](const parts::core::SInputFrame& input) {
    Frame(input);
    return parts_test::InputScene::WithoutCatcher(Drain(a), catcher);
  };
  frame(Mouse(1000, 700));  // the draw states of this frame place the part for the next
  EXPECT_EQ(frame(Mouse(110, 140)),
            (Texts{"0 MouseMove 110 140", "7 MouseEnter 110 140", "7 MouseOnCursor 110 140 0", "7 MouseMove 110 140"}));
  EXPECT_TRUE(a.GetOrCreateComponent(7)->GetView()->IsOnCursor());
  // The press is a frame of its own with button 1 down; the click comes from the next frame, where
  // the button is up at the same point. The messages of the press are drained and ignored.
  frame(Mouse(110, 140, {1}));
  const Texts released = frame(Mouse(110, 140));
  // The release may bring other messages too, so the click is searched for and the list is not
  // compared as a whole.
  EXPECT_NE(std::find(released.begin(), released.end(), "7 MouseClick 110 140 1"), released.end());
  EXPECT_EQ(Engine().GetClickedPartNumber(), 7);
  EXPECT_TRUE(a.GetOrCreateComponent(7)->GetView()->HasFocus());
  // The transparent quadrant of the picture is no hit with the pixel test on.
  a.GetOrCreateComponent(7)->GetModel().Set(&parts::core::SModelData::pixelDecide, true);
  // The cursor leaves the part first, so that the messages of leaving are drained here and do not
  // mix with the step under test.
  frame(Mouse(1000, 700));
  // The point lies 50 right of and 10 below the part's position. Part 7 sends nothing there, and
  // the move under number 0 still arrives.
  EXPECT_EQ(frame(Mouse(150, 110)), (Texts{"0 MouseMove 150 110"}));
}

// Four parts are made, three with numbers in the deleted range and one, 1000010500, beyond it. The
// result lists the user values of the deleted parts.
TEST_F(EngineTest, DeletingNumberedPartsKeepsAutomaticNumbersAndReturnsUserValues)
{
  parts::core::CGUIScene& a = Engine().GetSceneA();
  // The value 42 marks the array, so the test can tell an untouched array from one that was
  // emptied.
  std::vector<int32_t> values{42};
  EXPECT_FALSE(Engine().DeleteNumberedParts(values));
  EXPECT_EQ(values, (std::vector<int32_t>{42})) << "nothing deleted leaves the array";
  // Part 12 is made before part 5 on purpose: the values must come back by number, not in the
  // order of making.
  a.GetOrCreateComponent(12);
  a.GetOrCreateComponent(5);
  a.GetOrCreateComponent(999999999);
  a.GetOrCreateComponent(1000010000 + 500);
  Engine().SetPartsUserValue(12, 7);
  values.clear();
  EXPECT_TRUE(Engine().DeleteNumberedParts(values));
  // The order is 5, 12, 999999999. Part 12 alone was given a value, 7, and a part without one
  // reports -1.
  EXPECT_EQ(values, (std::vector<int32_t>{-1, 7, -1}));
  EXPECT_EQ(a.FindComponent(5), nullptr);
  EXPECT_EQ(a.FindComponent(999999999), nullptr);
  EXPECT_NE(a.FindComponent(1000010000 + 500), nullptr);
}

TEST_F(EngineTest, ControllerIndexesAndRootNumbers)
{
  parts::core::CGUIControllerStack& stack = Engine().GetSceneA().GetControllers();
  EXPECT_EQ(Engine().GetControllerRootNumber(-1), -1) << "empty stack";
  EXPECT_EQ(Engine().FindControllerIndex(stack.GetBaseRootNumber()), -1) << "the base is not searched";
  int32_t roots[3];
  for (int i = 0; i < 3; ++i) {
    // The three controllers get the inputs 100, 102, 104 and the roots 101, 103, 105.
    ASSERT_TRUE(stack.PushControllerAt(100 + 2 * i, 101 + 2 * i, -1));
    roots[i] = 101 + 2 * i;
  }
  // The middle controller is made active so that the active root, 103, differs from both the first
  // and the last.
  stack.ActivateController(roots[1]);
  struct Case {
    // Index 7 lies past the end and gives the last root, 105, while -1 gives the active one, 103.
    int32_t index, root;
  } cases[] = {{0, roots[0]}, {2, roots[2]}, {7, roots[2]}, {-1, roots[1]}};
  for (const Case& c : cases) EXPECT_EQ(Engine().GetControllerRootNumber(c.index), c.root) << c.index;
  EXPECT_EQ(Engine().FindControllerIndex(roots[2]), 2);
  EXPECT_EQ(Engine().FindControllerIndex(55), -1);
  Engine().SetPartsUserValue(300, 9);  // made under the active root
  std::vector<int32_t> values;
  // Popping a controller that is not the topmost takes its parts along: part 300 belonged to root
  // 103, so its value 9 is handed back.
  Engine().PopControllerToArray(values, roots[1]);
  EXPECT_EQ(values, (std::vector<int32_t>{9}));
  EXPECT_EQ(Engine().FindControllerIndex(roots[1]), -1);
}

TEST_F(EngineTest, PartsAndSceneBOperations)
{
  // Numbers of 0 and below name no part that can be made. The page count below proves that the two
  // calls added nothing to the table.
  Engine().SetPartsUserValue(0, 5);
  Engine().SetPartsUserValue(-3, 5);
  EXPECT_EQ(Engine().GetSceneA().GetTable().GetPageCount(), 1u) << "only the automatic numbers' page";
  EXPECT_EQ(Engine().GetPartsUserValue(8), -1);
  EXPECT_EQ(Engine().GetSceneA().FindComponent(8), nullptr) << "reading makes no part";
  Engine().SetPartsUserValue(8, 3);
  EXPECT_EQ(Engine().GetPartsUserValue(8), 3);

  EXPECT_EQ(Engine().GetSceneBComponent(8), nullptr) << "scenes have their own parts";
  EXPECT_EQ(Engine().GetSceneB().FindComponent(8), nullptr) << "never made";
  parts::core::CGUIComponent* b = Engine().GetSceneB().GetOrCreateComponent(8);
  EXPECT_EQ(Engine().GetSceneBComponent(8), b);
  // The changed flag is cleared by hand, since making the part may have set it and the next check
  // would then say nothing about SetSceneBPartShow.
  b->GetModel().SetChanged(false);
  Engine().SetSceneBPartShow(8, true);
  EXPECT_FALSE(b->GetModel().IsChanged()) << "same flag";
  Engine().SetSceneBPartShow(8, false);
  EXPECT_TRUE(b->GetModel().IsChanged());
  EXPECT_FALSE(b->GetModel().Data().show);
  Engine().MakeNewSceneB();
  EXPECT_EQ(Engine().GetSceneBComponent(8), nullptr);

  // No motion data is loaded here, so the end frame of a motion is 0 and applying one does not
  // even make part 9.
  EXPECT_EQ(Engine().GetPartsMotionEndFrame("walk"), 0);
  Engine().ApplyPartsMotion(9, "walk", 100, 30);
  EXPECT_EQ(Engine().GetSceneA().FindComponent(9), nullptr) << "no table, nothing done";
  std::vector<int32_t> values{1};
  // Closing an activity that is not open fails and leaves the array as it was.
  EXPECT_FALSE(Engine().CloseActivityToArray("none", values));
  EXPECT_EQ(values, (std::vector<int32_t>{1}));
}

TEST_F(EngineTest, TheDrawingPluginManagerAnswersItsOwnIdentifierOnly)
{
  EXPECT_EQ(Engine().GetDrawD3DPluginManager(guids::ISetCallback), nullptr);
  // The pointer comes with a reference for the caller, which the Release below gives back. The
  // count of 1 that remains is the engine's.
  IInterface* manager = Engine().GetDrawD3DPluginManager(guids::IDrawD3DPluginManager);
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(static_cast<parts::engine::CDrawD3DPluginManager*>(manager)->GetEngine(), &Engine());
  EXPECT_EQ(manager->Release(), 1) << "the engine keeps its own reference";
}

TEST_F(EngineTest, ConstructionPartsBuildThroughTheMakerOfTheirServices)
{
  // Makes a construction sprite, queues a surface and a fill, and builds it. The && chain stops at
  // the first step that fails, and the sprite is released on either path before the result is
  // returned.
  auto build = [this] {
    auto* sprite = static_cast<parts::construction::CConstructionSprite*>(
        parts::sprites::MakeSprite(parts::construction::kConstructionSpriteKind, {0, &m_services}));
    const bool built = sprite && sprite->AddCreateSurface(4, 3) && sprite->AddFill(4, 3, 10, 20, 30) && sprite->Build();
    if (sprite) sprite->Release();
    return built;
  };
  EXPECT_TRUE(build());
  // The same steps run again with just the maker taken away, so the different result can come from
  // nothing else.
  m_services.constructionMaker = nullptr;
  EXPECT_FALSE(build()) << "services without a maker build nothing";
}

}  // namespace
