/*
 * Turns one frame's particle placement into a textured quad and draws many such quads from one
 * shared vertex buffer. LoadTextures fills the texture list, and CreateDeviceTextures has to
 * follow before anything shows. Each frame the drawer's list is cleared, and Update picks a
 * texture, registers the billboard with the drawer and builds its corners and colour. The drawer
 * then runs Sort, PrepareBuffer, FillBuffer and Draw in that order, because the sorted list fixes
 * both the buffer's size and the position of each quad in it. The drawer holds plain pointers, so
 * a billboard must outlive its place in the list.
 */
#include "engine3d/particles/particle_billboard.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine3d/data/error_reporter.h"
#include "engine3d/models/vertex_writer.h"
#include "engine3d/particles/particle_random.h"
#include "engine3d/renderer/draw_instance.h"
#include "engine3d/renderer/line_list_view.h"
#include "engine3d/renderer/renderer.h"
#include "foundation/common/sjis.h"
#include "foundation/format/format.h"

namespace engine3d::particles {

namespace {

namespace mv = models::model_vertex;
// Corner of each of the six vertices (two triangles c0 c1 c2, c1 c3 c2).
constexpr int kQuadCorners[CParticleBillboard::kVertexCount] = {0, 1, 2, 1, 3, 2};
// Tried in this order, so a ".bmp" wins when the same name also exists as ".tga" or ".png".
constexpr const char* kExtensions[] = {".bmp", ".tga", ".png"};

// Texture paths are built by plain concatenation, so the separator must be there exactly once:
// "fx" and "fx\" both give "fx\". The empty test comes first because back() on an empty string is
// undefined.
std::string EffectFolder(const CParticleEffect& definition)
{
  std::string folder = definition.name;
  if (folder.empty() || folder.back() != '\\') folder += '\\';
  return folder;
}

// RotZ(z) x RotX(x) x RotY(y): a row vector is turned about Z, then X, then Y.
math3d::SMatrix CornerRotation(float x, float y, float z)
{
  const float cx = std::cos(x * math3d::kDegreesToRadians), sx = std::sin(x * math3d::kDegreesToRadians);
  const float cy = std::cos(y * math3d::kDegreesToRadians), sy = std::sin(y * math3d::kDegreesToRadians);
  const float cz = std::cos(z * math3d::kDegreesToRadians), sz = std::sin(z * math3d::kDegreesToRadians);
  const math3d::SMatrix rotY(cy, 0, -sy, 0, 0, 1, 0, 0, sy, 0, cy, 0, 0, 0, 0, 1);
  const math3d::SMatrix rotX(1, 0, 0, 0, 0, cx, sx, 0, 0, -sx, cx, 0, 0, 0, 0, 1);
  const math3d::SMatrix rotZ(cz, sz, 0, 0, -sz, cz, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
  math3d::SMatrix out;
  math3d::MatrixMultiply(out, rotZ, rotX);
  // The result is also the left operand here, so MatrixMultiply has to accept an output that
  // aliases an input. With z = 90 alone, the corner (1, 0, 0) becomes (0, 1, 0).
  math3d::MatrixMultiply(out, out, rotY);
  return out;
}

void PutFloats(uint8_t* vertex, size_t byteOffset, const float* values, size_t count)
{
  std::memcpy(vertex + byteOffset, values, count * sizeof(float));
}

void PutWord(uint8_t* vertex, size_t byteOffset, uint32_t value)
{
  std::memcpy(vertex + byteOffset, &value, sizeof value);
}

// Only the normal blend depends on the texture's alpha. An unknown type gives -1, which makes
// CParticleBillboard::Draw fail before it touches the device state.
int BlendModeFor(int32_t blendType, bool textureAlpha)
{
  switch (blendType) {
    case kBlendNormal: return textureAlpha ? 1 : 0;
    case kBlendAdd: return 3;
    case kBlendMultiply: return 5;
    case kBlendScreen: return 4;
    default: return -1;
  }
}

}  // namespace

uint32_t PackBillboardColour(const data::CFrameMulColor& mulColor, float alpha, bool hasAlpha)
{
  const uint32_t rgb = math3d::ColorToARGB({mulColor.r, mulColor.g, mulColor.b, mulColor.a}) & 0x00FFFFFFu;
  const float scaled = alpha * 255.0f;
  // Clamps before the cast, since converting a negative or too large float to an unsigned integer
  // is undefined. Alpha 0.5 gives 127.5 and so 127; a NaN fails both comparisons and gives 0.
  const uint32_t a = scaled >= 255.0f ? 255u : (scaled > 0.0f ? static_cast<uint32_t>(scaled) : 0u);
  if (hasAlpha) return a << 24 | rgb;
  // A texture without alpha draws with blending off or additively: the colour carries the
  // fade instead.
  if (a == 255) return rgb | 0xFF000000u;
  // White takes the fade value directly, because the shift below divides by 256 and would lose one
  // step: 255 * 127 >> 8 is 126, not 127.
  if (rgb == 0x00FFFFFFu) return a << 24 | a << 16 | a << 8 | a;
  // Example: 0xFF8000 with a = 127 gives r = 126, g = 63, b = 0.
  const uint32_t r = ((rgb >> 16 & 0xFF) * a) >> 8, g = ((rgb >> 8 & 0xFF) * a) >> 8, b = ((rgb & 0xFF) * a) >> 8;
  return a << 24 | r << 16 | g << 8 | b;
}

// The reference from GetTexture is adopted by the local and dropped on return; AddTexture takes
// its own, so the list ends up holding one. Without a texture manager each load fails.
bool CParticleBillboard::LoadTexture(const std::string& path)
{
  if (!textureManager) return false;
  auto texture = common::CRef<data::CGameTexture>::Adopt(textureManager->GetTexture(path, ""));
  return AddTexture(texture.Get());
}

bool CParticleBillboard::AddTexture(data::CGameTexture* texture)
{
  if (!texture) return false;
  m_textures.push_back(common::CRef<data::CGameTexture>::Share(texture));
  return true;
}

bool CParticleBillboard::LoadTextures(const CParticleEffect& definition, int objectIndex)
{
  // Clearing comes before the index check, so a bad index leaves the billboard empty rather than
  // with its former textures.
  Clear();
  if (objectIndex < 0 || static_cast<size_t>(objectIndex) >= definition.objects.size()) return false;
  const CEmitter& object = definition.objects[static_cast<size_t>(objectIndex)];
  m_animFrames = object.textureAnimFrames;
  m_blendType = object.blendType;
  const std::string folder = EffectFolder(definition);
  // Skipped and failed names leave no gap: entries "a", "", "b" become textures 0 and 1, and the
  // animation cycles over two frames, not three.
  for (const std::string& name : object.textures) {
    if (name.empty()) continue;
    bool loaded = false;
    for (const char* extension : kExtensions) {
      if (LoadTexture(folder + name + extension)) {
        loaded = true;
        break;
      }
    }
    if (!loaded) {
      data::Report3DError(Format(common::SJIS("パーティクルビルボードテクスチャ\n【 %s/%s 】\nの読み込みに失敗しました"),
                                 definition.name.c_str(), name.c_str()));
    }
  }
  return true;
}

bool CParticleBillboard::CreateDeviceTextures(IGraphEngine& graph)
{
  // Equal counts mean the device list is complete. After a failure part way, or after another
  // AddTexture, the counts differ and the whole list is rebuilt, which keeps index i of both lists
  // on the same texture.
  if (m_deviceTextures.size() == m_textures.size()) return true;
  m_deviceTextures.clear();
  for (const auto& texture : m_textures) {
    ISurface* source = texture->GetSource();
    if (!source) return false;
    auto device = common::CRef<ITexture>::Adopt(graph.GetCachedTexture(source));
    if (!device) {
      return data::Report3DError(Format(
          common::SJIS("テクスチャの生成に失敗しました\nピクセルサイズ = (%d x %d)\nビデオカードメモリが足りないか、"
                       "ビデオカードがこのサイズのテクスチャに\n対応していない可能性があります"),
          source->GetWidth(), source->GetHeight()));
    }
    m_deviceTextures.push_back(std::move(device));
  }
  return true;
}

void CParticleBillboard::Clear()
{
  m_deviceTextures.clear();
  m_textures.clear();
  // With -1 the billboard has no current texture, so Draw returns at once instead of indexing the
  // emptied lists.
  m_current = -1;
  m_currentCrc = 0;
}

// The order matters: the sort depth, add colour and texture CRC must be set before drawer.Add,
// which copies them. The quad can be built afterwards, since the drawer reads the vertices later
// through the pointer.
void CParticleBillboard::Update(const SBillboardFrame& frame, CParticleBillboardDrawer& drawer)
{
  m_addColor = frame.addColor;
  m_softFogEdge = frame.softFogEdge;
  m_sortDepth = frame.sortDepth;
  m_current = -1;
  // A frame length of 0 or an empty texture list leaves m_current at -1, so the billboard never
  // joins the drawer this frame.
  if (!m_textures.empty() && m_animFrames != 0.0f) {
    const float steps = std::max(frame.age, 0.0f) / m_animFrames;  // truncated below
    const uint64_t count = m_textures.size();
    // The limit lies below 2^63, so the cast to uint64_t stays in range. With 10 frames per
    // texture and three textures, age 25 gives 2.5 and texture 2, and age 35 gives 3.5 and texture
    // 3 % 3 = 0. NaN and infinity match neither branch and leave no texture.
    if (steps >= 0.0f && steps < 9.0e18f) {
      m_current = static_cast<int32_t>(count == 1 ? 0 : static_cast<uint64_t>(steps) % count);
    } else if (steps >= 0.0f && std::isfinite(steps)) {
      // Past what 64 bits hold the float is a whole number: its remainder in double.
      m_current = static_cast<int32_t>(std::fmod(static_cast<double>(steps), static_cast<double>(count)));
    }
  }
  m_currentCrc = m_current < 0 ? 0 : m_textures[static_cast<size_t>(m_current)]->GetNameCRC();
  if (m_current < 0) return;
  drawer.Add(this);
  ISurface* source = m_textures[static_cast<size_t>(m_current)]->GetSource();
  // A texture without a source surface is packed as one without alpha.
  BuildQuad(frame, source && source->HasAlpha());
}

void CParticleBillboard::BuildQuad(const SBillboardFrame& frame, bool hasAlpha)
{
  const float w = frame.w, h = frame.h;
  // Offsets count in half sizes and move the quad against their sign: w = 2 and offsetX = 0.5 give
  // dx = -1, so x runs from -3 to 1. They apply before the rotation, so the quad turns about the
  // particle's position and not about its own centre.
  const float dx = -w * frame.offsetX, dy = -h * frame.offsetY;
  const math3d::S3D plane[4] = {{dx - w, dy + h, 0}, {dx + w, dy + h, 0}, {dx - w, dy - h, 0}, {dx + w, dy - h, 0}};
  // Unturned quads (the common case) skip the three rotations, which leave them as they are.
  const bool turned = frame.rotX != 0.0f || frame.rotY != 0.0f || frame.rotZ != 0.0f;
  const math3d::SMatrix turn = turned ? CornerRotation(frame.rotX, frame.rotY, frame.rotZ) : math3d::SMatrix();
  for (int k = 0; k < 4; ++k) {
    math3d::S3D c = turned ? Transform(plane[k], turn) : plane[k];
    if (!frame.facing) {
      if (frame.rotation) c = Transform(c, *frame.rotation);
    } else {
      // Only x and y are carried onto the facing axes; the depth gained from rotX or rotY is
      // dropped. A facing quad with rotX = 60 therefore stays in the plane and shows at half its
      // height.
      c = Add(Scale(frame.xAxis, c.x), Scale(frame.yAxis, c.y));
    }
    m_corners[k] = Add(c, frame.position);
  }
  m_normal = frame.normal;
  m_colour = PackBillboardColour(frame.mulColor, frame.alpha, hasAlpha);
}

// `out` must have room for kVertexCount vertices of mv::kSize bytes; all of them are overwritten.
void CParticleBillboard::WriteVertices(uint8_t* out) const
{
  static constexpr float kUV[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  const float normal[3] = {m_normal.x, m_normal.y, m_normal.z};
  // The tangent, the later UVs, the palette slots and the weights are zero.
  std::memset(out, 0, mv::kSize * kVertexCount);
  for (int v = 0; v < kVertexCount; ++v, out += mv::kSize) {
    const int corner = kQuadCorners[v];
    const float position[3] = {m_corners[corner].x, m_corners[corner].y, m_corners[corner].z};
    PutFloats(out, mv::kPosition, position, 3);
    PutFloats(out, mv::kNormal, normal, 3);
    PutWord(out, mv::kColour, m_colour);
    PutWord(out, mv::kSecondColour, 0xFFFFFFFFu);
    PutFloats(out, mv::kUV1, kUV[corner], 2);
  }
}

void CParticleBillboard::AddOutlineLines(std::vector<geometry::CLine>& lines) const
{
  constexpr uint32_t kWhite = 0xFFFFFFFFu;
  // The four sides by corner number; the diagonal 1-2 shared by the two triangles is left out.
  static constexpr int kEdges[4][2] = {{0, 1}, {0, 2}, {1, 3}, {2, 3}};
  for (const auto& edge : kEdges)
    lines.push_back(geometry::MakeLine(GetCorner(edge[0]), kWhite, GetCorner(edge[1]), kWhite));
}


// Draws a whole run of billboards with this one's texture, blend type and add colour, so the
// caller must pass a range in which IsSameBatch holds throughout.
bool CParticleBillboard::Draw(renderer::CRenderer* renderer, IGraphEngine& graph, IVertexBuffer& buffer,
                              int firstVertex, int triangleCount) const
{
  // Counts as success, so the drawer goes on with its remaining runs.
  if (m_current < 0 || static_cast<size_t>(m_current) >= m_deviceTextures.size()) return true;
  ITexture* texture = m_deviceTextures[static_cast<size_t>(m_current)].Get();
  const int blend = BlendModeFor(m_blendType, texture->HasAlpha());
  if (blend < 0) return false;
  graph.SetBlendMode(blend);
  renderer::CDrawParam param;
  param.lighting = false;
  param.texture = texture;
  param.samplers[renderer::CDrawParam::kTextureSampler] = true;
  param.addColor[0] = m_addColor.r;
  param.addColor[1] = m_addColor.g;
  param.addColor[2] = m_addColor.b;
  param.addColor[3] = m_addColor.a;
  param.softFogEdge = m_softFogEdge;
  if (!renderer || !renderer->ApplyShader(param)) return false;
  return buffer.DrawTriangles(firstVertex, triangleCount);
}

bool ParticleBillboardLess(const CParticleBillboard& a, const CParticleBillboard& b)
{
  // Depth decides first because the quads blend over one another. The other keys only order
  // billboards of equal depth, bringing those that can share a draw next to each other.
  if (a.GetSortDepth() != b.GetSortDepth()) return a.GetSortDepth() > b.GetSortDepth();
  if (a.GetTextureCrc() != b.GetTextureCrc()) return a.GetTextureCrc() < b.GetTextureCrc();
  if (a.GetBlendType() != b.GetBlendType()) return a.GetBlendType() < b.GetBlendType();
  const data::CFrameAddColor& x = a.GetAddColor();
  const data::CFrameAddColor& y = b.GetAddColor();
  if (x.r != y.r) return x.r < y.r;
  if (x.g != y.g) return x.g < y.g;
  if (x.b != y.b) return x.b < y.b;
  return x.a < y.a;
}

// Depth is not compared: neighbours at depths 5, 4 and 3 with the same look still go out in one
// draw.
bool IsSameBatch(const CParticleBillboard& a, const CParticleBillboard& b)
{
  return a.GetTextureCrc() == b.GetTextureCrc() && a.GetBlendType() == b.GetBlendType() &&
         a.GetAddColor() == b.GetAddColor();
}

// Must keep the same order as ParticleBillboardLess, key by key; it works on the copied values so
// that sorting need not follow the billboard pointers.
bool CParticleBillboardDrawer::EntryLess(const SSortEntry& a, const SSortEntry& b)
{
  if (a.depth != b.depth) return a.depth > b.depth;
  if (a.crc != b.crc) return a.crc < b.crc;
  if (a.blend != b.blend) return a.blend < b.blend;
  if (a.add.r != b.add.r) return a.add.r < b.add.r;
  if (a.add.g != b.add.g) return a.add.g < b.add.g;
  if (a.add.b != b.add.b) return a.add.b < b.add.b;
  return a.add.a < b.add.a;
}

void CParticleBillboardDrawer::Add(CParticleBillboard* billboard)
{
  m_entries.push_back({billboard->GetSortDepth(), billboard->GetTextureCrc(), billboard->GetBlendType(),
                       billboard->GetAddColor(), billboard});
}

void CParticleBillboardDrawer::Sort()
{
  // std::stable_sort may allocate per call; this bottom-up merge sort of entry indexes keeps
  // its buffer of (n + 1) / 2 indexes, enough for the shorter run of every merge. It compares
  // the values read from each billboard when it was added (ParticleBillboardLess's order).
  const size_t n = m_entries.size();
  m_order.resize(n);
  for (size_t i = 0; i < n; ++i) m_order[i] = static_cast<uint32_t>(i);
  m_sortBuffer.resize((n + 1) / 2);
  std::vector<uint32_t>& list = m_order;
  // Only the indexes move during the sort; the larger entries stay where Add put them.
  auto less = [this](uint32_t a, uint32_t b) { return EntryLess(m_entries[a], m_entries[b]); };
  auto at = [](auto& v, size_t i) { return v.begin() + static_cast<ptrdiff_t>(i); };
  // Runs double in length each pass. With n = 5, width 1 merges 0-1 and 2-3, width 2 merges 0-3,
  // and width 4 brings in entry 4, which was left alone until then.
  for (size_t width = 1; width < n; width *= 2) {
    for (size_t left = 0; left + width < n; left += 2 * width) {
      const size_t mid = left + width, right = std::min(left + 2 * width, n);
      // Both runs are sorted already, so comparing the two entries at their border is enough.
      if (!less(list[mid], list[mid - 1])) continue;  // already in order
      if (mid - left <= right - mid) {
        // Left run out to the buffer, merged forwards; ties take the left run first.
        std::copy(at(list, left), at(list, mid), m_sortBuffer.begin());
        // If the buffer empties first, the rest of the right run already stands in its place.
        size_t i = 0, j = mid, k = left;
        const size_t count = mid - left;
        while (i < count && j < right) list[k++] = less(list[j], m_sortBuffer[i]) ? list[j++] : m_sortBuffer[i++];
        while (i < count) list[k++] = m_sortBuffer[i++];
      } else {
        // Right run out to the buffer, merged backwards; ties keep the right run last.
        std::copy(at(list, mid), at(list, right), m_sortBuffer.begin());
        // i and k are one past the next entry to take and to fill, and j counts what is left in
        // the buffer. At j = 0 the remaining left entries are in place.
        size_t i = mid, j = right - mid, k = right;
        while (j > 0) {
          if (i > left && less(m_sortBuffer[j - 1], list[i - 1]))
            list[--k] = list[--i];
          else
            list[--k] = m_sortBuffer[--j];
        }
      }
    }
  }
  // m_entries stays filled, so ClearList has to run before the next frame's Add calls or the old
  // billboards would be listed again.
  m_list.resize(n);
  for (size_t i = 0; i < n; ++i) m_list[i] = m_entries[m_order[i]].billboard;
}

bool CParticleBillboardDrawer::PrepareBuffer(IGraphEngine& graph)
{
  if (!m_buffer) {
    m_buffer = common::CRef<IVertexBuffer>::Adopt(graph.CreateVertexBuffer());
    if (!m_buffer) return false;
  }
  // Widened to 64 bits before multiplying, so the check below sees the true count; the limit is
  // 357913941 billboards.
  const int64_t needed = int64_t{CParticleBillboard::kVertexCount} * static_cast<int64_t>(m_list.size());
  if (needed > INT32_MAX) return false;
  // Grows to exactly what is needed: 10 billboards need 60 vertices, and 12 later need 72. A
  // smaller count keeps the buffer as it is.
  if (m_buffer->GetVertexCount() < needed) {
    return m_buffer->CreateDynamic(static_cast<int>(needed), renderer::kModelVertexElements,
                                   renderer::kModelVertexElementCount, 1);
  }
  return true;
}

bool CParticleBillboardDrawer::FillBuffer()
{
  if (m_list.empty() || !m_buffer) return true;
  auto* out = static_cast<uint8_t*>(m_buffer->Lock());
  if (!out) return false;
  constexpr size_t kBytes = mv::kSize * CParticleBillboard::kVertexCount;
  // Written in list order, which lets Draw work out a run's first vertex from its list index
  // alone.
  for (const CParticleBillboard* billboard : m_list) {
    billboard->WriteVertices(out);
    out += kBytes;
  }
  return m_buffer->Unlock();
}

bool CParticleBillboardDrawer::Draw(renderer::CRenderer* renderer, IGraphEngine& graph)
{
  // Nothing to draw counts as success and leaves the device state untouched.
  if (m_list.empty() || !m_buffer || !m_buffer->IsCreated() || !m_buffer->IsFilled()) return true;
  graph.SetDepthEnable(true);
  // Without depth writes, overlapping quads cannot hide each other's blended pixels.
  graph.SetDepthWrite(false);
  graph.SetRasterizerState(0);
  if (!m_buffer->Bind()) return false;
  const size_t n = m_list.size();
  for (size_t first = 0; first < n;) {
    size_t end = first + 1;
    while (end < n && IsSameBatch(*m_list[end - 1], *m_list[end])) ++end;
    // Example: a run from index 3 to 6 starts at vertex 18 and has 4 * 2 = 8 triangles.
    const int firstVertex = static_cast<int>(first) * CParticleBillboard::kVertexCount;
    if (!m_list[first]->Draw(renderer, graph, *m_buffer.Get(), firstVertex, static_cast<int>(end - first) * 2)) return false;
    first = end;
  }
  graph.SetRasterizerState(2);
  return true;
}

}  // namespace engine3d::particles
