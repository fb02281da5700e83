/*
 * Parses timeline records from a byte reader into counted layers with their keys, and answers
 * frame lookups on them. A timeline reads a layer count and then each layer; the layer reads its
 * own header and passes the rest to the key reader for its type. A failed read returns false
 * straight up the chain, so a timeline whose Read failed still holds the layers that came before
 * the bad one. The version matters to graphic keys alone, whose size and fields depend on it.
 */
#include "parts/flat/flat_timeline.h"

#include <algorithm>
#include <limits>

#include "foundation/common/sjis.h"
#include "parts/flat/flat_format.h"
#include "parts/flat/flat_records.h"

namespace parts::flat {

namespace {

// A stored key count: 0 or one with its top bit set means none.
uint32_t KeyCount(uint32_t stored) { return (stored & 0x80000000u) ? 0 : stored; }

// The smallest layer record: two empty strings and a type.
constexpr size_t kMinLayerSize = 12;
// The smallest script key: its frame and the end tag.
constexpr size_t kMinScriptKeySize = 8;

}  // namespace

bool SFlatGraphicKey::Read(fileimage::CByteReader& in, int32_t version)
{
  // The size of the whole record is checked here, so the single reads below can ignore their
  // results and leave failure to the one Ok() test at the end.
  if (!in.CheckCount(1, format::GraphicKeySize(version), "graphic key")) return false;
  core::SPartValues v;
  if (version >= format::kVersionFloatPositions) {
    in.F32(v.x, "key x");
    in.F32(v.y, "key y");
  } else {
    // Versions before kVersionFloatPositions store whole numbers; converting them here gives
    // callers one float form.
    int32_t x = 0, y = 0;
    in.I32(x, "key x");
    in.I32(y, "key y");
    v.x = static_cast<float>(x);
    v.y = static_cast<float>(y);
  }
  in.F32(v.magnificationX, "key magnification x");
  in.F32(v.magnificationY, "key magnification y");
  in.F32(v.rotationX, "key rotation x");
  in.F32(v.rotationY, "key rotation y");
  in.F32(v.rotationZ, "key rotation z");
  for (int32_t& c : v.addColor) in.I32(c, "key add colour");
  for (int32_t& c : v.mulColor) in.I32(c, "key multiply colour");
  in.I32(v.alpha, "key alpha");
  in.I32(v.areaX, "key area x");
  in.I32(v.areaY, "key area y");
  in.I32(v.areaWidth, "key area width");
  in.I32(v.areaHeight, "key area height");
  in.I32(v.drawFilter, "key draw filter");
  // When the version lacks this field nothing is read and the default of SPartValues stays.
  // Reading it regardless would shift every later field.
  if (version >= format::kVersionTextureFiltering) in.I32(v.textureFiltering, "key texture filtering");
  in.I32(v.originX, "key origin x");
  in.I32(v.originY, "key origin y");
  if (version >= format::kVersionOriginMode) in.I32(v.originMode, "key origin mode");
  int32_t verticalFlip = 0, horizontalFlip = 0;
  in.I32(verticalFlip, "key vertical flip");
  in.I32(horizontalFlip, "key horizontal flip");
  if (!in.Ok()) return false;
  // Exactly 1 means flipped: a stored 2 or -1 reads as false.
  v.verticalFlip = verticalFlip == 1;
  v.horizontalFlip = horizontalFlip == 1;
  v.show = true;
  v.clipper = nullptr;
  values = v;
  return true;
}

bool SFlatScriptKey::Read(fileimage::CByteReader& in)
{
  // Commands collect in a local key, so a failed read leaves this one as it was. A later jump
  // replaces an earlier one.
  SFlatScriptKey key;
  for (;;) {
    uint32_t tag = 0;
    if (!in.U32(tag, "script tag")) return false;
    if (tag == format::kScriptEnd) break;
    if (tag == format::kScriptJump) {
      uint32_t frame = 0;
      if (!in.U32(frame, "script jump frame")) return false;
      // A stored 0xFFFFFFFF becomes -1, which is the same as having no jump.
      key.jumpFrame = static_cast<int32_t>(frame);
    } else if (tag == format::kScriptStop) {
      key.stop = true;
    } else if (tag == format::kScriptLabel) {
      if (!ReadPaddedString(in, key.label, "script label")) return false;
    }
  }
  *this = std::move(key);
  return true;
}

bool CFlatLayerData::Read(fileimage::CByteReader& in, int32_t version)
{
  if (!ReadPaddedString(in, m_name, "layer name") || !ReadPaddedString(in, m_itemName, "layer item") ||
      !in.I32(m_type, "layer type"))
    return false;
  // For other types the record ends after the type, so frames and keys keep their initial values.
  if (m_type != format::kLayerGraphic && m_type != format::kLayerSound && m_type != format::kLayerScript)
    return true;
  if (!in.I32(m_startFrame, "layer start frame") || !in.I32(m_frameCount, "layer frame count")) return false;
  if (m_type == format::kLayerGraphic) return ReadGraphicKeys(in, version);
  if (m_type == format::kLayerSound) return ReadSoundKeys(in);
  return ReadScriptKeys(in);
}

bool CFlatLayerData::ReadGraphicKeys(fileimage::CByteReader& in, int32_t version)
{
  // No valid file has a negative count; one is refused rather than read as none.
  if (m_frameCount < 0) return in.Fail("layer frame count", "negative");
  if (!in.CheckCount(uint32_t(m_frameCount), format::GraphicKeySize(version), "graphic keys")) return false;
  // Key i belongs to frame m_startFrame + i. The count check has to come before this resize, or a
  // damaged count could demand a huge allocation.
  m_graphicKeys.resize(size_t(m_frameCount));
  for (SFlatGraphicKey& key : m_graphicKeys)
    if (!key.Read(in, version)) return false;
  return true;
}

bool CFlatLayerData::ReadSoundKeys(fileimage::CByteReader& in)
{
  uint32_t stored = 0;
  if (!in.U32(stored, "sound key count")) return false;
  const uint32_t count = KeyCount(stored);
  if (!in.CheckCount(count, 4, "sound keys")) return false;
  for (uint32_t i = 0; i < count; ++i) {
    int32_t frame = 0;
    if (!in.I32(frame, "sound key frame")) return false;
    // try_emplace inserts nothing when the frame is already there, and its false result is what
    // reveals the duplicate.
    if (!m_soundKeys.try_emplace(frame).second) return in.Fail("sound key frame", "frame given twice");
  }
  return true;
}

bool CFlatLayerData::ReadScriptKeys(fileimage::CByteReader& in)
{
  uint32_t stored = 0;
  if (!in.U32(stored, "script key count")) return false;
  const uint32_t count = KeyCount(stored);
  // Script keys vary in length, so this is only a lower bound: 100 keys need at least 800 bytes.
  // Each key's own reads catch the rest.
  if (!in.CheckCount(count, kMinScriptKeySize, "script keys")) return false;
  for (uint32_t i = 0; i < count; ++i) {
    int32_t frame = 0;
    SFlatScriptKey key;
    if (!in.I32(frame, "script key frame")) return false;
    if (m_scriptKeys.count(frame)) return in.Fail("script key frame", "frame given twice");
    if (!key.Read(in)) return false;
    m_scriptKeys.emplace(frame, std::move(key));
  }
  return true;
}

void CFlatLayerData::InitRootSound()
{
  m_type = format::kLayerSound;
  m_name = common::SJIS("ルートサウンドレイヤ");
  m_itemName.clear();
  m_startFrame = 0;
  m_frameCount = 1;
  m_graphicKeys.clear();
  m_scriptKeys.clear();
  m_soundKeys.clear();
  m_soundKeys.try_emplace(0);
}

const SFlatGraphicKey* CFlatLayerData::GetKey(int32_t frame) const
{
  if (m_type != format::kLayerGraphic) return nullptr;
  // Widened to 64 bits so that a far frame minus a negative start cannot overflow. With start 10
  // and three keys, frames 10 to 12 give indexes 0 to 2, and 13 gives null.
  const int64_t index = int64_t(frame) - m_startFrame;
  if (index < 0 || index >= int64_t(m_graphicKeys.size())) return nullptr;
  return &m_graphicKeys[size_t(index)];
}

float CFlatLayerData::GetKeyX(int32_t frame) const
{
  const SFlatGraphicKey* key = GetKey(frame);
  // 0 also stands for a missing key; HasKey tells the two apart.
  return key ? key->values.x : 0.0f;
}

float CFlatLayerData::GetKeyY(int32_t frame) const
{
  const SFlatGraphicKey* key = GetKey(frame);
  return key ? key->values.y : 0.0f;
}

CFlatTimeLineData::~CFlatTimeLineData() { Clear(); }

void CFlatTimeLineData::Clear()
{
  for (CFlatLayerData* layer : m_layers) layer->Release();
  m_layers.clear();
  m_endFrame = -1;
}

void CFlatTimeLineData::Append(CFlatLayerData* layer)
{
  // Takes over the caller's reference without adding one; Clear gives it back.
  m_layers.push_back(layer);
  // Start 2147483647 with count 10 ends at 2147483656, which is clamped to 2147483647 before
  // narrowing.
  const int64_t last = std::clamp<int64_t>(layer->GetLastFrame(), std::numeric_limits<int32_t>::min(),
                                           std::numeric_limits<int32_t>::max());
  m_endFrame = std::max(m_endFrame, int32_t(last));
}

bool CFlatTimeLineData::Read(fileimage::CByteReader& in, int32_t version)
{
  Clear();
  uint32_t stored = 0;
  if (!in.U32(stored, "layer count")) return false;
  const uint32_t count = KeyCount(stored);
  if (!in.CheckCount(count, kMinLayerSize, "layers")) return false;
  m_layers.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    auto* layer = new CFlatLayerData;
    if (!layer->Read(in, version)) {
      // This layer is not in the list yet, so Clear would not reach it and its reference must be
      // dropped here.
      layer->Release();
      return false;
    }
    Append(layer);
  }
  return true;
}

void CFlatTimeLineData::AddRootSoundLayer()
{
  auto* layer = new CFlatLayerData;
  layer->InitRootSound();
  // Must come after Read, which clears the list and would drop this layer.
  Append(layer);
}

}  // namespace parts::flat
