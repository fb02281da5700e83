// The layout box over a parts table of sized children: the flows and their alignments,
// wrapping, hidden children, the sizes, the wrap limit's growth, and its stored forms.
#include "controls_fixture.h"
#include "datafiles/definitions/reader.h"
#include "parts/controls/layout_box_view.h"
#include "parts/controls/panel_view.h"
#include "parts/core/tree/parts_table.h"

namespace controls_test {
namespace {

using namespace parts::core;
using parts::controls::CGUILayoutBoxModel;
using parts::controls::CGUILayoutBoxView;
using parts::controls::CGUIPanelView;

// The box's own number in the table. AddChildren numbers its panels from 1 and the wrap limit test
// puts a parent at 60, so the three ranges must stay apart.
constexpr int32_t kBox = 50;

// Makes `child` the last child of `parent`.
void Attach(CGUIComponent& parent, int32_t child)
{
  // A child is linked twice, in the tree unit and in the parent's model. If the tree refuses it,
  // ASSERT_TRUE leaves this helper before the model is told, but the calling test runs on.
  ASSERT_TRUE(parent.GetTreeUnit().AttachChild(child));
  parent.GetModel().AddChild(child);
}

// An aggregate, so a case can write {20, 30} and leave the rest to the defaults. The margin order
// is the one AddChildren hands to SetMargin.
struct Child {
  int32_t width, height;
  bool shown = true;
  float x = 0.0f, y = 0.0f;  // where it stands before the layout
  std::array<int32_t, 4> margin{};  // top, bottom, left, right
};

class LayoutBox : public ControlsTest {
protected:
  // The base comes first because the table is built over m_host. `box` only points at the view
  // that component kBox holds.
  void SetUp() override
  {
    ControlsTest::SetUp();
    table = std::make_unique<CGUIComponentList>(m_host);
    ASSERT_TRUE(table->GetOrCreateComponent(kBox)->SetType(8, 1));
    box = dynamic_cast<CGUILayoutBoxView*>(table->FindComponent(kBox)->GetView());
    ASSERT_NE(box, nullptr);
  }
  // The table goes before the base that provides its host. After this `box` must not be used until
  // SetUp has looked it up again.
  void TearDown() override
  {
    table.reset();
    ControlsTest::TearDown();
  }
  // Panels 1..n of the given sizes as the box's children.
  void AddChildren(const std::vector<Child>& children)
  {
    int32_t number = 1;
    for (const Child& c : children) {
      CGUIComponent* part = table->GetOrCreateComponent(number);
      ASSERT_TRUE(part->SetType(12, 1));
      dynamic_cast<CGUIPanelView*>(part->GetView())->GetModel().SetSize(c.width, c.height);
      part->GetModel().Set(&SModelData::show, c.shown);
      part->GetModel().SetPosition(c.x, c.y);
      part->GetModel().SetMargin(c.margin[0], c.margin[1], c.margin[2], c.margin[3]);
      // Attaching in list order makes the list order the flow order, and part n is the n-th entry
      // of the list.
      Attach(*table->FindComponent(kBox), number);
      ++number;
    }
  }
  // The layout happens inside Update, so positions and sizes are read after this call.
  void Frame() { table->FindComponent(kBox)->Update(16, false, SDrawState(1280, 720), 0.0f, 0.0f); }
  std::pair<float, float> Position(int32_t number) const
  {
    const SModelData& d = table->FindComponent(number)->GetModel().Data();
    return {d.x, d.y};
  }

  std::unique_ptr<CGUIComponentList> table;
  CGUILayoutBoxView* box = nullptr;
};

// Each case gets a new table, lays its children out in one frame, and then compares the positions,
// the box's size and the origin mode given to the first child.
TEST_F(LayoutBox, FlowsWrapsAndSizes)
{
  using P = std::pair<float, float>;
  // expected[i] belongs to part i + 1. The positions are anchor points, not top-left corners: with
  // origin mode 7 the y is the child's bottom edge, and with 3 the x is its right edge.
  struct Case {
    const char* name;
    int32_t type, alignment;
    bool wrap;
    float wrapSize;
    std::array<int32_t, 4> padding;  // top, bottom, left, right
    std::vector<Child> children;
    std::vector<P> expected;
    int32_t width, height, originMode;
  };
  // Stacked, these stand at y 0, 30 and 70 and end at 120, and the widest gives the width 60. From
  // the bottom the same heights count down: 120, 90, 50.
  const std::vector<Child> column{{20, 30}, {60, 40}, {10, 50}};
  // Padding and margins add to the sizes. Top-right: width 40 + 5 = 45 with the anchors at 45 - 5
  // = 40, height 2 + 30 + 40 = 72. Margins: the first slot is 4 + 20 + 5 = 29 wide and 2 + 30 + 3
  // = 35 high, so the second child starts at y 35. From the bottom right the first anchor is (29 -
  // 5, 45 - 3) = (24, 42) and the next y is 45 - 35 = 10.
  const std::vector<Case> cases{
      {"vertical top-left", 1, 1, false, 200, {}, column, {{0, 0}, {0, 30}, {0, 70}}, 60, 120, 1},
      {"centre acts as top-left", 1, 5, false, 200, {}, column, {{0, 0}, {0, 30}, {0, 70}}, 60, 120, 1},
      {"bottom-left flows upward", 1, 7, false, 200, {}, column, {{0, 120}, {0, 90}, {0, 50}}, 60, 120, 7},
      {"top-right with padding", 1, 3, false, 200, {2, 0, 0, 5}, {{20, 30}, {40, 40}}, {{40, 2}, {40, 32}}, 45, 72,
       3},
      {"hidden child takes no room",
       1,
       1,
       false,
       200,
       {},
       {{20, 30}, {60, 40, false}, {10, 50}},
       {{0, 0}, {0, 30}, {0, 30}},
       20,
       80,
       1},
      {"horizontal rows of two",
       2,
       1,
       true,
       100,
       {},
       {{40, 10}, {40, 10}, {40, 10}, {40, 10}, {40, 10}},
       {{0, 0}, {40, 0}, {0, 10}, {40, 10}, {0, 20}},
       80,
       30,
       1},
      {"vertical columns", 1, 1, true, 75, {}, column, {{0, 0}, {0, 30}, {60, 0}}, 70, 70, 1},
      {"type 0 leaves positions",
       0,
       1,
       false,
       200,
       {},
       {{50, 20, true, 10, 10}, {30, 30, true, 100, 40}},
       {{10, 10}, {100, 40}},
       130,
       70,
       1},
      {"margins widen the slots",
       1,
       1,
       false,
       200,
       {},
       {{20, 30, true, 0, 0, {2, 3, 4, 5}}, {10, 10}},
       {{4, 2}, {0, 35}},
       29,
       45,
       1},
      {"bottom-right margins count from the far edges",
       1,
       9,
       false,
       200,
       {},
       {{20, 30, true, 0, 0, {2, 3, 4, 5}}, {10, 10}},
       {{24, 42}, {29, 10}},
       29,
       45,
       9},
      {"all hidden", 1, 1, false, 200, {}, {{20, 30, false}, {60, 40, false}}, {{0, 0}, {0, 0}}, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The framework has already run SetUp before the body, so each pass takes that state down
    // first. Without it the panels of the case before would still be children of the box.
    TearDown();
    SetUp();
    AddChildren(c.children);
    CGUILayoutBoxModel& m = box->GetModel();
    m.SetLayoutType(c.type);
    m.SetAlignment(c.alignment);
    // Wrapping breaks the flow before the child that would pass the limit. With 100, two widths of
    // 40 fit and a third would reach 120, so rows hold two. With 75, heights 30 + 40 = 70 fit and
    // 50 more do not, so the third child starts a column at x = 60, the width of the first.
    m.SetWrap(c.wrap, c.wrapSize);
    m.SetPadding(c.padding[0], c.padding[1], c.padding[2], c.padding[3]);
    Frame();
    std::vector<P> positions;
    for (int32_t n = 1; n <= static_cast<int32_t>(c.children.size()); ++n) positions.push_back(Position(n));
    EXPECT_EQ(positions, c.expected);
    // With type 0 the size is the farthest edge of the children where they stand: 100 + 30 = 130
    // wide and 40 + 30 = 70 high.
    EXPECT_EQ(box->GetWidth(1), c.width);
    EXPECT_EQ(box->GetHeight(1), c.height);
    // The children take the effective alignment as origin mode, so alignment 5 in a vertical flow
    // arrives here as 1.
    EXPECT_EQ(table->FindComponent(1)->GetModel().Data().originMode, c.originMode);
  }
}

// Alignments count 1 to 9 by rows, from top-left to bottom-right. Without wrapping, a middle place
// along the flow falls back to 1 while one across it is kept: 2 stays in a vertical flow, 6 in a
// horizontal one. With wrapping those fall back too and corners stay. Types 0 and 3 keep the given
// value.
TEST_F(LayoutBox, EffectiveAlignment)
{
  struct Case {
    int32_t type, alignment;
    bool wrap;
    int32_t effective;
  };
  const Case cases[] = {{1, 5, false, 1}, {1, 4, false, 1}, {1, 6, false, 1}, {1, 2, false, 2}, {1, 2, true, 1},
                        {1, 8, true, 1},  {1, 9, true, 9},  {2, 5, false, 1}, {2, 8, false, 1}, {2, 6, false, 6},
                        {2, 6, true, 1},  {2, 4, true, 1},  {2, 3, true, 3},  {0, 5, false, 5}, {3, 6, true, 6}};
  for (const Case& c : cases) {
    box->GetModel().SetLayoutType(c.type);
    box->GetModel().SetWrap(c.wrap, 200.0f);
    box->GetModel().SetAlignment(c.alignment);
    EXPECT_EQ(box->GetEffectiveAlignment(), c.effective) << c.type << " " << c.alignment << " " << c.wrap;
  }
}

TEST_F(LayoutBox, WrapLimitGrowsWithTheBoxAlongItsFlow)
{
  // A panel parent 20 pixels taller hands the change to its top-and-bottom anchored box.
  CGUIComponent* parent = table->GetOrCreateComponent(60);
  ASSERT_TRUE(parent->SetType(12, 1));
  Attach(*parent, kBox);
  CGUIComponent& boxPart = *table->FindComponent(kBox);
  // Both anchors are set so that a taller parent stretches the box instead of moving it.
  boxPart.GetModel().Set(&SModelData::anchorTop, true);
  boxPart.GetModel().Set(&SModelData::anchorBottom, true);
  auto frame = [&] { parent->Update(16, false, SDrawState(1280, 720), 0.0f, 0.0f); };
  // This frame runs at the panel's starting height, which gives the next one a difference to hand
  // on.
  frame();
  dynamic_cast<CGUIPanelView*>(parent->GetView())->GetModel().SetSize(200, 220);
  frame();
  // The limit was 200 and took over the 20 pixels, although no wrapping was asked for.
  EXPECT_EQ(box->GetModel().GetWrapSize(), 220.0f);

  // As a rate of the window height 720: (0.5 * 720 + 36) / 720.
  box->GetModel().SetWrapSizeAsRate(true);
  box->GetModel().SetWrap(false, 0.5f);
  float x = 0.0f, y = 36.0f;
  // The view is updated directly with a height change of 36: 360 + 36 = 396 pixels, and 396 / 720
  // = 0.55.
  box->Update(16, false, SDrawState(1280, 720), x, y);
  EXPECT_FLOAT_EQ(box->GetModel().GetWrapSize(), 0.55f);
  // Without a window size the rate cannot take the change.
  m_host.clientHeight = 0;
  box->Update(16, false, SDrawState(1280, 720), x, y);
  EXPECT_FLOAT_EQ(box->GetModel().GetWrapSize(), 0.55f);
  // A horizontal flow ignores a change of height.
  box->GetModel().SetLayoutType(2);
  box->Update(16, false, SDrawState(1280, 720), x, y);
  EXPECT_FLOAT_EQ(box->GetModel().GetWrapSize(), 0.55f);
}

// Half of a window height of 0 is a limit of 0, so each further child opens a column: x = 0, 20,
// then 20 + 60 = 80, and the width is 80 + 10 = 90. The first child does not leave an empty column
// before it.
TEST_F(LayoutBox, RateWithoutWindowStartsAColumnPerChild)
{
  AddChildren({{20, 30}, {60, 40}, {10, 50}});
  m_host.clientHeight = 0;
  box->GetModel().SetWrap(true, 0.5f);
  box->GetModel().SetWrapSizeAsRate(true);
  Frame();
  EXPECT_EQ(Position(2), (std::pair<float, float>{20, 0}));
  EXPECT_EQ(Position(3), (std::pair<float, float>{80, 0}));
  EXPECT_EQ(box->GetWidth(1), 90);
}

TEST(LayoutBoxModel, StoredForms)
{
  CGUILayoutBoxModel m;
  m.SetLayoutType(2);
  m.SetWrap(true, 150.5f);
  m.SetWrapSizeAsRate(true);
  m.SetAlignment(9);
  m.SetPadding(1, 2, 3, 4);
  fileimage::CFileImageMaker out;
  m.Save(out);
  const std::vector<uint8_t> bytes = out.GetBytes();
  // Type 4, wrap flag 1, wrap size 4, rate flag 1, alignment 4 and four paddings of 4 bytes make
  // 30.
  ASSERT_EQ(bytes.size(), 30u);
  CGUILayoutBoxModel back;
  // Cleared so that the check after Load shows that loading itself marks the model as changed.
  back.SetChanged(false);
  fileimage::CFileImageAnalyser in(bytes.data(), static_cast<int>(bytes.size()));
  ASSERT_TRUE(back.Load(in, 12));
  EXPECT_TRUE(back.IsChanged());
  EXPECT_EQ(back.GetWrapSize(), 150.5f);
  EXPECT_TRUE(back.IsWrapSizeAsRate());
  EXPECT_EQ(back.GetPadding(CGUILayoutBoxModel::kRight), 4);
  // Before version 4 the wrap size is an int and there is no rate flag.
  const std::vector<uint8_t> old{1, 0, 0, 0, 1, 90, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0};
  fileimage::CFileImageAnalyser oldIn(old.data(), static_cast<int>(old.size()));
  // Loaded over the filled model on purpose: the rate flag has to go back to false, not keep the
  // value read before.
  ASSERT_TRUE(back.Load(oldIn, 3));
  EXPECT_EQ(back.GetWrapSize(), 90.0f);
  EXPECT_FALSE(back.IsWrapSizeAsRate());
  EXPECT_EQ(back.GetAlignment(), 3);
  EXPECT_EQ(back.GetPadding(CGUILayoutBoxModel::kRight), 7);
  // One byte short of the 30 that version 12 needs, so Load has to report failure.
  fileimage::CFileImageAnalyser cut(bytes.data(), 29);
  EXPECT_FALSE(back.Load(cut, 12));

  std::string text;
  m.Dump("*", text);
  EXPECT_EQ(common::ToUtf8(text),
            "*レイアウトタイプ = 2\r\n*折り返し許可 = 1\r\n*折り返しサイズ = 150.500000\r\n"
            "*折り返しサイズをレートとして認識する = 1\r\n*配置 = 9\r\n*パディング = [1, 2, 3, 4]\r\n");
  // The "*" prefix given to Dump makes the lines children of node A, which lets the dumped text be
  // read back as a definition.
  const std::string body = Sjis("A\r\n") + text + "\r\n";
  IEXReader* reader = exfile::CreateEXReaderFromTextMemory(reinterpret_cast<const uint8_t*>(body.data()), body.size());
  ASSERT_NE(reader, nullptr);
  CGUILayoutBoxModel loaded;
  ASSERT_TRUE(loaded.LoadEX(reader->GetTree("A"), 5));
  EXPECT_EQ(loaded.GetLayoutType(), 2);
  EXPECT_EQ(loaded.GetWrapSize(), 150.5f);
  EXPECT_TRUE(loaded.IsWrapSizeAsRate());
  EXPECT_EQ(loaded.GetPadding(CGUILayoutBoxModel::kBottom), 2);
  ASSERT_TRUE(loaded.LoadEX(reader->GetTree("A"), 4));  // the rate flag is newer than version 4
  EXPECT_FALSE(loaded.IsWrapSizeAsRate());
  // A null tree is accepted and resets the model instead of leaving the earlier values.
  ASSERT_TRUE(loaded.LoadEX(nullptr, 5));
  EXPECT_EQ(loaded.GetLayoutType(), 0);
  reader->Release();
}

}  // namespace
}  // namespace controls_test
