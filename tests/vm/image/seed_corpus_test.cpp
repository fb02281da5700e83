// Every program-image fuzz seed (written by write-fuzz-seeds) still loads, or fails, as
// meant.
#include <gtest/gtest.h>

#include <cstring>

#include "testsupport/wex/byte_writer.h"
#include "testsupport/wex/seed_images.h"
#include "vm/image/wex_file.h"

TEST(ProgramImageSeeds, GoodSeedsLoadAndBrokenOnesFail)
{
  const auto seeds = testsupport::wex::ProgramImageSeeds();
  for (const auto& seed : seeds) {
    // A seed that begins with "OR" is already a whole file; the others are bare bodies and get a
    // header here. The size check comes first so that the comparison never reads past a very short
    // seed.
    const bool isFile = seed.bytes.size() >= 3 && std::memcmp(seed.bytes.data(), "OR", 2) == 0;
    const testsupport::wex::Bytes file = isFile ? seed.bytes : testsupport::wex::MakeImageFile(seed.bytes);
    korv43vm::CWexFile image;
    // Each seed carries its own expected result, so a broken seed that loads fails the test just
    // as a good one that does not.
    EXPECT_EQ(image.LoadFromMemory(file.data(), file.size(), "seed.wex"), seed.loads)
        << seed.name << ": " << image.ErrorMessage();
  }
}

TEST(ProgramImageSeeds, EveryChunkProgramReadsBack)
{
  // Picks the seed by its position, so the order of the seed list matters to this test.
  const auto file = testsupport::wex::MakeImageFile(testsupport::wex::ProgramImageSeeds()[1].bytes);
  korv43vm::CWexFile image;
  ASSERT_TRUE(image.LoadFromMemory(file.data(), file.size(), "seed.wex")) << image.ErrorMessage();
  int32_t main = -1, draw = -1, s = -1;
  ASSERT_TRUE(image.GetFunctionNumber("main", &main));
  EXPECT_EQ(image.MainFunction(), main);
  EXPECT_EQ(image.MessageFunction(), 5);  // after "0", main and Point's three methods
  EXPECT_EQ(image.GameVersion(), 120);
  EXPECT_EQ(image.KeyCode(), 7);
  ASSERT_TRUE(image.GetFunctionNumber("Point@Draw", &draw));
  EXPECT_EQ(image.GetFunction(draw)->crc, 0x1234u);
  ASSERT_TRUE(image.GetStructNumber("Point", &s));
  const auto& point = image.Structs()[s];
  EXPECT_EQ(point.constructor, 2);
  EXPECT_EQ(point.destructor, 3);
  ASSERT_EQ(point.members.size(), 4u);
  EXPECT_FLOAT_EQ(point.members[1].FloatValue(), 2.5f);
  EXPECT_EQ(point.members[2].TextValue(), "p");
  EXPECT_EQ(point.members[3].IntValue(), 1);

  ASSERT_EQ(image.Globals().size(), 5u);
  EXPECT_EQ(image.Globals()[0].group, 0);
  EXPECT_EQ(image.Globals()[3].type, 13);
  // `s` still holds Point's struct number here; the last check of the test reuses it for a
  // function number.
  EXPECT_EQ(image.Globals()[3].structType, s);
  EXPECT_EQ(image.Globals()[4].type, 17);
  ASSERT_EQ(image.InitialValues().size(), 3u);
  EXPECT_EQ(image.InitialValues()[2].textValue, "title");

  const auto* mainFn = image.GetFunction(main);
  EXPECT_EQ(mainFn->argumentSlots, 2);  // a ref int takes two variables
  ASSERT_EQ(mainFn->variables.size(), 3u);
  // The second variable of the ref int has type 0, which is why two slots stand for one argument.
  EXPECT_EQ(mainFn->variables[1].Type(), 0);

  EXPECT_EQ(image.Libraries()[0].functions[1].argumentTypes, (std::vector<int32_t>{11, 11}));
  EXPECT_EQ(image.Libraries()[1].functions[0].argumentTypes, (std::vector<int32_t>{20}));
  ASSERT_EQ(image.DelegateTypes().size(), 1u);
  EXPECT_EQ(image.DelegateTypes()[0].argumentSlots, 2);
  EXPECT_EQ(image.FunctionTypes()[0].resultType, 10);

  // Switch targets are offsets inside main.
  const int32_t one = image.SwitchString(1, "one");
  // The string case "one" and the int case 1 share one target.
  EXPECT_EQ(image.SwitchInt(0, 1), one);
  EXPECT_EQ(image.GetFunctionAt(one)->name, "main");
  EXPECT_GT(image.SwitchInt(0, 3), image.SwitchInt(0, 2));
  EXPECT_EQ(image.Messages().Count(), 1u);
  EXPECT_EQ(image.FileNames().Count(), 1u);
  // The last code byte must belong to a function, and that function's own number must lead back to
  // a record.
  EXPECT_NE(image.GetFunction(image.GetFunctionAt(static_cast<int32_t>(image.Code().size()) - 1)->number), nullptr);
  EXPECT_TRUE(image.GetFunctionNumber("message::detail::GetReadMessageTextColor", &s));
}
