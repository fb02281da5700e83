/*
 * Turns the panel's settings into a picture on a single background child. Rebuild lists
 * construction steps from the model (surface, fill, then a fade for each edge with a depth) and
 * builds them, while Layout only places the finished child. The same child's drawable serves as
 * the clipper for other parts.
 */
#include "parts/controls/panel_view.h"

#include <algorithm>

#include "foundation/common/saturate.h"
#include "parts/controls/control_face.h"

namespace parts::controls {

CGUIPanelView::CGUIPanelView(core::CGUIComponent& part)
    : TModelView(part, kPanelViewType, {core::kScroll, core::kChanged, core::kChangedFlg, core::kSelected}),
      m_background(CreateChild())
{
}

IInterface* CGUIPanelView::GetDrawableSprite() const
{
  // The cast gives null when the child has no view or one of another type, and the caller then
  // gets null.
  const auto* view = dynamic_cast<const sprites::CGUIPartsView*>(m_background.GetView());
  return view ? view->GetDrawableSprite() : nullptr;
}

void CGUIPanelView::GetSize(int32_t& width, int32_t& height) const
{
  width = m_model.GetWidth();
  height = m_model.GetHeight();
}

void CGUIPanelView::Rebuild()
{
  // Cleared before the early returns below, so a panel too small to draw does not stay marked.
  m_model.SetChanged(false);
  sprites::CGUIPartsView* view = MakePlainChild(m_background);
  if (!view) return;
  ClearClickReport(*view);
  const int32_t w = m_model.GetWidth();
  const int32_t h = m_model.GetHeight();
  if (w < 1 || h < 1) return;
  construction::CConstructionSprite* sprite = ConstructionSlot(*view, 1);
  if (!sprite) return;
  const int32_t a = m_model.GetColor(3);
  // Steps add up, so those of the last rebuild have to go first.
  sprite->ClearProcess();
  sprite->AddCreateSurface(w, h);
  sprite->AddFillWithAlpha(w, h, m_model.GetColor(0), m_model.GetColor(1), m_model.GetColor(2), a);
  // Each band is cut to the panel; a band's alpha runs from 0 at its edge to the colour's.
  // Negative depths (only from records) go to the steps as they are.
  const int32_t top = std::min(m_model.GetAlphaGradient(CGUIPanelModel::kTop), h);
  const int32_t bottom = std::min(m_model.GetAlphaGradient(CGUIPanelModel::kBottom), h);
  const int32_t left = std::min(m_model.GetAlphaGradient(CGUIPanelModel::kLeft), w);
  const int32_t right = std::min(m_model.GetAlphaGradient(CGUIPanelModel::kRight), w);
  if (top != 0) sprite->AddAlphaGradientVertical(0, w, top, 0, a);
  // With h = 200 and a depth of 50 the band starts at row 150 and fades from a to 0. The
  // subtraction is done in 64 bits because a large negative depth from a record would overflow 32.
  if (bottom != 0) sprite->AddAlphaGradientVertical(common::SaturateToInt32(int64_t{h} - bottom), w, bottom, a, 0);
  if (left != 0) sprite->AddAlphaGradientHorizontal(0, left, h, 0, a);
  if (right != 0) sprite->AddAlphaGradientHorizontal(common::SaturateToInt32(int64_t{w} - right), right, h, a, 0);
  sprite->Build();
}

void CGUIPanelView::Layout(int32_t ox, int32_t oy)
{
  Place(m_background, ox, oy);
  PassDown(m_background, {.pixelDecide = true});
}

}  // namespace parts::controls
