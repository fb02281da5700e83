#pragma once
// The debugger's window pieces as plain state: a scroll bar of a rows pane (range
// 0..count-1, a position clamped to maximum - 1), the rows pane's metrics (row height =
// font size + 1, a column = font size / 2), the left/right splitter (left pane at least
// 4 pixels, 6 kept for the right side; it follows the mouse only while the left button
// alone is down) and the tab strip (23 pixels high, tabs from x = 2).
#include <string>
#include <vector>

namespace debugger_windows {

enum EScrollCode {
  kLineUp = 0,
  kLineDown = 1,
  kPageUp = 2,
  kPageDown = 3,
  kThumbPosition = 4,
  kThumbTrack = 5,
  kTop = 6,
  kBottom = 7
};

struct SScrollBar {
  int maximum = 0;  // range 0..maximum
  int page = 0;
  int position = 0;
  // Range 0..count-1 with the page; the position is kept.
  void SetRange(int count, int pageSize);
  // Moves by the code (track: to `track`); codes other than lines, pages and track keep it.
  // Below 0 gives 0; at or above the maximum gives maximum - 1.
  void Scroll(int code, int track = 0);
};

// Rows of one pane: font size and the two bars.
struct SRowsMetrics {
  static constexpr int kLineGap = 1, kLeftMargin = 4;
  int fontSize = 16;
  SScrollBar vertical, horizontal;
  // Sizes below 2 would make a column 0 pixels wide: they are raised to 2.
  void SetFontSize(int size) { fontSize = size < 2 ? 2 : size; }
  int RowHeight() const { return fontSize + kLineGap; }
  int ColumnWidth() const { return fontSize / 2; }
  int VisibleRows(int clientHeight) const { return clientHeight / RowHeight(); }
  // The bars for a pane of that client size.
  void Layout(int rows, int columns, int clientWidth, int clientHeight);
  // The row under a client y (-1 above the pane).
  int RowAt(int y) const { return y < 0 ? -1 : vertical.position + y / RowHeight(); }
  int ColumnAt(int x) const { return horizontal.position + x / ColumnWidth(); }
  // One wheel notch, whatever its size: three rows up (delta >= 0) or down.
  void Wheel(int delta);
  // Scrolls so that the row shows; a row outside the visible part goes to the middle.
  void EnsureVisible(int row, int clientHeight);
};

class CSplitterModel {
public:
  static constexpr int kGap = 2, kMinLeft = 4, kRightReserve = 6;
  explicit CSplitterModel(int leftWidth = 160) : m_left(leftWidth) {}
  // The left pane's width for a drag to x in a splitter of that client width.
  static int ClampLeft(int x, int clientWidth);
  void ResizeTo(int x, int clientWidth) { m_left = ClampLeft(x, clientWidth); }
  void ButtonDown() { m_dragging = true; }
  // `onlyLeftButton`: the left button is down and no other button or modifier is.
  void MouseMove(int x, int clientWidth, bool onlyLeftButton)
  {
    if (m_dragging && onlyLeftButton) ResizeTo(x, clientWidth);
  }
  void ButtonUp(int x, int clientWidth)
  {
    if (!m_dragging) return;
    m_dragging = false;
    ResizeTo(x, clientWidth);
  }
  bool Dragging() const { return m_dragging; }
  int Left() const { return m_left; }
  int RightX() const { return m_left + kGap; }
  int RightWidth(int clientWidth) const { return clientWidth - m_left - kGap; }

private:
  int m_left;
  bool m_dragging = false;
};

// The tree's Enter key: it activates the selected item only for a press made while the
// tree already had the focus; an Enter held while the focus arrives does nothing.
class CTreeEnterKey {
public:
  void FocusGained(bool enterDown)
  {
    m_pressed = false;
    m_heldOnArrival = enterDown;
  }
  void KeyDown()
  {
    if (!m_heldOnArrival) m_pressed = true;
  }
  // True when this release activates; any release clears both flags.
  bool KeyUp()
  {
    const bool fire = m_pressed && !m_heldOnArrival;
    m_pressed = m_heldOnArrival = false;
    return fire;
  }

private:
  bool m_pressed = false, m_heldOnArrival = false;
};

class CTabStripModel {
public:
  static constexpr int kHeight = 23, kTabHeight = 20, kInset = 2;
  // Appends a tab of that caption width (pixels); the first becomes current.
  void AddTab(const std::string& caption, int captionWidth);
  // Nothing for the current or an unknown index.
  void Select(int index);
  // The tab under a point of a strip `stripWidth` wide; -1 for none.
  int HitTest(int x, int y, int stripWidth) const;
  int Current() const { return m_current; }
  int Count() const { return int(m_tabs.size()); }
  const std::string& Caption(int i) const { return m_tabs[size_t(i)].caption; }
  int TabsWidth() const;

private:
  struct STab {
    std::string caption;
    int width;
  };
  std::vector<STab> m_tabs;
  int m_current = -1;
};

}  // namespace debugger_windows
