#pragma once
// One off-screen render texture of the graphics engine with the size and arguments it was
// made with, and the size of a shadow map side.
#include <cstdint>

#include "contracts/graphics/graph_engine.h"
#include "engine3d/renderer/scene_parts.h"

namespace engine3d::renderer {

// Texture formats of IRenderTexture::Create.
enum RenderTargetFormat : int32_t {
  kFormatRGBA8 = 1,
  kFormatRGBA16Float = 2,  // the Z map
  kFormatRG16Float = 3,    // shadow maps
};

class CRenderTarget {
public:
  CRenderTarget() = default;
  ~CRenderTarget() { Release(); }
  CRenderTarget(const CRenderTarget&) = delete;
  CRenderTarget& operator=(const CRenderTarget&) = delete;

  // Drops any previous texture and makes a new one. When the engine gives a texture that
  // cannot be made at that size and format, the owner reports it; when it gives none,
  // the result is false without a message.
  bool Create(int32_t width, int32_t height, int32_t format, int32_t multiSampleLevel, int32_t lastArgument,
              IGraphEngine& graph, ISceneOwner& owner);
  void Release();
  // False without a texture.
  bool BeginDraw() { return m_texture && m_texture->BeginDraw(); }
  // True without a texture.
  bool EndDraw() { return !m_texture || m_texture->EndDraw(); }

  IRenderTexture* GetTexture() const { return m_texture; }
  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }
  int32_t GetLastArgument() const { return m_lastArgument; }
  int32_t GetMultiSampleLevel() const { return m_multiSampleLevel; }
  bool IsCreated() const { return m_created; }

private:
  IRenderTexture* m_texture = nullptr;  // one reference
  int32_t m_width = 0;
  int32_t m_height = 0;
  int32_t m_lastArgument = 0;
  int32_t m_multiSampleLevel = 0;
  bool m_created = false;
};

// The side of a shadow map: 4096 >> level, the level taken as 0 to 31 first (a level from
// a script or a saved record may be anything), at least 1.
int32_t ShadowMapSide(int32_t level);

}  // namespace engine3d::renderer
