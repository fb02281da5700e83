// Functions 58-70 run from a program: the queue is read one first message at a time, and
// the user value a message carries is its sender's at the time it was raised.
#include <gtest/gtest.h>

#include "parts/core/event_args.h"
#include "tests/parts/api/library_program.h"

namespace {

using namespace partsapitest;
using parts::core::CGUIMessage;
using parts::core::CGUIMessageVariable;
using testsupport::fakes::MachineRunner;
using testsupport::parts::ScopedPartsEngine;

TEST(MessageFunctions, TheFirstMessageIsReadAndPoppedAndTheQueueCleared)
{
  ScopedPartsEngine engine;
  engine.duringUpdate = [&] {
    // A click from part 5, then a message with other argument kinds, and one in scene B.
    engine.Table().FindComponent(5)->OnEvent(nullptr, parts::core::SMouseClickEventArgs(10, 20, 1));
    CGUIMessage m;
    m.type = 21;
    m.arguments = {CGUIMessageVariable::Float(2.5f), CGUIMessageVariable::Bool(true),
                   CGUIMessageVariable::String("text")};
    engine.SceneA().GetMessages().GetRaised().push_back(m);
    engine.Engine().GetSceneB().GetMessages().GetRaised().push_back(m);
  };
  LibraryProgram p;
  struct Read {
    int32_t number;
    std::vector<std::string> args;
    int32_t global = -1;
  };
  // Before the update (nothing queued), after it (the click first), after one pop.
  std::vector<Read> reads = {
      {60, {}}, {61, {}}, {63, {}}, {64, {}}, {65, {Int(0)}}, {69, {Int(0)}}, {62, {Int(77)}}, {3, {Int(77)}},
  };
  const std::vector<Read> firstReads = {
      {60, {}},        {61, {}},       {63, {}},       {64, {}},       {65, {Int(1)}},
      {65, {Int(-1)}}, {65, {Int(3)}}, {66, {Int(0)}}, {67, {Int(0)}},
  };
  const std::vector<Read> secondReads = {
      {60, {}}, {61, {}}, {63, {}}, {64, {}}, {67, {Int(0)}}, {68, {Int(1)}}, {69, {Int(2)}}, {68, {Int(3)}},
  };
  for (Read& r : reads) r.global = p.Call(r.number, r.args);
  p.Call(70, {Int(5), Int(7)});
  p.Call(13, {Int(16), Bool(false), Bool(false), Float(1), Float(1)});
  std::vector<Read> after = firstReads;
  for (Read& r : after) r.global = p.Call(r.number, r.args);
  p.Call(59);
  std::vector<Read> popped = secondReads;
  for (Read& r : popped) r.global = p.Call(r.number, r.args);
  p.Call(58);
  const int32_t cleared = p.Call(64);
  MachineRunner run;
  ASSERT_TRUE(p.Run(run));

  const int32_t kBefore[] = {0, -1, -1, 0, 0};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(p.IntAt(reads[i].global), kBefore[i]) << reads[i].number;
  EXPECT_EQ(p.TextAt(reads[5].global), "");
  EXPECT_EQ(p.IntAt(reads[6].global), -1);  // 62 tests first
  EXPECT_FALSE(p.BoolAt(reads[7].global));  // and made nothing

  const int32_t kClick[] = {5, 7, parts::core::kMouseClick, 3, 20, 0, 0, 0};
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(p.IntAt(after[i].global), kClick[i]) << i;
  EXPECT_EQ(p.FloatAt(after[8].global), 0.0f);

  EXPECT_EQ(p.IntAt(popped[0].global), 0);  // raised with no sending part
  EXPECT_EQ(p.IntAt(popped[1].global), -1);
  EXPECT_EQ(p.IntAt(popped[2].global), 21);
  EXPECT_EQ(p.IntAt(popped[3].global), 3);
  EXPECT_EQ(p.FloatAt(popped[4].global), 2.5f);
  EXPECT_TRUE(p.BoolAt(popped[5].global));
  EXPECT_EQ(p.TextAt(popped[6].global), "text");
  EXPECT_FALSE(p.BoolAt(popped[7].global));

  EXPECT_EQ(p.IntAt(cleared), 0);
  EXPECT_TRUE(engine.Engine().GetSceneB().GetMessages().GetQueue().empty());
  EXPECT_TRUE(engine.SceneA().GetMessages().GetRaised().empty());
}

}  // namespace
