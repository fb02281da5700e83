/*
 * Draws the check box as a box child and a label child, and turns mouse and key events into shown
 * states and toggles. OnEvent switches both children between the slots, and a left release over
 * the part goes to SetCheck, which stores the flag and notifies the check subject before the part.
 * The stored change marks the model, and Rebuild then fills the box's slots from the picture set
 * of the new flag. PrepareLayout decides whether the label shows before Layout centres both
 * children vertically.
 */
#include "parts/controls/check_box_view.h"
#include "foundation/common/saturate.h"

#include <algorithm>

#include "parts/controls/control_face.h"
#include "parts/controls/control_services.h"

namespace parts::controls {
namespace {

constexpr int32_t kLeftButton = 1;

// One table row holds both faces of a picture. A checked box in button mode thus looks held down:
// row 4 gives kPressed instead of kCheckNormal.
struct SFaceRoutines {
  EPlainRoutine normal;
  EPlainRoutine buttonMode;
};
// By picture (EStateName): the default face in and out of button mode.
constexpr SFaceRoutines kFaces[kStateNameCount] = {
    {EPlainRoutine::kNormal, EPlainRoutine::kNormal},
    {EPlainRoutine::kOnCursor, EPlainRoutine::kOnCursor},
    {EPlainRoutine::kPressed, EPlainRoutine::kPressed},
    {EPlainRoutine::kDisabled, EPlainRoutine::kDisabled},
    {EPlainRoutine::kCheckNormal, EPlainRoutine::kPressed},
    {EPlainRoutine::kCheckOnCursor, EPlainRoutine::kPressedOnCursor},
    {EPlainRoutine::kCheckPressed, EPlainRoutine::kPressed},
    {EPlainRoutine::kCheckDisabled, EPlainRoutine::kDisabled},
};

int32_t KeyOf(const core::IEventArgs& args)
{
  // An event without arguments gives 0, which differs from kLeftButton and so triggers nothing.
  const auto values = args.GetArguments();
  return values.empty() ? 0 : values[0].intValue;
}

}  // namespace

CGUICheckBoxView::CGUICheckBoxView(core::CGUIComponent& part)
    : TModelView(part, kCheckBoxViewType, {core::kScroll, core::kChanged, core::kSelected}),
      m_checkSubject(this),
      m_box(CreateChild()),
      m_label(CreateChild())
{
}

void CGUICheckBoxView::SetCheck(bool on)
{
  // The equality test also ends feedback: an observer that sets the same state again from its
  // callback returns here.
  if (!m_model.IsEnabled() || on == m_model.IsChecked()) return;
  m_model.SetChecked(on);
  const core::SChangedFlgEventArgs changed({}, on);
  m_checkSubject.Notify(changed);
  // A radio-button box may have put the old state back meanwhile (a click on its checked
  // member): the part hears only of a change that stayed.
  if (m_model.IsChecked() == on) m_subject.Notify(changed);
}

void CGUICheckBoxView::SetChildrenState(int32_t state)
{
  // Both children switch together, so pointing at the label also changes the box. A child without
  // a plain view is skipped.
  for (core::CGUIComponent* child : {&m_box, &m_label}) {
    if (sprites::CGUIPartsView* view = MakePlainChild(*child)) view->SetState(state);
  }
}

void CGUICheckBoxView::OnEvent(core::IEventSender* sender, const core::IEventArgs& args)
{
  // States 1, 2 and 3 are the normal, on-cursor and pressed slots that Rebuild fills.
  switch (args.GetType()) {
  case core::kMouseEnter: SetChildrenState(2); break;
  case core::kMouseLeave: SetChildrenState(1); break;
  case core::kMouseClick:
    // Returning here keeps a disabled box's click from being passed on.
    if (!m_model.IsEnabled()) return;
    break;
  case core::kMouseOnCursor:
    // While the left button is held, this event must not replace the pressed picture with the
    // on-cursor one; it is not passed on either.
    if (m_pressed) return;
    SetChildrenState(2);
    break;
  case core::kKeyDown:
    if (KeyOf(args) == kLeftButton && IsOnCursor()) {
      SetChildrenState(3);
      m_pressed = true;
    }
    break;
  case core::kKeyUp:
    // Passed on first, so listeners hear the release before any ChangedFlg that SetCheck raises.
    // The return below keeps it from being passed on twice.
    PassOn(sender, args);
    if (KeyOf(args) == kLeftButton) {
      // Cleared wherever the cursor is; if it stayed set, the kMouseOnCursor case would remain
      // blocked.
      m_pressed = false;
      if (IsOnCursor()) SetCheck(!m_model.IsChecked());
    }
    return;
  default: break;
  }
  PassOn(sender, args);
}

void CGUICheckBoxView::GetSize(int32_t& width, int32_t& height) const
{
  const std::string& flat = m_model.GetStateFlatName(kNameNormal);
  const std::string& cg = m_model.GetStateCGName(kNameNormal);
  if (!flat.empty()) {
    FindFlat(SpriteServices(), flat, width, height);
  } else if (!cg.empty()) {
    GetCGSize(SpriteServices(), cg, width, height);
  } else {
    width = m_model.GetWidth();
    height = m_model.GetHeight();
  }
  if (!ShowsLabel()) return;
  int32_t tw = 0, th = 0;
  MeasureControlText(SpriteServices(), m_model.GetCharProperty(), m_model.GetText(), tw, th, m_model.GetCharSpacing(),
                     m_model.GetLineSpacing());
  // A 16 x 16 box with a 50 x 20 text gives 66 x 20. The sum is formed in 64 bits and clamped, so
  // a very wide text cannot wrap round.
  width = common::SaturateToInt32(int64_t{width} + tw);
  height = std::max(height, th);
}

void CGUICheckBoxView::Rebuild()
{
  // Cleared before the work, because SetSize below may mark the model again; clearing at the end
  // would lose that further rebuild.
  m_model.SetChanged(false);
  sprites::CGUIPartsView* box = MakePlainChild(m_box);
  sprites::CGUIPartsView* label = MakePlainChild(m_label);
  if (!box || !label) return;
  for (core::CGUIComponent* child : {&m_box, &m_label}) child->GetModel().Set(&core::SModelData::click, true);
  ClearClickReport(*box);
  ClearClickReport(*label);

  const bool buttonMode = m_model.IsButtonMode();
  const int32_t first = m_model.IsChecked() ? kNameCheckedNormal : kNameNormal;
  // Outside button mode the face gets an empty text, since the label child draws it.
  SFaceText text{buttonMode ? m_model.GetText() : std::string(), m_model.GetCharProperty(), m_model.GetTextPosition(),
                 m_model.GetCharSpacing(), m_model.GetLineSpacing()};
  for (int32_t state = 1; state <= 3; ++state) {
    // Each set runs normal, on cursor, pressed, disabled. The checked set starts at row 4 of
    // kFaces, so state 2 picks 4 + 2 - 1 = 5, and a disabled box uses row 7 for all states.
    const int32_t index = m_model.IsEnabled() ? first + state - 1 : first + kNameDisabled;
    const SFaceRoutines& faces = kFaces[index];
    CGUIPlainCG plain(m_model.GetColorR(), m_model.GetColorG(), m_model.GetColorB(),
                      buttonMode ? faces.buttonMode : faces.normal);
    SStatePicture picture;
    picture.state = state;
    picture.flatName = &m_model.GetStateFlatName(index);
    picture.cgName = &m_model.GetStateCGName(index);
    picture.provider = &plain;
    picture.width = m_model.GetWidth();
    picture.height = m_model.GetHeight();
    picture.pressOffset = state == 3;
    picture.cgSprite = true;
    const EPictureChoice choice = BuildStatePicture(*box, picture, text);
    int32_t w = 0, h = 0;
    // The normal CG gives the box its size (one more rebuild when it differs).
    if (index == kNameNormal && choice == EPictureChoice::kCG && GetCGSize(SpriteServices(), *picture.cgName, w, h)) {
      // Reached only for slot 1 of an enabled, unchecked box; in other cases the model keeps its
      // size.
      m_model.SetSize(w, h);
    }
  }
  if (!buttonMode) BuildLabel();
}

void CGUICheckBoxView::BuildLabel()
{
  auto* label = dynamic_cast<sprites::CGUIPartsView*>(m_label.GetView());
  sprites::CTextSprite* text = label ? label->GetTextSprite(1) : nullptr;
  if (!text) return;
  const sprites::CTextDecoration& d = text->GetDecoration();
  if (!d.property.Equals(m_model.GetCharProperty())) text->SetCharProperty(m_model.GetCharProperty());
  if (d.charSpacing != m_model.GetCharSpacing()) text->SetCharSpacing(m_model.GetCharSpacing());
  if (d.lineSpacing != m_model.GetLineSpacing()) text->SetLineSpacing(m_model.GetLineSpacing());
  text->SetText(m_model.GetText());
}

// GetSize uses the same test, so the label is shown exactly when its text is counted in the width.
void CGUICheckBoxView::PrepareLayout() { m_label.GetModel().Set(&core::SModelData::show, ShowsLabel()); }

void CGUICheckBoxView::Layout(int32_t ox, int32_t oy)
{
  const bool buttonMode = m_model.IsButtonMode();
  PassDown(m_box, {.mipmap = true, .pixelDecide = true, .click = false});
  if (!buttonMode) PassDown(m_label, {.mipmap = true, .pixelDecide = false, .click = false});
  const int32_t h = GetHeight(1);
  const core::CGUIView* box = m_box.GetView();
  const core::CGUIView* label = m_label.GetView();
  const int32_t w0 = box ? box->GetWidth(1) : 0;
  const int32_t h0 = box ? box->GetHeight(1) : 0;
  const int32_t hl = label ? label->GetHeight(1) : 0;
  // Centres each child in the part's height: with h = 20 and a 16-high box, 10 - 8 puts it 2 below
  // oy. The label starts where the box ends, at ox + w0.
  Place(m_box, ox, common::SaturateToInt32(int64_t{h / 2} - h0 / 2 + oy));
  Place(m_label, common::SaturateToInt32(int64_t{ox} + w0), common::SaturateToInt32(int64_t{h / 2} - hl / 2 + oy));
}

bool CGUICheckBoxView::Load(fileimage::CFileImageAnalyser& in, int32_t version) { return m_model.Load(in, version); }

}  // namespace parts::controls
