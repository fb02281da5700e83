// The spin box: stepping by buttons, keys and the wheel within the limits, the shown text,
// typed values on Changed and Fixed, the input method blocking steps, its children's
// sizes, and its stored forms.
#include "controls_fixture.h"
#include "datafiles/definitions/reader.h"
#include "parts/controls/button_view.h"
#include "parts/controls/spin_box_view.h"
#include "parts/controls/text_box_view.h"
#include "testsupport/parts/scripted_text_entry.h"

namespace controls_test {
namespace {

using namespace parts::core;
using parts::controls::CGUIButtonView;
using parts::controls::CGUISpinBoxModel;
using parts::controls::CGUISpinBoxView;
namespace ctl = parts::controls;

// Runs a spin box part with a scripted text entry and steers it through events sent out as its
// children: the two buttons and the value box. SetUp runs one frame and discards its events, so a
// test starts from an empty record. A step changes the model and raises Fixed at once, while
// Changed comes with the next Frame; UpdateValueText refreshes the shown text without one. The
// entry must outlive the part, as the service hands out its address. The last test works on bare
// models.
class SpinBox : public ControlsTest {
protected:
  void SetUp() override
  {
    ControlsTest::SetUp();
    ctl::SControlServices services;
    services.textEntry = [this] { return &entry; };
    m_controls = services;
    part = MakePart(11);
    view = dynamic_cast<CGUISpinBoxView*>(part->GetView());
    ASSERT_NE(view, nullptr);
    Frame(*part.Get());
    m_events.Take();
  }
  void TearDown() override
  {
    part.Reset();
    ControlsTest::TearDown();
  }

  CGUISpinBoxModel& Model() { return view->GetModel(); }
  std::string Shown() { return view->GetValueBox()->GetModel().GetText(); }
  // Notifies the child's observers with the child as sender, rather than calling the child's own
  // handler.
  void From(CGUIComponent& child, const IEventArgs& args) { child.GetSubject().Notify(args, &child); }
  // Changed and Fixed, in order.
  std::vector<int32_t> Types()
  {
    std::vector<int32_t> types;
    for (const Event& e : m_events.Take())
      if (e.type == kChanged || e.type == kFixed) types.push_back(e.type);
    return types;
  }

  testsupport::parts::ScriptedTextEntry entry;
  common::CRef<CGUIComponent> part;
  CGUISpinBoxView* view = nullptr;
};

TEST_F(SpinBox, StepsStayWithinTheLimitsAndRaiseFixedEachTime)
{
  Model().SetMaxValue(10.0f);
  // 9.5 + 1 is clamped to 10, and the second press, already at the limit, still raises Fixed.
  Model().SetValue(9.5f);
  Frame(*part.Get());
  m_events.Take();
  From(view->GetUpPart(), SKeyPressEventArgs(1));
  EXPECT_EQ(Model().GetValue(), 10.0f);
  From(view->GetUpPart(), SKeyPressEventArgs(1));
  EXPECT_EQ(Model().GetValue(), 10.0f);
  EXPECT_EQ(Types(), (std::vector<int32_t>{kFixed, kFixed}));
  Frame(*part.Get());
  // Two steps before the frame make one Changed.
  EXPECT_EQ(Types(), std::vector<int32_t>{kChanged});
  EXPECT_EQ(Shown(), "10");

  From(view->GetDownPart(), SKeyPressEventArgs(1));
  From(view->GetValuePart(), SKeyPressEventArgs(40));
  // The button and the Down key (40) take 10 to 8. The wheel's 1 up and 4 down take off a net 3,
  // giving 5.
  From(view->GetValuePart(), SMouseWheelEventArgs(1, 4));
  EXPECT_EQ(Model().GetValue(), 5.0f);
  From(view->GetValuePart(), SKeyPressEventArgs(38));
  EXPECT_EQ(Model().GetValue(), 6.0f);

  // Crossed limits: a value below the minimum takes it, any other the maximum.
  Model().SetMinValue(5.0f);
  Model().SetMaxValue(3.0f);
  // 6 is not below the minimum of 5, so it takes the maximum of 3, although that lies under the
  // minimum.
  EXPECT_EQ(Model().GetValue(), 3.0f);
  Model().SetValue(-100.0f);
  EXPECT_EQ(Model().GetValue(), 5.0f);
  Model().SetValue(100.0f);
  EXPECT_EQ(Model().GetValue(), 3.0f);
}

TEST_F(SpinBox, TheInputMethodBlocksWheelAndArrowKeys)
{
  entry.composing = true;
  From(view->GetValuePart(), SKeyPressEventArgs(38));
  From(view->GetValuePart(), SMouseWheelEventArgs(3, 0));
  EXPECT_EQ(Model().GetValue(), 0.0f);
  entry.composing = false;
  // An open candidate list blocks the button too, even when nothing is being composed.
  entry.candidates = true;
  From(view->GetUpPart(), SKeyPressEventArgs(1));
  EXPECT_EQ(Model().GetValue(), 0.0f);
  EXPECT_EQ(Types(), std::vector<int32_t>{});
}

TEST_F(SpinBox, TheTextShowsTheDecimalsAndTypedTextSetsTheValue)
{
  struct Case {
    int32_t decimals;
    float value;
    const char* shown;
  };
  // A negative precision shows no decimals, as 0 does.
  for (const Case c : {Case{2, 1.0f, "1.00"}, Case{0, 3.0f, "3"}, Case{1, 12.5f, "12.5"}, Case{-3, 2.0f, "2"}}) {
    Model().SetDecimals(c.decimals);
    Model().SetValue(c.value);
    view->UpdateValueText();
    EXPECT_EQ(Shown(), c.shown) << c.decimals;
  }
  // A precision past what is shown is kept in the model only.
  Model().SetDecimals(100000);
  view->UpdateValueText();
  // The value is still 2 from the last case.
  EXPECT_EQ(Shown(), "2." + std::string(ctl::CGUISpinBoxModel::kMaxShownDecimals, '0'));
  EXPECT_EQ(Model().GetDecimals(), 100000);
  // Back to 0, since the checks below expect whole numbers in the box.
  Model().SetDecimals(0);

  auto& text = view->GetValueBox()->GetModel();
  Model().SetDefaultValue(7.0f);
  struct Typed {
    const char* text;
    float changedValue;  // after the text box's Changed
    float fixedValue;    // after its Fixed
  };
  // The cases build on each other. "42abc" gives its leading number and "abc" leaves that 42. An
  // empty text keeps 42 on Changed and takes the default of 7 on Fixed, and "nan" is not taken as
  // a number and leaves the 7.
  for (const Typed t :
       {Typed{"42abc", 42.0f, 42.0f}, Typed{"abc", 42.0f, 42.0f}, Typed{"", 42.0f, 7.0f}, Typed{"nan", 7.0f, 7.0f}}) {
    text.SetText(t.text);
    From(view->GetValuePart(), SChangedEventArgs());
    EXPECT_EQ(Model().GetValue(), t.changedValue) << t.text;
    From(view->GetValuePart(), SFixedEventArgs());
    EXPECT_EQ(Model().GetValue(), t.fixedValue) << t.text;
    EXPECT_EQ(Shown(), std::to_string(static_cast<int>(t.fixedValue))) << t.text;
  }
}

TEST_F(SpinBox, LoweringTheMaximumLowersTheValueWithChangedInTheNextUpdate)
{
  Model().SetValue(8.0f);
  Frame(*part.Get());
  m_events.Take();
  Model().SetMaxValue(5.0f);
  EXPECT_EQ(Model().GetValue(), 5.0f);
  // The model is within the limit at once, but the setter itself raises no event.
  EXPECT_EQ(Types(), std::vector<int32_t>{});
  Frame(*part.Get());
  EXPECT_EQ(Types(), std::vector<int32_t>{kChanged});
}

TEST_F(SpinBox, ChildrenAreSizedFromTheBox)
{
  // The buttons are as wide as the box is high, 30, and half as high, 15. Both are placed at the
  // right edge, x = 100, and the down button at the bottom, y = 30.
  Model().SetSize(100, 30);
  Model().SetCGName("sp");
  // Read-only reaches the children: the text box becomes read-only too, and the buttons are locked
  // and drawn with a colour factor of 150.
  Model().SetReadOnly(true);
  Frame(*part.Get());
  auto* box = view->GetValueBox();
  EXPECT_EQ(box->GetModel().GetWidth(), 72);
  EXPECT_EQ(box->GetModel().GetHeight(), 30);
  EXPECT_FALSE(box->GetModel().GetInputState());
  EXPECT_TRUE(box->GetModel().IsReadOnly());
  EXPECT_EQ(box->GetModel().GetCGName(), Sjis("sp／背景"));
  for (CGUIComponent* child : {&view->GetUpPart(), &view->GetDownPart()}) {
    auto* button = dynamic_cast<CGUIButtonView*>(child->GetView());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetModel().GetWidth(), 30);
    EXPECT_EQ(button->GetModel().GetHeight(), 15);
    EXPECT_EQ(button->GetModel().GetCharProperty().fontSize, 13);
    EXPECT_EQ(child->GetModel().Data().x, 100.0f);
    EXPECT_TRUE(child->GetModel().Data().stateLock);
    EXPECT_EQ(child->GetModel().Data().mulColor[0], 150);
  }
  EXPECT_EQ(dynamic_cast<CGUIButtonView*>(view->GetUpPart().GetView())->GetModel().GetText(), Sjis("▲"));
  EXPECT_EQ(dynamic_cast<CGUIButtonView*>(view->GetDownPart().GetView())->GetModel().GetCGName(), Sjis("sp／下ボタン"));
  EXPECT_EQ(view->GetDownPart().GetModel().Data().y, 30.0f);
  EXPECT_EQ(view->GetDownPart().GetModel().Data().originMode, 9);
}

TEST_F(SpinBox, RecordsDumpsAndDefinitionsKeepEveryField)
{
  CGUISpinBoxModel m;
  m.SetSize(90, 24);
  m.SetMinValue(-2.0f);
  m.SetMaxValue(50.0f);
  m.SetValue(12.5f);
  m.SetDefaultValue(3.0f);
  // 0.5 and 12.5 are exact both in binary and in six decimals, so the text form gives them back
  // unchanged.
  m.SetStep(0.5f);
  m.SetDecimals(1);
  m.SetCGName("cg");
  m.SetSelectColor({1, 2, 3});
  fileimage::CFileImageMaker out;
  m.Save(out);
  const std::vector<uint8_t>& bytes = out.GetBytes();
  fileimage::CFileImageAnalyser in(bytes.data(), static_cast<int>(bytes.size()));
  CGUISpinBoxModel back;
  ASSERT_TRUE(back.Load(in));
  EXPECT_TRUE(in.IsEnd());
  std::string a, b;
  // Equal dumps stand in for a comparison field by field. The search for a known line below shows
  // that they are not merely both empty.
  m.Dump("", a);
  back.Dump("", b);
  EXPECT_EQ(a, b);
  EXPECT_NE(a.find(Sjis("値 = 12.500000\r\n")), std::string::npos);
  fileimage::CFileImageAnalyser cut(bytes.data(), static_cast<int>(bytes.size()) - 1);
  EXPECT_FALSE(CGUISpinBoxModel().Load(cut));

  // With this line prefix the dump is itself a definition body, so it can be read back under the
  // heading A.
  const std::string body = Sjis("A\r\n") + [&] {
    std::string lines;
    m.Dump("*\t", lines);
    return lines;
  }();
  IEXReader* reader = exfile::CreateEXReaderFromTextMemory(reinterpret_cast<const uint8_t*>(body.data()), body.size());
  ASSERT_NE(reader, nullptr);
  CGUISpinBoxModel loaded;
  EXPECT_TRUE(loaded.LoadEX(reader->GetTree("A")));
  reader->Release();
  std::string c;
  loaded.Dump("", c);
  EXPECT_EQ(c, a);

  CGUISpinBoxModel fresh;
  // The largest finite float, so a fresh box has in effect no upper limit.
  EXPECT_EQ(fresh.GetMaxValue(), 3.4028235e38f);
  EXPECT_EQ(fresh.GetStep(), 1.0f);
}

}  // namespace
}  // namespace controls_test
