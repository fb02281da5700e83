/*
 * Gives the picture tests common ground: a surface factory and graph that live as long as the test
 * object, a style builder with fixed colours, and two readers that look at the finished surface's
 * bytes.
 */
#pragma once
// A creater wired to a real surface factory and software renderer, and readers of the
// pictures it makes.
#include <gtest/gtest.h>

#include <array>

#include "graphics/graph/graph.h"
#include "graphics/surfacefactory/surface_factory.h"
#include "graphics/textsurface/text_surface_creater.h"

namespace textsurface_test {

using textsurface::CTextSurfaceProperty;

inline std::array<int, 4> Pixel(ISurface* s, int x, int y)
{
  const uint8_t* p = s->GetPixelAddress(x, y);
  return {p[0], p[1], p[2], p[3]};
}

inline int InkCount(ISurface* s)
{
  int n = 0;
  // Byte 3 is the alpha, so a pixel of alpha 1 counts as much as one of 255.
  for (int y = 0; y < s->GetHeight(); ++y)
    for (int x = 0; x < s->GetWidth(); ++x) n += s->GetPixelAddress(x, y)[3] != 0;
  return n;
}

class Graphics {
protected:
  Graphics() { m_factory = common::CRef<ISurfaceFactory>::Adopt(new surfacefactory::CSurfaceFactory); }
  common::CRef<ISurfaceFactory> m_factory;
  graph::CGraph m_graph;
};

inline CTextSurfaceProperty Style(int type, int size, float bold = 0, float edge = 0)
{
  CTextSurfaceProperty s;
  s.m_fontType = type;
  s.m_fontSize = size;
  s.m_boldWeight = bold;
  s.m_edgeWeight = edge;
  // The text and edge colours differ in each channel, so one channel tells which was painted.
  s.m_textColor[0] = 200, s.m_textColor[1] = 100, s.m_textColor[2] = 50;
  s.m_edgeColor[0] = 1, s.m_edgeColor[1] = 2, s.m_edgeColor[2] = 3;
  return s;
}

}  // namespace textsurface_test
