/*
 * Turns coloured lines into a vertex buffer once and draws them from it on later frames. SetLines
 * fills the buffer and records the depth flags; Draw uses those flags to pick its pass and stays
 * silent until a fill has succeeded.
 */
#include "engine3d/renderer/line_list_view.h"

#include "engine3d/models/vertex_writer.h"
#include "engine3d/renderer/debug_draw.h"
#include "engine3d/renderer/renderer.h"

namespace engine3d::renderer {

namespace mv = models::model_vertex;

void CLineListView::Release()
{
  if (m_buffer) m_buffer->Release();
  m_buffer = nullptr;
  m_lineCount = 0;
  m_filled = false;
}

bool CLineListView::SetLines(const std::vector<geometry::CLine>& lines, const float colour[4], bool depthTest,
                             bool depthWrite, IGraphEngine& graph)
{
  // Two vertices a line in a buffer whose size is an int.
  if (lines.size() > static_cast<size_t>(INT32_MAX / 2 / static_cast<int32_t>(mv::kSize))) return false;
  const auto count = static_cast<int32_t>(lines.size());
  if (count <= 0) {
    // A count of 0 is enough to stop Draw. The next list that has lines differs from it, so the
    // vertex storage is then created afresh.
    m_lineCount = 0;
    return true;
  }
  if (count != m_lineCount || !m_buffer) {
    if (!m_buffer) m_buffer = graph.CreateVertexBuffer();
    if (!m_buffer) return false;
    // New storage holds no lines yet, so Draw must skip it until the Unlock below has succeeded.
    m_filled = false;
    // Two vertices a line: 3 lines need 6.
    if (!m_buffer->CreateDynamic(count * 2, kModelVertexElements, kModelVertexElementCount, 1)) {
      m_lineCount = 0;
      return false;
    }
    m_lineCount = count;
  }
  const uint32_t tint = math3d::ColorToARGB({colour[0], colour[1], colour[2], colour[3]});
  auto* out = static_cast<uint8_t*>(m_buffer->Lock());
  if (!out) return false;
  for (const geometry::CLine& line : lines) {
    WriteDebugVertex(out, {line.start.x, line.start.y, line.start.z}, MulColor(tint, line.start.color));
    WriteDebugVertex(out + mv::kSize, {line.end.x, line.end.y, line.end.z}, MulColor(tint, line.end.color));
    // Steps over both ends of the line just written.
    out += 2 * mv::kSize;
  }
  if (!m_buffer->Unlock()) return false;
  m_filled = true;
  m_depthTest = depthTest;
  m_depthWrite = depthWrite;
  return true;
}

bool CLineListView::Draw(int32_t pass, CRenderer* renderer, IGraphEngine* graph)
{
  if (!LineListDrawsInPass(pass, m_depthTest, m_depthWrite)) return true;
  // Having nothing to draw is success, so this comes before the check for a missing renderer or
  // graph.
  if (m_lineCount <= 0 || !m_buffer || !m_filled) return true;
  if (!renderer || !graph) return false;
  CDrawParam draw;
  draw.world = math3d::SMatrix();
  draw.lighting = false;
  draw.alpha = 1.0f;
  graph->SetDepthEnable(m_depthTest);
  graph->SetDepthWrite(m_depthWrite);
  graph->SetBlendMode(0);
  // The order matters: the lines are drawn only once the buffer is bound and the shader applied.
  return m_buffer->Bind() && renderer->ApplyShader(draw) && m_buffer->DrawLines();
}

}  // namespace engine3d::renderer
