#include "engine3d/models/poly_data.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>
#include <set>

#include "contracts/definitions/exreader.h"
#include "engine3d/data/error_reporter.h"
#include "foundation/common/path_text.h"
#include "foundation/common/sjis.h"
#include "foundation/common/string_wrapper.h"
#include "foundation/format/format.h"

namespace engine3d::models {

namespace {

// Render vertices found by (normal, position, object, group) in one hash look-up, giving
// the same first-appearance indices as a search of the table from its start: floats
// compare as == does (0.0 equals -0.0; a NaN equals nothing, so it always gets a new
// entry). Open addressing over the table's own entries: a slot holds an entry's hash and
// index, so a probe touches the table only when the hashes agree.
class CHashedRenderVertices {
public:
  using RenderVertex = engine3d::models::RenderVertex;
  // Starts small: only the entries of crowded positions come here, usually none.
  explicit CHashedRenderVertices(LargeTable<RenderVertex>& table) : m_table(table) { Grow(0); }

  static bool HasNaN(const RenderVertex& v) { return std::isnan(v.nx) || std::isnan(v.ny) || std::isnan(v.nz); }
  static bool Same(const RenderVertex& a, const RenderVertex& b)
  {
    return a.nx == b.nx && a.ny == b.ny && a.nz == b.nz && a.position == b.position && a.object == b.object &&
           a.group == b.group;
  }

  // The entry equal to v (v without NaN), appended when there is none.
  int32_t Find(const RenderVertex& v)
  {
    const uint32_t h = Hash(v);
    for (size_t i = h & m_mask;; i = (i + 1) & m_mask) {
      const Slot s = m_slots[i];
      if (s.index < 0) break;
      if (s.hash == h && Same(m_table[size_t(s.index)], v)) return s.index;
    }
    m_table.push_back(v);
    const auto index = int32_t(m_table.size() - 1);
    if (2 * (m_count + 1) > m_slots.size()) Grow(m_slots.size());
    Insert(h, index);
    return index;
  }

  // Takes in entry `index` of the table (without NaN) unless an equal entry is in already.
  void Adopt(int32_t index)
  {
    const RenderVertex& v = m_table[size_t(index)];
    const uint32_t h = Hash(v);
    for (size_t i = h & m_mask;; i = (i + 1) & m_mask) {
      const Slot s = m_slots[i];
      if (s.index < 0) break;
      if (s.hash == h && Same(m_table[size_t(s.index)], v)) return;
    }
    if (2 * (m_count + 1) > m_slots.size()) Grow(m_slots.size());
    Insert(h, index);
  }

private:
  struct Slot {
    uint32_t hash = 0;
    int32_t index = -1;
  };
  static uint32_t Bits(float f) { return f == 0.0f ? 0u : std::bit_cast<uint32_t>(f); }
  static uint32_t Hash(const RenderVertex& v)
  {
    uint64_t h = 0x9E3779B97F4A7C15ull;
    const auto mix = [&](uint32_t x) { h = (h ^ x) * 0xFF51AFD7ED558CCDull; };
    mix(Bits(v.nx)), mix(Bits(v.ny)), mix(Bits(v.nz)), mix(uint32_t(v.position)), mix(uint32_t(v.object));
    mix(uint32_t(v.group));
    return uint32_t(h ^ (h >> 32));
  }
  void Insert(uint32_t h, int32_t index)
  {
    size_t i = h & m_mask;
    while (m_slots[i].index >= 0) i = (i + 1) & m_mask;
    m_slots[i] = {h, index};
    ++m_count;
  }
  // Room for at least twice `entries` slots, every entry placed again.
  void Grow(size_t entries)
  {
    size_t size = 16;
    while (size < 2 * entries + 2) size *= 2;
    std::vector<Slot> old = std::move(m_slots);
    m_slots.assign(size, Slot{});
    m_mask = size - 1;
    m_count = 0;
    for (const Slot& s : old)
      if (s.index >= 0) Insert(s.hash, s.index);
  }

  LargeTable<RenderVertex>& m_table;
  std::vector<Slot> m_slots;
  size_t m_mask = 0;
  size_t m_count = 0;
};

}  // namespace

// Render vertices found by (normal, position, object, group), giving the same
// first-appearance indices as a search of the table from its start (see
// CHashedRenderVertices for the comparison). The first few entries of each position are
// chained from that position: neighbouring faces share positions, so the look-ups of a
// model's faces in order stay within memory touched recently. A position with more
// entries than a chain holds keeps the rest in the hash, so no look-up walks far.
class CPolyData::RenderVertexIndex {
public:
  // `positions` and `expected` (the entries to come) size the tables once; both may be 0.
  RenderVertexIndex(LargeTable<RenderVertex>& table, size_t positions, size_t expected)
      : m_table(table), m_crowded(table)
  {
    m_table.reserve(table.size() + expected);
    m_next.reserve(table.size() + expected);
    m_next.assign(table.size(), -1);
    m_head.assign(positions, -1);
    for (size_t i = 0; i < table.size(); ++i) {
      const RenderVertex& v = table[i];
      if (CHashedRenderVertices::HasNaN(v)) continue;
      // Entries equal to an earlier one are never found, as in a search from the start.
      int32_t found = -1;
      const int length = Walk(v, found);
      if (found >= 0) continue;
      if (length < 0 || length >= kChain) {
        m_crowded.Adopt(int32_t(i));
      } else {
        Link(int32_t(i), v.position);
      }
    }
  }

  int32_t Find(const RenderVertex& v)
  {
    if (CHashedRenderVertices::HasNaN(v)) return Append(v);
    int32_t found = -1;
    const int length = Walk(v, found);
    if (found >= 0) return found;
    if (length < 0 || length >= kChain) {
      found = m_crowded.Find(v);
      m_next.resize(m_table.size(), -1);
      return found;
    }
    const int32_t index = Append(v);
    Link(index, v.position);
    return index;
  }

private:
  static constexpr int kChain = 16;

  // Looks for v in its position's chain: the chain's length, or -1 where the position
  // has no chain (negative); `found` the entry where the chain has it.
  int Walk(const RenderVertex& v, int32_t& found)
  {
    if (v.position < 0) return -1;
    const auto p = size_t(v.position);
    if (p >= m_head.size()) return 0;
    int length = 0;
    for (int32_t i = m_head[p]; i >= 0; i = m_next[size_t(i)], ++length)
      if (CHashedRenderVertices::Same(m_table[size_t(i)], v)) {
        found = i;
        return length;
      }
    return length;
  }
  void Link(int32_t index, int32_t position)
  {
    const auto p = size_t(position);
    if (p >= m_head.size()) m_head.resize(std::max(p + 1, 2 * m_head.size()), -1);
    m_next[size_t(index)] = m_head[p];
    m_head[p] = index;
  }
  int32_t Append(const RenderVertex& v)
  {
    m_table.push_back(v);
    m_next.push_back(-1);
    return int32_t(m_table.size() - 1);
  }

  LargeTable<RenderVertex>& m_table;
  std::vector<int32_t> m_head;  // by position: the chain's latest entry
  LargeTable<int32_t> m_next;  // by entry: the position's entry before it
  CHashedRenderVertices m_crowded;
};

namespace {

bool Report(const ErrorReporter& report, const std::string& message)
{
  if (report) report(message);
  return false;
}

ErrorReporter OrTheReporter(const ErrorReporter& report)
{
  if (report) return report;
  return [](const std::string& message) { data::Report3DError(message); };
}

}  // namespace

bool CPolyData::Load(std::span<const uint8_t> bytes, IEXTreeReader* definitions, const std::string& polPath,
                     const ModelServices& services, bool merge)
{
  m_materials.Clear();
  m_bones.clear();
  m_meshes.clear();
  m_positions.clear();
  m_renderVertices.clear();
  m_tangents.clear();
  m_radius = 0;
  m_faceCount = 0;
  m_polPath = polPath;

  const ErrorReporter report = OrTheReporter(services.report);
  CPOLData pol;
  if (!pol.Load(bytes, report)) return false;

  const std::string folder = common::GetFolderPart(polPath);
  const auto& materials = pol.GetMaterials();
  for (size_t i = 0; i < materials.size(); ++i) {
    auto material = CPolyMaterial::FromPOL(*materials[i]);
    if (!material->LoadTextures(folder, services.textures, report)) return false;
    m_materials.Set(int(i), std::move(material));
  }
  for (const auto& b : pol.GetBones()) m_bones.push_back({b.name, b.parent, b.pose});

  // Every table is sized once from the counts: at most one render vertex a corner.
  size_t corners = 0, positions = 0;
  for (const auto& o : pol.GetObjects()) corners += 3 * o.faces.size(), positions += o.vertices.size();
  m_positions.reserve(positions);
  RenderVertexIndex index(m_renderVertices, positions, corners);
  if (!BuildMeshes(pol, index, report)) return false;
  m_radius = std::sqrt(pol.GetMaxSquaredDistance());
  if (m_materials.HasNormalMap()) BuildTangents();
  ApplyMeshExtraData(definitions);
  AddTwoSidedFaces(index);
  CountFaces();
  if (!CombineTextures(services)) return false;
  SortMeshes();
  if (merge) MergeMeshes();
  return true;
}

namespace {

// A vertex's bones, at most CPOLWeights::kMax, in their order; -1 after the last.
struct CornerBones {
  int16_t bones[CPOLWeights::kMax] = {-1, -1, -1, -1};
};
static_assert(CPOLWeights::kMax == 4 && CPolyData::kBoneIndexCount <= 32767);

}  // namespace

bool CPolyData::BuildMeshes(const CPOLData& pol, RenderVertexIndex& index, const ErrorReporter& report)
{
  const auto& objects = pol.GetObjects();
  std::map<int32_t, std::vector<size_t>> byMaterial;
  for (size_t i = 0; i < objects.size(); ++i) byMaterial[objects[i].material].push_back(i);

  for (const auto& [materialIndex, group] : byMaterial)
    for (size_t objectIndex : group) {
      const CPOLObject& o = objects[objectIndex];
      const CPolyMaterial* material = m_materials.Get(materialIndex);
      const bool multi = material && !material->Children().empty();

      const size_t base = m_positions.size();
      // Each vertex's bones again, packed, for the bone limit below: the faces reach their
      // positions in key order, not file order, and the packed table stays in the caches
      // where the positions do not.
      std::vector<CornerBones> cornerBones(o.vertices.size());
      for (size_t vi = 0; vi < o.vertices.size(); ++vi) {
        const auto& v = o.vertices[vi];
        PolyPosition p{v.x, v.y, v.z, {}, {}};
        p.bones.reserve(v.weights.size());
        p.weights.reserve(v.weights.size());
        // A weight naming no bone moves nothing: it is dropped and the rest carry the whole.
        float sum = 0;
        for (const auto& w : v.weights)
          if (w.bonePosition >= 0) {
            if (w.bonePosition >= kBoneIndexCount)
              return Report(report, common::SJIS("フェイスパックの作成に失敗しました"));
            cornerBones[vi].bones[p.bones.size()] = int16_t(w.bonePosition);
            p.bones.push_back(w.bonePosition);
            p.weights.push_back(w.weight);
            sum += w.weight;
          }
        if (p.weights.size() < v.weights.size() && sum > 0)
          for (float& w : p.weights) w /= sum;
        m_positions.push_back(std::move(p));
      }

      const size_t uvCount = o.uvs.size() / 2;
      // Each group's faces go to its meshes as they are read, a new mesh starting where
      // the next face would take the mesh over the bone limit; the groups' meshes follow
      // in key order.
      struct Group {
        std::vector<std::unique_ptr<CPolyMesh>> done;
        std::unique_ptr<CPolyMesh> mesh;
        // Bone indices are below kBoneIndexCount (checked above).
        std::vector<uint8_t> isUsed = std::vector<uint8_t>(kBoneIndexCount, 0);
        std::vector<int32_t> used;
      };
      std::map<int32_t, Group> groups;  // by group key
      std::map<int32_t, size_t> faceCounts;
      if (multi) {
        faceCounts = o.faces.CountSubMaterials();
      } else if (!o.faces.empty()) {
        faceCounts[0] = o.faces.size();
      }
      std::vector<int32_t> added;
      const int32_t number = materialIndex;
      const auto start = [&](int32_t key) {
        const CPolyMaterial* found = m_materials.Find(number, key);
        auto mesh = std::make_unique<CPolyMesh>(number, key, o.secondUV, o.thirdUV, found && found->IsSprite());
        mesh->SetName(o.name);
        return mesh;
      };
      // A mesh's bones are the ones collected for the bone limit, ascending: the faces need
      // not be read again.
      const auto finish = [](Group& g) {
        g.mesh->bones = g.used;
        std::sort(g.mesh->bones.begin(), g.mesh->bones.end());
      };
      // The faces are read a run at a time: their records lie scattered over the image,
      // and a run's reads wait for memory together rather than one by one.
      constexpr size_t kRun = 64;
      CPOLFace run[kRun];
      for (size_t faceIndex = 0; faceIndex < o.faces.size(); ++faceIndex) {
        const size_t slot = faceIndex % kRun;
        if (slot == 0) {
          for (size_t j = 0; j < kRun && faceIndex + j < o.faces.size(); ++j)
            if (!o.faces.Read(faceIndex + j, run[j])) return false;
          // The next run's records are fetched while this run is turned into faces.
          for (size_t j = kRun; j < 2 * kRun && faceIndex + j < o.faces.size(); ++j) o.faces.Prefetch(faceIndex + j);
        }
        const CPOLFace& f = run[slot];
        const int32_t key = multi ? f.subMaterial : 0;
        CPolyFace face;
        for (int k = 0; k < 3; ++k) {
          const int from = 2 - k;  // corners are reversed
          CPolyVertex& c = face.corners[k];
          const int32_t vertex = f.vertices[from];
          if (vertex < 0 || size_t(vertex) >= o.vertices.size())
            return Report(report, Format(common::SJIS("オブジェクト名【 %s 】\n頂点インデックスが無効です"), o.name));
          c.position = int32_t(base) + vertex;
          const auto& n = f.normals[from];
          c.renderVertex = index.Find({n.x, n.y, n.z, c.position, int32_t(objectIndex), key});
          c.colour = f.colours[from];
          c.extra = f.extra[from];
          for (int set = 0; set < 3; ++set) {
            const int32_t uv = f.uv[set][from];
            if (uv < 0 || size_t(uv) >= uvCount) return false;
            c.uv[set][0] = o.uvs[2 * size_t(uv)];
            c.uv[set][1] = o.uvs[2 * size_t(uv) + 1] + 1.0f;
          }
        }
        Group& g = groups[key];
        if (!g.mesh) {
          g.mesh = start(key);
          g.mesh->faces.reserve(faceCounts[key]);
        }
        const auto collect = [&] {
          added.clear();
          for (const auto& c : face.corners)
            for (int16_t b : cornerBones[size_t(c.position) - base].bones) {
              if (b < 0) break;
              if (!g.isUsed[size_t(b)] && std::find(added.begin(), added.end(), b) == added.end()) added.push_back(b);
            }
        };
        collect();
        if (g.used.size() + added.size() > kBoneLimit && !g.mesh->faces.empty()) {
          finish(g);
          g.done.push_back(std::move(g.mesh));
          g.mesh = start(key);
          for (int32_t b : g.used) g.isUsed[size_t(b)] = 0;
          g.used.clear();
          collect();
        }
        for (int32_t b : added) g.isUsed[size_t(b)] = 1;
        g.used.insert(g.used.end(), added.begin(), added.end());
        g.mesh->AddFace(face);
      }
      for (auto& [key, g] : groups) {
        finish(g);
        for (auto& mesh : g.done) m_meshes.push_back(std::move(mesh));
        m_meshes.push_back(std::move(g.mesh));
      }
    }
  return true;
}

void CPolyData::BuildTangents()
{
  std::vector<math3d::S3D> sums(m_positions.size());
  for (const auto& mesh : m_meshes)
    for (const auto& f : mesh->faces) {
      const PolyPosition* p[3];
      for (int k = 0; k < 3; ++k) p[k] = &m_positions[size_t(f.corners[k].position)];
      const float v0 = f.corners[0].uv[0][1], v1 = f.corners[1].uv[0][1], v2 = f.corners[2].uv[0][1];
      math3d::S3D t{(p[1]->x - p[0]->x) * (v2 - v0) - (p[2]->x - p[0]->x) * (v1 - v0),
                    (p[1]->y - p[0]->y) * (v2 - v0) - (p[2]->y - p[0]->y) * (v1 - v0),
                    (p[1]->z - p[0]->z) * (v2 - v0) - (p[2]->z - p[0]->z) * (v1 - v0)};
      if (t.x == 0 && t.y == 0 && t.z == 0)
        t = {1, 0, 0};
      else
        t.Normalize(t);
      for (const auto& c : f.corners) {
        auto& s = sums[size_t(c.position)];
        s.x += t.x;
        s.y += t.y;
        s.z += t.z;
      }
    }
  for (auto& s : sums) {
    s.Normalize(s);
    if (!(s.x * s.x + s.y * s.y + s.z * s.z >= 0.25f)) s = {1, 0, 0};
  }
  m_tangents = std::move(sums);
}

void CPolyData::ApplyMeshExtraData(IEXTreeReader* definitions)
{
  if (!definitions) return;
  IEXTreeReader* extra = definitions->GetTree(common::SJIS("メッシュ追加データ"));
  if (!extra) return;
  const int count = extra->GetNodeCount();
  for (int i = 0; i < count; ++i) {
    common::CStringWrapper nodeName;
    if (!extra->GetNodeName(&nodeName, i)) continue;
    IEXTreeReader* node = extra->GetTree(nodeName.Get());
    if (!node) continue;
    const std::string& name = nodeName.Str();
    const bool partial = node->GetInt(common::SJIS("部分指定"), 0) != 0;
    const auto selected = [&](const CPolyMesh& m) {
      if (name.empty()) return true;
      return partial ? m.name.find(name) != std::string::npos : m.name == name;
    };
    const auto has = [&](const char* key) { return node->Exists(common::SJIS(key)); };
    const auto integer = [&](const char* key) { return node->GetInt(common::SJIS(key), 0); };
    const auto real = [&](const char* key) { return node->GetFloat(common::SJIS(key), 0.0f); };
    const auto floats = [&](const char* key, float* out, int n) {
      IEXArrayReader* array = node->GetArray(common::SJIS(key));
      for (int e = 0; e < n; ++e) out[e] = array ? array->GetFloat(e, 0.0f) : 0.0f;
    };
    for (auto& mesh : m_meshes) {
      if (!mesh || !selected(*mesh)) continue;
      CPolyMesh& m = *mesh;
      const auto flag = [&](const char* key, bool& field) {
        if (has(key)) field = integer(key) != 0;
      };
      const auto value = [&](const char* key, float& field) {
        if (has(key)) field = real(key);
      };
      flag("シャドウ描画", m.shadowDrawing);
      flag("Ｚバッファ書き込み", m.depthWrite);
      if (has("ＵＶ座標スクロール")) floats("ＵＶ座標スクロール", m.uvScroll, 2);
      if (has("スペキュラ色")) {
        floats("スペキュラ色", m.specularColour, 3);
        m.specularColour[3] = 1.0f;
      }
      value("スペキュラ強度", m.specularStrength);
      value("パララクススケール", m.parallaxScale);
      value("レリーフスケール", m.reliefScale);
      flag("高さ当たり判定", m.heightCollision);
      if (has("ブレンドモード")) {
        common::CStringWrapper mode;
        node->GetString(&mode, common::SJIS("ブレンドモード"), "");
        m.blendMode = mode.Str() == common::SJIS("加算合成") ? 1 : 0;
      }
      flag("メッシュ統合許可", m.mergeAllowed);
      flag("スカイドーム描画", m.skyDome);
      flag("アルファブレンディング", m.alphaBlending);
      flag("ライティング", m.lighting);
      flag("シャドウ生成", m.castsShadows);
      flag("環境マッピング", m.environmentMapping);
      flag("両面レンダリング", m.twoSided);
      flag("スプライト抜き", m.sprite);
    }
  }
}

void CPolyData::AddTwoSidedFaces(RenderVertexIndex& index)
{
  for (auto& mesh : m_meshes) {
    if (!mesh || !mesh->twoSided) continue;
    const size_t count = mesh->faces.size();
    mesh->faces.reserve(2 * count);
    for (size_t i = 0; i < count; ++i) {
      CPolyFace copy = mesh->faces[i];
      for (auto& c : copy.corners) {
        RenderVertex back = m_renderVertices[size_t(c.renderVertex)];
        back.nx = -back.nx;
        back.ny = -back.ny;
        back.nz = -back.nz;
        c.renderVertex = index.Find(back);
      }
      std::swap(copy.corners[1], copy.corners[2]);
      mesh->faces.push_back(copy);
    }
  }
}

void CPolyData::CountFaces()
{
  m_faceCount = 0;
  for (const auto& mesh : m_meshes)
    if (mesh) m_faceCount += int(mesh->faces.size());
}

bool CPolyData::CombineTextures(const ModelServices& services)
{
  ITextureCombiner* combiner = services.combiner;
  if (!combiner) return true;
  const auto eligible = [&](const CPolyMesh& mesh) -> const CPolyMaterial* {
    const CPolyMaterial* m = m_materials.Find(mesh.material, mesh.subMaterial);
    if (!m || m->GetLightMap() || m->GetNormalMap() || mesh.thirdUV || !mesh.CanCombineTexture(m_materials))
      return nullptr;
    for (const auto& t : m->GetTextureEntries())
      if (t.scaleU != 1.0f || t.scaleV != 1.0f) return nullptr;
    return m;
  };

  std::vector<std::pair<CPolyMesh*, const IModelTexture*>> placed;
  std::set<const CPolyMaterial*> remembered;
  for (auto& mesh : m_meshes) {
    const CPolyMaterial* m = mesh ? eligible(*mesh) : nullptr;
    if (!m || m->GetColourTextures().empty()) continue;
    const IModelTexture* texture = m->GetColourTextures().front().get();
    if (!texture || !texture->GetSourceSurface()) continue;
    if (combiner->Contains(*texture) || combiner->Add(*texture)) {
      remembered.insert(m);
      placed.emplace_back(mesh.get(), texture);
    }
  }
  combiner->Build();

  for (int k = 0; k < combiner->GetCount(); ++k) {
    const std::string name = Format("Combine(%d) Numof(%d)", k, combiner->GetSurfaceCount(k));
    ModelTextureRef texture = combiner->CreateTexture(k, name);
    if (!texture) return false;
    auto material = std::make_unique<CPolyMaterial>(name, false, std::vector<CPolyTexture>{});
    material->SetColourTexture(std::move(texture));
    if (!m_materials.Set(kFirstCombinedMaterial + k, std::move(material))) return false;
    for (auto& [mesh, surface] : placed) {
      float su, ou, sv, ov;
      if (!combiner->GetUVRect(k, *surface, su, ou, sv, ov)) continue;
      mesh->material = kFirstCombinedMaterial + k;
      mesh->subMaterial = 0;
      mesh->RemapUV(su, ou, sv, ov);
    }
  }

  for (const CPolyMaterial* m : remembered) {
    bool used = false;
    for (const auto& mesh : m_meshes)
      if (mesh && m_materials.Find(mesh->material, mesh->subMaterial) == m) used = true;
    if (!used) m_materials.Remove(m);
  }
  return true;
}

void CPolyData::SortMeshes()
{
  std::stable_sort(m_meshes.begin(), m_meshes.end(), [](const auto& a, const auto& b) {
    if (a->material != b->material) return a->material < b->material;
    if (a->subMaterial != b->subMaterial) return a->subMaterial < b->subMaterial;
    if (a->alphaBlending != b->alphaBlending) return b->alphaBlending;
    return !a->sprite && b->sprite;
  });
}

void CPolyData::MergeMeshes()
{
  for (size_t i = 0; i + 1 < m_meshes.size(); ++i) {
    if (!m_meshes[i]) continue;
    for (size_t j = i + 1; j < m_meshes.size(); ++j)
      if (m_meshes[j] && m_meshes[i]->CanMerge(*m_meshes[j], kBoneLimit)) {
        m_meshes[i]->Merge(*m_meshes[j]);
        m_meshes[j].reset();
      }
  }
  std::erase(m_meshes, nullptr);
}

void CPolyData::ReapplyMeshExtraData(IEXTreeReader* definitions)
{
  for (auto& mesh : m_meshes)
    if (mesh) mesh->ResetSettings(m_materials.Find(mesh->material, mesh->subMaterial));
  ApplyMeshExtraData(definitions);
  RenderVertexIndex index(m_renderVertices, m_positions.size(), 0);
  AddTwoSidedFaces(index);
  CountFaces();
}

bool CPolyData::GetBoundingBox(math3d::S3D& min, math3d::S3D& max) const
{
  constexpr float kHuge = 3.4028235e38f;
  min = {kHuge, kHuge, kHuge};
  max = {-kHuge, -kHuge, -kHuge};
  for (const auto& p : m_positions) {
    min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
  }
  return !m_positions.empty();
}

bool CPolyData::HasFlaggedMesh() const
{
  return std::any_of(m_meshes.begin(), m_meshes.end(), [](const auto& m) { return m && m->collision; });
}

bool CPolyData::HasHeightCollisionMesh() const
{
  return std::any_of(m_meshes.begin(), m_meshes.end(), [](const auto& m) { return m && m->heightCollision; });
}

bool CPolyData::GetBoneName(int bone, std::string& name) const
{
  if (bone < 0 || size_t(bone) >= m_bones.size()) return false;
  name = m_bones[size_t(bone)].name;
  return true;
}

bool CPolyData::GetBoneValue(int bone, int& parent) const
{
  if (bone < 0 || size_t(bone) >= m_bones.size()) return false;
  parent = m_bones[size_t(bone)].parent;
  return true;
}

int CPolyData::FindRootBone() const
{
  for (size_t i = 0; i < m_bones.size(); ++i)
    if (m_bones[i].name.find("(Root)") != std::string::npos) return int(i);
  int firstRoot = -1;
  for (size_t i = 0; i < m_bones.size(); ++i) {
    if (m_bones[i].parent != -1) continue;
    if (m_bones[i].name.find("Root") != std::string::npos) return int(i);
    if (firstRoot < 0) firstRoot = int(i);
  }
  return firstRoot < 0 ? 0 : firstRoot;
}

std::string CPolyData::DumpInfo() const
{
  std::string text = Format(common::SJIS("頂点数 = %d\n"), int(m_positions.size()));
  text += Format(common::SJIS("法線数 = %d\n"), int(m_renderVertices.size()));
  text += Format(common::SJIS("ボーン数 = %d\n"), int(m_bones.size()));
  text += "\n";
  text += Format(common::SJIS("オブジェクト数 = %d\n"), int(m_meshes.size()));
  for (size_t i = 0; i < m_meshes.size(); ++i) {
    text += Format("[%3d]", int(i));
    const CPolyMesh* m = m_meshes[i].get();
    if (!m) {
      text += "\n";
      continue;
    }
    text += Format(common::SJIS(" \"%s\" 統合(%d)\n    Mat(%2d, %2d), Alpha(%d), Sprite(%d), UVWrap(%d), "
                                "使用ボーン数 = %3d, ポリゴン数 = %4d\n"),
                   m->name, m->mergeCount, m->material, m->subMaterial, m->alphaBlending ? 1 : 0, m->sprite ? 1 : 0,
                   m->WrapsUV() ? 1 : 0, m->CountUsedBones(m_positions), int(m->faces.size()));
  }
  return text;
}

}  // namespace engine3d::models
