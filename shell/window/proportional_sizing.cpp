/*
 * Turns the outer rectangle proposed during a frame drag into one whose client area has the wanted
 * ratio. The top and left edges are first held at the virtual screen's origin, then the client
 * size is what remains after frame, menu and caption. The dragged edge decides which side leads
 * and which follows. When the following side would pass the maximum track size it is capped, and
 * the leading side is worked out again from the cap.
 */
#include "shell/window/proportional_sizing.h"

namespace korv40 {

void ApplyAspectSizing(SizingRect& r, int edge, int W, int H, bool freeSize, const SizingMetrics& m)
{
  if (W <= 0 || H <= 0) return;
  int& L = r.left;
  int& T = r.top;
  int& R = r.right;
  int& B = r.bottom;
  const int vx = m.virtualX;
  const int vy = m.virtualY;
  // Moves the left (top) edge to x (y); past the virtual screen's origin the whole
  // rectangle shifts back inside instead, keeping its width (height).
  auto placeLeft = [&](int x) {
    if (x < vx) {
      R = R + vx - x;
      L = vx;
    } else {
      L = x;
    }
  };
  auto placeTop = [&](int y) {
    if (y < vy) {
      B = B + vy - y;
      T = vy;
    } else {
      T = y;
    }
  };
  placeTop(T);
  placeLeft(L);
  const int cw = (R - L) - 2 * m.frameX;
  const int ch = (B - T) - 2 * m.frameY - m.menuHeight - m.captionHeight;
  // Free sizing stops here, after the origin clamp, so even then the top and left edges stay
  // inside the virtual screen.
  if (freeSize) return;

  auto wf = [&](int h) { return h * W / H; };
  auto hf = [&](int w) { return w * H / W; };
  const int mw = m.maxTrackWidth;
  const int mh = m.maxTrackHeight;

  // The height limit of a left or right drag, with nh the new client height.
  auto limitHeight = [&](int nh, bool left) {
    if (B - T > mh) {
      // At 640 x 480, cw 800 gives nh 600. If the outer height is then 640 against a limit of 600,
      // 560 client rows remain and f is 746, so the width gives up 54.
      int f = (T + mh + nh - B) * W / H;
      if (left) {
        L = L + cw - f;
      } else {
        R = R + f - cw;
      }
      B = T + mh;
    }
  };
  // The width limit of a top or bottom drag, with nw the new client width.
  auto limitWidth = [&](int nw, bool top) {
    if (R - L > mw) {
      int f = (L + mw + nw - R) * H / W;
      if (top) {
        T = T + ch - f;
      } else {
        B = B + f - ch;
      }
      R = L + mw;
    }
  };

  switch (edge) {
  case kLeft:
  case kRight: {
    int nh = hf(cw);
    B = B + nh - ch;
    limitHeight(nh, edge == kLeft);
    break;
  }
  case kTop:
  case kBottom: {
    int nw = wf(ch);
    R = R + nw - cw;
    limitWidth(nw, edge == kTop);
    break;
  }
  case kTopLeft:
    // A corner drag grows the side that is too short: at 640 x 480 a client of 800 x 700 needs
    // only 600 rows, so the height leads and the width becomes 933.
    if (hf(cw) < ch) {
      int nw = wf(ch);
      int x = L + cw - nw;
      if (mw < R - x) {
        T = T + ch - hf(cw + mw + L - R);
        x = R - mw;
      }
      placeLeft(x);
    } else {
      int y = T + ch - hf(cw);
      if (mh < B - y) {
        y = B - mh;
        L = L + cw - wf(ch + mh + T - B);
      }
      placeTop(y);
    }
    break;
  case kTopRight:
    if (hf(cw) < ch) {
      int nw = wf(ch);
      R = R + nw - cw;
      limitWidth(nw, true);
    } else {
      int y = T + ch - hf(cw);
      if (mh < B - y) {
        y = B - mh;
        R = R + wf(ch + mh + T - B) - cw;
      }
      placeTop(y);
    }
    break;
  case kBottomLeft:
    if (hf(cw) >= ch) {
      B = B + hf(cw) - ch;
      limitHeight(hf(cw), true);
    } else {
      int nw = wf(ch);
      int x = L + cw - nw;
      if (mw < R - x) {
        B = B + hf(cw + mw + L - R) - ch;
        x = R - mw;
      }
      placeLeft(x);
    }
    break;
  case kBottomRight:
    if (hf(cw) < ch) {
      int nw = wf(ch);
      if (mw < R + nw - L - cw) {
        B = B + hf(cw + mw + L - R) - ch;
        R = L + mw;
      } else {
        R = R + nw - cw;
      }
    } else {
      int nh = hf(cw);
      if (mh < B + nh - T - ch) {
        R = R + wf(ch + mh + T - B) - cw;
        B = T + mh;
      } else {
        B = B + nh - ch;
      }
    }
    break;
  default: break;
  }
}

}  // namespace korv40
