// The motion's colour, alpha and texture-frame tracks, read from the model's definitions.
#include <algorithm>
#include <cctype>
#include <climits>

#include "contracts/definitions/exreader.h"
#include "engine3d/data/error_reporter.h"
#include "engine3d/skeleton/motion_data.h"
#include "engine3d/skeleton/motion_keys.h"
#include "foundation/common/sjis.h"
#include "foundation/common/string_wrapper.h"

namespace engine3d::skeleton {
namespace {

using data::CFrameAddColor;
using data::CFrameIndex;
using data::CFrameMulAlpha;
using data::CFrameMulColor;
using data::KeyTrack;
using data::TrackKey;

// A "%d" scan: optional blanks and sign, then digits, text after them ignored; values
// beyond the int range are held at its ends. False when no digit follows.
bool ScanFrameNumber(const char* text, int32_t& out)
{
  const char* p = text;
  while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
  bool negative = false;
  // Takes at most one sign: "-12a" gives -12, while "+-5" fails at the digit test below.
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  // The cast matters for bytes above 0x7F, as in Shift-JIS names: a negative char is not a valid
  // argument for isdigit.
  if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
  int64_t value = 0;
  // The cap keeps any number of digits from overflowing 64 bits. It lies beyond the int range, so
  // "99999999999" is held at 2^32 and the final clamp turns it into 2147483647.
  for (; std::isdigit(static_cast<unsigned char>(*p)); ++p)
    value = std::min<int64_t>(value * 10 + (*p - '0'), INT64_C(1) << 32);
  if (negative) value = -value;
  out = int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
  return true;
}

// The AddKey overloads let ReadMeshKeys stay generic: the type of the track picks the way its key
// is made.
void AddKey(KeyTrack<CFrameMulColor>& track, int32_t frame, int32_t interpolation, const CFrameMulColor& value)
{
  track.push_back(InitMulColorKey(frame, interpolation, value));
}
void AddKey(KeyTrack<CFrameAddColor>& track, int32_t frame, int32_t interpolation, const CFrameAddColor& value)
{
  track.push_back(InitAddColorKey(frame, interpolation, value));
}
void AddKey(KeyTrack<CFrameMulAlpha>& track, int32_t frame, int32_t interpolation, const CFrameMulAlpha& value)
{
  track.push_back(InitMulAlphaKey(frame, interpolation, value.value));
}
// Texture frames are held: a key of the step code.
void AddKey(KeyTrack<CFrameIndex>& track, int32_t frame, int32_t interpolation, const CFrameIndex& value)
{
  // Filled by hand, since the makers in motion_keys cover the colour and alpha types alone; the
  // mark keeps its default.
  TrackKey<CFrameIndex> key;
  key.frame = frame;
  key.interpolation = interpolation;
  key.value = value;
  track.push_back(key);
}

template <class T>
void SortByFrame(KeyTrack<T>& track)
{
  // The sort is stable, so keys of the same frame stay in definition order. Two nodes can share a
  // frame: "5" and "05" both scan to 5.
  std::stable_sort(track.begin(), track.end(),
                   [](const TrackKey<T>& a, const TrackKey<T>& b) { return a.frame < b.frame; });
}

// r, g, b of an array definition, missing elements 0; the fourth component 0.
template <class Color>
Color ReadRGB(IEXTreeReader* node, const char* key)
{
  // The same reader serves multiply and add colours. A missing element is 0, which leaves an added
  // channel as it is but turns a multiplied one to 0.
  IEXArrayReader* array = node->GetArray(key);
  Color c;
  c.r = array ? array->GetFloat(0, 0.0f) : 0.0f;
  c.g = array ? array->GetFloat(1, 0.0f) : 0.0f;
  c.b = array ? array->GetFloat(2, 0.0f) : 0.0f;
  c.a = 0.0f;
  return c;
}

// Each definition child of the sub-tree `key` names a mesh; read(sub-tree, mesh) is its value.
template <class T, class Read>
void ReadMeshKeys(IEXTreeReader* frameNode, const char* key, int32_t frame, int32_t interpolation,
                  std::map<std::string, KeyTrack<T>>& tracks, Read read)
{
  IEXTreeReader* meshes = frameNode->GetTree(key);
  if (!meshes) return;
  const int count = meshes->GetDefineCount();
  for (int i = 0; i < count; ++i) {
    common::CStringWrapper mesh;
    if (!meshes->GetDefineName(&mesh, i)) continue;
    // Indexing the map creates the mesh's track at its first key; later frame nodes append to the
    // same track.
    AddKey(tracks[mesh.Str()], frame, interpolation, read(meshes, mesh.Get()));
  }
}

}  // namespace

void CMotionData::ClearTracks()
{
  m_objectMulColor.clear();
  m_objectAddColor.clear();
  m_objectMulAlpha.clear();
  m_meshMulColor.clear();
  m_meshAddColor.clear();
  m_meshMulAlpha.clear();
  m_meshTextureFrame.clear();
}

void CMotionData::SortTracks()
{
  // Nodes are read in the order of the definitions, where "10" may stand before "2", so keys are
  // put in frame order only after all of them are in.
  SortByFrame(m_objectMulColor);
  SortByFrame(m_objectAddColor);
  SortByFrame(m_objectMulAlpha);
  // Bound by reference, so the tracks inside the map are sorted and not copies of them.
  for (auto& [mesh, track] : m_meshMulColor) SortByFrame(track);
  for (auto& [mesh, track] : m_meshAddColor) SortByFrame(track);
  for (auto& [mesh, track] : m_meshMulAlpha) SortByFrame(track);
  for (auto& [mesh, track] : m_meshTextureFrame) SortByFrame(track);
}

bool CMotionData::ReadAdditionalData(IEXTreeReader* definitions, const models::ErrorReporter& report)
{
  if (!definitions) return false;
  // Uses the name without its model part, so a resource named "model/walk" looks for the entry
  // that ends in "walk".
  const std::string entryName = common::SJIS("モーション追加データ.") + GetMotionName();
  IEXTreeReader* entry = definitions->GetTree(entryName.c_str());
  // A motion without an entry is normal and counts as success with no keys added; only a missing
  // tree answers false.
  if (!entry) return true;

  const char* const kObjectMul = common::SJIS("オブジェクトディフューズ乗算カラー");
  const char* const kObjectAdd = common::SJIS("オブジェクトアンビエント加算カラー");
  const char* const kObjectAlpha = common::SJIS("オブジェクトアルファ乗算カラー");
  const char* const kMeshMul = common::SJIS("メッシュディフューズ乗算カラー");
  const char* const kMeshAdd = common::SJIS("メッシュアンビエント加算カラー");
  const char* const kMeshAlpha = common::SJIS("メッシュアルファ乗算カラー");
  const char* const kMeshTexture = common::SJIS("メッシュテクスチャアニメーション");
  // Colours and alpha blend between keys, while a texture frame is a whole number that holds until
  // the next key.
  constexpr int32_t kLinear = data::kInterpolateLinear;
  constexpr int32_t kStep = data::kInterpolateNone;

  bool ok = true;
  const int count = entry->GetNodeCount();
  for (int i = 0; i < count; ++i) {
    common::CStringWrapper frameName;
    if (!entry->GetNodeName(&frameName, i)) continue;
    int32_t frame = 0;
    if (!ScanFrameNumber(frameName.Get(), frame)) {
      const char* message = common::SJIS("フレーム番号の解析に失敗しました");
      if (report)
        report(message);
      else
        data::Report3DError(message);
      ok = false;
      // Leaves the loop rather than the method, so the keys read so far are still sorted below.
      break;
    }
    IEXTreeReader* node = entry->GetTree(frameName.Get());
    if (!node) continue;
    // The existence test keeps a frame that does not mention a colour from adding a key; without
    // it the reader's default of 0 would become a real key.
    if (node->Exists(kObjectMul)) AddKey(m_objectMulColor, frame, kLinear, ReadRGB<CFrameMulColor>(node, kObjectMul));
    if (node->Exists(kObjectAdd)) AddKey(m_objectAddColor, frame, kLinear, ReadRGB<CFrameAddColor>(node, kObjectAdd));
    if (node->Exists(kObjectAlpha))
      AddKey(m_objectMulAlpha, frame, kLinear, CFrameMulAlpha{node->GetFloat(kObjectAlpha, 0.0f)});
    ReadMeshKeys(node, kMeshMul, frame, kLinear, m_meshMulColor,
                 [](IEXTreeReader* t, const char* mesh) { return ReadRGB<CFrameMulColor>(t, mesh); });
    ReadMeshKeys(node, kMeshAdd, frame, kLinear, m_meshAddColor,
                 [](IEXTreeReader* t, const char* mesh) { return ReadRGB<CFrameAddColor>(t, mesh); });
    // Alpha is a single number per mesh, so it is read as a float and not as an array.
    ReadMeshKeys(node, kMeshAlpha, frame, kLinear, m_meshMulAlpha,
                 [](IEXTreeReader* t, const char* mesh) { return CFrameMulAlpha{t->GetFloat(mesh, 0.0f)}; });
    ReadMeshKeys(node, kMeshTexture, frame, kStep, m_meshTextureFrame,
                 [](IEXTreeReader* t, const char* mesh) { return CFrameIndex{t->GetInt(mesh, 0)}; });
  }
  SortTracks();
  return ok;
}

bool CMotionData::ReloadAdditionalData(IEXTreeReader* definitions, const models::ErrorReporter& report)
{
  // Reading only appends, so without this step each reload would add every key a second time. With
  // a null tree the tracks end up empty and the result is false.
  ClearTracks();
  return ReadAdditionalData(definitions, report);
}

}  // namespace engine3d::skeleton
