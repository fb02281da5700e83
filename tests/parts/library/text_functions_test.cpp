// Functions 532-566 run from a program over the real plain view and its text sprites. No
// text-surface manager runs, so runs carry no pictures: only the text, settings, fonts and
// the per-character reveal are looked at.
#include <gtest/gtest.h>

#include "parts/core/tree/plain_view_maker.h"
#include "parts/sprites/parts_view.h"
#include "tests/parts/library/library_program.h"

namespace {

using namespace partsapitest;
using parts::sprites::CTextHighlightModel;
using parts::sprites::CTextSprite;
using testsupport::fakes::MachineRunner;
using testsupport::parts::ScopedLibraryEngine;

// A reference argument that designates no variable.
const std::string kNoRef = "PUSH -1\n  PUSH 0";

// The plain view maker is set for the whole process, so the destructor has to remove it or later
// tests would get these views. The members are built before the constructor's body runs and
// destroyed after the destructor's body.
class TextFunctions : public ::testing::Test {
protected:
  TextFunctions() { parts::sprites::InstallPlainView(); }
  ~TextFunctions() override { parts::core::SetPlainViewMaker(nullptr); }

  // The part must exist with a plain view and its state must hold a text sprite, because the
  // pointers are used unchecked. Call this after the program has run.
  CTextSprite& Sprite(int32_t part, int32_t state)
  {
    auto* view = dynamic_cast<parts::sprites::CGUIPartsView*>(engine.Table().FindComponent(part)->GetView());
    return *view->GetTextSprite(state);
  }
  // Ten references for a font (ints and two floats in the order of the font functions);
  // the index of the first global.
  int32_t FontRefs(std::vector<std::string>& args, int32_t missing = -1)
  {
    // The references are created one after the other, so their globals are consecutive and the
    // first index is enough to find all ten.
    const int32_t first = static_cast<int32_t>(p.LastGlobal() + 1);
    for (int32_t i = 0; i < 10; ++i) {
      // A global is made even for the reference to be left out. That keeps the index of each value
      // at first + i.
      const std::string ref = p.Ref(i == 5 || i == 9 ? "float" : "int");
      args.push_back(i == missing ? kNoRef : ref);
    }
    return first;
  }
  // The ten font values the references hold, floats as floats.
  std::vector<float> FontAt(int32_t first) const
  {
    // Everything is returned as float so that a whole font compares as one vector. The integers
    // used here are small enough to be exact.
    std::vector<float> out;
    for (int32_t i = 0; i < 10; ++i)
      out.push_back(i == 5 || i == 9 ? p.FloatAt(first + i) : static_cast<float>(p.IntAt(first + i)));
    return out;
  }

  ScopedLibraryEngine engine;
  LibraryProgram p;
  MachineRunner run;
};

TEST_F(TextFunctions, SettingsReadBackWhatWasSetAndNewSlotsTheirDefaults)
{
  // A setter of -1 leaves the slot untouched, so the getter shows the default of a new one. Each
  // row uses its own part and works in state 2.
  const struct {
    int32_t setter;  // -1: read a new slot
    std::string value;
    int32_t getter;
    int32_t expected;
  } cases[] = {
      {541, Bool(true), 542, 1}, {-1, "", 542, 0},        {543, Int(40), 544, 40},   {-1, "", 544, 0},
      {545, Int(5), 546, 5},     {-1, "", 546, 7},        {547, Bool(true), 548, 1}, {-1, "", 548, 0},
      {559, Int(3), 561, 3},     {560, Int(-2), 562, -2}, {-1, "", 562, 0},          {565, Int(4), 566, 4},
      {-1, "", 566, 0},
  };
  std::vector<int32_t> answers;
  int32_t part = 100;
  for (const auto& c : cases) {
    ++part;
    if (c.setter >= 0) p.Call(c.setter, {Int(part), c.value, Int(2)});
    answers.push_back(p.Call(c.getter, {Int(part), Int(2)}));
  }
  // Part 0 and a state outside the slots answer the defaults.
  const int32_t position0 = p.Call(546, {Int(0), Int(1)});
  const int32_t set0 = p.Call(532, {Int(0), Text("x"), Int(1)});
  const int32_t setState4 = p.Call(532, {Int(1), Text("x"), Int(4)});
  const int32_t position4 = p.Call(546, {Int(1), Int(4)});
  const int32_t complete0 = p.Call(550, {Int(0), Int(1)});
  ASSERT_TRUE(p.Run(run));
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(p.IntAt(answers[i]), cases[i].expected) << i;
  EXPECT_EQ(p.IntAt(position0), 0);
  EXPECT_FALSE(p.BoolAt(set0));
  EXPECT_FALSE(p.BoolAt(setState4));
  EXPECT_EQ(p.IntAt(position4), 0);
  EXPECT_FALSE(p.BoolAt(complete0));
  EXPECT_EQ(engine.Table().FindComponent(0), nullptr);
}

TEST_F(TextFunctions, TextIsReplacedAppendedAndCutByItsFirstLine)
{
  p.Call(75, {Int(1), Int(15), Int(1)});  // state 1 shows a CG sprite first
  // The steps build on each other: every one starts from the text its predecessor left. 535
  // removes everything up to and including the first line break, so "two\nthree" becomes "three",
  // and a text without a break stays whole. An unfinished "${" is kept as plain text, also when
  // "}" is appended later.
  const struct {
    int32_t function;
    std::string text;  // the argument of 532 and 534
    std::string expected;
  } steps[] = {
      {532, "one\\ntwo", "one\ntwo"},
      {534, "\\nthree", "one\ntwo\nthree"},
      {535, "", "two\nthree"},
      {535, "", "three"},
      {535, "", "three"},  // no line break left: unchanged
      {534, "${", "three${"},
      {534, "}", "three${}"},
      {532, "", ""},
  };
  std::vector<std::pair<int32_t, int32_t>> answers;
  for (const auto& s : steps) {
    std::vector<std::string> args = {Int(1)};
    // 535 takes no text, so its arguments are just the part and the state.
    if (s.function != 535) args.push_back(Text(s.text));
    args.push_back(Int(1));
    const int32_t done = p.Call(s.function, args);
    // The text is read back within the program after each step, because the next step changes it.
    answers.push_back({done, p.Call(533, {Int(1), Int(1)})});
  }
  const int32_t kind = p.Call(76, {Int(1), Int(1)});
  // State 2 of the same part was never given a text and must stay empty, so each state keeps its
  // own.
  const int32_t otherState = p.Call(533, {Int(1), Int(2)});
  ASSERT_TRUE(p.Run(run));
  for (size_t i = 0; i < std::size(steps); ++i) {
    EXPECT_TRUE(p.BoolAt(answers[i].first)) << i;
    EXPECT_EQ(p.TextAt(answers[i].second), steps[i].expected) << i;
  }
  EXPECT_EQ(p.IntAt(kind), 17);
  EXPECT_EQ(p.TextAt(otherState), "");
}

TEST_F(TextFunctions, OnlyChangesThatTouchTheLayoutRestartTheReveal)
{
  // Each case: a text revealed at 50 ms a character, shown complete, then one call; a
  // rebuild makes its runs reveal again.
  const struct {
    int32_t function;
    std::vector<std::string> values;
    // True when the call must start the reveal again, so that 550 answers false although the text
    // had been shown complete. Values are compared after clamping: 999 and -1 in a font become 255
    // and 0, equal the defaults and change nothing. Setting the same text with 532 is ignored, but
    // appending an empty one with 534 still rebuilds. A new reveal speed or a highlight is stored
    // without a restart.
    bool rebuilt;
  } cases[] = {
      {532, {Text("abcdef")}, false},
      {532, {Text("abcdeg")}, true},
      {534, {Text("")}, true},
      {535, {}, false},
      {541, {Bool(false)}, false},
      {541, {Bool(true)}, true},
      {543, {Int(60)}, false},
      {545, {Int(7)}, false},
      {545, {Int(1)}, true},
      {547, {Bool(true)}, true},
      {551, {Int(0), Int(16), Int(255), Int(999), Int(255), Float(0), Int(0), Int(0), Int(-1), Float(0)}, false},
      {551, {Int(0), Int(16), Int(255), Int(255), Int(255), Float(1), Int(0), Int(0), Int(0), Float(0)}, true},
      {553, {Int(0)}, false},
      {554, {Int(20)}, true},
      {555, {Int(300), Int(255), Int(255)}, false},
      {555, {Int(255), Int(254), Int(255)}, true},
      {556, {Float(0.5f)}, true},
      {557, {Int(0), Int(0), Int(-3)}, false},
      {558, {Float(2)}, true},
      {559, {Int(0)}, false},
      {560, {Int(4)}, true},
      {563, {Int(0), Int(10), Int(255), Int(255), Int(255), Float(0), Int(0), Int(0), Int(0), Float(0)}, false},
      {563, {Int(0), Int(12), Int(255), Int(255), Int(255), Float(0), Int(0), Int(0), Int(0), Float(0)}, true},
      {565, {Int(5)}, false},
      {538, {Int(0), Int(2), Int(1), Int(2), Int(3)}, false},
  };
  std::vector<std::pair<int32_t, int32_t>> answers;
  int32_t part = 10;
  for (const auto& c : cases) {
    ++part;
    // The speed is set before the text, so the reveal takes time and is unfinished when 550 is
    // first asked.
    p.Call(543, {Int(part), Int(50), Int(1)});
    p.Call(532, {Int(part), Text("abcdef"), Int(1)});
    // This answer has to be false. If the reveal were complete from the start, the answer after
    // the tested call would prove nothing.
    const int32_t before = p.Call(550, {Int(part), Int(1)});
    p.Call(549, {Int(part), Int(1)});
    // The part comes first and the state last in all of these functions, so only the values
    // between them differ from case to case.
    std::vector<std::string> args = {Int(part)};
    args.insert(args.end(), c.values.begin(), c.values.end());
    args.push_back(Int(1));
    p.Call(c.function, args);
    answers.push_back({before, p.Call(550, {Int(part), Int(1)})});
  }
  ASSERT_TRUE(p.Run(run));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_FALSE(p.BoolAt(answers[i].first)) << i;
    EXPECT_EQ(p.BoolAt(answers[i].second), !cases[i].rebuilt) << cases[i].function << " case " << i;
  }
}

TEST_F(TextFunctions, FontsAreClampedAndReadBackThroughTheirReferences)
{
  // Integer components outside 0 to 255 are clamped: 300 and 256 read back as 255 and -4 as 0. The
  // two float values come back unchanged.
  p.Call(551, {Int(1), Int(2), Int(24), Int(300), Int(-4), Int(128), Float(1.5f), Int(1), Int(256), Int(3),
               Float(2.25f), Int(1)});
  std::vector<std::string> text = {Int(1)};
  // The ten references must lie between the part and the state, so FontRefs appends to a list that
  // already holds the part, and the state is added afterwards.
  const int32_t textFont = FontRefs(text);
  text.push_back(Int(1));
  p.Call(552, text);

  // The single setters over the same slot of another part.
  p.Call(553, {Int(2), Int(3), Int(1)});
  p.Call(554, {Int(2), Int(30), Int(1)});
  // The setters for single values clamp in the same way: 1, -2 and 999 read back as 1, 0 and 255.
  p.Call(555, {Int(2), Int(1), Int(-2), Int(999), Int(1)});
  p.Call(556, {Int(2), Float(0.75f), Int(1)});
  p.Call(557, {Int(2), Int(7), Int(8), Int(1000), Int(1)});
  p.Call(558, {Int(2), Float(1), Int(1)});
  std::vector<std::string> single = {Int(2)};
  const int32_t singleFont = FontRefs(single);
  single.push_back(Int(1));
  p.Call(552, single);

  p.Call(563,
         {Int(3), Int(1), Int(8), Int(10), Int(20), Int(-30), Float(0.5f), Int(400), Int(5), Int(6), Float(1), Int(1)});
  std::vector<std::string> ruby = {Int(3)};
  const int32_t rubyFont = FontRefs(ruby);
  ruby.push_back(Int(1));
  p.Call(564, ruby);
  std::vector<std::string> rubyMissing = {Int(3)};
  // Leaving out the reference at index 6 makes 564 write nothing at all, so the nine valid globals
  // also stay 0. The area function 537 differs and fills the references it does get.
  const int32_t missingFont = FontRefs(rubyMissing, 6);
  rubyMissing.push_back(Int(1));
  p.Call(564, rubyMissing);
  std::vector<std::string> rubyDefault = {Int(4)};
  // Part 4 never had a ruby font set, so this reads the defaults: size 10, a white colour, and 0
  // for the rest.
  const int32_t defaultRuby = FontRefs(rubyDefault);
  rubyDefault.push_back(Int(1));
  p.Call(564, rubyDefault);
  ASSERT_TRUE(p.Run(run));

  EXPECT_EQ(FontAt(textFont), (std::vector<float>{2, 24, 255, 0, 128, 1.5f, 1, 255, 3, 2.25f}));
  EXPECT_EQ(FontAt(singleFont), (std::vector<float>{3, 30, 1, 0, 255, 0.75f, 7, 8, 255, 1}));
  EXPECT_EQ(FontAt(rubyFont), (std::vector<float>{1, 8, 10, 20, 0, 0.5f, 255, 5, 6, 1}));
  EXPECT_EQ(FontAt(missingFont), std::vector<float>(10, 0.0f));
  EXPECT_EQ(FontAt(defaultRuby), (std::vector<float>{0, 10, 255, 255, 255, 0, 0, 0, 0, 0}));
  // The font functions pass only three components per colour. The fourth must be 255 for the text
  // colour and for the ruby's edge colour.
  EXPECT_EQ(Sprite(1, 1).GetCharProperty().color[3], 255);
  EXPECT_EQ(Sprite(3, 1).GetRubyCharProperty().edgeColor[3], 255);
}

TEST_F(TextFunctions, AreaAndHighlightsAreKeptAndMarkTheSprite)
{
  const int32_t set = p.Call(536, {Int(1), Int(1), Int(2), Int(30), Int(40), Int(1)});
  // An area with a negative coordinate still answers true, but the stored one must remain 1, 2,
  // 30, 40.
  const int32_t negative = p.Call(536, {Int(1), Int(5), Int(-1), Int(5), Int(5), Int(1)});
  std::vector<std::string> args = {Int(1)};
  // Unlike in FontRefs, no global is made for the reference left out, so the fourth value lands at
  // area + 2 and not at area + 3.
  const int32_t area = p.LastGlobal() + 1;
  for (int i = 0; i < 4; ++i) args.push_back(i == 2 ? kNoRef : p.Ref("int"));
  args.push_back(Int(1));
  p.Call(537, args);

  p.Call(539, {Int(1), Int(9), Int(1), Int(0), Int(0), Int(0), Int(1)});
  p.Call(538, {Int(1), Int(0), Int(3), Int(10), Int(20), Int(30), Int(1)});  // replaces the first
  // 539 appends to the list while 538 starts it anew. Of the three calls on part 1 only the last
  // two highlights remain, in the order they were set.
  p.Call(539, {Int(1), Int(5), Int(2), Int(40), Int(50), Int(60), Int(1)});
  p.Call(539, {Int(2), Int(5), Int(2), Int(40), Int(50), Int(60), Int(1)});
  p.Call(540, {Int(2), Int(1)});
  ASSERT_TRUE(p.Run(run));

  EXPECT_TRUE(p.BoolAt(set));
  EXPECT_TRUE(p.BoolAt(negative));
  EXPECT_EQ(Sprite(1, 1).GetSurfaceArea(), (parts::sprites::SArea{1, 2, 30, 40}));
  EXPECT_EQ(p.IntAt(area), 1);
  EXPECT_EQ(p.IntAt(area + 1), 2);
  EXPECT_EQ(p.IntAt(area + 2), 40);  // the third reference was none: the fourth still written
  const std::vector<CTextHighlightModel> expected = {parts::sprites::MakeHighlight(0, 3, 10, 20, 30),
                                                     parts::sprites::MakeHighlight(5, 2, 40, 50, 60)};
  EXPECT_EQ(Sprite(1, 1).GetHighlights(), expected);
  EXPECT_TRUE(Sprite(2, 1).GetHighlights().empty());

  // Clearing marks a sprite even with nothing to clear.
  Sprite(2, 1).ClearUpdated();
  LibraryProgram again;
  MachineRunner run2;
  again.Call(540, {Int(2), Int(1)});
  ASSERT_TRUE(again.Run(run2));
  EXPECT_TRUE(Sprite(2, 1).IsUpdated());
}

}  // namespace
