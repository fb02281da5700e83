/*
 * Shows the button model through one child part with three state slots. Rebuild fills the slots
 * from the model, Layout places the child, and GetSize answers from the first source that has a
 * name. Events coming up from the child are filtered by OnChildEvent according to the enabled
 * flag.
 */
#include "parts/controls/button_view.h"

#include "parts/controls/control_face.h"
#include "parts/controls/control_services.h"

namespace parts::controls {
namespace {

constexpr EPlainRoutine kDefaultFaces[4] = {EPlainRoutine::kNormal, EPlainRoutine::kOnCursor, EPlainRoutine::kPressed,
                                            EPlainRoutine::kDisabled};
constexpr int32_t kDisabledIndex = 3;

}  // namespace

CGUIButtonView::CGUIButtonView(core::CGUIComponent& part)
    : TModelView(part, kButtonViewType, {core::kScroll, core::kChanged, core::kChangedFlg, core::kSelected}),
      m_face(CreateChild())
{
}

void CGUIButtonView::GetSize(int32_t& width, int32_t& height) const
{
  const std::string& flat = m_model.GetStateFlatName(0);
  if (!flat.empty()) {
    // The name is remembered before the lookup, so a failed search is cached too and is not
    // repeated until the name changes.
    if (flat != m_flatSizeName) {
      m_flatSizeName = flat;
      m_flatFound = FindFlat(SpriteServices(), flat, m_flatWidth, m_flatHeight);
    }
    // A flat that is named but not found leaves width and height as the caller passed them; the CG
    // is not tried instead.
    if (m_flatFound) {
      width = m_flatWidth;
      height = m_flatHeight;
    }
    return;
  }
  if (!m_model.GetStateCGName(0).empty()) {
    GetCGSize(SpriteServices(), m_model.GetStateCGName(0), width, height);
    return;
  }
  width = m_model.GetWidth();
  height = m_model.GetHeight();
}

void CGUIButtonView::Rebuild()
{
  m_model.SetChanged(false);
  sprites::CGUIPartsView* view = MakePlainChild(m_face);
  if (!view) return;
  ClearClickReport(*view);
  const SFaceText text{m_model.GetText(), m_model.GetCharProperty(), m_model.GetTextPosition(),
                       m_model.GetCharSpacing(), m_model.GetLineSpacing()};
  const bool enabled = m_model.IsEnabled();
  for (int32_t state = 1; state <= 3; ++state) {
    // Slots count from 1 and pictures from 0: enabled, slot 3 takes picture 2 (pressed); disabled,
    // each slot takes picture 3.
    const int32_t index = enabled ? state - 1 : kDisabledIndex;
    CGUIPlainCG plain(m_model.GetColorR(), m_model.GetColorG(), m_model.GetColorB(),
                      kDefaultFaces[static_cast<size_t>(index)]);
    IAddConstructionPartsProcess* face = m_model.GetFaceOverride(index);
    SStatePicture picture;
    picture.state = state;
    picture.flatName = &m_model.GetStateFlatName(index);
    picture.cgName = &m_model.GetStateCGName(index);
    // plain lives for one pass of the loop only, so this pointer must not be kept beyond it.
    picture.provider = face ? face : &plain;
    picture.width = m_model.GetWidth();
    picture.height = m_model.GetHeight();
    // A disabled button gets no press offset, so its slot 3 does not shift against the others.
    picture.pressOffset = enabled && state == 3;
    BuildStatePicture(*view, picture, text);
  }
}

void CGUIButtonView::Layout(int32_t ox, int32_t oy)
{
  Place(m_face, ox, oy);
  PassDown(m_face, {.mipmap = false, .pixelDecide = true, .click = true});
}

bool CGUIButtonView::OnChildEvent(core::IEventSender*, const core::IEventArgs& args)
{
  return args.GetType() != core::kMouseClick || m_model.IsEnabled();
}

bool CGUIButtonView::Load(fileimage::CFileImageAnalyser& in, int32_t version) { return m_model.Load(in, version); }

}  // namespace parts::controls
