// The form: the default frame's children, the close handshake, the first layout box in
// the client area, a form without a size, and its stored forms (strings that read back).
#include "controls_fixture.h"
#include "datafiles/definitions/reader.h"
#include "parts/controls/button_view.h"
#include "parts/controls/form_view.h"
#include "parts/controls/panel_view.h"
#include "parts/core/tree/parts_table.h"

namespace controls_test {
namespace {

using namespace parts::core;
using parts::controls::CGUIButtonView;
using parts::controls::CGUIFormModel;
using parts::controls::CGUIFormView;
using parts::controls::CGUIPanelView;
using Form = CGUIFormView;

// Checks a form control from the default frame it lays out to the close step it acts on and the
// data it stores. The fixture makes one part of type 13 and keeps a typed pointer to the view that
// part holds. Tests change the view's model, run a frame, then read the results from the child
// panels, the part's model or the recorded events. The layout box test builds its own parts table,
// because the fixture's part belongs to none, and the model test needs no part at all.
class FormTest : public ControlsTest {
protected:
  void SetUp() override
  {
    ControlsTest::SetUp();
    part = MakePart(13);
    view = dynamic_cast<CGUIFormView*>(part->GetView());
    ASSERT_NE(view, nullptr);
  }
  void TearDown() override
  {
    // The part goes first: the base TearDown removes the control views, the construction maker and
    // the services its sprites were set up with. After this line `view` must not be used.
    part.Reset();
    ControlsTest::TearDown();
  }
  // The child has to be one with a panel view, such as the frame, client area or vertical bar; for
  // another kind the cast gives null, which is dereferenced here.
  CGUIPanelView& Panel(Form::EChild child) const
  {
    return *dynamic_cast<CGUIPanelView*>(view->GetChild(child).GetView());
  }
  // "x y origin-mode" of a child.
  std::string Place(Form::EChild child) const
  {
    // The casts cut fractions towards zero, so the strings compare whole pixels only. The title,
    // for example, reads "22 10 4": x 22, y 10, origin mode 4.
    const SModelData& d = view->GetChild(child).GetModel().Data();
    return std::to_string(static_cast<int>(d.x)) + " " + std::to_string(static_cast<int>(d.y)) + " " +
           std::to_string(d.originMode);
  }

  common::CRef<CGUIComponent> part;
  CGUIFormView* view = nullptr;
};

TEST_F(FormTest, DefaultFrame)
{
  // The children get their sizes and places during an update, so a frame has to run before they
  // are read.
  Frame(*part.Get());
  EXPECT_EQ(view->GetWidth(1), 200);
  EXPECT_EQ(view->GetHeight(1), 200);
  const auto& frame = Panel(Form::kFrame).GetModel();
  EXPECT_EQ(std::vector<int32_t>({frame.GetWidth(), frame.GetHeight(), frame.GetColor(0), frame.GetColor(1),
                                  frame.GetColor(2), frame.GetColor(3)}),
            std::vector<int32_t>({200, 200, 50, 50, 50, 255}));
  const auto& client = Panel(Form::kClient).GetModel();
  // The client area starts at (2, 20) and keeps 2 pixels free at the left, right and bottom: 200 -
  // 2 - 2 = 196 wide and 200 - 20 - 2 = 178 high.
  EXPECT_EQ(std::make_pair(client.GetWidth(), client.GetHeight()), std::make_pair(196, 178));
  const auto& bar = Panel(Form::kVerticalBar).GetModel();
  EXPECT_EQ(std::make_pair(bar.GetWidth(), bar.GetHeight()), std::make_pair(3, 203));
  EXPECT_FALSE(view->GetChild(Form::kVerticalBar).GetModel().Data().show);
  const std::vector<std::string> places{Place(Form::kFrame),     Place(Form::kClient),      Place(Form::kIcon),
                                        Place(Form::kTitle),     Place(Form::kCaption),     Place(Form::kLeftEdge),
                                        Place(Form::kRightEdge), Place(Form::kTopEdge),     Place(Form::kBottomEdge),
                                        Place(Form::kCloseButton)};
  // The close button's x is the form's full width because origin mode 3 measures from the right
  // edge: at 20 pixels wide it covers 180 to 200. The title's mode 4 centres it vertically on y
  // 10.
  EXPECT_EQ(places, (std::vector<std::string>{"0 0 1", "2 20 1", "2 2 1", "22 10 4", "0 0 1", "-3 -3 1", "197 -3 1",
                                              "-3 -3 1", "-3 197 1", "200 0 3"}));
  auto& close = dynamic_cast<CGUIButtonView&>(*view->GetChild(Form::kCloseButton).GetView());
  EXPECT_EQ(close.GetModel().GetText(), Sjis("×"));
  EXPECT_EQ(close.GetWidth(1), 20);
  // The edges' hit areas reach 3 pixels beyond the frame.
  EXPECT_EQ(view->GetChild(Form::kRightEdge).GetView()->GetHeight(1), 206);
  EXPECT_EQ(view->GetChild(Form::kCaption).GetView()->GetWidth(1), 200);
}

TEST_F(FormTest, WithoutASizeNothingIsBuilt)
{
  // Loading from a null tree leaves the model with size 0 x 0, so the next frame gives the frame
  // panel neither a width nor a sprite.
  ASSERT_TRUE(view->LoadEX(nullptr, 0, {}));
  Frame(*part.Get());
  EXPECT_EQ(Panel(Form::kFrame).GetModel().GetWidth(), 0);
  EXPECT_EQ(Panel(Form::kFrame).GetDrawableSprite(), nullptr);
  view->GetModel().SetSize(50, 40);
  Frame(*part.Get());
  // Height 40 less the 20 above and the 2 below the client area gives 18. A form that started
  // without a size is built as soon as it gets one.
  EXPECT_EQ(Panel(Form::kClient).GetModel().GetHeight(), 18);
  EXPECT_NE(Panel(Form::kFrame).GetDrawableSprite(), nullptr);
}

TEST_F(FormTest, CloseHandshake)
{
  auto closings = [&] {
    const auto events = m_events.Take();
    return std::count_if(events.begin(), events.end(), [](const Event& e) { return e.type == kClosing; });
  };
  Frame(*part.Get());
  // Drops what the first frame raised, so that only events of the close steps are counted.
  m_events.Take();
  // Step 1 requests the close. The next frame raises Closing with the form still shown, and the
  // frame after that hides it without a second event.
  view->GetModel().SetCloseStep(1);
  Frame(*part.Get());
  EXPECT_EQ(closings(), 1);
  EXPECT_TRUE(part->GetModel().Data().show);
  Frame(*part.Get());
  EXPECT_EQ(closings(), 0);
  EXPECT_FALSE(part->GetModel().Data().show);
  // Requested again while Closing is pending: Closing comes a second time.
  part->GetModel().Set(&SModelData::show, true);
  view->GetModel().SetCloseStep(1);
  Frame(*part.Get());
  // Setting step 1 again before the hiding frame restarts the handshake: that frame raises Closing
  // instead of hiding, hence two events and a form still shown.
  view->GetModel().SetCloseStep(1);
  Frame(*part.Get());
  EXPECT_EQ(closings(), 2);
  EXPECT_TRUE(part->GetModel().Data().show);
}

TEST_F(FormTest, OnlyTheFirstLayoutBoxSitsInTheClientArea)
{
  CGUIComponentList table(m_host);
  CGUIComponent& form = *table.GetOrCreateComponent(10);
  ASSERT_TRUE(form.SetType(13, 1));
  for (int32_t n : {11, 12, 13}) {
    // Part 11 becomes a panel (type 12), parts 12 and 13 layout boxes (type 8). The panel comes
    // first to show that the choice goes by type and not by child order alone.
    ASSERT_TRUE(table.GetOrCreateComponent(n)->SetType(n == 11 ? 12 : 8, 1));
    ASSERT_TRUE(form.GetTreeUnit().AttachChild(n));
    form.GetModel().AddChild(n);
  }
  form.Update(16, false, SDrawState(1280, 720), 0.0f, 0.0f);
  form.Update(16, false, SDrawState(1280, 720), 0.0f, 0.0f);
  EXPECT_EQ(table.FindComponent(11)->GetModel().Data().alphaClipper, 0);  // a panel
  // The clipper is the form's own part number, 10. The second layout box keeps 0 although it is a
  // child of the same form.
  EXPECT_EQ(table.FindComponent(12)->GetModel().Data().alphaClipper, 10);
  EXPECT_EQ(table.FindComponent(13)->GetModel().Data().alphaClipper, 0);
  // Placed at the client area's corner and clipped by the client area's background.
  const CGUIComponent& box = *table.FindComponent(12);
  const SPoint2 at = box.GetScreenPos(box.GetDrawState(), 1);
  EXPECT_NEAR(at.x, 2.0f, 0.01f);
  EXPECT_NEAR(at.y, 20.0f, 0.01f);
  auto& formView = dynamic_cast<CGUIFormView&>(*form.GetView());
  ASSERT_NE(formView.GetClipperDrawable(), nullptr);
  EXPECT_EQ(box.GetDrawState().GetClipperDrawable(), formView.GetClipperDrawable());
  EXPECT_EQ(formView.GetClipperDrawable(),
            dynamic_cast<CGUIPanelView&>(*formView.GetChild(Form::kClient).GetView()).GetDrawableSprite());
  table.FindComponent(12)->SetAlphaClipper(0);
}

TEST(FormModel, StoredFormsReadBack)
{
  CGUIFormModel m;
  m.SetSize(300, 250);
  m.SetIcon("ico\\n");
  // In Shift-JIS the second byte of "表" is 0x5C, the same as a backslash, so escaping must go by
  // character and not by byte. The title also holds a quote, a real backslash and a line break.
  m.SetTitle(Sjis("表\"示\\\n二行"));
  m.SetCaptionColor(1, 2, 3);
  m.SetCloseStep(2);
  fileimage::CFileImageMaker out;
  m.Save(out);
  const std::vector<uint8_t> bytes = out.GetBytes();
  CGUIFormModel back;
  fileimage::CFileImageAnalyser in(bytes.data(), static_cast<int>(bytes.size()));
  ASSERT_TRUE(back.Load(in));
  EXPECT_EQ(back.GetTitle(), m.GetTitle());
  EXPECT_EQ(back.GetCloseStep(), 2);
  EXPECT_EQ(back.GetCaptionColor(2), 3);
  // One byte short: the load has to report failure rather than accept a partial record.
  fileimage::CFileImageAnalyser cut(bytes.data(), static_cast<int>(bytes.size()) - 1);
  EXPECT_FALSE(back.Load(cut));

  std::string text;
  m.Dump("*", text);
  EXPECT_EQ(common::ToUtf8(text), "*閉じるステップ = 2\r\n*サイズ = [300, 250]\r\n*アイコン = \"ico\\\\n\"\r\n"
                                  "*タイトル = \"表\\\"示\\\\\\n二行\"\r\n*キャプション色 = [1, 2, 3]\r\n");
  // Each dumped line starts with the "*" passed to Dump, which lets the text stand under the
  // heading "A" and be read back through that tree.
  const std::string body = Sjis("A\r\n") + text + "\r\n";
  IEXReader* reader = exfile::CreateEXReaderFromTextMemory(reinterpret_cast<const uint8_t*>(body.data()), body.size());
  ASSERT_NE(reader, nullptr);
  CGUIFormModel loaded;
  ASSERT_TRUE(loaded.LoadEX(reader->GetTree("A")));
  EXPECT_EQ(loaded.GetTitle(), m.GetTitle());
  EXPECT_EQ(loaded.GetIcon(), m.GetIcon());
  EXPECT_EQ(loaded.GetWidth(), 300);
  EXPECT_EQ(loaded.GetCloseStep(), 2);
  // The tree was obtained from the reader, so the reader is released only after the model has
  // loaded from it.
  reader->Release();
  ASSERT_TRUE(loaded.LoadEX(nullptr));
  EXPECT_EQ(std::make_pair(loaded.GetWidth(), loaded.GetHeight()), std::make_pair(0, 0));
  EXPECT_EQ(loaded.GetCaptionColor(0), 0);
}

}  // namespace
}  // namespace controls_test
