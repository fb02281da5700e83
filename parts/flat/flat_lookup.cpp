// Name lookups of a flat, its sound data and its debug text.
#include <algorithm>
#include <cstring>

#include "foundation/common/memory.h"
#include "foundation/common/path_text.h"
#include "foundation/common/sjis.h"
#include "foundation/format/format.h"
#include "parts/flat/flat_data.h"
#include "parts/flat/flat_format.h"
#include "parts/flat/flat_records.h"

namespace parts::flat {

namespace {

// The smallest power of two (from 1) not below the value.
uint64_t PowerOfTwoAtLeast(int32_t value)
{
  // Clamping to 1 makes zero and negative sizes give 1; 256 stays 256 and 300 gives 512. The
  // 64-bit type lets the loop end even for INT32_MAX, where p reaches 2^31.
  uint64_t p = 1;
  while (p < uint64_t(std::max(value, 1))) p <<= 1;
  return p;
}

}  // namespace

// Only the name asked for is normalised, so entries must be stored under their lookup form to be
// found. A miss gives a value-initialised result, which is null for the pointer maps, and no
// reference is added for the caller.
template <class Map>
auto CFlatData::Find(const Map& map, std::string_view name) -> decltype(map.begin()->second)
{
  const auto it = map.find(NormalizeFlatName(name));
  return it == map.end() ? decltype(map.begin()->second){} : it->second;
}

// Copies the bytes into a new memory block and files it under the name exactly as passed. Empty
// data, data too large for an int size and a failed allocation all return false and leave the map
// as it was.
bool CFlatData::AddBlob(const std::string& name, std::span<const uint8_t> bytes)
{
  if (bytes.empty() || bytes.size() > size_t(INT32_MAX)) return false;
  auto* memory = common::CIMemory::Create();
  if (!memory->AllocUninitialized(int(bytes.size()))) {
    memory->Release();
    return false;
  }
  std::memcpy(memory->GetData(), bytes.data(), bytes.size());
  // The map owns one reference per entry. try_emplace leaves an existing entry alone, so for a
  // duplicate name the old block is released here and the new one takes its place: the last blob
  // wins.
  auto [it, made] = m_sounds.try_emplace(name, memory);
  if (!made) {
    it->second->Release();
    it->second = memory;
  }
  return true;
}

// A picture is either a piece of an atlas or an image of its own, so both maps are asked.
bool CFlatData::IsCG(std::string_view name) const
{
  const std::string key = NormalizeFlatName(name);
  return m_atlasRects.count(key) || m_images.count(key);
}

bool CFlatData::IsTimeLine(std::string_view name) const { return Find(m_timeLines, name) != nullptr; }
bool CFlatData::IsStopMotion(std::string_view name) const { return Find(m_stopMotions, name) != nullptr; }
bool CFlatData::IsEmitter(std::string_view name) const { return Find(m_emitters, name) != nullptr; }

// Atlas entries win over images of the same name. For an atlas name the result is the surface that
// holds the piece, so a caller also needs GetAtlasRect to know which part of it is meant.
ISurface* CFlatData::FindSurface(std::string_view name) const
{
  const std::string key = NormalizeFlatName(name);
  if (const auto it = m_atlasRects.find(key); it != m_atlasRects.end()) return it->second.surface;
  if (const auto it = m_images.find(key); it != m_images.end()) return it->second;
  return nullptr;
}

bool CFlatData::GetAtlasRect(std::string_view name, common::CRect& out) const
{
  const auto it = m_atlasRects.find(NormalizeFlatName(name));
  if (it == m_atlasRects.end()) return false;
  out = it->second.rect;
  return true;
}

// A surface without an entry, or with a value other than 1, counts as having no mipmaps.
bool CFlatData::IsMipmapSurface(ISurface* surface) const
{
  const auto it = m_mipmaps.find(surface);
  return it != m_mipmaps.end() && it->second == 1;
}

// The name may be a stop motion, which is measured by its base picture. When no surface is found
// both outputs keep the caller's values.
void CFlatData::GetImageSize(std::string_view name, int32_t& width, int32_t& height) const
{
  std::string picture(name);
  if (const CFlatStopMotionData* stopMotion = GetStopMotion(name)) picture = stopMotion->GetBaseName();
  ISurface* surface = FindSurface(picture);
  if (!surface) return;
  common::CRect rect;
  // Atlas first, in the same order as FindSurface: a 32 x 16 piece reports 32 x 16 and not the
  // size of its whole sheet.
  if (GetAtlasRect(picture, rect)) {
    width = rect.width;
    height = rect.height;
  } else {
    width = surface->GetWidth();
    height = surface->GetHeight();
  }
}

// The block still belongs to the map; AddBlob with the same name releases it, so a caller that
// keeps it longer needs its own reference.
IMemory* CFlatData::GetSoundData(std::string_view name) const { return Find(m_sounds, name); }
CFlatTimeLineData* CFlatData::GetTimeLine(std::string_view name) const { return Find(m_timeLines, name); }
CFlatStopMotionData* CFlatData::GetStopMotion(std::string_view name) const { return Find(m_stopMotions, name); }
CFlatEmitterData* CFlatData::GetEmitter(std::string_view name) const { return Find(m_emitters, name); }

std::vector<std::string> CFlatData::GetStopMotionImages(const CFlatStopMotionData& stopMotion) const
{
  return StopMotionImages(stopMotion.GetBaseName(), [this](const std::string& name) { return IsCG(name); });
}

// Lists the base picture, if there is one, and then its numbered followers, counting from 01 up to
// the first gap. For "walk.png" these are "walk_01.png", "walk_02.png" and so on; if 01, 02 and 04
// exist, 04 is left out. A missing base does not stop the numbered run.
std::vector<std::string> CFlatData::StopMotionImages(const std::string& base,
                                                     const std::function<bool(const std::string&)>& hasPicture)
{
  std::vector<std::string> images;
  if (hasPicture(base)) images.push_back(base);
  const std::string stem = common::RemoveFileExtension(base);
  const std::string extension = common::GetFileExtension(base);
  // Every name found is a distinct picture, so the run ends within the picture count.
  for (int number = 1;; ++number) {
    std::string name = Format("%s_%02d.%s", stem, number, extension);
    if (!hasPicture(name)) break;
    images.push_back(std::move(name));
  }
  return images;
}

// Atlas names come first, then images; a name present in both maps is listed twice.
void CFlatData::GetCGNameList(std::vector<std::string>& out) const
{
  out.clear();
  for (const auto& entry : m_atlasRects) out.push_back(entry.first);
  for (const auto& entry : m_images) out.push_back(entry.first);
}

void CFlatData::GetSoundNameList(std::vector<std::string>& out) const
{
  out.clear();
  for (const auto& entry : m_sounds) out.push_back(entry.first);
}

int32_t CFlatData::GetEndFrame() const { return m_mainTimeLine ? m_mainTimeLine->GetEndFrame() : -1; }

// Returns the first match in layer order, and in key order within a layer, which need not be the
// lowest frame. Empty labels are skipped, so searching for an empty text gives -1, as does a flat
// without a main timeline.
int32_t CFlatData::FindLabelFrame(std::string_view label) const
{
  if (!m_mainTimeLine) return -1;
  for (const CFlatLayerData* layer : m_mainTimeLine->GetLayers()) {
    if (layer->GetType() != format::kLayerScript) continue;
    for (const auto& [frame, key] : layer->GetScriptKeys())
      if (!key.label.empty() && key.label == label) return frame;
  }
  return -1;
}

// The text is built on the first call and kept, so later changes to the flat do not show in it.
// The reference points into this object.
const std::string& CFlatData::GetDebugText()
{
  if (!m_debugText.empty()) return m_debugText;
  const SFlatHeader& h = m_header;
  std::string& t = m_debugText;
  t += Format("FPS\n > %d\n\n", h.framesPerSecond);
  t += Format(common::SJIS("ビューサイズ (px)\n > [%d, %d]\n\n"), h.viewWidth, h.viewHeight);
  t += Format(common::SJIS("カメラからの距離 (m)\n > %f\n\n"), h.cameraDistance);
  t += Format(common::SJIS("１ｍのピクセル数\n > %f\n\n"), h.pixelsPerMetre);
  t += Format(common::SJIS("パーツとしてのサイズ (px)\n > [%d, %d]\n\n"), h.partWidth, h.partHeight);
  t += Format(common::SJIS("終了フレーム\n > %d\n\n"), GetEndFrame());
  t += Format(common::SJIS("サウンド数\n > %d\n\n"), int32_t(m_sounds.size()));
  // Image lines are gathered apart because the total printed above them is known only after the
  // loop.
  std::string images;
  float total = 0.0f;
  for (const auto& [name, surface] : m_images) {
    const bool mipmap = IsMipmapSurface(surface);
    // Both sides are rounded up to powers of two before the estimate: 300 x 200 counts as 512 x
    // 256 = 131072, which gives 512 kb, or 768 kb with mipmaps.
    const float kb = float(PowerOfTwoAtLeast(surface->GetWidth()) * PowerOfTwoAtLeast(surface->GetHeight())) *
                     (mipmap ? 0.005859375f : 0.00390625f);
    total += kb;
    images += Format(common::SJIS(" >> %s [%d x %d]\n >> αマップ%s ミップマップ%s\n >> %f kb\n\n"), name,
                     surface->GetWidth(), surface->GetHeight(),
                     common::SJIS(surface->HasAlpha() ? "あり" : "なし"), common::SJIS(mipmap ? "あり" : "なし"), kb);
  }
  t += Format(common::SJIS("テクスチャ数\n > %d枚 %f kb\n\n"), int32_t(m_images.size()), total);
  t += images;
  return m_debugText;
}

}  // namespace parts::flat
