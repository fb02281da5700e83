/*
 * Keeps the arithmetic behind the debugger's panes free of any drawing: scroll positions, the
 * splitter's width and tab hits are plain integers. SRowsMetrics turns pixel sizes into row and
 * column counts for its two bars, and wheel steps go through SScrollBar::Scroll, so they share its
 * clamping.
 */
#include "devtools/debugger_windows/pane_models.h"

#include <algorithm>

namespace debugger_windows {

void SScrollBar::SetRange(int count, int pageSize)
{
  maximum = std::max(0, count - 1);
  page = std::max(0, pageSize);
}

void SScrollBar::Scroll(int code, int track)
{
  int to = position;
  switch (code) {
  case kLineUp: to -= 1; break;
  case kLineDown: to += 1; break;
  case kPageUp: to -= page; break;
  case kPageDown: to += page; break;
  case kThumbTrack: to = track; break;
  default: break;
  }
  if (to < 0) to = 0;
  // With 10 rows maximum is 9, so the furthest position is 8; the inner max keeps an empty or
  // one-row pane at 0.
  if (to >= maximum) to = std::max(0, maximum - 1);
  position = to;
}

void SRowsMetrics::Layout(int rows, int columns, int clientWidth, int clientHeight)
{
  vertical.SetRange(rows, clientHeight / RowHeight());
  horizontal.SetRange(columns, clientWidth / ColumnWidth());
}

void SRowsMetrics::Wheel(int delta)
{
  for (int i = 0; i < 3; ++i) vertical.Scroll(delta >= 0 ? kLineUp : kLineDown);
}

void SRowsMetrics::EnsureVisible(int row, int clientHeight)
{
  const int visible = VisibleRows(clientHeight);
  // A jump puts about half a page above the row: with 20 visible rows, row 100 gives position 90.
  if (row < vertical.position || row > vertical.position + visible) vertical.position = std::max(0, row - visible / 2);
}

int CSplitterModel::ClampLeft(int x, int clientWidth)
{
  int width = std::min(x, clientWidth - kRightReserve);
  // Applied last, so the left minimum wins in a narrow window: a client width of 8 leaves 2,
  // raised to 4.
  return std::max(width, kMinLeft);
}

void CTabStripModel::AddTab(const std::string& caption, int captionWidth)
{
  m_tabs.push_back({caption, captionWidth + 2 * kInset});
  if (m_tabs.size() == 1) m_current = 0;
}

void CTabStripModel::Select(int index)
{
  if (index == m_current || index < 0 || index >= Count()) return;
  m_current = index;
}

int CTabStripModel::TabsWidth() const
{
  int width = 0;
  for (const STab& tab : m_tabs) width += tab.width;
  return width;
}

int CTabStripModel::HitTest(int x, int y, int stripWidth) const
{
  if (y < 0 || y >= kHeight || x < 0 || x >= TabsWidth() + 2 || x >= stripWidth) return -1;
  // Tabs begin at x = 2, so x = 0 and 1 match no tab.
  int left = 2;
  for (int i = 0; i < Count(); ++i) {
    const int right = left + m_tabs[size_t(i)].width;
    if (x >= left && x < right) return i;
    left = right;
  }
  return -1;
}

}  // namespace debugger_windows
