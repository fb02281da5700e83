/*
 * Builds a window frame out of child parts and drives it from their events. The constructor makes
 * the children, Rebuild sizes and colours them from the model, and Layout places them around the
 * given origin. A left press on an edge records which edges are held, the start of a drag takes a
 * snapshot of position and size, and each drag event computes new values from that snapshot, so
 * these events have to arrive in that order. The close button merely sets a step in the model,
 * which FinishUpdate then advances.
 */
#include "parts/controls/form_view.h"

#include <cmath>

#include "foundation/common/saturate.h"
#include "foundation/common/sjis.h"
#include "foundation/math/float_to_int.h"
#include "parts/controls/button_view.h"
#include "parts/controls/control_face.h"
#include "parts/controls/panel_view.h"
#include "parts/core/tree/controller_stack.h"
#include "parts/core/tree/parts_table.h"
#include "parts/sprites/rectangle_detection_sprite.h"

namespace parts::controls {
namespace {

constexpr int32_t kCaptionHeight = 20;
// Layout puts the edges 3 outside the frame, half of this width, so a left edge covers x -3 to 2
// and the right edge of a form 200 wide covers 197 to 202. Change the 3s there together with this
// value.
constexpr int32_t kEdgeWidth = 6;
constexpr int32_t kIconSize = 16;
constexpr int32_t kLeftButton = 1;

int32_t Whole(float value) { return math::TruncateSaturating(value); }

// Null when the child has no view or one of another class, so the callers test the result.
CGUIPanelView* Panel(core::CGUIComponent& child) { return dynamic_cast<CGUIPanelView*>(child.GetView()); }

void SetShown(core::CGUIComponent& child, bool shown) { child.GetModel().Set(&core::SModelData::show, shown); }

// The slot-1 rectangle hit area of a child (made one when needed) set to w x h.
void SetHitRectangle(core::CGUIComponent& child, int32_t w, int32_t h)
{
  sprites::CGUIPartsView* view = MakePlainChild(child);
  // The kind has to be set before the cast below, which expects the rectangle sprite in slot 1.
  if (!view || !view->GetHolder().SetSpriteType(sprites::kRectangleDetectionSpriteKind, 1)) return;
  if (auto* area = dynamic_cast<sprites::CRectangleDetectionSprite*>(view->GetHolder().GetSprite(1)))
    area->SetRectangle(w, h);
}

}  // namespace

CGUIFormView::CGUIFormView(core::CGUIComponent& part)
    : TModelView(part, kFormViewType, {core::kScroll, core::kChanged, core::kChangedFlg, core::kSelected})
{
  // The order of creation is all that tells the children apart: OnChildEvent turns a child's index
  // straight back into an EChild.
  for (size_t i = 0; i < kChildCount; ++i) CreateChild();
  // The panels draw nothing until the form's first rebuild sizes them (a form without a
  // size shows nothing).
  for (EChild panel : {kFrame, kClient, kVerticalBar, kHorizontalBar}) {
    GetChild(panel).SetType(kPanelViewType, 1);
    if (CGUIPanelView* view = Panel(GetChild(panel))) view->GetModel().SetSize(0, 0);
  }
  GetChild(kCloseButton).SetType(kButtonViewType, 1);
  for (EChild bar : {kVerticalBar, kHorizontalBar}) {
    SetShown(GetChild(bar), false);
    // A shown bar lies inside the hit area of the edge it marks, so it must let the cursor through
    // for the edge to receive the press.
    GetChild(bar).GetModel().Set(&core::SModelData::passCursor, true);
  }
}

IInterface* CGUIFormView::GetClipperDrawable() const
{
  const CGUIPanelView* client = Panel(GetChild(kClient));
  return client ? client->GetDrawableSprite() : nullptr;
}

void CGUIFormView::GetSize(int32_t& width, int32_t& height) const
{
  width = m_model.GetWidth();
  height = m_model.GetHeight();
}

void CGUIFormView::Rebuild()
{
  // Cleared before the size check, so a form without a size does not stay marked as changed.
  m_model.SetChanged(false);
  const int32_t w = m_model.GetWidth();
  const int32_t h = m_model.GetHeight();
  // After this return the children keep whatever the last build gave them.
  if (w < 1 || h < 1) return;
  if (CGUIPanelView* frame = Panel(GetChild(kFrame))) {
    frame->GetModel().SetSize(w, h);
    frame->GetModel().SetColor(m_model.GetCaptionColor(0), m_model.GetCaptionColor(1), m_model.GetCaptionColor(2), 255);
  }
  if (CGUIPanelView* client = Panel(GetChild(kClient))) {
    // Leaves a border of 2 at the left, right and bottom and the caption's 20 at the top: a 200 x
    // 200 form gets a client area of 196 x 178, which Layout places at (2, 20).
    client->GetModel().SetSize(common::SaturateToInt32(int64_t{w} - 4), common::SaturateToInt32(int64_t{h} - 22));
    client->GetModel().SetColor(120, 120, 120, 255);
  }
  core::CGUIComponent& icon = GetChild(kIcon);
  if (sprites::CGUIPartsView* view = MakePlainChild(icon)) {
    view->SetCG(m_model.GetIcon(), 0, 1);
    const int32_t cw = view->GetWidth(1);
    const int32_t ch = view->GetHeight(1);
    // Without a picture the icon shows nothing and keeps its magnification.
    if (cw > 0 && ch > 0) {
      // Each axis is scaled on its own, so the proportions are not kept: a 32 x 64 picture gets
      // 0.5 and 0.25 and ends up 16 x 16.
      icon.GetModel().Set(&core::SModelData::magnificationX, static_cast<float>(kIconSize) / static_cast<float>(cw));
      icon.GetModel().Set(&core::SModelData::magnificationY, static_cast<float>(kIconSize) / static_cast<float>(ch));
    }
  }
  core::CGUIComponent& title = GetChild(kTitle);
  if (sprites::CGUIPartsView* view = MakePlainChild(title)) {
    if (sprites::CTextSprite* text = view->GetTextSprite(1)) {
      text->SetCharProperty(sprites::CCharSpriteProperty(0, 14, 255, 255, 255, 0.0f, 0.0f, 0, 0, 0));
      text->SetText(m_model.GetTitle());
      const core::SModelData& at = title.GetModel().Data();
      // The area runs from the title's current position, which Layout sets, to the frame's border,
      // less 20 for the close button. With the title at x 22, a form 200 wide leaves 158.
      text->SetSurfaceArea(0, 0, common::SaturateToInt32(int64_t{w} - Whole(at.x) - 20),
                           common::SaturateToInt32(int64_t{h} - Whole(at.y)));
    }
  }
  SetHitRectangle(GetChild(kCaption), w, kCaptionHeight);
  // The extra width makes each edge reach 3 past the frame at both ends (206 for a side of 200).
  // Neighbouring edges therefore overlap in a 6 x 6 square at every corner, and a press there
  // holds two edges at once.
  const int32_t side = common::SaturateToInt32(int64_t{h} + kEdgeWidth);
  const int32_t across = common::SaturateToInt32(int64_t{w} + kEdgeWidth);
  SetHitRectangle(GetChild(kLeftEdge), kEdgeWidth, side);
  SetHitRectangle(GetChild(kRightEdge), kEdgeWidth, side);
  SetHitRectangle(GetChild(kTopEdge), across, kEdgeWidth);
  SetHitRectangle(GetChild(kBottomEdge), across, kEdgeWidth);
  core::CGUIComponent& close = GetChild(kCloseButton);
  close.SetType(kButtonViewType, 1);
  if (auto* button = dynamic_cast<CGUIButtonView*>(close.GetView())) {
    button->GetModel().SetSize(20, 20);
    button->GetModel().SetColor(120, 120, 120);
    button->GetModel().SetText(common::SJIS("×"));
  }
  if (CGUIPanelView* bar = Panel(GetChild(kVerticalBar))) {
    // ShowBar starts the bar 1 inside the edge's own corner, at -2, so on a form 200 high the
    // length of 203 covers -2 to 200.
    bar->GetModel().SetSize(3, common::SaturateToInt32(int64_t{h} + 3));
    bar->GetModel().SetColor(100, 100, 255, 150);
  }
  if (CGUIPanelView* bar = Panel(GetChild(kHorizontalBar))) {
    bar->GetModel().SetSize(common::SaturateToInt32(int64_t{w} + 3), 3);
    bar->GetModel().SetColor(100, 100, 255, 150);
  }
}

void CGUIFormView::Layout(int32_t ox, int32_t oy)
{
  // The bars always pass the cursor on; the others take the part's setting.
  for (size_t i = 0; i < kChildCount; ++i) {
    const bool bar = i == kVerticalBar || i == kHorizontalBar;
    PassDown(GetChild(static_cast<EChild>(i)), {.pixelDecide = true, .passCursor = !bar});
  }
  const int32_t w = m_model.GetWidth();
  const int32_t h = m_model.GetHeight();
  // Offsets are added in 64 bits and clamped afterwards: an origin of 2147483647 plus 2 stays at
  // 2147483647 instead of overflowing.
  auto place = [&](EChild child, int64_t x, int64_t y) {
    Place(GetChild(child), common::SaturateToInt32(x), common::SaturateToInt32(y));
  };
  place(kFrame, ox, oy);
  place(kClient, int64_t{ox} + 2, int64_t{oy} + kCaptionHeight);
  place(kIcon, int64_t{ox} + 2, int64_t{oy} + 2);
  place(kTitle, int64_t{ox} + 22, int64_t{oy} + 10);
  GetChild(kTitle).GetModel().Set(&core::SModelData::originMode, 4);
  place(kCaption, ox, oy);
  place(kLeftEdge, int64_t{ox} - 3, int64_t{oy} - 3);
  place(kRightEdge, int64_t{ox} + w - 3, int64_t{oy} - 3);
  place(kTopEdge, int64_t{ox} - 3, int64_t{oy} - 3);
  place(kBottomEdge, int64_t{ox} - 3, int64_t{oy} + h - 3);
  place(kCloseButton, int64_t{ox} + w, oy);
  GetChild(kCloseButton).GetModel().Set(&core::SModelData::originMode, 3);
  for (EChild bar : {kVerticalBar, kHorizontalBar}) GetChild(bar).GetModel().Set(&core::SModelData::passCursor, true);

  // The first layout box among the part's own children sits in the client area, clipped.
  core::CGUIComponentList* table = m_part.GetTable();
  if (!table) return;
  for (int32_t number : m_part.GetModel().Data().children) {
    core::CGUIComponent* child = table->FindComponent(number);
    // Numbers that find no component are skipped. The break below ends the search at the first
    // match, so further layout boxes are not moved or clipped here.
    if (!child || child->GetViewTypeOfState1() != 8) continue;
    child->SetLayoutOffset(static_cast<float>(int64_t{ox} + 2), static_cast<float>(int64_t{oy} + kCaptionHeight));
    // The clipper is set just when it differs, so a repeated layout does not set it again. The
    // form's own number is used because GetClipperDrawable answers for the form with its client
    // panel.
    if (child->GetModel().Data().alphaClipper != m_part.GetNumber()) child->SetAlphaClipper(m_part.GetNumber());
    break;
  }
}

// Handles one stage per call. A click stores 1; the next call stores 2 and raises Closing; the
// call after that stores 0 and hides the part. The else keeps the hiding out of the call that
// raised the event, which leaves the program time to cancel by setting the step to 0.
void CGUIFormView::FinishUpdate()
{
  if (m_model.GetCloseStep() == 1) {
    // The step moves on before the event is raised. The other way round, a handler that cancels by
    // setting 0 would have its value overwritten with 2.
    m_model.SetCloseStep(2);
    PassOn(nullptr, core::SClosingEventArgs());
  } else if (m_model.GetCloseStep() == 2) {
    // Back to idle, so that a form shown again does not close at once.
    m_model.SetCloseStep(0);
    m_part.GetModel().Set(&core::SModelData::show, false);
  }
}

bool CGUIFormView::Hits(EChild child, int32_t x, int32_t y) const
{
  const core::CGUIView* view = GetChild(child).GetView();
  return view && view->HitTest(x, y, 1);
}

void CGUIFormView::ShowBar(EChild bar, EChild first, EChild second, int32_t x, int32_t y)
{
  core::CGUIComponent& shown = GetChild(bar);
  // Hidden first, so the bar stays hidden when neither edge is hit. If both are hit, as on a form
  // 4 wide where the two side edges overlap, the first one wins.
  SetShown(shown, false);
  for (EChild edge : {first, second}) {
    if (!Hits(edge, x, y)) continue;
    const core::SModelData& at = GetChild(edge).GetModel().Data();
    SetShown(shown, true);
    shown.GetModel().SetPosition(at.x + 1.0f, at.y + 1.0f);
    return;
  }
}

bool CGUIFormView::OnChildEvent(core::IEventSender* sender, const core::IEventArgs& args)
{
  const int32_t index = GetChildren().IndexOf(sender);
  // A sender that is not one of the children has a negative index and becomes kChildCount, which
  // equals no child and falls outside the edge range.
  const auto from = static_cast<EChild>(index < 0 ? int32_t{kChildCount} : index);
  // Relies on the four edges standing next to each other in EChild.
  const bool edge = from >= kLeftEdge && from <= kBottomEdge;
  const auto values = args.GetArguments();
  // Arguments that were not sent read as 0.
  auto value = [&](size_t i) { return i < values.size() ? values[i].intValue : 0; };
  switch (args.GetType()) {
  case core::kMouseLeave:
    SetShown(GetChild(kVerticalBar), false);
    SetShown(GetChild(kHorizontalBar), false);
    break;
  case core::kMouseClick:
    // A click while the step is already 2 sets it back to 1, so Closing is raised once more before
    // the form hides.
    if (from == kCloseButton) m_model.SetCloseStep(1);
    break;
  case core::kMouseOnCursor:
    if (index < 0) {
      ShowBar(kVerticalBar, kLeftEdge, kRightEdge, value(0), value(1));
      ShowBar(kHorizontalBar, kTopEdge, kBottomEdge, value(0), value(1));
    }
    break;
  case core::kKeyTrigger:
    if (edge && value(0) == kLeftButton) {
      const core::CGUIComponentList* table = m_part.GetTable();
      const core::SInputFrame* input = table ? table->GetUpdatingInput() : nullptr;
      const int32_t x = input ? input->x : 0;
      const int32_t y = input ? input->y : 0;
      // All four edges are tested, not just the sender, because a press on a corner has to resize
      // in both directions.
      m_left = Hits(kLeftEdge, x, y);
      m_right = Hits(kRightEdge, x, y);
      m_top = Hits(kTopEdge, x, y);
      m_bottom = Hits(kBottomEdge, x, y);
    }
    break;
  case core::kDragBegin:
    if (edge || from == kCaption) {
      // Later drag events are measured from these values and not from the previous event, so
      // rounding cannot add up.
      m_startX = Whole(m_part.GetModel().Data().x);
      m_startY = Whole(m_part.GetModel().Data().y);
      m_startWidth = m_model.GetWidth();
      m_startHeight = m_model.GetHeight();
    }
    break;
  case core::kDraging:
    if (edge || from == kCaption) OnDrag(from, args);
    break;
  case core::kDragEnd:
    m_startX = m_startY = m_startWidth = m_startHeight = 0;
    // OnDrag ignores a caption drag while one of these flags is set, so they are cleared along
    // with the snapshot.
    m_left = m_right = m_top = m_bottom = false;
    break;
  default: break;
  }
  return true;
}

void CGUIFormView::OnDrag(EChild from, const core::IEventArgs& args)
{
  const auto values = args.GetArguments();
  if (values.size() < 4) return;
  // The distance is the second point minus the first and is applied to the snapshot taken at the
  // drag's start.
  const int64_t dx = int64_t{values[2].intValue} - values[0].intValue;
  const int64_t dy = int64_t{values[3].intValue} - values[1].intValue;
  if (from != kCaption) {
    // Dragging the left or top edge changes size and position together, so the opposite side stays
    // put. From x 100 and width 200, pulling the left edge by 30 gives width 170 and x 130, and
    // the right side remains at 300. Should both opposite edges be held, left and top take
    // precedence.
    const int64_t width = m_left ? m_startWidth - dx : m_right ? m_startWidth + dx : m_startWidth;
    const int64_t height = m_top ? m_startHeight - dy : m_bottom ? m_startHeight + dy : m_startHeight;
    m_model.SetSize(common::SaturateToInt32(width), common::SaturateToInt32(height));
    const int64_t x = m_left ? m_startX + dx : m_startX;
    const int64_t y = m_top ? m_startY + dy : m_startY;
    m_part.GetModel().SetPosition(static_cast<float>(x), static_cast<float>(y));
    return;
  }
  if (m_left || m_right || m_top || m_bottom) return;
  m_part.SetComponentPos(static_cast<float>(m_startX + dx), static_cast<float>(m_startY + dy));
}

}  // namespace parts::controls
