// The panel: its picture from the model (colour, edge fades, a size below 1 x 1 keeping the
// old picture), the gradient setters' marks, its use as an alpha clipper, and its stored
// forms.
#include "controls_fixture.h"
#include "datafiles/definitions/reader.h"
#include "parts/controls/panel_view.h"
#include "parts/core/tree/parts_table.h"
#include "testsupport/gpu/golden_compare.h"

namespace controls_test {
namespace {

using namespace parts::core;
using parts::construction::CConstructionSprite;
using parts::controls::CGUIPanelModel;
using parts::controls::CGUIPanelView;
namespace pc = parts::construction;

// view is a raw pointer into part, so it holds only while part keeps the same view. Steps() reads
// the process list rather than pixels, which lets the tests name exact rectangles and alphas.
class Panel : public ControlsTest {
protected:
  void SetUp() override
  {
    ControlsTest::SetUp();
    part = MakePart(12);
    view = dynamic_cast<CGUIPanelView*>(part->GetView());
    ASSERT_NE(view, nullptr);
  }
  void TearDown() override
  {
    // The part is dropped before the base fixture takes down what SetUp prepared ahead of it.
    part.Reset();
    ControlsTest::TearDown();
  }
  // Null when the background has another kind of view or its sprite 1 is not a construction
  // sprite. Steps() then returns an empty list, so a missing picture shows up as a mismatch and
  // not as a crash.
  CConstructionSprite* Background() const
  {
    auto* plain = dynamic_cast<parts::sprites::CGUIPartsView*>(view->GetBackground().GetView());
    return plain ? dynamic_cast<CConstructionSprite*>(plain->GetHolder().GetSprite(1)) : nullptr;
  }
  // The background's steps as "command x y w h a1 a2".
  std::vector<std::string> Steps() const
  {
    std::vector<std::string> out;
    if (CConstructionSprite* s = Background()) {
      for (const auto& step : s->GetProcessList().steps) {
        const pc::SStepDestination& d = step.dest;
        // Of the two colours only the alphas go into the text; a test that cares about red, green
        // or blue has to read the step itself.
        out.push_back(std::to_string(step.command) + " " + std::to_string(d.x) + " " + std::to_string(d.y) + " " +
                      std::to_string(d.width) + " " + std::to_string(d.height) + " " + std::to_string(step.color1.a) +
                      " " + std::to_string(step.color2.a));
      }
    }
    return out;
  }

  common::CRef<CGUIComponent> part;
  CGUIPanelView* view = nullptr;
};

TEST_F(Panel, PictureFromColourAndEdgeFades)
{
  Frame(*part.Get());
  ASSERT_NE(Background(), nullptr);
  // An untouched panel is 200 x 200 and opaque: a first step with alpha 0, then the fill with
  // alpha 255. With no edge depths set there are no band steps.
  EXPECT_EQ(Steps(), (std::vector<std::string>{"0 0 0 200 200 0 0", "6 0 0 200 200 255 0"}));
  const auto& fill = Background()->GetProcessList().steps.at(1).color1;
  EXPECT_EQ(std::vector<int32_t>({fill.r, fill.g, fill.b, fill.a}), std::vector<int32_t>({220, 220, 220, 255}));

  // Each band is cut to the panel: a top fade of 50 on a panel 30 high spans 30 rows.
  CGUIPanelModel& m = view->GetModel();
  m.SetSize(40, 30);
  m.SetColor(10, 20, 30, 200);
  m.SetAlphaGradient(CGUIPanelModel::kTop, 50);
  m.SetAlphaGradient(CGUIPanelModel::kBottom, 5);
  m.SetAlphaGradient(CGUIPanelModel::kLeft, 60);
  m.SetAlphaGradient(CGUIPanelModel::kRight, 8);
  Frame(*part.Get());
  // The left depth 60 is likewise cut to the width 40. The far bands start at size minus depth:
  // bottom at 30 - 5 = 25, right at 40 - 8 = 32. Top and left run from alpha 0 to 200, bottom and
  // right from 200 to 0.
  EXPECT_EQ(Steps(), (std::vector<std::string>{"0 0 0 40 30 0 0", "6 0 0 40 30 200 0", "25 0 0 40 30 0 200",
                                               "25 0 25 40 5 200 0", "26 0 0 40 30 0 200", "26 32 0 8 30 200 0"}));

  // A size below 1 x 1 keeps the old picture.
  IInterface* drawable = view->GetDrawableSprite();
  ASSERT_NE(drawable, nullptr);
  m.SetSize(0, 0);
  Frame(*part.Get());
  // The six steps of the 40 x 30 picture are still there, and the unchanged drawable pointer shows
  // that the picture was not replaced by an equal one.
  EXPECT_EQ(Steps().size(), 6u);
  EXPECT_EQ(view->GetDrawableSprite(), drawable);
}

TEST_F(Panel, FadedPanelPixels)
{
  // The local kTop and kRight are band depths in pixels; the qualified names of the model choose
  // the edge.
  constexpr int W = 12, H = 10, kTop = 4, kRight = 3, A = 200;
  CGUIPanelModel& m = view->GetModel();
  m.SetSize(W, H);
  m.SetColor(10, 20, 30, A);
  m.SetAlphaGradient(CGUIPanelModel::kTop, kTop);
  m.SetAlphaGradient(CGUIPanelModel::kRight, kRight);
  Frame(*part.Get());
  // Starts as true so that Make has to clear it for the check below to pass.
  bool failed = true;
  auto picture = common::CRef<ISurface>::Adopt(m_maker->Make(m_services, Background()->GetProcessList(), failed));
  ASSERT_TRUE(picture);
  EXPECT_FALSE(failed);
  // Each band multiplies the alpha by a1 + i (a2 - a1) / n, from 0 at the panel's edge.
  testsupport::writers::Picture expected(W, H);
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      int alpha = A;
      // The divisions truncate one after the other, so their order matters for an exact match. Row
      // 1 gives 1 * 200 / 4 = 50, then 200 * 50 / 255 = 39.
      if (y < kTop) alpha = alpha * (y * A / kTop) / 255;
      // The band's first column is already dimmed, because its factor is 200 / 255: x = 9 gives
      // 156, x = 10 gives 105 and x = 11 gives 52. In the corner this works on the alpha the top
      // band has already reduced.
      if (x >= W - kRight) alpha = alpha * (A + (x - (W - kRight)) * (0 - A) / kRight) / 255;
      uint8_t* p = expected.At(x, y);
      p[0] = 10, p[1] = 20, p[2] = 30, p[3] = static_cast<uint8_t>(alpha);
    }
  }
  const testsupport::gpu::PixelView actual{picture->GetPixelAddress(0, 0), W, H, picture->GetPitch()};
  const testsupport::gpu::PixelView reference{expected.At(0, 0), W, H, W * 4};
  EXPECT_TRUE(testsupport::gpu::ComparePixels("controls_faded_panel", actual, reference, 0));
}

TEST_F(Panel, GradientSettersMarkOnEveryDifference)
{
  struct Case {
    int32_t depth;
    int32_t stored;
    bool marked;
  };
  // -5 over 0 marks and stores 0; again -5 marks again (0 differs from -5); 0 over 0 does not.
  const Case cases[] = {{-5, 0, true}, {-5, 0, true}, {0, 0, false}, {12, 12, true}, {12, 12, false}};
  for (auto edge : {CGUIPanelModel::kTop, CGUIPanelModel::kBottom, CGUIPanelModel::kLeft, CGUIPanelModel::kRight}) {
    // A fresh model for each edge, since the first case counts on a stored depth of 0 and the
    // later ones on what the case before them stored.
    CGUIPanelModel m;
    for (const Case& c : cases) {
      // Clears the mark left by the previous case, so that IsChanged() answers for this one call.
      m.SetChanged(false);
      m.SetAlphaGradient(edge, c.depth);
      EXPECT_EQ(m.GetAlphaGradient(edge), c.stored);
      EXPECT_EQ(m.IsChanged(), c.marked) << edge << " " << c.depth;
    }
  }
  CGUIPanelModel m;
  m.SetColor(300, 0, 0, -1);  // not clamped
  EXPECT_EQ(m.GetColor(0), 300);
  EXPECT_EQ(m.GetColor(3), -1);
}

TEST_F(Panel, ClipsThePartsThatNameIt)
{
  CGUIComponentList table(m_host);
  CGUIComponent& panel = *table.GetOrCreateComponent(1);
  ASSERT_TRUE(panel.SetType(12, 1));
  CGUIComponent& clipped = *table.GetOrCreateComponent(2);
  // The clipper is given by part number and looked up in the table during Update, so the drawable
  // appears in the draw state only after a later update.
  clipped.SetAlphaClipper(1);
  const SDrawState root(1280, 720);
  // Not built yet: the background holds no construction or CG sprite and clips nothing.
  clipped.Update(16, false, root, 0.0f, 0.0f);
  EXPECT_EQ(clipped.GetDrawState().GetClipperDrawable(), nullptr);
  // The panel goes first: its update builds the picture whose drawable the clipped part then picks
  // up.
  panel.Update(16, false, root, 0.0f, 0.0f);
  clipped.Update(16, false, root, 0.0f, 0.0f);
  IInterface* background = dynamic_cast<CGUIPanelView*>(panel.GetView())->GetDrawableSprite();
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(clipped.GetDrawState().GetClipperDrawable(), background);
  clipped.SetAlphaClipper(0);
  clipped.Update(16, false, root, 0.0f, 0.0f);
}

TEST(PanelModel, StoredForms)
{
  CGUIPanelModel m;
  m.SetSize(30, 40);
  m.SetColor(1, 2, 3, 4);
  m.SetAlphaGradient(CGUIPanelModel::kRight, 9);
  fileimage::CFileImageMaker out;
  m.Save(out);
  const std::vector<uint8_t> bytes = out.GetBytes();
  // Ten 32-bit values: two for the size, four for the colour, four for the edge depths. The right
  // depth is the tenth, at byte 9 * 4 = 36, low byte first.
  ASSERT_EQ(bytes.size(), 40u);
  EXPECT_EQ(bytes[36], 9);
  CGUIPanelModel back;
  fileimage::CFileImageAnalyser in(bytes.data(), static_cast<int>(bytes.size()));
  ASSERT_TRUE(back.Load(in));
  EXPECT_EQ(back.GetWidth(), 30);
  EXPECT_EQ(back.GetAlphaGradient(CGUIPanelModel::kRight), 9);
  // One byte short of the full 40, so the last value cannot be read and the load has to fail.
  fileimage::CFileImageAnalyser cut(bytes.data(), 39);
  EXPECT_FALSE(back.Load(cut));

  std::string text;
  m.Dump("*", text);
  EXPECT_EQ(common::ToUtf8(text), "*サイズ = [30, 40]\r\n*色 = [1, 2, 3, 4]\r\n*アルファグラデーション = [0, 0, 0, 9]\r\n");
  // The dumped lines carry the prefix "*", which places them under the heading A; that is why the
  // tree "A" is what gets loaded below.
  const std::string body = Sjis("A\r\n") + text + "\r\n";
  IEXReader* reader = exfile::CreateEXReaderFromTextMemory(reinterpret_cast<const uint8_t*>(body.data()), body.size());
  ASSERT_NE(reader, nullptr);
  CGUIPanelModel loaded;
  ASSERT_TRUE(loaded.LoadEX(reader->GetTree("A")));
  EXPECT_EQ(loaded.GetHeight(), 40);
  EXPECT_EQ(loaded.GetColor(2), 3);
  EXPECT_EQ(loaded.GetAlphaGradient(CGUIPanelModel::kRight), 9);
  // Released after the last use of the tree it handed out.
  reader->Release();
  // Without keys: 0 x 0, transparent black.
  ASSERT_TRUE(loaded.LoadEX(nullptr));
  // The model still held 30 x 40 and alpha 4 from the text, so the zeros show that a null tree
  // overwrites old values instead of leaving them.
  EXPECT_EQ(loaded.GetWidth(), 0);
  EXPECT_EQ(loaded.GetColor(3), 0);
}

}  // namespace
}  // namespace controls_test
