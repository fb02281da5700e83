/*
 * Draws a picture through a two-pass blur filter, using two render targets of the same size and
 * format. Create makes the targets and a sprite covering them, and stores the filter's switches
 * and tap count. Apply draws the source into target A with one filter setting, then A into target
 * B with the other, so B holds the result. Release drops everything and also runs at the start of
 * Create.
 */
#include "engine3d/renderer/blur_buffer.h"

namespace engine3d::renderer {

namespace {

constexpr const char* kBlurTargetMessage =
    "CBlurBuffer::Create()\nレンダーターゲットテクスチャの作成に失敗しました\n"
    "ビデオカードがこのテクスチャフォーマットに対応していない可能性があります";

// The caller owns the one reference returned; a texture whose Create fails is released here and
// becomes null.
IRenderTexture* MakeTarget(IGraphEngine& graph, int32_t width, int32_t height, int32_t format)
{
  IRenderTexture* texture = graph.CreateRenderTexture();
  if (texture && !texture->Create(width, height, 1, format, 0)) {
    texture->Release();
    texture = nullptr;
  }
  return texture;
}

// Draws the sprite with the source on stage 0 into the target, binding the source before
// or after the target's drawing begins; that drawing ends even when the draw fails.
bool DrawInto(IRenderTexture& target, ITexture& source, CSprite& sprite, bool bindFirst)
{
  if (bindFirst && !source.Bind(0, 1, 0, 1)) return false;
  if (!target.BeginDraw()) return false;
  const bool drawn = (bindFirst || source.Bind(0, 1, 0, 1)) && sprite.Draw();
  // EndDraw stands first in the condition: the other way round, a failed draw would skip it and
  // leave the target's drawing open.
  return target.EndDraw() && drawn;
}

}  // namespace

bool CBlurBuffer::Create(int32_t format, int32_t width, int32_t height, int32_t taps, IGraphEngine& graph,
                         ISceneOwner& owner, uint8_t switch1, uint8_t switch2)
{
  Release();
  m_targetA = MakeTarget(graph, width, height, format);
  if (!m_targetA) return owner.Report3DError(kBlurTargetMessage);
  m_targetB = MakeTarget(graph, width, height, format);
  if (!m_targetB) {
    Release();
    return owner.Report3DError(kBlurTargetMessage);
  }
  if (!m_sprite.Create(graph, 0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height), 1)) {
    Release();
    return false;
  }
  m_switch1 = switch1;
  m_switch2 = switch2;
  m_taps = taps;
  return true;
}

void CBlurBuffer::Release()
{
  if (m_targetA) m_targetA->Release();
  if (m_targetB) m_targetB->Release();
  m_targetA = m_targetB = nullptr;
  m_sprite.Release();
}

bool CBlurBuffer::Apply(IGraphEngine& graph, IPostDevice& device, ITexture& source, int32_t width, int32_t height)
{
  if (!m_targetA || !m_targetB || !m_sprite.IsCreated()) return false;
  graph.SetDepthEnable(false);
  graph.SetDepthWrite(false);
  graph.SetBlendMode(0);
  if (!device.SetBlurShader(m_switch1, m_switch2, m_taps, 1, width, height)) return false;
  if (!DrawInto(*m_targetA, source, m_sprite, false)) return false;
  graph.ResetCurrentShader();
  if (!device.SetBlurShader(m_switch1, m_switch2, m_taps, 0, width, height)) return false;
  const bool drawn = DrawInto(*m_targetB, *m_targetA, m_sprite, true);
  // Target A is still bound as a texture here and the next Apply draws into it, so stage 0 is
  // freed even when the second pass failed.
  device.UnbindStage(0);
  graph.ResetCurrentShader();
  return drawn;
}

}  // namespace engine3d::renderer
