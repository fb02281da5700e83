#include "engine3d/models/pol_data.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <utility>

#include "foundation/common/sjis.h"
#include "foundation/fileimage/byte_reader.h"
#include "foundation/format/format.h"

namespace engine3d::models {
namespace {

using fileimage::CByteReader;

constexpr uint32_t kObjectBody = 0;
constexpr uint32_t kEmptySlot = 0xFFFFFFFFu;

// A count that must not be negative and whose records (each at least `record` bytes)
// must fit in what is left.
bool ReadCount(CByteReader& in, int32_t& count, size_t record, std::string_view field)
{
  if (!in.I32(count, field)) return false;
  if (count < 0) return in.Fail(field, "negative count");
  return in.CheckCount(static_cast<uint64_t>(count), record, field);
}

bool Ints(CByteReader& in, int32_t (&out)[3], std::string_view field)
{
  return in.I32(out[0], field) && in.I32(out[1], field) && in.I32(out[2], field);
}

// A face record's indices into the object's colour, alpha and extra byte tables.
struct FaceTableIndices {
  int32_t colour[3] = {};
  int32_t alpha[3] = {};
  int32_t extra[3] = {};
};

// One face record, the reader at its start; the sort key is left alone.
bool ReadFaceRecord(CByteReader& in, const CPOLFaces::Layout& layout, CPOLFace& f, FaceTableIndices& tables)
{
  if (!Ints(in, f.vertices, "vertex index") || !Ints(in, f.uv[0], "uv index")) return false;
  if (layout.uvB && !Ints(in, f.uv[1], "uv index 2")) return false;
  if (layout.uvC && !Ints(in, f.uv[2], "uv index 3")) return false;
  if (!Ints(in, tables.colour, "colour index")) return false;
  if (layout.alphas && !Ints(in, tables.alpha, "alpha index")) return false;
  if (layout.extras && !Ints(in, tables.extra, "extra byte index")) return false;
  for (auto& n : f.normals)
    if (!in.F32(n.x, "normal") || !in.F32(n.y, "normal") || !in.F32(n.z, "normal")) return false;
  return in.I32(f.subMaterial, "sub-material index");
}

// The face's colours (white without a colour table, the alpha table replacing the alpha)
// and extra bytes; false for an index outside its table.
bool ApplyFaceTables(CByteReader& in, const FaceTableIndices& tables, std::span<const uint32_t> colours,
                     std::span<const uint8_t> alphas, std::span<const uint8_t> extras, CPOLFace& f)
{
  for (int k = 0; k < 3; ++k) {
    if (colours.empty()) {
      f.colours[k] = 0xFFFFFFFFu;
    } else {
      if (tables.colour[k] < 0 || size_t(tables.colour[k]) >= colours.size())
        return in.Fail("colour index", "outside the table");
      f.colours[k] = colours[size_t(tables.colour[k])];
    }
    if (!alphas.empty()) {
      if (tables.alpha[k] < 0 || size_t(tables.alpha[k]) >= alphas.size())
        return in.Fail("alpha index", "outside the table");
      f.colours[k] = (f.colours[k] & 0x00FFFFFFu) | uint32_t(alphas[size_t(tables.alpha[k])]) << 24;
    }
    if (!extras.empty()) {
      if (tables.extra[k] < 0 || size_t(tables.extra[k]) >= extras.size())
        return in.Fail("extra byte index", "outside 0..D-1");
      f.extra[k] = extras[size_t(tables.extra[k])];
    }
  }
  return true;
}

// Orders (key, number) pairs, given by ascending number, as std::sort would order them: by
// key as < and == compare floats (no key is NaN; 0.0 equals -0.0), equal keys by number.
// A stable sort on the keys' bits, eleven at a time: a few passes over the table, however
// long, instead of comparisons that grow with its logarithm.
void SortByKey(std::vector<std::pair<float, uint32_t>>& order)
{
  constexpr int kBits = 11, kPasses = 3;
  constexpr size_t kBuckets = size_t{1} << kBits;
  // Unsigned values in the keys' order: negatives turned round below the positives.
  const auto bits = [](float key) {
    const uint32_t u = std::bit_cast<uint32_t>(key == 0.0f ? 0.0f : key);
    return u & 0x80000000u ? ~u : u | 0x80000000u;
  };
  std::array<std::array<size_t, kBuckets>, kPasses> counts{};
  for (const auto& [key, number] : order)
    for (int pass = 0; pass < kPasses; ++pass) ++counts[size_t(pass)][bits(key) >> (kBits * pass) & (kBuckets - 1)];
  std::vector<std::pair<float, uint32_t>> moved(order.size());
  for (int pass = 0; pass < kPasses; ++pass) {
    auto& starts = counts[size_t(pass)];
    // A pass whose digit is the same for every key keeps the order.
    if (std::find(starts.begin(), starts.end(), order.size()) != starts.end()) continue;
    size_t next = 0;
    for (size_t& start : starts) next += std::exchange(start, next);
    for (const auto& entry : order) moved[starts[bits(entry.first) >> (kBits * pass) & (kBuckets - 1)]++] = entry;
    order.swap(moved);
  }
}

}  // namespace

// Checks an object's face records and orders them.
class CPOLFaceTable {
public:
  // `records` holds every record of `layout`; the tables are the object's.
  static bool Build(CByteReader& records, const CPOLFaces::Layout& layout, std::vector<uint32_t> colours,
                    std::span<const uint8_t> alphas, std::span<const uint8_t> extras, const CPOLObject& o,
                    CPOLFaces& out)
  {
    out.m_layout = layout;
    out.m_recordSize = layout.RecordSize();
    out.m_records = records.Bytes();
    out.m_offset = records.Offset();
    out.m_colours = std::move(colours);
    out.m_alphas = alphas;
    out.m_extras = extras;
    const size_t count = out.m_records.size() / out.m_recordSize;
    // Records whose indices point into tables are read whole once, to check them; the
    // others only for the vertex indices their keys come from.
    const bool tables = !out.m_colours.empty() || layout.alphas || layout.extras;
    out.m_order.reserve(count);
    for (size_t i = 0; i < count; ++i) {
      CPOLFace f;
      FaceTableIndices indices;
      if (!records.Seek(i * out.m_recordSize, "face")) return false;
      if (tables ? !ReadFaceRecord(records, layout, f, indices) ||
                       !ApplyFaceTables(records, indices, out.m_colours, alphas, extras, f)
                 : !Ints(records, f.vertices, "vertex index"))
        return false;
      // The smallest y of the corners; indices outside the vertex table and NaN positions
      // never lower it.
      float key = std::numeric_limits<float>::infinity();
      for (int32_t v : f.vertices)
        if (v >= 0 && size_t(v) < o.vertices.size() && o.vertices[size_t(v)].y < key) key = o.vertices[size_t(v)].y;
      out.m_order.emplace_back(key, uint32_t(i));
    }
    SortByKey(out.m_order);
    return true;
  }
};

namespace {

class PolReader {
public:
  PolReader(CByteReader& in, uint32_t version, float& maxSquaredDistance)
      : m_in(in), m_version(version), m_maxSquared(maxSquaredDistance)
  {
  }

  bool Textures(std::vector<CPOLTexture>& out)
  {
    int32_t count;
    if (!ReadCount(m_in, count, m_version >= 3 ? 13 : 5, "texture count")) return false;
    out.resize(static_cast<size_t>(count));
    for (auto& t : out) {
      uint32_t kind;
      if (!m_in.CString(t.name, "texture name") || !m_in.U32(kind, "texture kind")) return false;
      t.kind = static_cast<int32_t>(kind);
      if (m_version >= 3 && (!m_in.F32(t.scaleU, "texture scale u") || !m_in.F32(t.scaleV, "texture scale v")))
        return false;
    }
    return true;
  }

  // Versions 0-3: materials with one level of sub-materials.
  bool FlatMaterials(std::vector<std::unique_ptr<CPOLMaterial>>& out)
  {
    int32_t count;
    if (!m_in.I32(count, "material count")) return false;
    if (count > 0 && !m_in.CheckCount(uint64_t(count), 9, "material count")) return false;
    for (int32_t i = 0; i < count; ++i) {
      auto m = std::make_unique<CPOLMaterial>();
      int32_t subCount;
      if (!m_in.CString(m->name, "material name") || !Textures(m->textures) ||
          !m_in.I32(subCount, "sub-material count"))
        return false;
      m->multiMaterial = subCount != 0;
      if (subCount > 0 && !m_in.CheckCount(uint64_t(subCount), 5, "sub-material count")) return false;
      for (int32_t s = 0; s < subCount; ++s) {
        auto child = std::make_unique<CPOLMaterial>();
        if (!m_in.CString(child->name, "sub-material name") || !Textures(child->textures)) return false;
        m->children.push_back(std::move(child));
      }
      out.push_back(std::move(m));
    }
    return true;
  }

  // Versions 4-5: material records nest to any depth up to the reader's limit.
  bool TreeMaterials(std::vector<std::unique_ptr<CPOLMaterial>>& out, int depth)
  {
    int32_t count;
    if (!m_in.I32(count, "material count")) return false;
    if (count <= 0) return true;
    if (depth > CPOLData::kMaxMaterialDepth) return m_in.Fail("material record", "nested too deep");
    if (!m_in.CheckCount(uint64_t(count), 13, "material count")) return false;
    for (int32_t i = 0; i < count; ++i) {
      auto m = std::make_unique<CPOLMaterial>();
      uint32_t multi;
      if (!m_in.CString(m->name, "material name") || !m_in.U32(multi, "multi-material flag") ||
          !Textures(m->textures) || !TreeMaterials(m->children, depth + 1))
        return false;
      m->multiMaterial = multi != 0;
      out.push_back(std::move(m));
    }
    return true;
  }

  bool Body(CPOLObject& o)
  {
    if (!m_in.CString(o.name, "object name") || !m_in.I32(o.material, "material index")) return false;
    if (!Vertices(o)) return false;
    int32_t a = 0, b = 0, c = 0;
    if (!ReadCount(m_in, a, 8, "uv count a")) return false;
    o.uvs.reserve(2 * (size_t(a) + LaterUVCount(a)));
    if (!UVs(o, a)) return false;
    if (m_version >= 1 && (!ReadCount(m_in, b, 8, "uv count b") || !UVs(o, b))) return false;
    if (m_version >= 3 && (!ReadCount(m_in, c, 8, "uv count c") || !UVs(o, c))) return false;

    std::vector<uint32_t> colours;
    int32_t colourCount;
    if (!ReadCount(m_in, colourCount, m_version >= 2 ? 4 : 12, "colour count")) return false;
    colours.resize(size_t(colourCount));
    for (auto& colour : colours) {
      if (m_version >= 2) {
        if (!m_in.U32(colour, "colour")) return false;
      } else {
        math3d::SFloatColor f;
        f.a = 1.0f;
        if (!m_in.F32(f.r, "colour red") || !m_in.F32(f.g, "colour green") || !m_in.F32(f.b, "colour blue"))
          return false;
        colour = math3d::ColorToARGB(f);
      }
    }
    std::span<const uint8_t> alphas, extras;
    int32_t alphaCount = 0, extraCount = 0;
    if (m_version >= 2 &&
        (!ReadCount(m_in, alphaCount, 1, "alpha count") || !m_in.Take(size_t(alphaCount), alphas, "alphas")))
      return false;
    if (m_version >= 3 &&
        (!ReadCount(m_in, extraCount, 1, "extra byte count") || !m_in.Take(size_t(extraCount), extras, "extra bytes")))
      return false;
    o.secondUV = b > 0;
    o.thirdUV = c > 0 && extraCount > 0;

    const CPOLFaces::Layout layout{b > 0, c > 0, alphaCount > 0, extraCount > 0};
    const size_t faceSize = layout.RecordSize();
    int32_t faceCount;
    if (!ReadCount(m_in, faceCount, faceSize, "face count")) return false;
    CByteReader records;
    return m_in.Sub(size_t(faceCount) * faceSize, records, "faces") &&
           CPOLFaceTable::Build(records, layout, std::move(colours), alphas, extras, o, o.faces);
  }

private:
  bool Vertices(CPOLObject& o)
  {
    const bool wide = m_version < 2;  // i32 weight counts and bone ids in versions 0 and 1
    int32_t count;
    if (!ReadCount(m_in, count, wide ? 16 : 14, "vertex count")) return false;
    // Each vertex is made where it is read, not zeroed in a pass of its own first.
    o.vertices.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
      CPOLVertex& v = o.vertices.emplace_back();
      if (!m_in.F32(v.x, "position") || !m_in.F32(v.y, "position") || !m_in.F32(v.z, "position")) return false;
      v.x *= CPOLData::kScale;
      v.y *= CPOLData::kScale;
      v.z *= CPOLData::kScale;
      m_maxSquared = std::max(m_maxSquared, v.x * v.x + v.y * v.y + v.z * v.z);
      int32_t weights;
      if (wide) {
        if (!ReadCount(m_in, weights, 8, "weight count")) return false;
      } else {
        int16_t narrow;
        if (!m_in.I16(narrow, "weight count")) return false;
        if (narrow < 0) return m_in.Fail("weight count", "negative count");
        weights = narrow;
        if (!m_in.CheckCount(uint64_t(weights), 6, "weight count")) return false;
      }
      // Read whole into the scratch list, then the four largest kept in the vertex.
      m_weights.resize(size_t(weights));
      float sum = 0;
      for (auto& w : m_weights) {
        if (wide) {
          if (!m_in.I32(w.boneId, "bone id")) return false;
        } else {
          int16_t id;
          if (!m_in.I16(id, "bone id")) return false;
          w.boneId = id;
        }
        if (!m_in.F32(w.weight, "weight")) return false;
        sum += w.weight;
      }
      if (!m_weights.empty() && (sum < 0.95f || sum > 1.05f) && sum > 0)
        for (auto& w : m_weights) w.weight /= sum;
      KeepLargest(m_weights);
      v.weights.Assign(m_weights);
    }
    return true;
  }

  // The pairs of the UV sets after the first (of `first` pairs), looked up ahead so the
  // table is sized once; a set that does not fit the bytes left ends the count, and the
  // reads that follow report it.
  size_t LaterUVCount(int32_t first) const
  {
    CByteReader ahead = m_in;
    const int sets = (m_version >= 1 ? 1 : 0) + (m_version >= 3 ? 1 : 0);
    size_t total = 0;
    int32_t count = first;
    for (int set = 0; set < sets; ++set) {
      if (8 * uint64_t(count) > ahead.Remaining() || !ahead.Skip(8 * size_t(count), "uv") ||
          !ahead.I32(count, "uv count") || count < 0 || 8 * uint64_t(count) > ahead.Remaining())
        break;
      total += size_t(count);
    }
    return total;
  }

  bool UVs(CPOLObject& o, int32_t count)
  {
    const size_t start = o.uvs.size();
    o.uvs.resize(start + 2 * size_t(count));
    for (size_t i = start; i < o.uvs.size(); ++i)
      if (!m_in.F32(o.uvs[i], "uv")) return false;
    return true;
  }

  // More than four weights: the four largest, normalised, in order of size.
  static void KeepLargest(std::vector<CPOLWeight>& weights)
  {
    if (weights.size() <= CPOLWeights::kMax) return;
    // Total order for the sort: a NaN weight counts as the smallest.
    const auto value = [](const CPOLWeight& w) {
      return std::isnan(w.weight) ? -std::numeric_limits<float>::infinity() : w.weight;
    };
    std::stable_sort(weights.begin(), weights.end(),
                     [&](const CPOLWeight& a, const CPOLWeight& b) { return value(a) > value(b); });
    weights.resize(CPOLWeights::kMax);
    float sum = 0;
    for (const auto& w : weights) sum += w.weight;
    const float scale = 1.0f / sum;
    for (auto& w : weights) w.weight *= scale;
  }

  CByteReader& m_in;
  uint32_t m_version;
  float& m_maxSquared;
  std::vector<CPOLWeight> m_weights;  // the vertex being read
};

// True when following parents from any bone never comes back to a bone already on the path.
bool ParentsFormNoCycle(const std::vector<CPOLBone>& bones)
{
  // 0 unvisited, 1 on the current path, 2 known to reach a root.
  std::vector<uint8_t> state(bones.size(), 0);
  for (size_t start = 0; start < bones.size(); ++start) {
    size_t b = start;
    while (state[b] == 0) {
      state[b] = 1;
      if (bones[b].parent < 0) break;
      b = size_t(bones[b].parent);
    }
    if (state[b] == 1 && bones[b].parent >= 0) return false;
    for (size_t p = start; state[p] == 1;) {
      state[p] = 2;
      if (bones[p].parent < 0) break;
      p = size_t(bones[p].parent);
    }
  }
  return true;
}

}  // namespace

bool CPOLData::Load(std::span<const uint8_t> bytes, const ErrorReporter& report)
{
  CByteReader in(bytes, "POL");
  std::string magic;
  uint32_t version;
  if (!in.CString(magic, "magic") || magic != "POL" || !in.U32(version, "version") || version > kLastVersion)
    return false;
  m_version = int32_t(version);
  m_maxSquaredDistance = 0;
  m_materials.clear();
  m_objects.clear();
  m_bones.clear();

  PolReader reader(in, version, m_maxSquaredDistance);
  if (!(version >= 4 ? reader.TreeMaterials(m_materials, 1) : reader.FlatMaterials(m_materials))) return false;

  int32_t objectCount;
  if (!in.I32(objectCount, "object count")) return false;
  if (objectCount > 0 && !in.CheckCount(uint64_t(objectCount), 4, "object count")) return false;
  for (int32_t i = 0; i < objectCount; ++i) {
    uint32_t marker;
    if (!in.U32(marker, "object marker")) return false;
    if (marker == kEmptySlot) continue;
    if (marker != kObjectBody) return false;
    CPOLObject object;
    if (!reader.Body(object)) return false;
    m_objects.push_back(std::move(object));
    if (version >= 2) continue;
    // Versions 0 and 1: a block of nested bodies, read (they count towards the radius)
    // and dropped.
    uint32_t word;
    int32_t nested;
    if (!in.U32(word, "nested block") || word != 1 || !ReadCount(in, nested, 4, "nested count")) return false;
    for (int32_t n = 0; n < nested; ++n) {
      CPOLObject dropped;
      if (!in.U32(word, "nested marker") || word != 0 || !reader.Body(dropped)) return false;
    }
  }

  int32_t boneCount;
  if (!ReadCount(in, boneCount, 37, "bone count")) return false;
  m_bones.resize(size_t(boneCount));
  for (auto& b : m_bones) {
    auto& t = b.pose.translation;
    auto& q = b.pose.rotation;
    if (!in.CString(b.name, "bone name") || !in.U32(b.id, "bone id") || !in.U32(b.parentId, "parent id") ||
        !in.F32(t.x, "translation") || !in.F32(t.y, "translation") || !in.F32(t.z, "translation") ||
        !in.F32(q.w, "rotation") || !in.F32(q.x, "rotation") || !in.F32(q.y, "rotation") || !in.F32(q.z, "rotation"))
      return false;
    t.x *= kScale;
    t.y *= kScale;
    t.z *= kScale;
  }

  if (!m_bones.empty())
    for (const auto& o : m_objects)
      for (const auto& v : o.vertices)
        if (v.weights.empty()) {
          if (report)
            report(Format(
                common::SJIS("ボーンが存在するPOLデータにおいて、ボーン関連づけが存在しない頂点が含まれていました\n\n"
                             "オブジェクト名 = [%s]"),
                o.name));
          return false;
        }

  std::unordered_map<uint32_t, int32_t> byId;
  for (size_t i = m_bones.size(); i-- > 0;) byId[m_bones[i].id] = int32_t(i);  // the first bone of an id wins
  const auto find = [&](uint32_t id) {
    const auto it = byId.find(id);
    return it == byId.end() ? -1 : it->second;
  };
  for (auto& b : m_bones) b.parent = find(b.parentId);
  if (!ParentsFormNoCycle(m_bones)) return false;
  for (auto& o : m_objects)
    for (auto& v : o.vertices)
      for (auto& w : v.weights) w.bonePosition = find(uint32_t(w.boneId));
  return true;
}

void CPOLWeights::Assign(std::span<const CPOLWeight> weights)
{
  m_count = uint32_t(std::min(weights.size(), kMax));
  std::copy_n(weights.begin(), m_count, m_items);
}

const CPOLVertex* CPOLData::GetVertex(int object, int vertex) const
{
  if (object < 0 || object >= GetObjectCount()) return nullptr;
  const auto& v = m_objects[size_t(object)].vertices;
  return vertex >= 0 && size_t(vertex) < v.size() ? &v[size_t(vertex)] : nullptr;
}

size_t CPOLFaces::Layout::RecordSize() const
{
  return 4 * (3 + 3 + (uvB ? 3 : 0) + (uvC ? 3 : 0) + 3 + (alphas ? 3 : 0) + (extras ? 3 : 0) + 9 + 1);
}

bool CPOLFaces::Read(size_t i, CPOLFace& face) const
{
  if (i >= m_order.size()) return false;
  const auto [key, record] = m_order[i];
  const size_t start = size_t(record) * m_recordSize;
  CByteReader in(m_records.subspan(start, m_recordSize), {}, m_offset + start);
  // Every field is written: read, taken from a table, or zero where the records lack it.
  face.sortKey = key;
  if (!m_layout.uvB) std::fill_n(face.uv[1], 3, 0);
  if (!m_layout.uvC) std::fill_n(face.uv[2], 3, 0);
  if (!m_layout.extras) std::fill_n(face.extra, 3, uint8_t{0});
  FaceTableIndices tables;
  return ReadFaceRecord(in, m_layout, face, tables) && ApplyFaceTables(in, tables, m_colours, m_alphas, m_extras, face);
}

void CPOLFaces::Prefetch(size_t i) const
{
  if (i >= m_order.size()) return;
  const uint8_t* record = m_records.data() + size_t(m_order[i].second) * m_recordSize;
  __builtin_prefetch(record);
  __builtin_prefetch(record + m_recordSize - 1);
}

int32_t CPOLFaces::RecordSubMaterial(size_t record) const
{
  const size_t end = (record + 1) * m_recordSize;
  CByteReader in(m_records.subspan(end - 4, 4), {}, m_offset + end - 4);
  int32_t subMaterial = 0;
  in.I32(subMaterial, "sub-material index");
  return subMaterial;
}

std::map<int32_t, size_t> CPOLFaces::CountSubMaterials() const
{
  std::map<int32_t, size_t> counts;
  for (size_t record = 0; record < m_order.size(); ++record) ++counts[RecordSubMaterial(record)];
  return counts;
}

std::optional<CPOLFace> CPOLData::GetFace(int object, int face) const
{
  if (object < 0 || object >= GetObjectCount() || face < 0) return std::nullopt;
  CPOLFace f;
  if (!m_objects[size_t(object)].faces.Read(size_t(face), f)) return std::nullopt;
  return f;
}

const CPOLBone* CPOLData::GetBone(int bone) const
{
  return bone >= 0 && bone < GetBoneCount() ? &m_bones[size_t(bone)] : nullptr;
}

}  // namespace engine3d::models
