/*
 * Draws a textured quad that can switch between animation frames. Source textures come from Load,
 * or surfaces are handed straight to CreateTexturesFrom; either way each one becomes a device
 * texture with a sort key at the same index. CreateBuffer must succeed before WriteVertices has
 * anything to fill, and WriteVertices places the corners around the centre along two given axes.
 * Draw then shows the current frame, in the transparent pass only.
 */
#include "engine3d/drawables/billboard.h"

#include <cstring>

#include "engine3d/data/error_reporter.h"
#include "engine3d/models/vertex_writer.h"
#include "engine3d/renderer/renderer.h"
#include "engine3d/renderer/surface_texture.h"
#include "foundation/common/path_text.h"
#include "foundation/common/sjis.h"
#include "foundation/format/format.h"

namespace engine3d::drawables {
namespace {

constexpr int kQuadElements[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

template <class T>
void PutAt(uint8_t* vertex, size_t offset, const T& value)
{
  // Copying bytes avoids any alignment demand on the vertex address.
  std::memcpy(vertex + offset, &value, sizeof value);
}

}  // namespace

std::string BillboardFramePath(const std::string& name, int32_t frame)
{
  // "bb\tree" gives "bb\tree\tree.png" for frame 0 and "bb\tree\tree[2].png" for frame 2.
  std::string path = common::AddPathSeparator(name) + common::GetFileNamePart(name);
  return frame == 0 ? path + ".png" : path + "[" + std::to_string(frame) + "].png";
}

bool CBillboard::Load(const std::string& name, int32_t count)
{
  if (!textureManager) return false;
  m_textures.clear();
  m_name = name;
  for (int32_t i = 0; i < count; ++i) {
    auto texture = common::CRef<data::CGameTexture>::Adopt(textureManager->GetTexture(BillboardFramePath(name, i), ""));
    if (!texture) return false;
    m_textures.push_back(std::move(texture));
  }
  // A negative count skips the loop and is stored as 0, so Draw finds no valid frame.
  m_frameCount = count < 0 ? 0 : count;
  return true;
}

void CBillboard::ReleaseDeviceTextures()
{
  // The two lists share their index and must be cleared together, or a frame would get another
  // texture's sort key.
  m_deviceTextures.clear();
  m_sortKeys.clear();
}

void CBillboard::Clear()
{
  ReleaseDeviceTextures();
  m_textures.clear();
  m_vertexBuffer.Reset();
  // -1 means no frame: Draw then succeeds without drawing and GetSortKey gives 0.
  currentFrame = -1;
  m_name.clear();
  m_frameCount = 0;
  ready = false;
}

bool CBillboard::CreateTextures(IGraphEngine& graph)
{
  std::vector<ISurface*> sources;
  sources.reserve(m_textures.size());
  // A texture without a source adds a null here, which makes CreateTexturesFrom fail.
  for (const auto& texture : m_textures) sources.push_back(texture->GetSource());
  return CreateTexturesFrom(graph, sources);
}

bool CBillboard::CreateTexturesFrom(IGraphEngine& graph, const std::vector<ISurface*>& sources)
{
  ReleaseDeviceTextures();
  for (ISurface* source : sources) {
    if (!source) return false;
    auto texture = common::CRef<ITexture>::Adopt(graph.GetCachedTexture(source));
    if (!texture)
      return data::Report3DError(
          Format(common::SJIS("テクスチャの生成に失敗しました\nピクセルサイズ = (%d x %d)\nビデオカードメモリが足りないか、"
                              "ビデオカードがこのサイズのテクスチャに\n対応していない可能性があります"),
                 source->GetWidth(), source->GetHeight()));
    m_deviceTextures.push_back(std::move(texture));
    m_sortKeys.push_back(renderer::NewTextureSortKey());
  }
  // With nothing loaded by name, the surfaces passed in define the number of frames; otherwise the
  // count set by Load stands.
  if (m_textures.empty()) m_frameCount = int32_t(m_deviceTextures.size());
  return true;
}

bool CBillboard::CreateBuffer(IGraphEngine& graph)
{
  if (!m_vertexBuffer) {
    m_vertexBuffer = common::CRef<IVertexBuffer>::Adopt(graph.CreateVertexBuffer());
    if (!m_vertexBuffer) return false;
  }
  // An existing buffer with room for the four corners is kept, so repeated calls are cheap.
  if (m_vertexBuffer->GetVertexCount() < 4)
    return m_vertexBuffer->CreateDynamic(4, kQuadElements, int(std::size(kQuadElements)), 0);
  return true;
}

bool CBillboard::WriteVertices(const math3d::S3D& p, const math3d::S3D& q)
{
  // A missing buffer counts as success, since there is nothing to update yet.
  if (!m_vertexBuffer || !m_vertexBuffer->IsCreated()) return true;
  auto* out = static_cast<uint8_t*>(m_vertexBuffer->Lock());
  if (!out) return false;
  namespace mv = models::model_vertex;
  // Clearing all four vertices first leaves zeros in any field not written below.
  std::memset(out, 0, 4 * mv::kSize);
  // P × Q, left unnormalised.
  const float normal[3] = {p.y * q.z - p.z * q.y, p.z * q.x - p.x * q.z, p.x * q.y - p.y * q.x};
  const uint32_t white = 0xFFFFFFFFu;
  for (int k = 0; k < 4; ++k) {
    uint8_t* v = out + size_t(k) * mv::kSize;
    // `a` runs along Q and `b` along P. With centre (10, 0, 0), Q = (2, 0, 0), P = (0, 3, 0), a =
    // -0.5 and b = 1, the corner lands at (9, 3, 0).
    const float a = corners[k][0], b = corners[k][1], c = corners[k][2];
    const float position[3] = {centre.x + q.x * a + p.x * b, centre.y + q.y * a + p.y * b,
                               centre.z + q.z * a + p.z * b};
    const float uv2[2] = {c, 0.0f};
    PutAt(v, mv::kPosition, position);
    PutAt(v, mv::kNormal, normal);
    PutAt(v, mv::kColour, white);
    PutAt(v, mv::kSecondColour, white);
    PutAt(v, mv::kUV1, cornerUVs[k]);
    PutAt(v, mv::kUV2, uv2);
  }
  return m_vertexBuffer->Unlock();
}

uint32_t CBillboard::GetSortKey(int32_t which) const
{
  // The bounds test matters because currentFrame can be set before the device textures exist.
  if (which == 0 || currentFrame < 0 || size_t(currentFrame) >= m_sortKeys.size()) return 0;
  return m_sortKeys[size_t(currentFrame)];
}

bool CBillboard::Draw(int32_t pass, renderer::CRenderer* renderer, IGraphEngine* graph)
{
  if (pass != renderer::kPassTransparent) return true;
  // No frame to show or no buffer yet is a normal state and returns true. A valid frame without
  // its device texture, tested next, is an error.
  if (currentFrame < 0 || currentFrame >= m_frameCount || !m_vertexBuffer || !m_vertexBuffer->IsCreated())
    return true;
  if (size_t(currentFrame) >= m_deviceTextures.size() || !graph || !renderer) return false;
  ITexture* texture = m_deviceTextures[size_t(currentFrame)].Get();
  renderer::CDrawParam param;
  graph->SetDepthEnable(true);
  graph->SetDepthWrite(true);
  if (!m_vertexBuffer->Bind()) return false;
  param.texture = texture;
  param.samplers[renderer::CDrawParam::kTextureSampler] = true;
  param.alpha = alpha;
  param.zOffset = true;
  param.shaderValue = shaderValue;

  const bool textureAlpha = texture->HasAlpha();
  if (blendMode != 0 && blendMode != 1) return false;
  // Blend mode 0 maps to 1 with texture alpha and 0 without; blend mode 1 maps to 3 and 2. The
  // alpha test is switched on only for textures with alpha.
  if (textureAlpha) {
    graph->SetBlendMode(blendMode == 0 ? 1 : 3);
    graph->SetAlphaTest(1, 1);
  } else {
    graph->SetBlendMode(blendMode == 0 ? 0 : 2);
  }
  // The result is kept rather than returned at once, so the alpha test is switched off again even
  // when the shader or the draw fails.
  const bool drawn = renderer->ApplyShader(param) && m_vertexBuffer->DrawTriangleStrip();
  if (textureAlpha) graph->SetAlphaTest(0, 0);
  return drawn;
}

}  // namespace engine3d::drawables
