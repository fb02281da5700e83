#pragma once
// Whole-picture mirrors and stretches over the software graph, from (0, 0) of both
// surfaces; each does nothing without a graph.
#include <cstdint>

#include "contracts/graphics/graph.h"

namespace parts::sprites {

class CSurfaceGraph {
public:
  explicit CSurfaceGraph(IGraph* graph) : m_graph(graph) {}

  void FlipHorizontal(ISurface* destination, ISurface* source, int32_t width, int32_t height) const;
  void FlipVertical(ISurface* destination, ISurface* source, int32_t width, int32_t height) const;
  void StretchNearest(ISurface* destination, int32_t width, int32_t height, ISurface* source, float sourceWidth,
                      float sourceHeight) const;
  void StretchBilinear(ISurface* destination, float width, float height, ISurface* source, float sourceWidth,
                       float sourceHeight) const;

private:
  IGraph* m_graph;
};

}  // namespace parts::sprites
