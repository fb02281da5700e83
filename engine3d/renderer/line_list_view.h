#pragma once
// A list of coloured lines drawn as one drawable: the view's 2D-detection display, debug
// line instances and the particle runtime's debug geometry. The lines are written once in
// the model vertex layout into a dynamic buffer and drawn unlit, in the opaque pass while
// they take part in depth, else in the overlay pass.
#include <cstdint>
#include <vector>

#include "contracts/graphics/graph_engine.h"
#include "engine3d/geometry/debug_lines.h"
#include "engine3d/renderer/draw_instance.h"

namespace engine3d::renderer {

// The element codes of the model vertex without its bone-slot extension (88 bytes).
inline constexpr int kModelVertexElements[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
inline constexpr int kModelVertexElementCount = 10;

class CLineListView final : public CDrawInstance {
public:
  CLineListView() = default;
  ~CLineListView() override { Release(); }
  CLineListView(const CLineListView&) = delete;
  CLineListView& operator=(const CLineListView&) = delete;

  // Writes the lines, each point's colour multiplied by the given one (channels 0 to 1).
  // No lines: nothing is drawn and the buffer is kept. The buffer is made again only when
  // the line count changes.
  bool SetLines(const std::vector<geometry::CLine>& lines, const float colour[4], bool depthTest, bool depthWrite,
                IGraphEngine& graph);
  void Release();

  bool Draw(int32_t pass, CRenderer* renderer, IGraphEngine* graph) override;
  bool IsTransparent() const override { return false; }
  float GetDepth() const override { return kNoDepth; }
  uint32_t GetSortKey(int32_t) const override { return 0; }

  int32_t GetLineCount() const { return m_lineCount; }
  bool GetDepthTest() const { return m_depthTest; }
  bool GetDepthWrite() const { return m_depthWrite; }

private:
  IVertexBuffer* m_buffer = nullptr;  // one reference
  int32_t m_lineCount = 0;
  bool m_filled = false;
  bool m_depthTest = true;
  bool m_depthWrite = true;
};

}  // namespace engine3d::renderer
