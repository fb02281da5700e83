// Functions 359-398 run from a program: a fresh box's defaults, setters and getters in
// pairs, the text cut to a new maximum, the derived bar picture name and the padding.
#include <gtest/gtest.h>

#include <string>

#include "foundation/common/sjis.h"
#include "parts/controls/multi_text_box_view.h"
#include "tests/parts/library/control_functions_fixture.h"

namespace {

using namespace partsapitest;

using MultiTextBoxFunctions = ControlFunctions;

// Null means either that the table holds no part of this number or that its view is of another
// class, so a caller checks the result before using it.
parts::controls::CGUIMultiTextBoxView* MultiTextBoxOf(testsupport::parts::ScopedLibraryEngine& engine, int32_t number)
{
  parts::core::CGUIComponent* part = engine.Table().FindComponent(number);
  return part ? dynamic_cast<parts::controls::CGUIMultiTextBoxView*>(part->GetView()) : nullptr;
}

TEST_F(MultiTextBoxFunctions, AFreshBoxReadsItsDefaults)
{
  // The bool answers of 363, 386 and 387 are compared here as the integers 0 and 1, which lets one
  // table hold numbers and flags together.
  struct Case {
    int32_t function;
    int32_t expected;
  };
  const Case cases[] = {{367, 2000}, {369, 255}, {373, 150}, {377, 100}, {381, 200}, {363, 0}, {386, 1},
                        {387, 1},    {391, 0},   {393, 0},   {395, 3},   {396, 3},   {397, 3}, {398, 3}};
  std::vector<int32_t> slots;
  // A call made here only adds to the program and gives the index of the global that will hold the
  // answer. The values exist once Run has executed, so the indexes are collected first and read
  // afterwards.
  for (const Case& c : cases) slots.push_back(p.Call(c.function, {Int(3)}));
  ASSERT_TRUE(p.Run(run));
  for (size_t i = 0; i < slots.size(); ++i) EXPECT_EQ(p.IntAt(slots[i]), cases[i].expected) << cases[i].function;
}

TEST_F(MultiTextBoxFunctions, SettersAndGettersInPairs)
{
  p.Call(359, {Int(4), Int(120), Int(40)});
  p.Call(362, {Int(4), Bool(true)});
  const int32_t readOnly = p.Call(363, {Int(4)});
  // The third component is 300, and 375 must give back 300: this colour is kept as set, not
  // limited to 255.
  p.Call(372, {Int(4), Int(1), Int(2), Int(300)});
  const int32_t blue = p.Call(375, {Int(4)});
  // Only one of the two shown flags is switched off. 386 must then answer false while 387 keeps
  // its default of true, which proves that the flags are separate.
  p.Call(384, {Int(4), Bool(false)});
  const int32_t vShown = p.Call(386, {Int(4)});
  const int32_t hShown = p.Call(387, {Int(4)});
  p.Call(390, {Int(4), Int(-2)});
  const int32_t charSpace = p.Call(391, {Int(4)});
  p.Call(392, {Int(4), Int(5)});
  const int32_t lineSpace = p.Call(393, {Int(4)});
  // Four different values show which argument each getter reads: 397 answers the third, 3, and 398
  // the fourth, 4.
  p.Call(394, {Int(4), Int(1), Int(2), Int(3), Int(4)});
  const int32_t left = p.Call(397, {Int(4)});
  const int32_t right = p.Call(398, {Int(4)});
  p.Call(388, {Int(4), Text("box")});
  const int32_t cg = p.Call(389, {Int(4)});
  ASSERT_TRUE(p.Run(run));
  EXPECT_TRUE(p.BoolAt(readOnly));
  EXPECT_EQ(p.IntAt(blue), 300);
  EXPECT_FALSE(p.BoolAt(vShown));
  EXPECT_TRUE(p.BoolAt(hShown));
  EXPECT_EQ(p.IntAt(charSpace), -2);
  EXPECT_EQ(p.IntAt(lineSpace), 5);
  EXPECT_EQ(p.IntAt(left), 3);
  EXPECT_EQ(p.IntAt(right), 4);
  EXPECT_EQ(p.TextAt(cg), "box");
  auto* view = MultiTextBoxOf(engine, 4);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetWidth(1), 120);
  // The model builds the bar's picture name from the name set by 388 and a fixed suffix. The
  // suffix goes through SJIS because the source is UTF-8 and the names are held in code page 932.
  EXPECT_EQ(view->GetModel().GetVScrollCGName(), "box" + std::string(common::SJIS("／縦スクロール")));
}

TEST_F(MultiTextBoxFunctions, ANewMaximumCutsTheTextInCharacters)
{
  // Here the text comes before the limit, so lowering the maximum has to shorten a text already
  // stored: ten characters become the first five.
  p.Call(364, {Int(3), Text("abcdefghij")});
  p.Call(366, {Int(3), Int(5)});
  const int32_t cut = p.Call(365, {Int(3)});
  const int32_t max = p.Call(367, {Int(3)});
  // The opposite order: the limit stands first and 364 does the cutting. Two characters of this
  // text are three bytes in code page 932, so a limit counted in bytes would split the second
  // character.
  p.Call(366, {Int(4), Int(2)});
  p.Call(364, {Int(4), Text("aあいb")});  // listings are UTF-8; the program holds code page 932
  const int32_t shortOne = p.Call(365, {Int(4)});
  ASSERT_TRUE(p.Run(run));
  EXPECT_EQ(p.TextAt(cut), "abcde");
  EXPECT_EQ(p.IntAt(max), 5);
  EXPECT_EQ(p.TextAt(shortOne), common::SJIS("aあ"));
}

}  // namespace
