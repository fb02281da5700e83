// The part component: the view-type switch, the per-frame update, the envelope and the
// definition-text form, driven frame by frame with fakes.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>
#include <set>

#include "datafiles/definitions/reader.h"
#include "parts/core/tree/part.h"
#include "parts/core/tree/parts_table.h"
#include "parts/core/tree/plain_view.h"
#include "tests/parts/core/parts_fixture.h"

using namespace parts::core;
using parts_test::Sjis;

namespace {

// A plain view whose cursor flag, scroll position, check box and size the test sets.
class FakeView : public CPlainViewStandIn {
public:
  bool IsOnCursor() const override { return onCursor; }
  bool IsScrollBar() const override { return scrollBar; }
  bool IsCheckBox() const override { return checkBox; }
  bool IsChecked() const override { return checked; }
  int32_t GetScrollPos() const override { return scrollPos; }
  float GetScrollRate() const override { return scrollRate; }
  int32_t GetWidth(int32_t) const override { return width; }
  int32_t GetHeight(int32_t) const override { return height; }
  void Update(int32_t elapsedMs, bool, const SDrawState&, float& x, float& y) override
  {
    ++updates;
    offsetX = x;
    offsetY = y;
  }

  bool onCursor = false;
  bool scrollBar = false;
  bool checkBox = false;
  bool checked = false;
  int32_t scrollPos = 0;
  float scrollRate = 1.0f;
  int32_t width = 0;
  int32_t height = 0;
  int updates = 0;
  float offsetX = 0, offsetY = 0;
};

class Part : public ::testing::Test {
protected:
  CGUIComponent& Make(int32_t number) { return *table.GetOrCreateComponent(number); }
  FakeView& Fake(int32_t number)
  {
    auto* view = new FakeView();
    Make(number).AdoptView(view);
    return *view;
  }
  void Attach(int32_t parent, int32_t child)
  {
    ASSERT_TRUE(Make(parent).GetTreeUnit().AttachChild(child));
    Make(parent).GetModel().AddChild(child);
  }
  void Frame(int32_t number, int32_t ms, bool skip = false) { Make(number).Update(ms, skip, root, 0, 0); }
  std::vector<uint8_t> Saved(int32_t number)
  {
    fileimage::CFileImageMaker out;
    EXPECT_TRUE(Make(number).Save(out));
    return out.GetBytes();
  }

  parts_test::FakeHost host;
  CGUIComponentList table{host};
  SDrawState root{1280, 720};
};

}  // namespace

TEST_F(Part, ViewTypeSwitch)
{
  CGUIComponent& p = Make(1);
  CGUIView* view = p.GetView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetViewType(), 14);
  EXPECT_TRUE(p.SetType(16, 2));
  EXPECT_EQ(p.GetView(), view);
  EXPECT_EQ(view->GetType(2), 16);
  EXPECT_EQ(view->GetType(1), 15);
  EXPECT_TRUE(p.SetType(99, 1));  // unknown kinds show a CG
  EXPECT_EQ(view->GetType(1), 15);
  EXPECT_FALSE(p.SetType(20, 7));  // no slot 7
  EXPECT_FALSE(p.SetType(5, 1));   // no list box in this build: the part keeps its view
  EXPECT_EQ(p.GetView(), view);
  EXPECT_FALSE(p.SetType(-1, 1));  // a negative type leaves the part as it is
  EXPECT_EQ(p.GetView(), view);
  EXPECT_EQ(view->GetType(1), 15);
  p.AdoptView(nullptr);
  EXPECT_EQ(p.GetView(), nullptr);
  EXPECT_FALSE(p.IsSizedComponentType());
  p.Update(16, false, root, 0, 0);  // a part without a view still updates
  EXPECT_TRUE(p.SetType(14, 1));
  EXPECT_NE(p.GetView(), nullptr);
}

TEST_F(Part, UpdateLockLetsOneMoreUpdateThrough)
{
  FakeView& parent = Fake(1);
  FakeView& child = Fake(2);
  Attach(1, 2);
  Make(1).GetModel().SetUpdateLock(1);
  Frame(1, 16);
  EXPECT_EQ(Make(1).GetModel().Data().updateLock, 2);
  Frame(1, 16);
  Frame(1, 16);
  EXPECT_EQ(parent.updates, 1);
  EXPECT_EQ(child.updates, 1);
}

TEST_F(Part, OnCursorLinkFadesByElapsedTime)
{
  FakeView& hover = Fake(2);
  CGUIComponent& p = Make(1);
  p.GetModel().SetOnCursorShowLink(2);
  const auto rate = [&] { return p.GetModel().Data().onCursorLinkRate; };
  hover.onCursor = true;
  std::vector<float> seen;
  for (int i = 0; i < 3; ++i) {
    seen.push_back(rate());
    Frame(1, 50);
  }
  EXPECT_EQ(seen, (std::vector<float>{0.0f, 0.5f, 1.0f}));
  EXPECT_EQ(rate(), 1.0f);
  hover.onCursor = false;
  Frame(1, 50);
  EXPECT_EQ(rate(), 0.5f);
  Frame(1, 50, true);  // skip rate 3: a step of 1.5, clamped
  EXPECT_EQ(rate(), 0.0f);
  EXPECT_EQ(p.GetDrawState().GetAlpha(), 0);

  p.GetModel().SetOnCursorShowLink(77);  // no such part: fully shown
  Frame(1, 0);
  EXPECT_EQ(rate(), 1.0f);
  EXPECT_EQ(p.GetDrawState().GetAlpha(), 255);

  p.GetModel().SetOnCursorShowLink(2);  // the hover part again, off it: faded out
  Frame(1, 200);
  EXPECT_EQ(rate(), 0.0f);
  p.GetModel().SetOnCursorShowLink(0);  // no link at all: fully shown
  Frame(1, 0);
  EXPECT_EQ(rate(), 1.0f);
  EXPECT_EQ(p.GetDrawState().GetAlpha(), 255);
}

TEST_F(Part, ScrollLinksAndAnchors)
{
  FakeView& bar = Fake(9);
  bar.scrollBar = true;
  bar.scrollPos = 30;
  bar.scrollRate = 0.5f;
  CGUIComponent& p = Make(1);
  p.SetComponentPos(100.0f, 0.0f);
  p.GetModel().Set(&SModelData::scrollXLink, 9);
  p.GetModel().Set(&SModelData::scrollAlphaLink, 9);
  Frame(1, 16);
  EXPECT_EQ(p.GetScrolledX(), 70.0f);
  EXPECT_EQ(p.GetDrawState().GetAlpha(), 127);

  FakeView& anchored = Fake(3);
  CGUIComponent& a = Make(3);
  a.GetModel().Set(&SModelData::anchorRight, true);
  a.Update(16, false, root, 20.0f, 8.0f);
  EXPECT_EQ(a.GetPixelX(), 20.0f);  // moved by the width change, which is used up
  EXPECT_EQ(anchored.offsetX, 0.0f);
  EXPECT_EQ(anchored.offsetY, 0.0f);
  a.GetModel().Set(&SModelData::anchorLeft, true);
  a.GetModel().Set(&SModelData::anchorBottom, true);
  a.Update(16, false, root, 20.0f, 8.0f);
  EXPECT_EQ(a.GetPixelX(), 20.0f);
  EXPECT_EQ(anchored.offsetX, 20.0f);  // both anchors: the view stretches instead
  EXPECT_EQ(a.GetPixelY(), 8.0f);
  EXPECT_EQ(anchored.offsetY, 0.0f);
}

// A stretching part hands its view the offsets it is given as they are, bit for bit: in one
// direction alone and as -0.
TEST_F(Part, AStretchingPartHandsOnItsOffsetsAsGiven)
{
  FakeView& view = Fake(3);
  CGUIComponent& a = Make(3);
  for (bool SModelData::*anchor :
       {&SModelData::anchorLeft, &SModelData::anchorRight, &SModelData::anchorTop, &SModelData::anchorBottom})
    a.GetModel().Set(anchor, true);
  const float given[][2] = {{0.0f, 8.0f}, {20.0f, 0.0f}, {-0.0f, -0.0f}, {-0.0f, 5.0f}, {0.0f, 0.0f}};
  for (const auto& offsets : given) {
    SCOPED_TRACE(testing::Message() << offsets[0] << ", " << offsets[1]);
    view.offsetX = view.offsetY = 99.0f;
    a.Update(16, false, root, offsets[0], offsets[1]);
    EXPECT_EQ(std::bit_cast<uint32_t>(view.offsetX), std::bit_cast<uint32_t>(offsets[0]));
    EXPECT_EQ(std::bit_cast<uint32_t>(view.offsetY), std::bit_cast<uint32_t>(offsets[1]));
    EXPECT_EQ(a.GetPixelX(), 0.0f);
    EXPECT_EQ(a.GetPixelY(), 0.0f);
  }
}

// A view whose state-1 type and layout type the test changes in place, as a view announces
// such changes; it leaves the offsets it is handed as they are.
class ShapeView : public FakeView {
public:
  int32_t GetType(int32_t) const override { return type; }
  int32_t GetLayoutType() const override { return layoutType; }
  void Become(int32_t newType, int32_t newLayoutType = -1)
  {
    type = newType;
    layoutType = newLayoutType;
    NoteViewTypeChanged();
  }

  int32_t type = 14;
  int32_t layoutType = -1;
};

// What the children of a part are handed follows its view's type as it is now, whether
// the view changed in place or was replaced: a panel or form hands its change of size, a
// layout box of layout type 0 the offsets it was given, any other view nothing.
TEST_F(Part, ChildrenFollowTheViewTypeAsItIsNow)
{
  auto* shape = new ShapeView();
  Make(1).AdoptView(shape);
  FakeView& child = Fake(2);
  Attach(1, 2);
  for (bool SModelData::*anchor : {&SModelData::anchorLeft, &SModelData::anchorRight, &SModelData::anchorTop,
                                   &SModelData::anchorBottom})
    Make(2).GetModel().Set(anchor, true);  // the child's view takes what the child is handed
  struct Case {
    const char* name;
    std::function<void()> change;
    float childX, childY;  // handed to the child with the parent given (5, 7), grown by (10, 4)
  };
  const Case cases[] = {
      {"plain", [] {}, 0.0f, 0.0f},
      {"made a panel in place", [&] { shape->Become(12); }, 10.0f, 4.0f},
      {"made a layout box of type 0", [&] { shape->Become(8, 0); }, 5.0f, 7.0f},
      {"its layout type 1", [&] { shape->Become(8, 1); }, 0.0f, 0.0f},
      {"made a form", [&] { shape->Become(13); }, 10.0f, 4.0f},
      {"replaced by a plain view", [&] { Make(1).AdoptView(shape = new ShapeView()); }, 0.0f, 0.0f},
      {"the new view a layout box", [&] { shape->Become(8, 0); }, 5.0f, 7.0f},
      {"replaced by a panel", [&] {
         auto* panel = new ShapeView();
         panel->type = 12;
         Make(1).AdoptView(shape = panel);
       }, 10.0f, 4.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change();
    Make(1).Update(16, false, root, 5.0f, 7.0f);  // takes the panel's size as it is
    shape->width += 10;
    shape->height += 4;
    Make(1).Update(16, false, root, 5.0f, 7.0f);
    EXPECT_EQ(child.offsetX, c.childX);
    EXPECT_EQ(child.offsetY, c.childY);
  }
}

// A part's draw state follows every input of its values, whether its model changed or not:
// its layout and extra offsets and the scroll bar it follows.
TEST_F(Part, TheDrawStateFollowsOffsetsAndScrollLinks)
{
  FakeView& bar = Fake(9);
  bar.scrollBar = true;
  Fake(1);
  CGUIComponent& p = Make(1);
  p.SetComponentPos(100.0f, 50.0f);
  p.GetModel().Set(&SModelData::scrollXLink, 9);
  p.GetModel().Set(&SModelData::scrollAlphaLink, 9);
  struct Case {
    const char* name;
    std::function<void()> change;
    float x, y;
    int32_t alpha;
  };
  const Case cases[] = {
      {"as placed", [] {}, 100.0f, 50.0f, 255},
      {"laid out", [&] { p.SetLayoutOffset(10.0f, 5.0f); }, 110.0f, 55.0f, 255},
      {"moved by its owner", [&] { p.SetExtraOffset(-4.0f, 2.0f); }, 106.0f, 57.0f, 255},
      {"scrolled", [&] { bar.scrollPos = 30; }, 76.0f, 57.0f, 255},
      {"faded by the scroll bar", [&] { bar.scrollRate = 0.5f; }, 76.0f, 57.0f, 127},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change();
    Frame(1, 16);
    Frame(1, 16);  // a second frame keeps what the first made
    const SPoint2 pos = p.GetScreenPos(p.GetDrawState(), 1);
    EXPECT_NEAR(pos.x, c.x, 1e-3f);
    EXPECT_NEAR(pos.y, c.y, 1e-3f);
    EXPECT_EQ(p.GetDrawState().GetAlpha(), c.alpha);
  }
}

// Each link alone brings in what its part shows, and a link let go of leaves the part as
// it was before it linked.
TEST_F(Part, EachLinkAloneTakesItsValue)
{
  FakeView& bar = Fake(9);
  bar.scrollBar = true;
  bar.checkBox = true;  // unchecked: hides the parts that follow it
  bar.scrollPos = 30;
  bar.scrollRate = 0.5f;
  Fake(1);
  CGUIComponent& p = Make(1);
  p.SetComponentPos(100.0f, 50.0f);
  struct Case {
    const char* name;
    int32_t SModelData::*link;
    float x, y;
    int32_t alpha;
    bool show;
  };
  const Case cases[] = {
      {"scroll x", &SModelData::scrollXLink, 70.0f, 50.0f, 255, true},
      {"scroll y", &SModelData::scrollYLink, 100.0f, 20.0f, 255, true},
      {"scroll alpha", &SModelData::scrollAlphaLink, 100.0f, 50.0f, 127, true},
      {"check box", &SModelData::checkBoxShowLink, 100.0f, 50.0f, 255, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const int32_t link : {9, 0}) {
      p.GetModel().Set(c.link, link);
      Frame(1, 16);
      Frame(1, 16);
      const bool linked = link != 0;
      const SPoint2 pos = p.GetScreenPos(p.GetDrawState(), 1);
      EXPECT_NEAR(pos.x, linked ? c.x : 100.0f, 1e-3f);
      EXPECT_NEAR(pos.y, linked ? c.y : 50.0f, 1e-3f);
      EXPECT_EQ(p.GetDrawState().GetAlpha(), linked ? c.alpha : 255);
      EXPECT_EQ(p.GetDrawState().IsShown(), linked ? c.show : true);
    }
  }
}

// What a part reads beyond its own model (the message window's state handed down, the
// screen size, its own place on the screen for the gaze) is read again every frame while
// the part's model stays as it is.
TEST_F(Part, APartReadsWhatLiesBeyondItsModelEveryFrame)
{
  struct Case {
    const char* name;
    std::function<void(CGUIComponent&)> set;
    std::function<void()> change;
    std::function<void(const CGUIComponent&)> expect;
  };
  const Case cases[] = {
      {"message window shown", [](CGUIComponent& p) { p.GetModel().Set(&SModelData::messageWindowShowLink, true); },
       [&] { root.SetMessageWindowShown(false); },
       [](const CGUIComponent& p) { EXPECT_FALSE(p.GetDrawState().IsShown()); }},
      {"message window effect", [](CGUIComponent& p) { p.GetModel().Set(&SModelData::messageWindowEffectLink, true); },
       [&] { root.SetMessageWindowBrightness(0.5f); },
       [](const CGUIComponent& p) { EXPECT_LT(p.GetDrawState().GetMulColor()[0], 200); }},
      {"position as a rate",
       [](CGUIComponent& p) {
         p.GetModel().Set(&SModelData::positionAsRate, true);
         p.SetComponentPos(0.5f, 0.25f);
       },
       [&] { host.clientWidth = 640; },
       [](const CGUIComponent& p) { EXPECT_NEAR(p.GetScreenPos(p.GetDrawState(), 1).x, 320.0f, 1e-3f); }},
      {"gaze",
       [](CGUIComponent& p) {
         p.GetModel().Set(&SModelData::gazeUpdate, true);
         p.SetComponentPos(100.0f, 50.0f);
       },
       [] {}, [](const CGUIComponent& p) { EXPECT_NEAR(p.GetDrawState().GetTransform().GetCenterX(), 100.0f, 1e-3f); }},
  };
  int32_t number = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CGUIComponent& p = Make(number);
    c.set(p);
    Frame(number, 16);
    Frame(number, 16);
    c.change();
    Frame(number, 16);
    c.expect(p);
    ++number;
  }
}

// The parent a part found last is taken again only while the table's parts stand as they
// were: a part that names a parent that was deleted finds none, and finds a new part of
// that number once there is one.
TEST_F(Part, AParentTakenAgainIsTheOneInTheTableNow)
{
  Make(1);
  Make(2).GetModel().Set(&SModelData::parent, 1);
  EXPECT_EQ(Make(2).GetParent(), &Make(1));
  ASSERT_TRUE(table.DeleteComponent(1));
  EXPECT_EQ(table.FindComponent(1), nullptr);
  EXPECT_EQ(Make(2).GetParent(), nullptr);
  CGUIComponent& renewed = Make(1);
  EXPECT_EQ(Make(2).GetParent(), &renewed);
}

TEST_F(Part, GeometryByOriginMode)
{
  FakeView& view = Fake(1);
  view.width = 100;
  view.height = 41;
  CGUIComponent& p = Make(1);
  p.GetModel().Set(&SModelData::originMode, 5);
  const SOriginOffset corner = p.GetLocalCorner(1);
  EXPECT_EQ(corner.x, -50);
  EXPECT_EQ(corner.y, -20);
  p.SetComponentPos(200.0f, 100.0f);
  Frame(1, 16);
  const SPoint2 pos = p.GetScreenPos(p.GetDrawState(), 1);
  EXPECT_NEAR(pos.x, 150.0f, 1e-3f);
  EXPECT_NEAR(pos.y, 80.0f, 1e-3f);
  SPoint2 corners[4];
  p.GetScreenCorners(1, corners);
  EXPECT_NEAR(corners[3].x, 250.0f, 1e-3f);
  EXPECT_NEAR(corners[3].y, 121.0f, 1e-3f);
}

TEST_F(Part, PositionAsRate)
{
  host.clientWidth = 800;
  CGUIComponent& p = Make(1);
  p.GetModel().Set(&SModelData::positionAsRate, true);
  p.SetPixelPos(200.0f, 360.0f);
  EXPECT_EQ(p.GetModel().Data().x, 0.25f);
  EXPECT_EQ(p.GetPixelX(), 200.0f);
  host.clientHeight = 0;
  p.SetPixelPos(200.0f, 5.0f);  // no height: the value stays finite
  EXPECT_EQ(p.GetModel().Data().y, 5.0f);
}

TEST_F(Part, EnvelopeRoundTripAndFailures)
{
  CGUIComponent& a = Make(1);
  a.SetType(17, 2);
  a.GetModel().SetAlpha(90);
  const std::vector<uint8_t> bytes = Saved(1);
  CGUIComponent& b = Make(2);
  fileimage::CFileImageAnalyser in(bytes.data(), bytes.size());
  ASSERT_TRUE(b.Load(in, 18));
  EXPECT_TRUE(in.IsEnd());
  EXPECT_EQ(Saved(2), bytes);
  EXPECT_EQ(b.GetView()->GetType(2), 17);

  // A view type outside 0..14, a control this build cannot make, a short view record and
  // a slot count other than 4 all fail, and the part keeps a fresh plain view.
  const size_t typeAt = bytes.size() - (1 + 4 + 16) - 4;
  const auto withInt = [&](size_t at, int32_t v) {
    std::vector<uint8_t> b2 = bytes;
    for (int i = 0; i < 4; ++i) b2[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
    return b2;
  };
  const std::vector<std::vector<uint8_t>> broken = {withInt(typeAt, 15), withInt(typeAt, -1), withInt(typeAt, 3),
                                                    withInt(typeAt + 5, 5),
                                                    std::vector<uint8_t>(bytes.begin(), bytes.end() - 1)};
  for (const auto& data : broken) {
    fileimage::CFileImageAnalyser damaged(data.data(), data.size());
    EXPECT_FALSE(b.Load(damaged, 18));
    ASSERT_NE(b.GetView(), nullptr);
    EXPECT_EQ(b.GetView()->GetViewType(), 14);
    EXPECT_EQ(b.GetView()->GetType(2), 15);
  }

  a.AdoptView(nullptr);  // saved as a plain part
  const std::vector<uint8_t> none = Saved(1);
  fileimage::CFileImageAnalyser again(none.data(), none.size());
  EXPECT_TRUE(b.Load(again, 18));
}

TEST_F(Part, DefinitionTextForm)
{
  CGUIComponent& a = Make(1);
  a.GetModel().SetAlpha(33);
  std::string text = "R\r\n";
  ASSERT_TRUE(a.Dump("*\t", text, [](int32_t) { return std::string(); }));
  EXPECT_NE(text.find(Sjis("*\t種類別情報\r\n*\t*\tパーツタイプ = \"低レベルパーツ\"\r\n")), std::string::npos);

  struct Case {
    std::string body;
    int version;
    bool ok;
  };
  const Case cases[] = {
      {text, 4, true},
      {Sjis("R\r\n*\t種類別情報\r\n*\t*\tパーツタイプ = 10\r\n"), 3, true},  // old numbering: 10 is 14
      {Sjis("R\r\n*\t種類別情報\r\n*\t*\tパーツタイプ = 3\r\n"), 3, false},
      {Sjis("R\r\n*\t種類別情報\r\n*\t*\tパーツタイプ = \"ない\"\r\n"), 4, false},
      {Sjis("R\r\n*\tアルファ = 1\r\n"), 4, false},
  };
  for (const Case& c : cases) {
    IEXReader* reader =
        exfile::CreateEXReaderFromTextMemory(reinterpret_cast<const uint8_t*>(c.body.data()), c.body.size());
    ASSERT_NE(reader, nullptr);
    CGUIComponent& b = Make(2);
    EXPECT_EQ(b.LoadEX(reader->GetTree("R"), c.version, [](const std::string&) { return 0; }), c.ok) << c.body;
    ASSERT_NE(b.GetView(), nullptr);
    EXPECT_EQ(b.GetView()->GetViewType(), 14);
    reader->Release();
  }
  EXPECT_EQ(Make(2).GetModel().Data().alpha, 1);
}

TEST_F(Part, UpdateComposesTheTreeAndSortsIt)
{
  CGUIComponent& parent = Make(1);
  parent.SetComponentPos(100.0f, 50.0f);
  parent.GetModel().Set(&SModelData::gazeUpdate, true);
  for (int32_t n : {2, 3, 4}) Attach(1, n);
  Make(2).SetComponentPos(10.0f, 30.0f);
  Make(3).SetComponentPos(20.0f, 10.0f);
  Make(4).SetComponentPos(5.0f, 10.0f);
  Make(2).GetModel().Set(&SModelData::z, -1);
  Make(3).GetModel().SetAlpha(128);
  Frame(1, 16);
  const STransformStack& gaze = parent.GetDrawState().GetTransform();
  EXPECT_NEAR(gaze.GetCenterX(), 100.0f, 1e-3f);
  EXPECT_NEAR(gaze.GetCenterY(), 50.0f, 1e-3f);
  EXPECT_EQ(Make(3).GetDrawState().GetAlpha(), 128);
  const SPoint2 p = Make(3).GetScreenPos(Make(3).GetDrawState(), 1);
  EXPECT_NEAR(p.x, 120.0f, 1e-3f);
  EXPECT_NEAR(p.y, 60.0f, 1e-3f);

  std::vector<CZSortData*> order;
  parent.CollectZSortData(order);
  std::sort(order.begin(), order.end(), ZSortLess);
  std::vector<int32_t> numbers;
  for (CZSortData* d : order) numbers.push_back(d->GetPart()->GetNumber());
  EXPECT_EQ(numbers, (std::vector<int32_t>{2, 4, 3}));  // z -1 first, then y 60 at x 105 before x 120
  EXPECT_EQ(parent.GetMaxSubtreeZ(), 0);
}

TEST_F(Part, AClipperOutlivingItsDeleteLeavesTheNewPartOfItsNumberAlone)
{
  Attach(1, 5);
  Make(6).SetAlphaClipper(5);
  Frame(6, 16);  // 6's draw state now holds part 5
  EXPECT_EQ(Make(6).GetDrawState().GetClipperPart(), table.FindComponent(5));
  EXPECT_TRUE(table.DeleteComponent(5));
  Attach(1, 5);                           // a new part 5 in the same place
  EXPECT_TRUE(table.DeleteComponent(6));  // the old 5 goes now
  EXPECT_TRUE(Make(1).GetModel().IsChild(5));
  EXPECT_EQ(table.GetClippers().at(5), 0);
}

TEST_F(Part, PartsThatClipThemselvesOrEachOtherAreFreedWithTheTable)
{
  // The leak check of the sanitized build sees a part kept alive by its own draw state.
  Attach(1, 5);
  Attach(1, 6);
  Make(5).SetAlphaClipper(5);
  Make(6).SetAlphaClipper(7);
  Make(7).SetAlphaClipper(6);
  Frame(1, 16);
  Frame(7, 16);
  EXPECT_EQ(Make(5).GetDrawState().GetClipperPart(), table.FindComponent(5));
  EXPECT_EQ(Make(6).GetDrawState().GetClipperPart(), table.FindComponent(7));
  EXPECT_EQ(Make(7).GetDrawState().GetClipperPart(), table.FindComponent(6));
}

// A part made where another lived (a new table takes the runs an emptied one left) draws
// from its own values on its first frame, not from what the part before left in its room.
TEST(PartRoom, APartMadeWhereAnotherLivedDrawsFromItsOwnValues)
{
  parts_test::FakeHost host;
  const SDrawState root{1280, 720};
  std::set<const void*> rooms;
  SDrawState fresh{1280, 720};
  {
    CGUIComponentList table(host);
    CGUIComponent& plain = *table.GetOrCreateComponent(1);
    plain.Update(16, false, root, 0, 0);
    fresh = plain.GetDrawState();
    for (int32_t n = 2; n <= 40; ++n) {
      CGUIComponent& p = *table.GetOrCreateComponent(n);
      p.SetComponentPos(31.0f, 17.0f);
      p.GetModel().SetAlpha(7);
      p.GetModel().SetMulColor(1, 2, 3);
      p.GetModel().SetAddColor(9, 9, 9);
      p.Update(16, false, root, 0, 0);
      rooms.insert(&p);
    }
  }
  CGUIComponentList table(host);
  size_t reused = 0;
  for (int32_t n = 2; n <= 40; ++n) {
    CGUIComponent& p = *table.GetOrCreateComponent(n);
    reused += rooms.count(&p);
    p.Update(16, false, root, 0, 0);
    const SDrawState& s = p.GetDrawState();
    EXPECT_EQ(s.GetAlpha(), fresh.GetAlpha()) << n;
    EXPECT_EQ(std::vector<int32_t>(s.GetMulColor(), s.GetMulColor() + 3),
              std::vector<int32_t>(fresh.GetMulColor(), fresh.GetMulColor() + 3));
    EXPECT_EQ(std::vector<int32_t>(s.GetAddColor(), s.GetAddColor() + 3),
              std::vector<int32_t>(fresh.GetAddColor(), fresh.GetAddColor() + 3));
    EXPECT_EQ(
        std::memcmp(&s.GetTransform().GetComposed(), &fresh.GetTransform().GetComposed(), sizeof(math3d::SMatrix)), 0)
        << n;
  }
  EXPECT_GT(reused, 0u);  // else the case above shows nothing
}
