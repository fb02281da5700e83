#pragma once
// Draws the horizontal bar text layouts use for long dashes, in the current text style,
// with the same bold, edge and averaging steps as characters. Bold and edge are not
// limited by the font size here.
#include "graphics/textsurface/text_composer.h"

namespace textsurface {

class CDashTextSurfaceCreater : public CTextComposer {
public:
  ~CDashTextSurfaceCreater() override { ReleaseComposer(); }

  // A width x height picture with one reference for the caller; null when bold or edge
  // leave no inner area or a step fails.
  ISurface* CreateDashSurface(const CTextSurfaceProperty& style, int width, int height);

private:
  void DrawBar();
};

}  // namespace textsurface
