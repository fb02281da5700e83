/*
 * Passes whole-picture mirrors and stretches on to the software graph, with both surfaces starting
 * at (0, 0). The graph's results are dropped, so a caller can't tell a failed call from a
 * completed one.
 */
#include "parts/sprites/surface_graph.h"

namespace parts::sprites {

// Colour and alpha are mirrored by separate calls, which need the same rectangle to stay aligned.
void CSurfaceGraph::FlipHorizontal(ISurface* destination, ISurface* source, int32_t width, int32_t height) const
{
  if (!m_graph) return;
  m_graph->CopyMirrorX(destination, 0, 0, source, 0, 0, width, height);
  m_graph->CopyAlphaMirrorX(destination, 0, 0, source, 0, 0, width, height);
}

// Needs both calls for the same reason as FlipHorizontal.
void CSurfaceGraph::FlipVertical(ISurface* destination, ISurface* source, int32_t width, int32_t height) const
{
  if (!m_graph) return;
  m_graph->CopyMirrorY(destination, 0, 0, source, 0, 0, width, height);
  m_graph->CopyAlphaMirrorY(destination, 0, 0, source, 0, 0, width, height);
}

void CSurfaceGraph::StretchNearest(ISurface* destination, int32_t width, int32_t height, ISurface* source,
                                   float sourceWidth, float sourceHeight) const
{
  if (m_graph) m_graph->StretchNearest(destination, 0, 0, width, height, source, 0.0f, 0.0f, sourceWidth, sourceHeight);
}

void CSurfaceGraph::StretchBilinear(ISurface* destination, float width, float height, ISurface* source,
                                    float sourceWidth, float sourceHeight) const
{
  if (m_graph)
    m_graph->StretchBilinear(destination, 0.0f, 0.0f, width, height, source, 0.0f, 0.0f, sourceWidth, sourceHeight);
}

}  // namespace parts::sprites
