/*
 * Sets the processor flags by which drawing methods choose their SIMD paths.
 */
#include "graphics/graph/graph.h"

#include "graphics/graph/cpu_features.h"

namespace graph {

CGraph::CGraph() { EnableSIMD(true); }

void CGraph::EnableSIMD(bool on)
{
  if (!on) {
    SetProcessorFlags(false, false, false);
    return;
  }
  const bool mmx = IsMMXSupported();
  const bool sse = IsSSESupported();
  // SSE counts only alongside MMX; SSE2 needs the SSE bit itself.
  SetProcessorFlags(mmx, mmx && sse, sse && IsSSE2Supported());
}

void CGraph::SetProcessorFlags(bool mmx, bool sse, bool sse2)
{
  m_mmx = mmx;
  m_sse = sse;
  m_sse2 = sse2;
}

}  // namespace graph
