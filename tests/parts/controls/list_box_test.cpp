// The list box: rows by row height, the scroll bar child's range and the wheel, clicks
// on rows (the bottom edge included, the bar area not), the program's selection scrolled
// into view, the muted Scroll events, the drawn font, and the stored forms (a row height
// of 0 read back as 1).
#include "controls_fixture.h"
#include "datafiles/definitions/reader.h"
#include "parts/controls/list_box_view.h"

namespace controls_test {
namespace {

using namespace parts::core;
using parts::controls::CGUIListBoxModel;
using parts::controls::CGUIListBoxView;

// Runs a list box part through frames, wheel turns and clicks, and reads the result from its child
// parts, its model and the recorded events. Input goes to the background part; the scroll bar
// child moves at once, while rows and the list's own scroll position follow in the next Frame.
// `part` owns the component and `view` only points into it. The model tests further down need no
// part.
class ListBox : public ControlsTest {
protected:
  void SetUp() override
  {
    ControlsTest::SetUp();
    part = MakePart(5);
    view = dynamic_cast<CGUIListBoxView*>(part->GetView());
    ASSERT_NE(view, nullptr);
  }
  // The part is released while the base's services still stand, and `view` is not to be used after
  // it.
  void TearDown() override
  {
    part.Reset();
    ControlsTest::TearDown();
  }
  void Fill(int32_t count)
  {
    // Each name carries its index, so the text of a row tells which item it shows.
    for (int32_t i = 0; i < count; ++i) view->GetModel().AddItem("item" + std::to_string(i));
  }
  std::vector<std::string> RowTexts() const
  {
    std::vector<std::string> out;
    // A row without a plain view or without a text sprite gives "?", so it shows up as a
    // difference in the comparison.
    for (CGUIComponent* row : view->GetRowParts()) {
      auto* plain = dynamic_cast<parts::sprites::CGUIPartsView*>(row->GetView());
      parts::sprites::CTextSprite* text = plain ? plain->GetTextSprite(1) : nullptr;
      out.push_back(text ? text->GetText() : "?");
    }
    return out;
  }
  // Read from the bar child. The list model's own position can lag behind it until the next Frame.
  int32_t Pos() const { return view->GetScrollbar().GetModel().GetScrollPosition(); }
  // Taking empties the record, so events of other types are dropped here and a second call finds
  // nothing older.
  std::vector<Event> Take(int32_t type)
  {
    std::vector<Event> out;
    for (const Event& e : m_events.Take())
      if (e.type == type) out.push_back(e);
    return out;
  }

  common::CRef<CGUIComponent> part;
  CGUIListBoxView* view = nullptr;
};

// Nine full rows of 16 pixels fit into the height of 150, which leaves 20 - 9 = 11 positions to
// scroll.
TEST_F(ListBox, TwentyItemsShowNineRowsAndTheWheelScrollsThreeANotch)
{
  Fill(20);
  Frame(*part.Get());
  EXPECT_EQ(view->GetRowParts().size(), 9u);
  EXPECT_EQ(view->GetScrollbar().GetModel().GetRange(), 11);
  EXPECT_EQ(view->GetScrollbarPart().GetModel().Data().x, 184.0f);
  EXPECT_EQ(view->GetScrollbar().GetHeight(1), 150);
  // The second row stands one row height below the first, which itself starts at 2: 2 + 16 = 18.
  EXPECT_EQ(view->GetRowParts()[1]->GetModel().Data().y, 18.0f);
  view->GetBackgroundPart().OnEvent(nullptr, SMouseWheelEventArgs(0, 1));
  EXPECT_EQ(Pos(), 3);
  Frame(*part.Get());
  // From position 3 the nine rows show the items 3 to 3 + 9 - 1 = 11.
  EXPECT_EQ(RowTexts().front(), "item3");
  EXPECT_EQ(RowTexts().back(), "item11");
  EXPECT_EQ(view->GetModel().GetScrollPosition(), 3);
  // The bar child's Scroll stops at the list box; the wheel goes on.
  const std::vector<Event> events = m_events.Take();
  EXPECT_TRUE(std::none_of(events.begin(), events.end(), [](const Event& e) { return e.type == kScroll; }));
  EXPECT_TRUE(std::any_of(events.begin(), events.end(), [](const Event& e) { return e.type == kMouseWheel; }));
  // Five notches back would be 15 rows from position 3, and the position stops at 0.
  view->GetBackgroundPart().OnEvent(nullptr, SMouseWheelEventArgs(5, 0));
  EXPECT_EQ(Pos(), 0);
}

TEST_F(ListBox, FewItemsGiveFewRowsAndNothingToScroll)
{
  Frame(*part.Get());
  EXPECT_TRUE(view->GetRowParts().empty());
  Fill(5);
  Frame(*part.Get());
  EXPECT_EQ(view->GetRowParts().size(), 5u);
  EXPECT_EQ(view->GetScrollbar().GetModel().GetRange(), 0);
  EXPECT_EQ(RowTexts(), (std::vector<std::string>{"item0", "item1", "item2", "item3", "item4"}));
  // The higher index goes first, so that 3 still means item3 in the second call.
  view->GetModel().RemoveItem(4);
  view->GetModel().RemoveItem(3);
  Frame(*part.Get());
  EXPECT_EQ(view->GetRowParts().size(), 3u);
  // Three rows and four other children: the two surplus rows have left the child list as well.
  EXPECT_EQ(view->GetChildren().GetCount(), 7u);
}

// The row hit is the scroll position plus y / 16. At position 2, y = 20 gives 2 + 1 = 3, and y =
// 144 gives 2 + 9 = 11, one past the last row shown.
TEST_F(ListBox, ClicksOnRowsSelectAndRaiseSelected)
{
  Fill(20);
  Frame(*part.Get());
  view->GetScrollbar().GetModel().SetScrollPosition(2);
  // The frame carries the bar's position into the list, and the Take after it drops what the
  // scrolling raised, so each case counts its own events.
  Frame(*part.Get());
  m_events.Take();
  struct Case {
    int32_t x, y, button;
    int32_t selected;  // -1: no Selected
  };
  const Case cases[] = {
      {10, 0, 1, 2},     // the top edge of the first row
      {10, 20, 2, 3},    // the right button too
      {10, 144, 1, 11},  // the bottom edge of the rows: pos + rows
      {10, 145, 1, -1},  // below the rows
      {190, 20, 1, -1},  // the scroll bar area
      {10, 20, 4, -1},   // the middle button
  };
  for (const Case& c : cases) {
    // Starting from no selection lets a click without effect be told from one that selects.
    view->GetModel().SetSelectedIndex(-1);
    view->GetBackgroundPart().OnEvent(nullptr, SMouseClickEventArgs(c.x, c.y, c.button));
    const std::vector<Event> events = m_events.Take();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().type, kMouseClick) << c.y;  // passed on in every case
    if (c.selected < 0) {
      EXPECT_EQ(events.size(), 1u) << c.x << "," << c.y;
      EXPECT_EQ(view->GetModel().GetSelectedIndex(), -1);
    } else {
      ASSERT_EQ(events.size(), 2u) << c.y;
      // Selected comes before the click that is passed on, with the item index as its argument and
      // the list box as its source.
      EXPECT_EQ(events[0], (Event{kSelected, {c.selected}, part.Get()}));
      EXPECT_EQ(view->GetModel().GetSelectedIndex(), c.selected);
    }
  }
  // Selected again without a change.
  view->GetModel().SetSelectedIndex(2);
  // At scroll position 2 the top row is item 2, which is selected already, and the event is still
  // raised.
  view->GetBackgroundPart().OnEvent(nullptr, SMouseClickEventArgs(10, 0, 1));
  EXPECT_EQ(Take(kSelected).size(), 1u);
}

// An index past the end is clamped to the last item, here 50 to 19, and Selected is raised at
// once. The scrolling waits for the frame.
TEST_F(ListBox, TheProgramsSelectionIsScrolledIntoView)
{
  Fill(20);
  Frame(*part.Get());
  view->SelectFromProgram(50);
  EXPECT_EQ(Take(kSelected), (std::vector<Event>{{kSelected, {19}, part.Get()}}));
  Frame(*part.Get());
  // Item 19 becomes the lowest of nine rows: 19 - 9 + 1 = 11.
  EXPECT_EQ(Pos(), 11);
  EXPECT_EQ(RowTexts().back(), "item19");
  // The highlight follows in the next frame (it is placed before the scrolling).
  Frame(*part.Get());
  EXPECT_TRUE(view->GetSelectionPart().GetModel().Data().show);
  // Item 19 at position 11 is in row 8, and 8 * 16 = 128.
  EXPECT_EQ(view->GetSelectionPart().GetModel().Data().y, 8.0f * 16.0f);
  view->SelectFromProgram(0);
  Frame(*part.Get());
  EXPECT_EQ(Pos(), 0);
  // A selection that is not the program's does not scroll.
  view->GetModel().SetSelectedIndex(15);
  Frame(*part.Get());
  EXPECT_EQ(Pos(), 0);
  // At position 0 the rows show items 0 to 8, so item 15 has no row to highlight.
  EXPECT_FALSE(view->GetSelectionPart().GetModel().Data().show);
  // On an empty list the selection is -1 and still raised.
  view->GetModel().ClearItems();
  // Clearing the items leaves the old index in place, so the index can point past the list until
  // something sets it again.
  EXPECT_EQ(view->GetModel().GetSelectedIndex(), 15);
  m_events.Take();
  view->SelectFromProgram(0);
  EXPECT_EQ(Take(kSelected), (std::vector<Event>{{kSelected, {-1}, part.Get()}}));
}

// Do not expect the drawn size to grow with the requested one: at the default row height 17 is
// drawn as 11, but 16 as 12.
TEST_F(ListBox, TheFontFitsTheRowHeight)
{
  Fill(1);
  view->GetModel().SetCharProperty({0, 17, 0, 0, 0, 0.0f, 0.0f, 0, 0, 0});
  EXPECT_EQ(view->GetDrawnFont().fontSize, 11);
  view->GetModel().SetCharProperty({0, 16, 0, 0, 0, 0.0f, 0.0f, 0, 0, 0});
  // Rows exist, and carry the font, only after a frame, whereas GetDrawnFont answered above
  // without one.
  Frame(*part.Get());
  auto* plain = dynamic_cast<parts::sprites::CGUIPartsView*>(view->GetRowParts()[0]->GetView());
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->GetTextSprite(1)->GetCharProperty().fontSize, 12);
}

TEST(ListBoxModel, ItemsAndSelection)
{
  CGUIListBoxModel m;
  for (const char* item : {"a", "b", "c"}) m.AddItem(item);
  // Insert positions are clamped to the ends, 99 to the back and -4 to the front, giving e, a, b,
  // c, d. Reading or setting past the ends has no effect.
  m.InsertItem(99, "d");
  m.InsertItem(-4, "e");
  EXPECT_EQ(m.GetItem(0), "e");
  EXPECT_EQ(m.GetItem(4), "d");
  EXPECT_EQ(m.GetItem(5), "");
  m.SetItem(5, "x");
  m.SetItem(-1, "x");
  EXPECT_EQ(m.GetCount(), 5);
  for (int i = 0; i < 5; ++i) m.AddItem("f");
  m.SetSelectedIndex(2);
  m.RemoveItem(7);
  // The selection goes to the item before the removed one, although 2 was selected: 7 gives 6, and
  // removing 0 below gives -1.
  EXPECT_EQ(m.GetSelectedIndex(), 6);
  m.RemoveItem(0);
  EXPECT_EQ(m.GetSelectedIndex(), -1);
  m.SetSelectedIndex(100);
  EXPECT_EQ(m.GetSelectedIndex(), 7);
  m.SetChanged(false);
  // A negative width refuses the whole call, so the height stays 150 too. 16 is already the row
  // height, so neither call marks a change.
  m.SetSize(-1, 100);
  m.SetRowHeight(16);
  EXPECT_FALSE(m.IsChanged());
  EXPECT_EQ(m.GetHeight(), 150);
  m.SetRowHeight(-3);
  EXPECT_EQ(m.GetRowHeight(), 1);
}

TEST(ListBoxModel, StoredForms)
{
  CGUIListBoxModel m;
  m.SetSize(120, 90);
  m.SetMargin(4, 3);
  m.SetCGName("bg");
  m.SetScrollPosition(7);
  m.AddItem(Sjis("一\""));
  m.AddItem("b");
  m.SetSelectedIndex(1);
  m.SetCharSpacing(2);
  fileimage::CFileImageMaker out;
  m.Save(out);
  std::vector<uint8_t> bytes = out.GetBytes();
  {
    fileimage::CFileImageAnalyser in(bytes.data(), static_cast<int>(bytes.size()));
    CGUIListBoxModel back;
    back.SetChanged(false);
    ASSERT_TRUE(back.Load(in));
    // Load has to use up exactly what Save wrote. A field missing on either side would leave bytes
    // over or run short.
    EXPECT_TRUE(in.IsEnd());
    EXPECT_TRUE(back.IsChanged());
    EXPECT_EQ(back.GetItem(0), m.GetItem(0));
    EXPECT_EQ(back.GetSelectedIndex(), 1);
    EXPECT_EQ(back.GetScrollPosition(), 7);
    EXPECT_EQ(back.GetCharSpacing(), 2);
  }
  fileimage::CFileImageAnalyser cut(bytes.data(), static_cast<int>(bytes.size()) - 1);
  EXPECT_FALSE(CGUIListBoxModel().Load(cut));
  // A row height of 0 in a record would divide the rows by zero: it reads as 1.
  bytes[4] = 0;
  fileimage::CFileImageAnalyser zero(bytes.data(), static_cast<int>(bytes.size()));
  CGUIListBoxModel flat;
  ASSERT_TRUE(flat.Load(zero));
  EXPECT_EQ(flat.GetRowHeight(), 1);

  std::string text;
  m.Dump("", text);
  EXPECT_EQ(common::ToUtf8(text),
            "サイズ = [120, 90]\r\n行の高さ = 16\r\nマージン = [4, 3]\r\nＣＧ名 = \"bg\"\r\nスクロール位置 = 7\r\n"
            "フォントタイプ = 0\r\nフォントサイズ = 16\r\nフォント色 = [0, 0, 0]\r\nフォント太さ = 0.000000\r\n"
            "フォント縁取り = 0.000000\r\nフォント縁取り色 = [0, 0, 0]\r\n選択インデックス = 1\r\n文字間隔 = 2\r\n"
            "リスト内容 = [\"一\\\"\", \"b\", ]\r\n");
  std::string lines;
  // The prefix makes the lines children of node A. The quote inside the first item checks that
  // escaping survives the way back.
  m.Dump("*\t", lines);
  const std::string body = "A\r\n" + lines;
  IEXReader* reader = exfile::CreateEXReaderFromTextMemory(reinterpret_cast<const uint8_t*>(body.data()), body.size());
  ASSERT_NE(reader, nullptr);
  CGUIListBoxModel loaded;
  EXPECT_TRUE(loaded.LoadEX(reader->GetTree("A")));
  EXPECT_EQ(loaded.GetCount(), 2);
  EXPECT_EQ(loaded.GetItem(0), m.GetItem(0));
  EXPECT_EQ(loaded.GetHeight(), 90);
  EXPECT_EQ(loaded.GetMargin2(), 3);
  EXPECT_EQ(loaded.GetSelectedIndex(), 1);
  reader->Release();
  // Without a row height the definition reads 1, not 0.
  const std::string bare = Sjis("A\r\n*\tサイズ = [100, 50]\r\n");
  reader = exfile::CreateEXReaderFromTextMemory(reinterpret_cast<const uint8_t*>(bare.data()), bare.size());
  ASSERT_NE(reader, nullptr);
  // `loaded` still holds two items from the definition before, so the count of 0 below shows that
  // loading replaces the list.
  EXPECT_TRUE(loaded.LoadEX(reader->GetTree("A")));
  EXPECT_EQ(loaded.GetRowHeight(), 1);
  EXPECT_EQ(loaded.GetCount(), 0);
  reader->Release();
}

}  // namespace
}  // namespace controls_test
