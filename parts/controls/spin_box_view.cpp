/*
 * Joins a text box and two buttons into a numeric entry whose value lives in the model. Input from
 * the children arrives in OnChildEvent, which steps the value through Apply or parses the typed
 * text. Rebuild copies the model's look to the children, and PrepareLayout reports a changed value
 * by comparing it with the last one reported. The text is rewritten when a value is stepped or
 * fixed, but a rebuild leaves it alone during typing.
 */
#include "parts/controls/spin_box_view.h"

#include "foundation/common/saturate.h"
#include "foundation/common/sjis.h"
#include "parts/controls/button_view.h"
#include "parts/controls/control_keys.h"
#include "parts/controls/control_services.h"
#include "parts/controls/text_box_view.h"

namespace parts::controls {
namespace {

// The name a child's pictures derive from the spin box's CG name; empty for none.
std::string ChildCGName(const std::string& base, const char* suffix)
{
  return base.empty() ? std::string() : base + common::SJIS(suffix);
}

CGUIButtonView* ButtonOf(core::CGUIComponent& child)
{
  auto* view = dynamic_cast<CGUIButtonView*>(child.GetView());
  // A child that is already a button keeps its view; the type is set only when it is something
  // else.
  if (view) return view;
  child.SetType(kButtonViewType, 1);
  return dynamic_cast<CGUIButtonView*>(child.GetView());
}

void SetUpButton(core::CGUIComponent& child, int32_t originMode, const char* mark)
{
  // The mode must agree with the points used in Layout, which puts the up button at the control's
  // top right corner and the down button at its bottom right.
  child.GetModel().Set(&core::SModelData::originMode, originMode);
  if (CGUIButtonView* button = ButtonOf(child)) {
    button->GetModel().SetTextPosition(5);
    button->GetModel().SetText(common::SJIS(mark));
  }
}

void SizeButton(core::CGUIComponent& child, int32_t width, int32_t height, const sprites::CCharSpriteProperty& font,
                const std::string& cgName)
{
  CGUIButtonView* button = ButtonOf(child);
  if (!button) return;
  CGUIButtonModel& model = button->GetModel();
  model.SetSize(width, height);
  model.SetCharProperty(font);
  model.SetCGName(cgName);
}

}  // namespace

CGUISpinBoxView::CGUISpinBoxView(core::CGUIComponent& part)
    : TModelView(part, kSpinBoxViewType, {core::kScroll, core::kChangedFlg, core::kSelected}),
      m_valueBox(CreateChild()),
      m_up(CreateChild()),
      m_down(CreateChild())
{
  if (CGUITextBoxView* box = GetValueBox()) box->GetModel().SetInputState(false);
  if (ITextEntry* entry = GetTextEntry(SpriteServices())) entry->CloseInputMethod();
  SetUpButton(m_up, 3, "▲");
  SetUpButton(m_down, 9, "▼");
}

CGUITextBoxView* CGUISpinBoxView::GetValueBox()
{
  auto* view = dynamic_cast<CGUITextBoxView*>(m_valueBox.GetView());
  if (view) return view;
  m_valueBox.SetType(kTextBoxViewType, 1);
  return dynamic_cast<CGUITextBoxView*>(m_valueBox.GetView());
}

void CGUISpinBoxView::GetSize(int32_t& width, int32_t& height) const
{
  width = m_model.GetWidth();
  height = m_model.GetHeight();
}

void CGUISpinBoxView::UpdateValueText()
{
  if (CGUITextBoxView* box = GetValueBox()) box->GetModel().SetText(m_model.FormatValue());
}

void CGUISpinBoxView::Step(int32_t direction) { Apply(static_cast<float>(direction)); }

void CGUISpinBoxView::Apply(float steps)
{
  // The model limits the result, so a step at the maximum leaves the value as it was, yet the text
  // is still rewritten and the event raised.
  m_model.SetValue(m_model.GetValue() + steps * m_model.GetStep());
  UpdateValueText();
  m_subject.Notify(core::SFixedEventArgs());
}

void CGUISpinBoxView::BeginInput()
{
  m_valueBox.GetSubject().Notify(core::SFocusEventArgs());
  if (CGUITextBoxView* box = GetValueBox()) box->BeginInput();
}

void CGUISpinBoxView::EndInput()
{
  m_valueBox.GetSubject().Notify(core::SLostFocusEventArgs());
  if (CGUITextBoxView* box = GetValueBox()) box->EndInput();
}

void CGUISpinBoxView::Rebuild()
{
  m_model.SetChanged(false);
  const int32_t w = m_model.GetWidth();
  const int32_t h = m_model.GetHeight();
  const std::string& cg = m_model.GetCGName();
  sprites::CCharSpriteProperty arrowFont = m_model.GetCharProperty();
  // Sized to fit half the height: a control 30 high gets arrows of 13 in buttons 15 high.
  arrowFont.fontSize = h / 2 - 2;
  if (CGUITextBoxView* box = GetValueBox()) {
    CGUITextBoxModel& text = box->GetModel();
    // A control of 200 by 30 gets a box 172 wide. The buttons are as wide as the control is high
    // and start at 170, so they overlap the box by 2 pixels.
    text.SetSize(common::SaturateToInt32(int64_t{w} - h + 2), h);
    text.SetCharProperty(m_model.GetCharProperty());
    text.SetReadOnly(m_model.IsReadOnly());
    text.SetBackColor(m_model.GetBackColor());
    text.SetReadOnlyBackColor(m_model.GetReadOnlyBackColor());
    text.SetFrameColor(m_model.GetFrameColor());
    text.SetSelectColor(m_model.GetSelectColor());
    text.SetCGName(ChildCGName(cg, "／背景"));
    text.SetCharSpacing(m_model.GetCharSpacing());
    // Typing changes the value and so marks the model for a rebuild. Rewriting the text then would
    // replace what the user is in the middle of entering, for example "1." by "1".
    if (!box->HasFocus()) UpdateValueText();
  }
  SizeButton(m_up, h, h / 2, arrowFont, ChildCGName(cg, "／上ボタン"));
  // The down button takes the remainder, so an odd height is filled: 31 splits into 15 and 16.
  SizeButton(m_down, h, h - h / 2, arrowFont, ChildCGName(cg, "／下ボタン"));
  const bool locked = m_model.IsReadOnly();
  const SColor3& tint = locked ? m_model.GetReadOnlyBackColor() : SColor3{255, 255, 255};
  // Lock and tint are set in both cases, so leaving read-only mode frees the buttons and returns
  // them to white.
  for (core::CGUIComponent* button : {&m_up, &m_down}) {
    button->GetModel().SetStateLock(locked);
    button->GetModel().SetMulColor(tint[0], tint[1], tint[2]);
  }
}

void CGUISpinBoxView::PrepareLayout()
{
  if (m_model.GetValue() == m_reported) return;
  // Stored before the notification, so a value set by a listener differs from it and is reported
  // at the next layout. A value that changed and went back between two layouts is not reported.
  m_reported = m_model.GetValue();
  m_subject.Notify(core::SChangedEventArgs());
}

void CGUISpinBoxView::Layout(int32_t ox, int32_t oy)
{
  for (core::CGUIComponent* child : {&m_valueBox, &m_up, &m_down})
    PassDown(*child, {.mipmap = true, .pixelDecide = false, .click = false, .sounds = true, .passCursor = true});
  const int32_t right = common::SaturateToInt32(int64_t{ox} + m_model.GetWidth());
  Place(m_valueBox, ox, oy);
  Place(m_up, right, oy);
  Place(m_down, right, common::SaturateToInt32(int64_t{oy} + m_model.GetHeight()));
}

bool CGUISpinBoxView::OnChildEvent(core::IEventSender* sender, const core::IEventArgs& args)
{
  // The index follows the order of the CreateChild calls, which is the declaration order of the
  // members: 0 is the value box, 1 the up button and 2 the down button.
  const int32_t child = GetChildren().IndexOf(sender);
  const std::vector<core::CGUIMessageVariable> values = args.GetArguments();
  switch (args.GetType()) {
  case core::kMouseWheel:
    PassOn(sender, args);
    if (!IsImeBusy(SpriteServices()) && values.size() >= 2)
      Apply(static_cast<float>(int64_t{values[0].intValue} - values[1].intValue));
    return false;
  case core::kKeyPress: {
    PassOn(sender, args);
    if (IsImeBusy(SpriteServices()) || values.empty()) return false;
    const int32_t key = values[0].intValue;
    // The arrow keys work from whichever child sends them, while the left button counts only on
    // its own arrow.
    if ((key == kKeyLeftButton && child == 1) || key == kKeyUp) Step(1);
    if ((key == kKeyLeftButton && child == 2) || key == kKeyDown) Step(-1);
    return false;
  }
  case core::kChanged: {
    if (child != 0) return true;
    CGUITextBoxView* box = GetValueBox();
    float typed = 0.0f;
    // The text is left as typed even when the value was limited: 500 against a maximum of 100
    // stores 100, and the box shows 500 until the entry is fixed.
    if (box && ParseLeadingFloat(box->GetModel().GetText(), typed)) m_model.SetValue(typed);
    return false;
  }
  case core::kFixed: {
    if (child != 0) return true;
    PassOn(sender, args);
    CGUITextBoxView* box = GetValueBox();
    const std::string text = box ? box->GetModel().GetText() : std::string();
    float candidate = m_model.GetValue();
    // Text without a number keeps the current value, and only empty text falls back to the
    // default.
    if (!ParseLeadingFloat(text, candidate) && text.empty()) candidate = m_model.GetDefaultValue();
    m_model.SetValue(candidate);
    // Needed even when the value did not change, to turn "12abc" back into "12".
    UpdateValueText();
    return false;
  }
  default: return true;
  }
}

}  // namespace parts::controls
