// Functions 58-70 run from a program: the queue is read one first message at a time, and
// the user value a message carries is its sender's at the time it was raised.
#include <gtest/gtest.h>

#include "parts/core/events/event_args.h"
#include "tests/parts/library/library_program.h"

namespace {

using namespace partsapitest;
using parts::core::CGUIMessage;
using parts::core::CGUIMessageVariable;
using testsupport::fakes::MachineRunner;
using testsupport::parts::ScopedLibraryEngine;

TEST(MessageFunctions, TheFirstMessageIsReadAndPoppedAndTheQueueCleared)
{
  ScopedLibraryEngine engine;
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
  };
  // Each read's call, its answer's global kept in `global`.
  const auto call = [&](std::vector<Read> list) {
    std::vector<int32_t> globals;
    for (const Read& r : list) globals.push_back(p.Call(r.number, r.args));
    return globals;
  };
  // Before the update (nothing queued), after it (the click first), after one pop.
  const std::vector<Read> beforeReads = {
      {60, {}}, {61, {}}, {63, {}}, {64, {}}, {65, {Int(0)}}, {69, {Int(0)}}, {62, {Int(77)}}, {3, {Int(77)}},
  };
  const std::vector<Read> firstReads = {
      {60, {}},        {61, {}},       {63, {}},       {64, {}},       {65, {Int(1)}},
      {65, {Int(-1)}}, {65, {Int(3)}}, {66, {Int(0)}}, {67, {Int(0)}},
  };
  const std::vector<Read> secondReads = {
      {60, {}}, {61, {}}, {63, {}}, {64, {}}, {67, {Int(0)}}, {68, {Int(1)}}, {69, {Int(2)}}, {68, {Int(3)}},
  };
  const std::vector<int32_t> reads = call(beforeReads);
  p.Call(70, {Int(5), Int(7)});
  p.Call(13, {Int(16), Bool(false), Bool(false), Float(1), Float(1)});
  const std::vector<int32_t> after = call(firstReads);
  p.Call(59);
  const std::vector<int32_t> popped = call(secondReads);
  p.Call(58);
  const int32_t cleared = p.Call(64);
  MachineRunner run;
  ASSERT_TRUE(p.Run(run));

  const int32_t kBefore[] = {0, -1, -1, 0, 0};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(p.IntAt(reads[i]), kBefore[i]) << beforeReads[i].number;
  EXPECT_EQ(p.TextAt(reads[5]), "");
  EXPECT_EQ(p.IntAt(reads[6]), -1);  // 62 tests first
  EXPECT_FALSE(p.BoolAt(reads[7]));  // and made nothing

  // 65 gives an argument's type code (1 int; 0 outside the list), 66 its int value.
  const int32_t kClick[] = {5, 7, parts::core::kMouseClick, 3, 1, 0, 0, 10};
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(p.IntAt(after[i]), kClick[i]) << i;
  EXPECT_EQ(p.FloatAt(after[8]), 0.0f);

  EXPECT_EQ(p.IntAt(popped[0]), 0);  // raised with no sending part
  EXPECT_EQ(p.IntAt(popped[1]), -1);
  EXPECT_EQ(p.IntAt(popped[2]), 21);
  EXPECT_EQ(p.IntAt(popped[3]), 3);
  EXPECT_EQ(p.FloatAt(popped[4]), 2.5f);
  EXPECT_TRUE(p.BoolAt(popped[5]));
  EXPECT_EQ(p.TextAt(popped[6]), "text");
  EXPECT_FALSE(p.BoolAt(popped[7]));

  EXPECT_EQ(p.IntAt(cleared), 0);
  EXPECT_TRUE(engine.Engine().GetSceneB().GetMessages().GetQueue().empty());
  EXPECT_TRUE(engine.SceneA().GetMessages().GetRaised().empty());
}

}  // namespace
