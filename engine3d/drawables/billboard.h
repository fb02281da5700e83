#pragma once
// CBillboard, the drawable of a billboard instance: one camera-facing quad showing one of
// a sequence of numbered texture frames ("name.png", "name[1].png", ...), drawn in the
// normal-blending transparent pass only. The owner loads its frames (worker thread
// allowed), makes the device textures and the four-vertex buffer on the main thread, sets
// `ready`, and every frame sets the centre, corners, frame, alpha and depth and writes the
// vertices.
#include <cstdint>
#include <string>
#include <vector>

#include "engine3d/data/game_texture.h"
#include "engine3d/renderer/draw_instance.h"
#include "foundation/common/ref_forms.h"

namespace engine3d::drawables {

// The file of frame i of a billboard named `name`: the name as a folder, its last path
// element, then ".png" for frame 0 and "[i].png" after.
std::string BillboardFramePath(const std::string& name, int32_t frame);

class CBillboard final : public renderer::CDrawInstance {
public:
  CBillboard() = default;
  ~CBillboard() override { Clear(); }
  CBillboard(const CBillboard&) = delete;
  CBillboard& operator=(const CBillboard&) = delete;

  // Loads frames 0 .. count - 1; false without a texture manager or at the first frame
  // that cannot be had (the owner reports).
  bool Load(const std::string& name, int32_t count);
  void Clear();
  // The shared device texture of every loaded frame's source surface; reports a texture
  // that cannot be made with its size.
  bool CreateTextures(IGraphEngine& graph);
  // The same from the given surfaces, one frame each.
  bool CreateTexturesFrom(IGraphEngine& graph, const std::vector<ISurface*>& sources);
  bool CreateBuffer(IGraphEngine& graph);
  // The four corners in world space along the axes P and Q; true without writing when
  // there is no buffer.
  bool WriteVertices(const math3d::S3D& p, const math3d::S3D& q);

  bool Draw(int32_t pass, renderer::CRenderer* renderer, IGraphEngine* graph) override;
  bool IsTransparent() const override { return true; }
  float GetDepth() const override { return depth; }
  uint32_t GetSortKey(int32_t which) const override;

  int32_t GetFrameCount() const { return m_frameCount; }
  const std::string& GetName() const { return m_name; }
  IVertexBuffer* GetVertexBuffer() const { return m_vertexBuffer.Get(); }

  // Set by the owner.
  bool ready = false;
  math3d::S3D centre;
  float corners[4][3] = {};  // per corner: offset along Q, offset along P, second-UV value
  float cornerUVs[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  int32_t blendMode = 0;  // 0 normal, 1 additive
  int32_t currentFrame = -1;
  float alpha = 1.0f;
  float shaderValue = 0.0f;
  float depth = 0.0f;
  data::CGameTextureManager* textureManager = nullptr;

private:
  void ReleaseDeviceTextures();

  common::CRef<IVertexBuffer> m_vertexBuffer;
  std::vector<common::CRef<data::CGameTexture>> m_textures;
  std::vector<common::CRef<ITexture>> m_deviceTextures;
  std::vector<uint32_t> m_sortKeys;  // one per device texture
  std::string m_name;
  int32_t m_frameCount = 0;
};

}  // namespace engine3d::drawables
