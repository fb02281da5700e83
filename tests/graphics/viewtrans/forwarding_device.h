/*
 * Lets a test draw one frame through the same real device twice and tell from two counters which
 * way an effect chose: the single row pass or its meshes. The counters start at zero in a new
 * wrapper and are not reset, so each measurement needs its own instance.
 */
#pragma once
// A transition device that hands every call to another one and counts the draws; without
// `rowLayers` it hides the inner device's one-pass row drawing, so that effects draw
// their meshes.
#include "contracts/graphics/view_transition.h"

namespace viewtrans_test {

class ForwardingDevice : public ITransitionDevice {
public:
  ForwardingDevice(ITransitionDevice* inner, bool rowLayers) : m_inner(inner), m_rowLayers(rowLayers) {}
  IRenderTexture* CreateRenderTexture() override { return m_inner->CreateRenderTexture(); }
  IVertexBuffer* CreateVertexBuffer() override { return m_inner->CreateVertexBuffer(); }
  int GetMultiSampleLevel() override { return m_inner->GetMultiSampleLevel(); }
  bool UsesHalfPixelOffset() override { return m_inner->UsesHalfPixelOffset(); }
  void ClearTargetAndDepth(uint32_t argb, float depth) override { m_inner->ClearTargetAndDepth(argb, depth); }
  void SetDepthEnable(bool on) override { m_inner->SetDepthEnable(on); }
  void SetDepthWrite(bool on) override { m_inner->SetDepthWrite(on); }
  bool SetTransformedSpriteShader(bool texture, bool vertexColor, bool vertexAlpha, bool textureAlpha, int size,
                                  uint32_t mulColor) override
  {
    return m_inner->SetTransformedSpriteShader(texture, vertexColor, vertexAlpha, textureAlpha, size, mulColor);
  }
  bool DrawTriangles(IVertexBuffer* buffer, int first, int count) override
  {
    // Counted before the inner call, so a failed draw adds one too, whereas `rowPasses` counts
    // only passes that succeeded.
    ++meshDraws;
    return m_inner->DrawTriangles(buffer, first, count);
  }
  bool DrawRowLayers(const TransitionRowLayers& layers, ITexture* oldPicture, ITexture* newPicture) override
  {
    // Refuses before the inner device is reached, so nothing is drawn and `rowPasses` stays 0.
    if (!m_rowLayers) return false;
    const bool drawn = m_inner->DrawRowLayers(layers, oldPicture, newPicture);
    rowPasses += drawn;
    return drawn;
  }
  int rowPasses = 0;
  int meshDraws = 0;

private:
  // Not owned: the inner device must outlive this wrapper.
  ITransitionDevice* m_inner;
  bool m_rowLayers;
};

}  // namespace viewtrans_test
