#pragma once
// Keeps the client area at the wanted aspect ratio while the player drags the window
// frame. The rectangle is the proposed outer rectangle; the metrics are those of the
// window's frame and of the screen. Integer arithmetic, truncating, as the frame drag
// always did.
namespace korv40 {

struct SizingRect {
  int left, top, right, bottom;
};

struct SizingMetrics {
  int frameX = 0;          // SM_CXFRAME
  int frameY = 0;          // SM_CYFRAME
  int menuHeight = 0;      // SM_CYMENU
  int captionHeight = 0;   // SM_CYCAPTION
  int maxTrackWidth = 0;   // SM_CXMAXTRACK
  int maxTrackHeight = 0;  // SM_CYMAXTRACK
  int virtualX = 0;        // SM_XVIRTUALSCREEN
  int virtualY = 0;        // SM_YVIRTUALSCREEN
};

// The dragged edge, numbered as kMsgSizing numbers it.
enum SizingEdge {
  kLeft = 1,
  kRight = 2,
  kTop = 3,
  kTopLeft = 4,
  kTopRight = 5,
  kBottom = 6,
  kBottomLeft = 7,
  kBottomRight = 8
};

// Adjusts `rect` for a drag of `edge` so that the client area keeps wantedW x wantedH's
// ratio (unless freeSize). Nothing is done for a wanted size that is not positive.
void ApplyAspectSizing(SizingRect& rect, int edge, int wantedW, int wantedH, bool freeSize, const SizingMetrics& m);

}  // namespace korv40
