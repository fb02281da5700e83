// Functions 290-321 run from a program: the text box's defaults, cutting the text to the
// maximum in characters, the input state acting on the input method, and the edit state
// taken from the model text.
#include <gtest/gtest.h>

#include <string>

#include "foundation/common/sjis.h"
#include "parts/controls/text_box_view.h"
#include "tests/parts/library/control_functions_fixture.h"

namespace {

using namespace partsapitest;

using TextBoxFunctions = ControlFunctions;

// Answers null when the part is missing or its view is not a text box.
parts::controls::CGUITextBoxView* TextBoxOf(testsupport::parts::ScopedLibraryEngine& engine, int32_t number)
{
  parts::core::CGUIComponent* part = engine.Table().FindComponent(number);
  return part ? dynamic_cast<parts::controls::CGUITextBoxView*>(part->GetView()) : nullptr;
}

TEST_F(TextBoxFunctions, DefaultsAndProperties)
{
  // The defaults are read from part 3 and every setter below works on part 4, so no setter can
  // disturb a default.
  const int32_t maxChars = p.Call(298, {Int(3)});
  const int32_t back = p.Call(300, {Int(3)});
  const int32_t readOnlyBack = p.Call(306, {Int(3)});
  const int32_t frame = p.Call(308, {Int(3)});
  const int32_t select = p.Call(314, {Int(3)});
  const int32_t inputState = p.Call(320, {Int(3)});
  const int32_t readOnly = p.Call(294, {Int(3)});
  // Colour components are stored as given: the 300 passed as the third one comes back from 302
  // without being limited to 255.
  p.Call(299, {Int(4), Int(-1), Int(2), Int(300)});
  const int32_t blue = p.Call(302, {Int(4)});
  p.Call(315, {Int(4), Text("face")});
  const int32_t cg = p.Call(316, {Int(4)});
  p.Call(317, {Int(4), Int(-2)});
  const int32_t spacing = p.Call(318, {Int(4)});
  p.Call(290, {Int(4), Int(120), Int(40)});
  ASSERT_TRUE(p.Run(run));
  EXPECT_EQ(p.IntAt(maxChars), 2000);
  EXPECT_EQ(p.IntAt(back), 255);
  EXPECT_EQ(p.IntAt(readOnlyBack), 150);
  EXPECT_EQ(p.IntAt(frame), 100);
  EXPECT_EQ(p.IntAt(select), 200);
  EXPECT_TRUE(p.BoolAt(inputState));
  EXPECT_FALSE(p.BoolAt(readOnly));
  EXPECT_EQ(p.IntAt(blue), 300);
  EXPECT_EQ(p.TextAt(cg), "face");
  EXPECT_EQ(p.IntAt(spacing), -2);
  EXPECT_EQ(TextBoxOf(engine, 4)->GetWidth(1), 120);
}

TEST_F(TextBoxFunctions, TextIsCutToTheMaximumInCharacters)
{
  // With the maximum in place first, 295 does the cutting. Three characters of this text take four
  // bytes in code page 932, so the limit counts characters.
  p.Call(297, {Int(3), Int(3)});
  p.Call(295, {Int(3), Text("abあい")});  // listings are UTF-8; the program holds code page 932
  const int32_t cut = p.Call(296, {Int(3)});
  p.Call(295, {Int(4), Text("abcdef")});
  // A maximum of 0 empties the text. Raising it to 10 afterwards must not bring anything back,
  // which shows that the stored text itself is cut and not just its display.
  p.Call(297, {Int(4), Int(0)});
  p.Call(297, {Int(4), Int(10)});
  const int32_t emptied = p.Call(296, {Int(4)});
  ASSERT_TRUE(p.Run(run));
  EXPECT_EQ(p.TextAt(cut), common::SJIS("abあ"));
  EXPECT_EQ(p.TextAt(emptied), "");
}

TEST_F(TextBoxFunctions, InputStateActsOnTheInputMethodEvenWhenUnchanged)
{
  p.Call(319, {Int(3), Bool(false)});
  // The state is already false here, yet the input method must be closed again. Together with the
  // first call that makes exactly two closes, and the call for part 0 must add none.
  p.Call(319, {Int(3), Bool(false)});
  const int32_t off = p.Call(320, {Int(3)});
  p.Call(319, {Int(0), Bool(false)});  // no part: the input method is left alone
  ASSERT_TRUE(p.Run(run));
  EXPECT_FALSE(p.BoolAt(off));
  EXPECT_EQ(engine.textEntry.closes, 2);
  EXPECT_EQ(engine.textEntry.opens, 0);
  auto* view = TextBoxOf(engine, 3);
  ASSERT_NE(view, nullptr);
}

TEST_F(TextBoxFunctions, ReloadTakesTheModelTextWithTheCaretAtItsEnd)
{
  p.Call(295, {Int(3), Text("old")});
  // Loads "old" into the editor, so that the later change of the model can be told apart from what
  // the editor holds.
  p.Call(321, {Int(3)});
  ASSERT_TRUE(p.Run(run));
  auto* view = TextBoxOf(engine, 3);
  ASSERT_NE(view, nullptr);
  // Changing the model directly leaves the editor as it was: it keeps "old" until 321 is called
  // again.
  view->GetModel().SetText("new text");
  EXPECT_EQ(view->GetEditor().GetText(), "old");
  // The model was changed from C++ between two runs, so the second reload needs a program of its
  // own, run against the same engine.
  LibraryProgram reload;
  reload.Call(321, {Int(3)});
  ASSERT_TRUE(reload.Run(run));
  EXPECT_EQ(view->GetEditor().GetText(), "new text");
  // "new text" has eight characters, so the caret stands at the end while the anchor is at 0.
  EXPECT_EQ(view->GetEditor().GetCaret(), 8);
  EXPECT_EQ(view->GetEditor().GetAnchor(), 0);
}

}  // namespace
