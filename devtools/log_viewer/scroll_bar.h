#pragma once
// One scroll bar of the log window: page size, item count and position, in lines
// (vertical) or half-width cells (horizontal). The range is 0 .. count - 1 (0 .. 0 for no
// items); a moved position is clamped: below the minimum it becomes the minimum, at or
// above the maximum it becomes maximum - 1.
namespace log_viewer {

struct SScrollBar {
  int page = 0;
  int count = 0;
  int pos = 0;

  int Max() const { return count > 0 ? count - 1 : 0; }
  // Moves by delta and clamps.
  void Move(int delta) { SetClamped(pos + delta); }
  void SetClamped(int p)
  {
    if (p < 0) p = 0;
    if (p >= Max()) p = Max() - 1;
    pos = p;
  }
};

// What a scroll bar asks for (the window's scroll messages).
enum class ScrollRequest { LineUp, LineDown, PageUp, PageDown, Top, Bottom, Track, Other };

}  // namespace log_viewer
