// Functions 663-668 run from a program: the whole state and single parts saved into the
// program's int arrays and loaded back, and damaged arrays refused with the scene kept.
#include <gtest/gtest.h>

#include "foundation/common/sjis.h"
#include "parts/core/scene/save_data.h"
#include "tests/parts/library/library_program.h"
#include "testsupport/parts/save_data_records.h"

namespace {

using namespace partsapitest;
using testsupport::fakes::MachineRunner;
using testsupport::parts::ScopedLibraryEngine;

// Gives an int array global the elements of a packed array.
void Fill(LibraryProgram& p, int32_t array, const std::vector<int32_t>& values)
{
  // The array gets its size before the element writes, which need the elements to exist. All of
  // this becomes part of the program and takes effect when it runs.
  p.Alloc(array, static_cast<int32_t>(values.size()));
  for (size_t i = 0; i < values.size(); ++i) p.SetElement(array, static_cast<int32_t>(i), values[i]);
}

TEST(SaveFunctions, SaveAllThenLoadSceneABringsBackPartsNumbersPropertiesAndMessages)
{
  ScopedLibraryEngine engine;
  parts::core::CGUIMessage queued;
  queued.senderNumber = 5;
  queued.type = 22;
  queued.arguments = {parts::core::CGUIMessageVariable::Int(31)};
  // The message is put straight into scene A's queue before the program runs, so the save has a
  // message with a type and an argument to carry.
  engine.SceneA().GetMessages().GetQueue().push_back(queued);
  LibraryProgram p;
  const std::string saved = p.Array();
  // LastGlobal has to be read directly after Array, because later calls create globals of their
  // own for their answers.
  const int32_t savedGlobal = p.LastGlobal();
  p.Call(79, {Int(5), Float(12.5f), Float(-4.0f)});
  p.Call(70, {Int(5), Int(77)});
  const int32_t pushed = p.Call(4, {Int(0)});
  p.Call(79, {Int(6), Float(1.0f), Float(2.0f)});
  const int32_t ok = p.Call(663, {saved});
  // The copy starts with the array's length and goes on with the elements asked for, so head[0] is
  // the length and head[1] is element 0.
  const std::vector<int32_t> head = p.CopyArray(savedGlobal, 1);
  // Everything changes after the save ...
  p.Call(59);
  p.Call(0, {Int(5)});
  p.Call(79, {Int(6), Float(9.0f), Float(9.0f)});
  // Part 8 is first made after the save. It must be gone after the load, which shows that loading
  // replaces the scene and does not merge into it.
  p.Call(79, {Int(8), Float(0.0f), Float(0.0f)});
  const int32_t loaded = p.Call(665, {saved});
  // ... and comes back with the load.
  const int32_t x5 = p.Call(81, {Int(5)});
  const int32_t value5 = p.Call(62, {Int(5)});
  const int32_t x6 = p.Call(81, {Int(6)});
  const int32_t has8 = p.Call(3, {Int(8)});
  // The answer of 7 is compared with what 4 returned before the save, so the number given then has
  // to survive the round trip.
  const int32_t active = p.Call(7);
  const int32_t type = p.Call(63);
  const int32_t arg = p.Call(66, {Int(0)});
  const std::string again = p.Array();
  const int32_t againGlobal = p.LastGlobal();
  p.Call(663, {again});
  // The length and the first three elements of both arrays are compared. Element 0 is the byte
  // count, so a stream of another size would show up here.
  const std::vector<int32_t> first = p.CopyArray(savedGlobal, 3);
  const std::vector<int32_t> second = p.CopyArray(againGlobal, 3);
  MachineRunner run;
  ASSERT_TRUE(p.Run(run));

  EXPECT_TRUE(p.BoolAt(ok));
  EXPECT_GT(p.IntAt(head[0]), 2);
  EXPECT_GT(p.IntAt(head[1]), 100) << "element 0 is the stream's byte count";
  EXPECT_TRUE(p.BoolAt(loaded));
  EXPECT_FLOAT_EQ(p.FloatAt(x5), 12.5f);
  EXPECT_EQ(p.IntAt(value5), 77);
  EXPECT_FLOAT_EQ(p.FloatAt(x6), 1.0f);
  EXPECT_FALSE(p.BoolAt(has8));
  EXPECT_EQ(p.IntAt(active), p.IntAt(pushed));
  EXPECT_EQ(p.IntAt(type), 22);
  EXPECT_EQ(p.IntAt(arg), 31);
  // Saving the loaded scene again gives the same array.
  EXPECT_EQ(p.IntsAt(first), p.IntsAt(second));
}

TEST(SaveFunctions, DamagedOrOldArraysAreRefusedAndSceneAStaysAsItWas)
{
  testsupport::parts::SceneStreamFields oldFields;
  // Version 12 is the oldest one accepted, so 11 is the nearest value that must be refused.
  oldFields.version = 11;
  const std::vector<int32_t> old = testsupport::parts::PackedArray(testsupport::parts::SceneStream(oldFields));
  std::vector<int32_t> cut = testsupport::parts::PackedArray(testsupport::parts::SceneStream({}));
  // Dropping the last two integers leaves element 0 announcing more bytes than the array still
  // holds.
  cut.resize(cut.size() - 2);
  std::vector<int32_t> huge = testsupport::parts::PackedArray(testsupport::parts::SceneStream({}));
  // The largest int32 as byte count checks that the loader does not rely on element 0 when the
  // array behind it is far smaller.
  huge[0] = 0x7FFFFFFF;
  const struct {
    const char* what;
    std::vector<int32_t> array;
    // Tells whether the refusal also reports an error to the host. Only the old version does; the
    // other arrays just make the load answer false.
    bool message;
  } cases[] = {
      {"no elements", {}, false},     {"one element", {4}, false},     {"version 11", old, true},
      {"truncated zlib", cut, false}, {"huge element 0", huge, false},
  };
  for (const auto& c : cases) {
    // Each case gets its own engine, so the error count and part 5 start fresh and one case cannot
    // affect the next.
    ScopedLibraryEngine engine;
    LibraryProgram p;
    const std::string array = p.Array();
    const int32_t global = p.LastGlobal();
    // Part 5 at x 3 is the witness: after three refused loads it must still be there with the same
    // x.
    p.Call(79, {Int(5), Float(3.0f), Float(0.0f)});
    // The case without elements skips the fill, so the loaders receive an array that was never
    // allocated.
    if (!c.array.empty()) Fill(p, global, c.array);
    const int32_t a = p.Call(665, {array});
    const int32_t b = p.Call(666, {array});
    const int32_t one = p.Call(668, {Int(5), array});
    const int32_t x5 = p.Call(81, {Int(5)});
    MachineRunner run;
    ASSERT_TRUE(p.Run(run)) << c.what;
    EXPECT_FALSE(p.BoolAt(a)) << c.what;
    EXPECT_FALSE(p.BoolAt(b)) << c.what;
    EXPECT_FALSE(p.BoolAt(one)) << c.what;
    EXPECT_FLOAT_EQ(p.FloatAt(x5), 3.0f) << c.what;
    // The same array goes to 665, 666 and 668, and each reports the old version once, which makes
    // three errors.
    EXPECT_EQ(engine.host.errors.size(), c.message ? 3u : 0u) << c.what;
    if (c.message) {
      EXPECT_EQ(engine.host.errors[0], common::SJIS("バージョン１２未満のパーツデータはロードすることが出来ません"));
    }
  }
}

TEST(SaveFunctions, SceneBLoadsWholeStatesAndOnePartsTravelBetweenNumbers)
{
  ScopedLibraryEngine engine;
  LibraryProgram p;
  const std::string all = p.Array();
  const std::string one = p.Array();
  const int32_t oneGlobal = p.LastGlobal();
  p.Call(79, {Int(5), Float(7.0f), Float(8.0f)});
  // Turns off the save flag of part 6. It matters only for the save by 664 further down.
  p.Call(73, {Int(6), Bool(false)});
  p.Call(663, {all});
  const int32_t loadedB = p.Call(666, {all});
  const int32_t savedOne = p.Call(667, {Int(5), one});
  const std::vector<int32_t> head = p.CopyArray(oneGlobal, 1);
  // The data saved from part 5 is loaded under number 9, so the number given to the call decides
  // the target and x 7 must appear on part 9.
  const int32_t loadedOne = p.Call(668, {Int(9), one});
  const int32_t x9 = p.Call(81, {Int(9)});
  // This overwrites the array with a second save that leaves out parts whose save flag is off.
  // Part 9 already exists by now, so it is included while part 6 is not.
  const int32_t filtered = p.Call(664, {all});
  // Scene A is replaced by the filtered save. Both existence queries have to follow this load,
  // since part 6 was still present before it.
  const int32_t loadedFiltered = p.Call(665, {all});
  const int32_t has6 = p.Call(3, {Int(6)});
  const int32_t has9 = p.Call(3, {Int(9)});
  MachineRunner run;
  ASSERT_TRUE(p.Run(run));

  EXPECT_TRUE(p.BoolAt(loadedB));
  // Scene B is read through the engine because the program's own queries answer for scene A. The
  // assertion guards the dereference on the next line.
  ASSERT_NE(engine.Engine().GetSceneBComponent(5), nullptr);
  EXPECT_FLOAT_EQ(engine.Engine().GetSceneBComponent(5)->GetModel().Data().x, 7.0f);
  EXPECT_TRUE(p.BoolAt(savedOne));
  EXPECT_GE(p.IntAt(head[0]), 2);
  EXPECT_TRUE(p.BoolAt(loadedOne));
  EXPECT_FLOAT_EQ(p.FloatAt(x9), 7.0f);
  EXPECT_TRUE(p.BoolAt(filtered));
  EXPECT_TRUE(p.BoolAt(loadedFiltered));
  EXPECT_FALSE(p.BoolAt(has6)) << "the save flag was off";
  EXPECT_TRUE(p.BoolAt(has9));
}

}  // namespace
