/*
 * Lays out a part's children as a vertical or horizontal flow and reports the size they take up.
 * Update drives each frame: it grows the wrap limit, then has Layout take the size from GetSize,
 * turn it into an origin offset and pass both to LayoutNone or LayoutFlow. ComputeSize and
 * LayoutFlow walk the same children through ForEachChild, Counts and ChildExtent, so their rules
 * for breaking a lane must stay in step or the reported size no longer matches the placed
 * children. The size is cached in mutable members while the controllers update, and Draw marks it
 * stale.
 */
#include "parts/controls/layout_box_view.h"

#include <algorithm>
#include <cmath>

#include "parts/controls/control_view.h"
#include "parts/core/tree/controller_stack.h"
#include "parts/core/tree/parts_table.h"

namespace parts::controls {
namespace {

// 0 for the left column of the grid (1, 4, 7), 1 the middle (2, 5, 8), 2 the right (3,
// 6, 9); -1 outside the grid. Rows likewise from the top.
int32_t GridColumn(int32_t a) { return a >= 1 && a <= 9 ? (a - 1) % 3 : -1; }
// Alignment 7 gives row (7 - 1) / 3 = 2 and column (7 - 1) % 3 = 0, the bottom left corner.
int32_t GridRow(int32_t a) { return a >= 1 && a <= 9 ? (a - 1) / 3 : -1; }

// The clamp is done in double because 2147483647 has no exact float, and casting a value outside
// the int32_t range is undefined. 10.2 becomes 11; NaN and infinities become 0.
int32_t RoundUp(float value)
{
  if (!std::isfinite(value)) return 0;
  const double up = std::ceil(static_cast<double>(value));
  return static_cast<int32_t>(std::clamp(up, -2147483648.0, 2147483647.0));
}

// Cuts toward zero, so 200.9 becomes 200 and -1.5 becomes -1, with the same limits as RoundUp.
int32_t Truncate(float value)
{
  if (!std::isfinite(value)) return 0;
  return static_cast<int32_t>(std::clamp(std::trunc(static_cast<double>(value)), -2147483648.0, 2147483647.0));
}

// One child's extents along the flow's main axis and across it, margins included.
struct SExtent {
  float main = 0.0f;
  float cross = 0.0f;
};

// A child without a view still takes the room of its margins. A 100 x 20 child with margins 2, 3,
// 5, 5 is 110 wide and 25 high: in a vertical flow (axis 1) main is 25 and cross 110, in a
// horizontal one the reverse.
SExtent ChildExtent(const core::CGUIComponent& child, int axis)
{
  const core::CGUIView* view = child.GetView();
  const int32_t* margin = child.GetModel().Data().margin;  // top, bottom, left, right
  const float w = static_cast<float>(view ? view->GetWidth(1) : 0) + static_cast<float>(margin[2]) +
                  static_cast<float>(margin[3]);
  const float h = static_cast<float>(view ? view->GetHeight(1) : 0) + static_cast<float>(margin[0]) +
                  static_cast<float>(margin[1]);
  return axis == 1 ? SExtent{h, w} : SExtent{w, h};
}

}  // namespace

// Every event type except created, fixed and closing is muted on the subject. OnEvent passes
// incoming events on through this same subject, with the part as its observer.
CGUILayoutBoxView::CGUILayoutBoxView(core::CGUIComponent& part) : m_part(part), m_subject(this)
{
  for (int32_t type = 0; type < core::kEventTypeCount; ++type) {
    if (type != core::kCreated && type != core::kFixed && type != core::kClosing) m_subject.Mute(type);
  }
  m_subject.AddObserver(&m_part);
}

// A flow must start at an edge of its main axis, so the middle row falls back to 1 in a vertical
// flow and the middle column in a horizontal one. With wrapping the lanes also need an edge to
// stack from: vertical alignment 2 stays centred without wrapping but becomes 1 with it.
int32_t CGUILayoutBoxView::GetEffectiveAlignment() const
{
  const int32_t a = m_model.GetAlignment();
  const bool wrap = m_model.IsWrapAllowed();
  switch (m_model.GetLayoutType()) {
  case 1:
    if (a == 4 || a == 5 || a == 6 || (wrap && (a == 2 || a == 8))) return 1;
    return a;
  case 2:
    if (a == 2 || a == 5 || a == 8 || (wrap && (a == 4 || a == 6))) return 1;
    return a;
  default: return a;
  }
}

template <class Fn>
void CGUILayoutBoxView::ForEachChild(Fn&& fn) const
{
  core::CGUIComponentList* table = m_part.GetTable();
  if (!table) return;
  // A copy: a child's own changes never touch the box's list, but the walk stays safe.
  const std::vector<int32_t> children = m_part.GetModel().Data().children;
  for (int32_t number : children) {
    core::CGUIComponent* child = table->FindComponent(number);
    // The box itself is skipped: measuring it as its own child would ask for its size while that
    // size is being computed.
    if (child && child != &m_part) fn(*child);
  }
}

// A child linked to the message window takes room only while the draw state of the box, not of the
// child, says that window is shown.
bool CGUILayoutBoxView::Counts(const core::CGUIComponent& child) const
{
  const core::SModelData& d = child.GetModel().Data();
  if (!d.show || !child.IsCheckBoxShowLinkOn()) return false;
  return !d.messageWindowShowLink || m_part.GetDrawState().IsMessageWindowShown();
}

int32_t CGUILayoutBoxView::WindowSpan() const
{
  core::IPartsHost& host = m_part.GetHost();
  return m_model.GetLayoutType() == 1 ? host.GetClientHeight() : host.GetClientWidth();
}

float CGUILayoutBoxView::WrapLimit() const
{
  if (!m_model.IsWrapSizeAsRate()) return m_model.GetWrapSize();
  // A rate of 0.5 in an 800 pixel window gives 400. An unknown span gives 0, so with wrapping on,
  // any child of positive length exceeds the limit.
  return m_model.GetWrapSize() * static_cast<float>(std::max(WindowSpan(), 0));
}

void CGUILayoutBoxView::GrowWrapSize(float offsetX, float offsetY)
{
  const int32_t type = m_model.GetLayoutType();
  const float change = type == 1 ? offsetY : type == 2 ? offsetX : 0.0f;
  if (change == 0.0f || !std::isfinite(change)) return;
  if (!m_model.IsWrapSizeAsRate()) {
    m_model.SetWrapSize(m_model.GetWrapSize() + change);
    return;
  }
  // Without a window size the rate cannot take the change (no division by 0).
  const int32_t span = WindowSpan();
  if (span <= 0) return;
  const float s = static_cast<float>(span);
  // The rate is turned into pixels, changed and turned back: 0.5 of 800 with a change of 80 is
  // (400 + 80) / 800 = 0.6.
  m_model.SetWrapSize((m_model.GetWrapSize() * s + change) / s);
}

void CGUILayoutBoxView::Update(int32_t, bool, const core::SDrawState& state, float& offsetX, float& offsetY)
{
  GrowWrapSize(offsetX, offsetY);
  // Cleared after GrowWrapSize, so that the growth stored there does not leave the model marked as
  // changed.
  m_model.SetChanged(false);
  if (state.IsShown() || m_part.IsAlphaClipperInUse()) Layout();
  // Raised even when the box is hidden and Layout was skipped.
  m_subject.Notify(core::SCreatedEventArgs());
}

void CGUILayoutBoxView::Layout()
{
  const int32_t type = m_model.GetLayoutType();
  if (type < 0 || type > 2) return;
  int32_t w = 0, h = 0;
  // The size has to come first, since the origin offset is derived from it.
  GetSize(w, h);
  const SOrigin o = GetOriginOffset(m_part.GetModel().Data().originMode, w, h);
  if (type == 0) {
    LayoutNone(o.x, o.y);
  } else {
    LayoutFlow(o.x, o.y, w, h, type == 1 ? 1 : 0);
  }
}

void CGUILayoutBoxView::LayoutNone(int32_t ox, int32_t oy)
{
  ForEachChild([&](core::CGUIComponent& child) {
    child.SetLayoutOffset(static_cast<float>(ox), static_cast<float>(oy));
  });
}

// Places each child at a running point `at`, which advances by the child's extent along the main
// axis and by the lane's thickness on a wrap. Right and bottom alignments run the same steps with
// direction -1.
void CGUILayoutBoxView::LayoutFlow(int32_t ox, int32_t oy, int32_t w, int32_t h, int axis)
{
  const int32_t a = GetEffectiveAlignment();
  const int32_t column = GridColumn(a);
  const int32_t row = GridRow(a);
  const int32_t top = m_model.GetPadding(CGUILayoutBoxModel::kTop);
  const int32_t bottom = m_model.GetPadding(CGUILayoutBoxModel::kBottom);
  const int32_t left = m_model.GetPadding(CGUILayoutBoxModel::kLeft);
  const int32_t right = m_model.GetPadding(CGUILayoutBoxModel::kRight);
  // The anchor on the box, then the padding inward from it; a centred axis ignores padding. For w
  // = 300 and right padding 10, column 2 starts at ox + 290 and runs left. The 64-bit sums keep
  // the negation and additions from overflowing.
  const int64_t ax = column == 1 ? w / 2 : column == 2 ? w : 0;
  const int64_t ay = row == 1 ? h / 2 : row == 2 ? h : 0;
  const int64_t px = column == 0 ? left : column == 2 ? -int64_t{right} : 0;
  const int64_t py = row == 0 ? top : row == 2 ? -int64_t{bottom} : 0;
  // Direction along x and y, and the start of the flow.
  const float d[2] = {column == 2 ? -1.0f : 1.0f, row == 2 ? -1.0f : 1.0f};
  const float start[2] = {static_cast<float>(ox + ax + px), static_cast<float>(oy + ay + py)};
  const float limit = static_cast<float>(Truncate(WrapLimit()));
  const bool wrap = m_model.IsWrapAllowed();
  const int cross = 1 - axis;
  float at[2] = {start[0], start[1]};
  float lane = 0.0f;  // the current column's width (vertical) or row's height
  ForEachChild([&](core::CGUIComponent& child) {
    // The child takes the flow's alignment as its origin, so that the position set below is the
    // matching corner or edge of the child.
    child.GetModel().Set(&core::SModelData::originMode, a);
    const bool counts = Counts(child);
    const SExtent e = ChildExtent(child, axis);
    // The distance from the start is compared without sign, as the flow may run backwards. With a
    // limit of 200 and children of 90, the third would reach 270 and opens a new lane; reaching
    // exactly 200 still fits. A first child that is too long stays in place, because the lane is
    // still 0.
    if (counts && wrap && std::fabs(at[axis] + d[axis] * e.main - start[axis]) > limit) {
      at[cross] += lane * d[cross];
      at[axis] = start[axis];
      lane = 0.0f;
    }
    const int32_t* margin = child.GetModel().Data().margin;
    // Only the margin on the side the child is anchored to shifts it; the opposite one acts
    // through the extent added to `at`.
    const float mx = static_cast<float>(column == 0 ? margin[2] : column == 2 ? -margin[3] : 0);
    const float my = static_cast<float>(row == 0 ? margin[0] : row == 2 ? -margin[1] : 0);
    child.GetModel().SetPosition(at[0] + mx, at[1] + my);
    if (counts) {
      lane = std::max(lane, e.cross);
      at[axis] += d[axis] * e.main;
    }
  });
}

void CGUILayoutBoxView::ComputeSize(float& width, float& height) const
{
  width = height = 0.0f;
  const int32_t type = m_model.GetLayoutType();
  if (type == 0) {
    bool any = false;
    ForEachChild([&](const core::CGUIComponent& child) {
      if (!Counts(child)) return;
      const core::CGUIView* view = child.GetView();
      const int32_t cw = view ? view->GetWidth(1) : 0;
      const int32_t ch = view ? view->GetHeight(1) : 0;
      const core::SModelData& d = child.GetModel().Data();
      const SOrigin o = GetOriginOffset(d.originMode, cw, ch);
      const float right = child.GetPixelX() + static_cast<float>(o.x) + static_cast<float>(cw);
      const float lower = child.GetPixelY() + static_cast<float>(o.y) + static_cast<float>(ch);
      // The first counted child sets the edges outright, so edges left of or above 0 are not
      // lifted to 0.
      width = any ? std::max(width, right) : right;
      height = any ? std::max(height, lower) : lower;
      any = true;
    });
    return;
  }
  if (type != 1 && type != 2) return;
  const int axis = type == 1 ? 1 : 0;
  const float limit = WrapLimit();
  const bool wrap = m_model.IsWrapAllowed();
  float sum = 0.0f, lane = 0.0f;       // the current column or row
  float longest = 0.0f, lanes = 0.0f;  // the largest sum, the lanes' widths added up
  ForEachChild([&](const core::CGUIComponent& child) {
    if (!Counts(child)) return;
    const SExtent e = ChildExtent(child, axis);
    // The same break as in LayoutFlow. Extents are whole pixels, so the limit truncated there
    // breaks at the same child: 200.5 and 200 are both first exceeded at 201.
    if (wrap && sum + e.main > limit) {
      lanes += lane;
      sum = lane = 0.0f;
    }
    sum += e.main;
    lane = std::max(lane, e.cross);
    longest = std::max(longest, sum);
  });
  // The last lane is still open when the walk ends.
  lanes += lane;
  const float padX = static_cast<float>(int64_t{m_model.GetPadding(CGUILayoutBoxModel::kLeft)} +
                                        m_model.GetPadding(CGUILayoutBoxModel::kRight));
  const float padY = static_cast<float>(int64_t{m_model.GetPadding(CGUILayoutBoxModel::kTop)} +
                                        m_model.GetPadding(CGUILayoutBoxModel::kBottom));
  width = padX + (axis == 1 ? lanes : longest);
  height = padY + (axis == 1 ? longest : lanes);
}

void CGUILayoutBoxView::GetSize(int32_t& width, int32_t& height) const
{
  const core::CGUIComponentList* table = m_part.GetTable();
  // Outside a controller update every call computes anew; during one, the first call after a Draw
  // does and later calls reuse the result.
  if (!table || !table->IsUpdatingControllers() || m_sizeDirty) {
    float w = 0.0f, h = 0.0f;
    ComputeSize(w, h);
    m_width = RoundUp(w);
    m_height = RoundUp(h);
    m_sizeDirty = false;
  }
  width = m_width;
  height = m_height;
}

int32_t CGUILayoutBoxView::GetWidth(int32_t) const
{
  int32_t w = 0, h = 0;
  GetSize(w, h);
  return w;
}

int32_t CGUILayoutBoxView::GetHeight(int32_t) const
{
  int32_t w = 0, h = 0;
  GetSize(w, h);
  return h;
}

bool CGUILayoutBoxView::Save(fileimage::CFileImageMaker& out) const
{
  m_model.Save(out);
  return true;
}

bool CGUILayoutBoxView::Dump(const std::string& prefix, std::string& text, const core::PartNamer&) const
{
  m_model.Dump(prefix, text);
  return true;
}

}  // namespace parts::controls
