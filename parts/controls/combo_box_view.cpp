/*
 * Builds the closed combo box from a background, a text and a nested button view. Rebuild fills
 * the first two directly, but sets up the button through its model and leaves the drawing to the
 * button's own view. Layout then places the three by the model's width and margins and tints the
 * background by focus. The arrow faces belong to this view and are only lent to the button.
 */
#include "parts/controls/combo_box_view.h"
#include "foundation/common/saturate.h"

#include <algorithm>

#include "parts/controls/button_view.h"
#include "parts/controls/control_face.h"
#include "parts/controls/control_text.h"

namespace parts::controls {

CGUIComboBoxView::CGUIComboBoxView(core::CGUIComponent& part)
    : TModelView(part, kComboBoxViewType, {core::kScroll, core::kChanged, core::kChangedFlg, core::kSelected}),
      m_background(CreateChild()),
      m_text(CreateChild()),
      m_button(CreateChild()),
      m_arrows{{200, 200, 200, EPlainRoutine::kDownArrowNormal},
               {200, 200, 200, EPlainRoutine::kDownArrowOnCursor},
               {200, 200, 200, EPlainRoutine::kDownArrowPressed}}
{
}

sprites::CCharSpriteProperty CGUIComboBoxView::GetDrawnFont() const
{
  return FitFontToHeight(m_model.GetCharProperty(), m_model.GetHeight(), m_model.GetMarginY());
}

void CGUIComboBoxView::GetSize(int32_t& width, int32_t& height) const
{
  width = m_model.GetWidth();
  height = m_model.GetHeight();
}

void CGUIComboBoxView::Rebuild()
{
  m_model.SetChanged(false);
  const int32_t w = m_model.GetWidth();
  const int32_t h = m_model.GetHeight();
  // The face ends where the drop button starts: a width of 200 leaves 184.
  const int32_t faceWidth = common::SaturateToInt32(int64_t{w} - kComboButtonWidth);
  if (sprites::CGUIPartsView* background = MakePlainChild(m_background)) {
    sprites::CLLParts& holder = background->GetHolder();
    holder.SetSpriteType(construction::kConstructionSpriteKind, 1);
    if (auto* sprite = dynamic_cast<construction::CConstructionSprite*>(holder.GetSprite(1))) {
      int32_t cgWidth = 0, cgHeight = 0;
      // Without a usable CG, a white area of faceWidth by h is drawn instead.
      if (GetCGSize(SpriteServices(), m_model.GetCGName(), cgWidth, cgHeight)) {
        sprite->AddCreateCGSurface(m_model.GetCGName());
      } else {
        sprite->AddCreatePixelSurface(faceWidth, h);
        sprite->AddFillBlend(faceWidth, h, 255, 255, 255);
      }
      sprite->Build();
    }
  }
  if (sprites::CGUIPartsView* text = MakePlainChild(m_text)) {
    if (sprites::CTextSprite* sprite = text->GetTextSprite(1)) {
      const sprites::CCharSpriteProperty font = GetDrawnFont();
      if (!sprite->GetCharProperty().Equals(font)) sprite->SetCharProperty(font);
      // Both vertical margins come off the height: 16 with a margin of 2 leaves 12. The position
      // itself is set in Layout.
      sprite->SetSurfaceArea(0, 0, faceWidth, common::SaturateToInt32(int64_t{h} - 2 * int64_t{m_model.GetMarginY()}));
      sprite->SetText(m_model.GetText());
    }
  }
  // The type comes first, as it gives the child the button view that the cast below looks for.
  m_button.SetType(kButtonViewType, 1);
  if (auto* button = dynamic_cast<CGUIButtonView*>(m_button.GetView())) {
    CGUIButtonModel& model = button->GetModel();
    model.SetSize(kComboButtonWidth, h);
    // Only faces 0 to 2 are lent; the disabled picture keeps the button's default face.
    for (int32_t i = 0; i < 3; ++i) model.SetFaceOverride(i, &m_arrows[i]);
    // Marked in every case, because the setters above mark only on a difference.
    model.SetChanged(true);
  }
}

void CGUIComboBoxView::Layout(int32_t ox, int32_t oy)
{
  PassDown(m_background, {.mipmap = true, .pixelDecide = false, .click = true, .sounds = true});
  PassDown(m_text, {.mipmap = true, .pixelDecide = false, .click = false, .sounds = false, .passCursor = false});
  PassDown(m_button, {.mipmap = true, .pixelDecide = false, .click = false, .sounds = true});
  Place(m_background, ox, oy);
  // Focus lowers two colour channels to 200 and keeps the third at 255.
  const int32_t tint = HasFocus() ? 200 : 255;
  m_background.GetModel().SetMulColor(tint, tint, 255);
  Place(m_text, common::SaturateToInt32(int64_t{ox} + m_model.GetMarginX()),
        common::SaturateToInt32(int64_t{oy} + m_model.GetMarginY()));
  // Set after PassDown, so this value is the one that stands.
  m_text.GetModel().Set(&core::SModelData::passCursor, true);
  // With ox = 0 and a width of 200 the button starts at 184, flush with the right edge.
  Place(m_button, common::SaturateToInt32(int64_t{ox} + m_model.GetWidth() - kComboButtonWidth), oy);
}

bool CGUIComboBoxView::Load(fileimage::CFileImageAnalyser& in, int32_t) { return m_model.Load(in); }

}  // namespace parts::controls
