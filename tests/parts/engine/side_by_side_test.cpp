// Two parts engines in one process, each built from its own services: the parts, the
// input, the clicks and the controllers' update state of one never reach the other.
#include <gtest/gtest.h>

#include "parts/core/tree/part.h"
#include "parts/engine/parts_engine.h"
#include "tests/parts/engine/engine_fixture.h"

namespace {

using engine_test::EngineTest;
using parts_test::Mouse;

class SideBySide : public EngineTest {
protected:
  void SetUp() override
  {
    EngineTest::SetUp();
    parts::engine::SEngineServices services;
    services.host = &otherHost;
    services.textEntry = &otherEntry;
    services.makeFlatEngine = [] { return std::make_unique<engine_test::FakeFlatEngine>(); };
    services.loadMotions = [](auto&) { return true; };
    services.startActivities = [](parts::core::CActivityEngine&) { return true; };
    services.readInput = [this] { return otherInput; };
    other = std::make_unique<parts::engine::CGUIEngine>(std::move(services));
  }
  void TearDown() override
  {
    other.reset();
    EngineTest::TearDown();
  }
  // One frame of the other engine, its input read through its services.
  void OtherFrame(const parts::core::SInputFrame& input)
  {
    otherInput = input;
    other->UpdatePartsEngine(16, false, false, 1.0f, 1.0f);
  }

  parts_test::FakeHost otherHost;
  testsupport::parts::ScriptedTextEntry otherEntry;
  parts::core::SInputFrame otherInput;
  std::unique_ptr<parts::engine::CGUIEngine> other;
};

TEST_F(SideBySide, PartsAndClicksOfOneEngineStayInIt)
{
  parts::core::CGUIScene& mine = Engine().GetSceneA();
  parts::core::CGUIScene& theirs = other->GetSceneA();
  for (parts::core::CGUIScene* scene : {&mine, &theirs}) {
    scene->GetControllers().EnableInput();
    CGPart(*scene, 7, "hole", 100, 100).GetModel().Set(&parts::core::SModelData::click, true);
  }
  mine.GetOrCreateComponent(9);
  EXPECT_EQ(theirs.FindComponent(9), nullptr) << "a part made in one engine only";
  EXPECT_EQ(&other->GetHost(), &otherHost);
  EXPECT_EQ(&Engine().GetHost(), &host);

  // The cursor goes over part 7 and clicks it in the first engine only; the other sees
  // its own cursor far away, each frame in between.
  for (const parts::core::SInputFrame& input :
       {Mouse(1000, 700), Mouse(110, 140), Mouse(110, 140, {1}), Mouse(110, 140)}) {
    Frame(input);
    OtherFrame(Mouse(1000, 700));
  }
  EXPECT_EQ(Engine().GetClickedPartNumber(), 7);
  EXPECT_TRUE(mine.GetOrCreateComponent(7)->GetView()->IsOnCursor());
  EXPECT_EQ(other->GetClickedPartNumber(), 0);
  EXPECT_FALSE(theirs.GetOrCreateComponent(7)->GetView()->IsOnCursor());
  Drain(mine);
  // The other scene's messages are of its own cursor only.
  for (const std::string& message : Drain(theirs)) {
    EXPECT_NE(message.rfind("7 ", 0), 0u) << message;
    EXPECT_NE(message.find(" 1000 700"), std::string::npos) << message;
  }

  // Then the other engine's turn: its click reaches only its own part.
  for (const parts::core::SInputFrame& input : {Mouse(110, 140), Mouse(110, 140, {1}), Mouse(110, 140)}) {
    Frame(Mouse(1000, 700));
    OtherFrame(input);
  }
  EXPECT_EQ(other->GetClickedPartNumber(), 7);
  EXPECT_FALSE(mine.GetOrCreateComponent(7)->GetView()->IsOnCursor());
}

TEST_F(SideBySide, TheUpdatingInputIsThatOfTheStackBeingUpdated)
{
  parts::core::CGUIScene& mine = Engine().GetSceneA();
  parts::core::CGUIScene& theirs = other->GetSceneA();
  CGPart(mine, 7, "red", 10, 10);
  CGPart(theirs, 7, "red", 10, 10);
  struct Seen {
    const parts::core::SInputFrame* own = nullptr;
    bool otherUpdating = true;
  };
  std::vector<Seen> seen;
  const auto update = [&](parts::core::CGUIScene& scene, parts::core::CGUIScene& elsewhere, int32_t x) {
    seen.clear();
    scene.GetControllers().UpdateAll({}, Mouse(x, 5), [&](parts::core::CGUIComponent& part) {
      seen.push_back({part.GetTable()->GetUpdatingInput(), elsewhere.GetTable().IsUpdatingControllers()});
    });
  };
  update(mine, theirs, 33);
  ASSERT_FALSE(seen.empty());
  for (const Seen& s : seen) {
    ASSERT_NE(s.own, nullptr);
    EXPECT_EQ(s.own->x, 33);
    EXPECT_FALSE(s.otherUpdating);
  }
  update(theirs, mine, 44);
  ASSERT_FALSE(seen.empty());
  for (const Seen& s : seen) {
    ASSERT_NE(s.own, nullptr);
    EXPECT_EQ(s.own->x, 44);
    EXPECT_FALSE(s.otherUpdating);
  }
  EXPECT_FALSE(mine.GetTable().IsUpdatingControllers());
  EXPECT_FALSE(theirs.GetTable().IsUpdatingControllers());
}

}  // namespace
