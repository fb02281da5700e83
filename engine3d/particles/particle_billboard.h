#pragma once
// How billboard particles are drawn. Each billboard particle owns a CParticleBillboard: its
// object's texture animation frames, the six vertices (two triangles, model vertex layout)
// of its quad for the current frame and what decides how it is drawn. The effect view owns
// one CParticleBillboardDrawer that collects the live billboards every frame, sorts them
// (farther first, then texture, blend type and add colour), copies all their vertices into
// one shared dynamic vertex buffer that only grows, and draws them in the transparent pass,
// one call per run of neighbours sharing texture, blend type and add colour.
//
// Textures load at particle creation (any thread, under the texture manager's lock); device
// textures, the buffer and the draws belong to the main thread.
#include <array>
#include <cstdint>
#include <vector>

#include "contracts/graphics/graph_engine.h"
#include "engine3d/data/game_texture.h"
#include "engine3d/data/key_frame_track.h"
#include "engine3d/geometry/debug_lines.h"
#include "engine3d/particles/particle_effect.h"
#include "foundation/common/ref_forms.h"
#include "foundation/math3d/math3d.h"

namespace engine3d::renderer {
class CRenderer;
}

namespace engine3d::particles {

class CParticleBillboardDrawer;

// The placement and look of one billboard in one frame, worked out by its particle.
struct SBillboardFrame {
  math3d::S3D position;           // world position of the particle
  const math3d::SMatrix* rotation = nullptr;  // the instance's rotation (used without facing)
  bool facing = true;             // turn the quad into the plane of the two axes
  math3d::S3D yAxis, xAxis, normal;
  float w = 0, h = 0;             // half width and half height
  float offsetX = 0, offsetY = 0;
  float rotX = 0, rotY = 0, rotZ = 0;  // degrees
  data::CFrameMulColor mulColor;
  data::CFrameAddColor addColor;
  float alpha = 1.0f;
  bool softFogEdge = true;
  float sortDepth = 0.0f;
  float age = 0.0f;  // frames since birth, picks the animation frame
};

class CParticleBillboard {
public:
  static constexpr int kVertexCount = 6;

  CParticleBillboard() = default;
  virtual ~CParticleBillboard() { Clear(); }
  CParticleBillboard(const CParticleBillboard&) = delete;
  CParticleBillboard& operator=(const CParticleBillboard&) = delete;

  // Every non-empty texture entry of object d, tried as ".bmp", ".tga", ".png" in the
  // effect's folder; a name none of them loads is reported and skipped. False only for a
  // bad object index.
  bool LoadTextures(const CParticleEffect& definition, int objectIndex);
  bool LoadTexture(const std::string& path);
  // Appends a texture had elsewhere (one reference taken); false for null.
  bool AddTexture(data::CGameTexture* texture);
  // The device texture of every loaded texture's source surface; a texture that cannot be
  // made is reported with its size.
  bool CreateDeviceTextures(IGraphEngine& graph);
  void Clear();

  // Picks the animation frame and, when there is one, joins the drawer and builds the quad.
  void Update(const SBillboardFrame& frame, CParticleBillboardDrawer& drawer);
  // The corners and colour from the frame; `hasAlpha` decides the colour packing.
  void BuildQuad(const SBillboardFrame& frame, bool hasAlpha);
  // The six vertices (c0 c1 c2, c1 c3 c2) of the last quad, 88 bytes each.
  void WriteVertices(uint8_t* out) const;
  bool Draw(renderer::CRenderer* renderer, IGraphEngine& graph, IVertexBuffer& buffer, int firstVertex,
            int triangleCount) const;
  // The four edges of the current quad, white.
  void AddOutlineLines(std::vector<geometry::CLine>& lines) const;

  // The texture-name CRC of the current texture, 0 without one.
  uint32_t GetTextureCrc() const { return m_currentCrc; }
  int32_t GetCurrentTexture() const { return m_current; }
  size_t GetTextureCount() const { return m_textures.size(); }
  int32_t GetBlendType() const { return m_blendType; }
  float GetSortDepth() const { return m_sortDepth; }
  const data::CFrameAddColor& GetAddColor() const { return m_addColor; }
  // Corner 0 top left, 1 top right, 2 bottom left, 3 bottom right, in the world.
  const math3d::S3D& GetCorner(int corner) const { return m_corners[corner & 3]; }
  uint32_t GetColour() const { return m_colour; }

  data::CGameTextureManager* textureManager = nullptr;

private:
  float m_animFrames = 0.0f;
  int32_t m_blendType = 0;
  data::CFrameAddColor m_addColor;
  bool m_softFogEdge = true;
  math3d::S3D m_corners[4];
  math3d::S3D m_normal;
  uint32_t m_colour = 0;
  std::vector<common::CRef<data::CGameTexture>> m_textures;
  std::vector<common::CRef<ITexture>> m_deviceTextures;
  int32_t m_current = -1;
  uint32_t m_currentCrc = 0;  // of the current texture, kept with it for the sort
  float m_sortDepth = 0.0f;
};

// The drawer's order: greater sort depth first, then texture CRC, blend type and the add
// colour's r, g, b, a ascending.
bool ParticleBillboardLess(const CParticleBillboard& a, const CParticleBillboard& b);
bool IsSameBatch(const CParticleBillboard& a, const CParticleBillboard& b);
// The premultiplied or plain ARGB colour of a billboard vertex.
uint32_t PackBillboardColour(const data::CFrameMulColor& mulColor, float alpha, bool hasAlpha);

class CParticleBillboardDrawer {
public:
  CParticleBillboardDrawer() = default;
  virtual ~CParticleBillboardDrawer() = default;
  CParticleBillboardDrawer(const CParticleBillboardDrawer&) = delete;
  CParticleBillboardDrawer& operator=(const CParticleBillboardDrawer&) = delete;

  // After the billboard's update: its sort values are read here, once. The list holds the
  // billboards once sorted.
  void Add(CParticleBillboard* billboard);
  void ClearList()
  {
    m_list.clear();
    m_entries.clear();
  }
  // Stable merge sort by ParticleBillboardLess into the list; keeps its buffers from frame
  // to frame.
  void Sort();
  // Makes the vertex buffer, grown to six vertices a billboard; it never shrinks.
  bool PrepareBuffer(IGraphEngine& graph);
  // One lock: billboard k's vertices from vertex 6k.
  bool FillBuffer();
  // Pass 4: one draw per batch.
  bool Draw(renderer::CRenderer* renderer, IGraphEngine& graph);
  void ReleaseBuffer() { m_buffer.Reset(); }

  const std::vector<CParticleBillboard*>& GetList() const { return m_list; }
  IVertexBuffer* GetBuffer() const { return m_buffer.Get(); }

private:
  // What the sort compares, read once from each billboard.
  struct SSortEntry {
    float depth;
    uint32_t crc;
    int32_t blend;
    data::CFrameAddColor add;
    CParticleBillboard* billboard;
  };
  static bool EntryLess(const SSortEntry& a, const SSortEntry& b);

  std::vector<CParticleBillboard*> m_list;
  std::vector<SSortEntry> m_entries;  // in the order added
  std::vector<uint32_t> m_order;      // entry indexes being sorted
  std::vector<uint32_t> m_sortBuffer;
  common::CRef<IVertexBuffer> m_buffer;
};

}  // namespace engine3d::particles
