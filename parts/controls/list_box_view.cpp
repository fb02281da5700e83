/*
 * Shows a scrolling column of text rows from a model, using child parts for the background,
 * highlights, rows and scroll bar. Rebuild matches the number of row children to the shown items
 * and redraws the surfaces; Layout then writes item texts into those rows and places everything by
 * the scroll position. The scroll bar's model holds the working position, and Layout copies it
 * back to the list model at its end. Clicks and wheel turns arrive in OnChildEvent, which changes
 * the selected index or the bar position and leaves placing to the next Layout. After a load the
 * model's position must go to the bar first, or Layout would overwrite it.
 */
#include "parts/controls/list_box_view.h"

#include <algorithm>
#include <cmath>

#include "foundation/common/saturate.h"
#include "foundation/math/float_to_int.h"
#include "parts/controls/control_face.h"
#include "parts/controls/control_services.h"
#include "parts/controls/control_text.h"

namespace parts::controls {
namespace {

constexpr int32_t kWheelRows = 3;

// Null when the child cannot be given a construction sprite; the callers then leave that child
// undrawn. The old steps are cleared because the same child is drawn again at each Rebuild and
// would otherwise collect steps.
construction::CConstructionSprite* ClearedConstruction(core::CGUIComponent& child)
{
  sprites::CGUIPartsView* view = MakePlainChild(child);
  if (!view || !view->GetHolder().SetSpriteType(construction::kConstructionSpriteKind, 1)) return nullptr;
  auto* sprite = dynamic_cast<construction::CConstructionSprite*>(view->GetHolder().GetSprite(1));
  if (sprite) sprite->ClearProcess();
  return sprite;
}

}  // namespace

// The fixed children are created in the header's member order, background first and scroll bar
// last; row children are added later by ResizeRows.
CGUIListBoxView::CGUIListBoxView(core::CGUIComponent& part)
    : TModelView(part, kListBoxViewType, {core::kScroll, core::kChanged, core::kChangedFlg}),
      m_background(CreateChild()),
      m_selection(CreateChild()),
      m_hover(CreateChild()),
      m_scrollbar(CreateChild())
{
  // Made directly: the scroll bar must exist whatever view makers are installed.
  m_scrollbar.AdoptView(new CGUIScrollbarView(m_scrollbar, true));
}

CGUIScrollbarView& CGUIListBoxView::GetScrollbar() const
{
  // The child is made a scroll bar with the list box; nothing changes its view after.
  return *static_cast<CGUIScrollbarView*>(m_scrollbar.GetView());
}

// Worked out on each call and not stored, so a later, larger row height starts from the model's
// own font size and not from one already fitted.
sprites::CCharSpriteProperty CGUIListBoxView::GetDrawnFont() const
{
  return FitFontToHeight(m_model.GetCharProperty(), m_model.GetRowHeight(), m_model.GetMargin2());
}

// A click does not set the flag, since a clicked row is already in view. The event carries the
// index after clamping: with 5 items, asking for 9 reports 4.
void CGUIListBoxView::SelectFromProgram(int32_t index)
{
  m_scrollIntoView = true;
  m_model.SetSelectedIndex(index);
  m_subject.Notify(core::SSelectedEventArgs(m_model.GetSelectedIndex()));
}

// Both are set, but the bar has the last word: the next Layout reads the bar and stores its
// position in the model, so a value the bar clamped replaces the one given.
void CGUIListBoxView::SetScrollPosition(int32_t position)
{
  GetScrollbar().GetModel().SetScrollPosition(position);
  m_model.SetScrollPosition(position);
}

void CGUIListBoxView::GetSize(int32_t& width, int32_t& height) const
{
  width = m_model.GetWidth();
  height = m_model.GetHeight();
}

// Counts whole rows: height 150 with row height 16 gives 9, and the last 6 pixels get no row. The
// division relies on the model keeping the row height at 1 or more.
int32_t CGUIListBoxView::GetShownCount() const
{
  return std::clamp(m_model.GetHeight() / m_model.GetRowHeight(), 0, m_model.GetCount());
}

// Grows and shrinks at the end, so the rows that stay keep their index and their child.
void CGUIListBoxView::ResizeRows(size_t count)
{
  while (m_rows.size() < count) {
    core::CGUIComponent& row = CreateChild();
    m_rows.push_back(&row);
    row.GetModel().Set(&core::SModelData::passCursor, true);
  }
  while (m_rows.size() > count) {
    core::CGUIComponent* row = m_rows.back();
    // Dropped from the list before the child is removed, so m_rows holds no pointer to a removed
    // part.
    m_rows.pop_back();
    RemoveChild(*row);
  }
}

void CGUIListBoxView::BuildHighlight(core::CGUIComponent& child, int32_t r, int32_t g, int32_t b)
{
  child.GetModel().Set(&core::SModelData::drag, false);
  construction::CConstructionSprite* sprite = ClearedConstruction(child);
  if (!sprite) return;
  // The rows end where the scroll bar begins: a list 200 wide gives 184.
  const int32_t w = common::SaturateToInt32(int64_t{m_model.GetWidth()} - kListScrollbarWidth);
  sprite->AddCreateSurface(w, m_model.GetRowHeight());
  sprite->AddFillWithAlpha(w, m_model.GetRowHeight(), r, g, b, 200);
  sprite->Build();
}

void CGUIListBoxView::BuildBackground()
{
  m_background.GetModel().Set(&core::SModelData::drag, false);
  construction::CConstructionSprite* sprite = ClearedConstruction(m_background);
  if (!sprite) return;
  int32_t w = 0, h = 0;
  // Only the success of the size lookup matters here; the white fallback works out its own size,
  // the list without its scroll bar.
  if (GetCGSize(SpriteServices(), m_model.GetCGName(), w, h)) {
    sprite->AddCreateCGSurface(m_model.GetCGName());
  } else {
    w = common::SaturateToInt32(int64_t{m_model.GetWidth()} - kListScrollbarWidth);
    sprite->AddCreatePixelSurface(w, m_model.GetHeight());
    sprite->AddFillBlend(w, m_model.GetHeight(), 255, 255, 255);
  }
  sprite->Build();
}

// Item texts are not set here, because which item a row shows depends on the scroll position;
// Layout fills them in.
void CGUIListBoxView::Rebuild()
{
  // Cleared before the work, so a change made to the model meanwhile marks it again and is not
  // lost.
  m_model.SetChanged(false);
  const sprites::CCharSpriteProperty font = GetDrawnFont();
  const int32_t rowHeight = m_model.GetRowHeight();
  const int32_t margin = m_model.GetMargin2();
  const int32_t shown = GetShownCount();
  ResizeRows(static_cast<size_t>(shown));
  for (core::CGUIComponent* row : m_rows) {
    sprites::CGUIPartsView* view = MakePlainChild(*row);
    sprites::CTextSprite* text = view ? view->GetTextSprite(1) : nullptr;
    if (!text) continue;
    if (!text->GetCharProperty().Equals(font)) text->SetCharProperty(font);
    // With width 200, row height 16 and margin 2 the text gets 200 - 2 - 16 = 182 by 16 - 4 = 12
    // pixels.
    text->SetSurfaceArea(0, 0, common::SaturateToInt32(int64_t{m_model.GetWidth()} - margin - kListScrollbarWidth),
                         common::SaturateToInt32(int64_t{rowHeight} - 2 * int64_t{margin}));
  }
  m_selection.GetModel().Set(&core::SModelData::passCursor, true);
  BuildHighlight(m_selection, 255, 100, 100);
  m_hover.GetModel().Set(&core::SModelData::click, true);
  BuildHighlight(m_hover, 255, 200, 200);
  // The bar counts in items, not pixels: 30 items in a list 150 high with 16-pixel rows give total
  // 30 and visible 9.
  CGUIScrollbarModel& bar = GetScrollbar().GetModel();
  bar.SetLength(m_model.GetHeight());
  bar.SetWidth(kListScrollbarWidth);
  bar.SetPrevSize(kListScrollbarWidth);
  bar.SetNextSize(kListScrollbarWidth);
  bar.SetTotal(m_model.GetCount());
  bar.SetVisible(shown);
  BuildBackground();
}

// Measures from the part's drawn screen position. With 16-pixel rows and scroll position 5, a
// point 40 pixels down gives 40 / 16 + 5 = 7.5, so item 7. The edges are inclusive: a point
// exactly on the bottom edge gives the index after the last shown row, so callers compare the
// result with the item count.
int32_t CGUIListBoxView::ItemAt(float x, float y, int32_t rowsWidth) const
{
  const core::SPoint2 at = m_part.GetScreenPos(m_part.GetDrawState(), 1);
  const float rowHeight = static_cast<float>(m_model.GetRowHeight());
  const float bottom = at.y + rowHeight * static_cast<float>(m_rows.size());
  if (x < at.x || x > at.x + static_cast<float>(rowsWidth) || y < at.y || y > bottom) return -1;
  const float pos = static_cast<float>(GetScrollbar().GetModel().GetScrollPosition());
  return math::TruncateSaturating((y - at.y) / rowHeight + pos);
}

void CGUIListBoxView::Layout(int32_t ox, int32_t oy)
{
  const int32_t n = m_model.GetCount();
  const int32_t shown = GetShownCount();
  const int32_t rowHeight = m_model.GetRowHeight();
  CGUIScrollbarModel& bar = GetScrollbar().GetModel();
  const bool over = IsOnCursor();
  if (over) {
    int32_t mx = 0, my = 0;
    GetCursorPosition(SpriteServices(), mx, my);
    const int32_t k = ItemAt(static_cast<float>(mx), static_cast<float>(my),
                             common::SaturateToInt32(int64_t{m_model.GetWidth()} - kListScrollbarWidth));
    // An index at or past the count, as the bottom edge can give, leaves the hover index as it
    // was.
    if (k < 0)
      m_hoverIndex = -1;
    else if (k < n)
      m_hoverIndex = k;
  } else {
    m_hoverIndex = -1;
  }
  int32_t pos = bar.GetScrollPosition();
  // Position 5 with 9 rows covers items 5 to 13. The sum is made in 64 bits so that a huge
  // position cannot overflow.
  const auto inView = [&](int32_t index) { return pos <= index && int64_t{index} < int64_t{pos} + shown; };
  const bool selectionShown = inView(m_model.GetSelectedIndex());
  const bool hoverShown = over && inView(m_hoverIndex);
  for (size_t i = 0; i < GetChildren().GetCount(); ++i) {
    core::CGUIComponent& child = GetChildren().GetChild(i);
    if ((!selectionShown || &child == &m_selection) && (!hoverShown || &child == &m_hover))
      PassDown(child, {.mipmap = true, .sounds = false});
  }
  if (selectionShown) {
    // Item 7 at scroll position 5 with 16-pixel rows lies (7 - 5) * 16 = 32 pixels below oy.
    Place(m_selection, ox, common::SaturateToInt32((int64_t{m_model.GetSelectedIndex()} - pos) * rowHeight + oy));
    m_selection.GetModel().Set(&core::SModelData::passCursor, true);
  }
  m_selection.GetModel().Set(&core::SModelData::show, selectionShown);
  if (hoverShown) Place(m_hover, ox, common::SaturateToInt32((int64_t{m_hoverIndex} - pos) * rowHeight + oy));
  m_hover.GetModel().Set(&core::SModelData::show, hoverShown);
  Place(m_scrollbar, common::SaturateToInt32(int64_t{m_model.GetWidth()} - kListScrollbarWidth + ox), oy);
  // Copied at each layout, so sounds changed on the list box reach the bar without a rebuild.
  m_scrollbar.GetModel().SetSoundName(m_part.GetModel().GetSoundName(2), 2);
  m_scrollbar.GetModel().SetSoundName(m_part.GetModel().GetSoundName(3), 3);
  const int32_t selected = m_model.GetSelectedIndex();
  // Moves the bar just far enough: a selection above the view becomes the first row, one below it
  // the last. With 9 rows at position 0, selecting 12 gives 12 - 9 + 1 = 4, which shows items 4 to
  // 12.
  if (selected != m_lastSelected && m_scrollIntoView) {
    if (selected < pos)
      bar.SetScrollPosition(selected);
    else if (int64_t{selected} >= int64_t{pos} + shown)
      bar.SetScrollPosition(common::SaturateToInt32(int64_t{selected} - shown + 1));
    // Read back, not assumed, because the bar clamps what it is given; the rows below must use the
    // real position.
    pos = bar.GetScrollPosition();
  }
  // Dropped even when nothing had to scroll, so a request lasts for one Layout and cannot pull the
  // list back after the user scrolls away.
  m_scrollIntoView = false;
  m_lastSelected = selected;
  Place(m_background, ox, oy);
  const int32_t margin = m_model.GetMargin2();
  for (size_t i = 0; i < m_rows.size(); ++i) {
    core::CGUIComponent& row = *m_rows[i];
    if (n != 0) {
      auto* view = dynamic_cast<sprites::CGUIPartsView*>(row.GetView());
      if (sprites::CTextSprite* text = view ? view->GetTextSprite(1) : nullptr)
        text->SetText(m_model.GetItem(common::SaturateToInt32(int64_t{pos} + static_cast<int64_t>(i))));
    }
    Place(row, common::SaturateToInt32(int64_t{margin} + ox),
          common::SaturateToInt32(static_cast<int64_t>(i) * rowHeight + margin + oy));
    row.GetModel().Set(&core::SModelData::passCursor, true);
  }
  // The setter marks the model changed on a difference, so a moved bar also marks the list for
  // another rebuild.
  m_model.SetScrollPosition(pos);
}

bool CGUIListBoxView::OnChildEvent(core::IEventSender* sender, const core::IEventArgs& args)
{
  const auto values = args.GetArguments();
  CGUIScrollbarModel& bar = GetScrollbar().GetModel();
  if (args.GetType() == core::kMouseWheel && values.size() >= 2) {
    // The second value minus the first: 0 and 2 make two notches, which move the position by 6; 1
    // and 0 move it back by 3.
    const int64_t notches = int64_t{values[1].intValue} - values[0].intValue;
    bar.SetScrollPosition(common::SaturateToInt32(bar.GetScrollPosition() + kWheelRows * notches));
  } else if (args.GetType() == core::kMouseClick && values.size() >= 3 &&
             (values[2].intValue == 1 || values[2].intValue == 2)) {
    const int32_t k = ItemAt(static_cast<float>(values[0].intValue), static_cast<float>(values[1].intValue),
                             common::SaturateToInt32(int64_t{m_model.GetWidth()} - GetScrollbar().GetWidth(1)));
    // Checked before selecting, because SetSelectedIndex would clamp: a point past the last item
    // would otherwise select that item.
    if (k >= 0 && k < m_model.GetCount()) {
      m_model.SetSelectedIndex(k);
      PassOn(sender, core::SSelectedEventArgs(k));
    }
  }
  return true;
}

// Recording the loaded selection as the last one seen keeps the next Layout from treating it as
// new.
void CGUIListBoxView::Loaded()
{
  m_lastSelected = m_model.GetSelectedIndex();
  m_scrollIntoView = false;
  GetScrollbar().GetModel().SetScrollPosition(m_model.GetScrollPosition());
}

bool CGUIListBoxView::Load(fileimage::CFileImageAnalyser& in, int32_t)
{
  // After a short record the model keeps what was read, but the bar and the selection tracking
  // stay as they were.
  if (!m_model.Load(in)) return false;
  Loaded();
  return true;
}

bool CGUIListBoxView::LoadEX(IEXTreeReader* node, int32_t, const core::PartResolver&)
{
  if (!m_model.LoadEX(node)) return false;
  Loaded();
  return true;
}

}  // namespace parts::controls
