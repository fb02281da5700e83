// Functions 322-346 run from a program: the defaults, the item edits and their edge
// cases, the selection (raised also without a change, and on an empty list), the scroll
// position stored unclamped, the size and row height guards, and the font.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parts/controls/list_box_view.h"
#include "tests/parts/library/control_functions_fixture.h"

namespace {

using namespace partsapitest;
using parts::controls::CGUIListBoxView;

// The fixture is itself the observer of the list boxes under test: Watch registers it on a part,
// and while the program runs, OnEvent appends the index from each Selected event to one list
// shared by all watched parts, in the order raised. Watch therefore has to come before p.Run, and
// a test that uses it removes the observer again before it ends, since the engine belongs to the
// base class and outlives this class's own members.
class ListBoxFunctions : public ControlFunctions, public parts::core::IEventObserver {
protected:
  // Null means either that the part does not exist or that its view is not a list box. The lookup
  // never makes a part.
  CGUIListBoxView* List(int32_t number)
  {
    parts::core::CGUIComponent* part = engine.Table().FindComponent(number);
    return part ? dynamic_cast<CGUIListBoxView*>(part->GetView()) : nullptr;
  }
  // A list box whose Selected events are recorded.
  void Watch(int32_t number)
  {
    // The part is made here, ahead of the run, so that there is something to observe before the
    // program's first call. The function returns void because ASSERT_TRUE needs it.
    parts::core::CGUIComponent* part = engine.Table().GetOrCreateComponent(number);
    ASSERT_TRUE(part->SetType(5, 1));
    part->AddObserver(this);
  }
  void OnEvent(parts::core::IEventSender*, const parts::core::IEventArgs& args) override
  {
    if (args.GetType() == parts::core::kSelected) selected.push_back(args.GetArguments()[0].intValue);
  }

  std::vector<int32_t> selected;
};

TEST_F(ListBoxFunctions, AFreshListBoxAnswersItsDefaults)
{
  std::vector<int32_t> answers;
  // Only getters are called on part 3, and that alone makes it a list box, as the check of its
  // width after the run shows.
  for (int32_t getter : {324, 326, 327, 331, 335, 339, 344, 346}) answers.push_back(p.Call(getter, {Int(3)}));
  const int32_t noPartSelected = p.Call(344, {Int(0)});
  const int32_t noPartCursor = p.Call(339, {Int(0)});
  ASSERT_TRUE(p.Run(run));
  std::vector<int32_t> got;
  for (int32_t a : answers) got.push_back(p.IntAt(a));
  EXPECT_EQ(got, (std::vector<int32_t>{16, 8, 2, 0, 0, -1, -1, 0}));
  // Part 0 gets the function's default of 0, not the -1 of a fresh list with no selection, so a 0
  // from 344 does not prove that an item is selected. 339 answers -1 in both cases.
  EXPECT_EQ(p.IntAt(noPartSelected), 0);
  EXPECT_EQ(p.IntAt(noPartCursor), -1);
  ASSERT_NE(List(3), nullptr);
  EXPECT_EQ(List(3)->GetModel().GetWidth(), 200);
}

TEST_F(ListBoxFunctions, ItemEditsAndTheirEdges)
{
  for (const char* item : {"a", "b", "c"}) p.Call(332, {Int(3), Text(item)});
  // An insert position beyond the end appends and a negative one goes to the front: a b c becomes
  // a b c end, then top a b c end. With five items, index 5 is the first one outside.
  p.Call(333, {Int(3), Int(99), Text("end")});
  p.Call(333, {Int(3), Int(-4), Text("top")});
  p.Call(334, {Int(3), Int(5), Text("x")});  // outside: ignored
  p.Call(334, {Int(3), Int(1), Text("A")});
  const int32_t count = p.Call(335, {Int(3)});
  const int32_t first = p.Call(336, {Int(3), Int(0)});
  const int32_t second = p.Call(336, {Int(3), Int(1)});
  const int32_t last = p.Call(336, {Int(3), Int(4)});
  const int32_t outside = p.Call(336, {Int(3), Int(-1)});
  p.Call(343, {Int(3), Int(4)});
  // Item 4, "end", was selected, but the selection does not follow it to its new index 3; it
  // becomes the index before the removed item.
  p.Call(337, {Int(3), Int(2)});  // selects 1
  const int32_t afterRemove = p.Call(344, {Int(3)});
  p.Call(343, {Int(3), Int(2)});
  // Clearing empties the items but leaves the selection number, so 344 still answers 2 while the
  // text at 2 is empty.
  p.Call(338, {Int(3)});
  const int32_t afterClear = p.Call(344, {Int(3)});
  const int32_t cleared = p.Call(336, {Int(3), Int(2)});
  ASSERT_TRUE(p.Run(run));
  EXPECT_EQ(p.IntAt(count), 5);
  EXPECT_EQ(p.TextAt(first), "top");
  EXPECT_EQ(p.TextAt(second), "A");
  EXPECT_EQ(p.TextAt(last), "end");
  EXPECT_EQ(p.TextAt(outside), "");
  EXPECT_EQ(p.IntAt(afterRemove), 1);
  EXPECT_EQ(p.IntAt(afterClear), 2);
  EXPECT_EQ(p.TextAt(cleared), "");
}

TEST_F(ListBoxFunctions, SelectingRaisesSelectedEvenWithoutAChange)
{
  Watch(3);
  Watch(4);
  p.Call(343, {Int(4), Int(0)});  // empty list
  for (int i = 0; i < 20; ++i) p.Call(332, {Int(3), Text("i")});
  // With 20 items, 50 is brought down to 19, the next call selects 19 again and still raises an
  // event, and -7 becomes -1. The leading -1 in the expected list comes from the empty part 4.
  p.Call(343, {Int(3), Int(50)});
  p.Call(343, {Int(3), Int(19)});
  p.Call(343, {Int(3), Int(-7)});
  const int32_t now = p.Call(344, {Int(3)});
  ASSERT_TRUE(p.Run(run));
  EXPECT_EQ(selected, (std::vector<int32_t>{-1, 19, 19, -1}));
  EXPECT_EQ(p.IntAt(now), -1);
  // Parts 3 and 4 still hold a pointer to this fixture, which must be gone before the fixture is
  // destroyed.
  engine.Table().FindComponent(3)->RemoveObserver(this);
  engine.Table().FindComponent(4)->RemoveObserver(this);
}

TEST_F(ListBoxFunctions, GuardsAndStoredValues)
{
  // One negative dimension has the whole size refused: the height stays at 150 instead of taking
  // the valid 100.
  p.Call(322, {Int(3), Int(-1), Int(100)});
  p.Call(323, {Int(4), Int(0)});
  p.Call(323, {Int(5), Int(-3)});
  p.Call(325, {Int(6), Int(5), Int(-1)});
  p.Call(328, {Int(6), Text("bg")});
  p.Call(345, {Int(6), Int(3)});
  p.Call(330, {Int(7), Int(500)});
  const int32_t rowZero = p.Call(324, {Int(4)});
  const int32_t rowNegative = p.Call(324, {Int(5)});
  const int32_t marginX = p.Call(326, {Int(6)});
  const int32_t marginY = p.Call(327, {Int(6)});
  const int32_t cg = p.Call(329, {Int(6)});
  const int32_t spacing = p.Call(346, {Int(6)});
  const int32_t scroll = p.Call(331, {Int(7)});
  p.Call(341,
         {Int(8), Int(1), Int(24), Int(-5), Int(128), Int(255), Float(1.5f), Int(1), Int(2), Int(300), Float(2.0f)});
  // 342 takes the part number and then ten references in the order 341 takes its values; positions
  // 5 and 9 are floats.
  std::vector<std::string> pushes{Int(8)};
  std::vector<int32_t> font;
  for (int i = 0; i < 10; ++i) {
    pushes.push_back(p.Ref(i == 5 || i == 9 ? "float" : "int"));
    // LastGlobal must be read before the next Ref adds another global, or the index would belong
    // to the wrong reference.
    font.push_back(p.LastGlobal());
  }
  p.Call(342, pushes);
  ASSERT_TRUE(p.Run(run));
  EXPECT_EQ(List(3)->GetModel().GetHeight(), 150);
  EXPECT_EQ(p.IntAt(rowZero), 1);
  EXPECT_EQ(p.IntAt(rowNegative), 1);
  EXPECT_EQ(p.IntAt(marginX), 5);
  EXPECT_EQ(p.IntAt(marginY), -1);
  EXPECT_EQ(p.TextAt(cg), "bg");
  EXPECT_EQ(p.IntAt(spacing), 3);
  // The model keeps the position as given; the scroll bar clamps its own.
  EXPECT_EQ(p.IntAt(scroll), 500);
  EXPECT_LE(List(7)->GetScrollbar().GetModel().GetScrollPosition(), 99);
  std::vector<int32_t> ints;
  for (int i : {0, 1, 2, 3, 4, 6, 7, 8}) ints.push_back(p.IntAt(font[static_cast<size_t>(i)]));
  // Colour parts are clamped to 0..255 when the font is set: -5 reads back as 0 and 300 as 255.
  EXPECT_EQ(ints, (std::vector<int32_t>{1, 24, 0, 128, 255, 1, 2, 255}));
  EXPECT_EQ(p.FloatAt(font[9]), 2.0f);
}

}  // namespace
