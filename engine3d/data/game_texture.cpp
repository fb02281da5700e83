// Game textures, the texture manager and texture lists.
#include "engine3d/data/game_texture.h"

#include "engine3d/data/error_reporter.h"
#include "engine3d/data/resource_manager.h"
#include "engine3d/data/texture_helpers.h"
#include "foundation/common/sjis.h"
#include "foundation/format/format.h"

namespace engine3d::data {

// The reduced copy takes precedence; without a reduction the source itself is used.
ISurface* CGameTexture::GetSurface() const
{
  return m_reduced ? m_reduced.Get() : static_cast<ISurface*>(m_source.Get());
}

bool CGameTexture::Load(const std::string& image)
{
  if (!m_manager) return false;
  // The old surfaces are let go before the new load, so after a failed load the previous image is
  // gone as well.
  m_reduced.Reset();
  m_source.Reset();
  return Finish(m_manager->GetSurface(image), image, false);
}

bool CGameTexture::LoadWithAlpha(const std::string& image, const std::string& alphaMap)
{
  if (!m_manager) return false;
  m_reduced.Reset();
  m_source.Reset();
  return Finish(m_manager->GetSurfaceWithAlpha(image, alphaMap), image, false);
}

bool CGameTexture::LoadNormal(const std::string& image)
{
  if (!m_manager) return false;
  m_reduced.Reset();
  m_source.Reset();
  return Finish(m_manager->GetNormalSurface(image), image, true);
}

bool CGameTexture::LoadNormalWithAlpha(const std::string& image, const std::string& alphaMap)
{
  if (!m_manager) return false;
  m_reduced.Reset();
  m_source.Reset();
  return Finish(m_manager->GetNormalSurfaceWithAlpha(image, alphaMap), image, true);
}

// The shared end of the four loaders. It takes over the caller's reference to the source, and the
// name and its checksum are set only once the reduced copy has been made.
bool CGameTexture::Finish(CResourceSurface* source, const std::string& image, bool normal)
{
  if (!source) return false;
  m_source = common::CRef<CResourceSurface>::Adopt(source);
  if (!CreateReducedTexture(source)) return false;
  // A size that is not a power of two is only reported; the load still succeeds.
  if (!IsPowerOfTwoSize(source))
    Report3DError(Format(normal ? common::SJIS("法線テクスチャ [%s]\nは２の累乗サイズではありません")
                                : common::SJIS("テクスチャ [%s]\nは２の累乗サイズではありません"),
                         image.c_str()));
  m_name = image;
  m_nameCrc = TextureNameCrc(m_name);
  return true;
}

bool CGameTexture::CreateReducedTexture(ISurface* source)
{
  m_reduced.Reset();
  int shift = m_level + m_extraShift;
  // No reduction asked for: m_reduced stays empty and GetSurface falls back to the source.
  if (shift <= 0) return true;
  // Shifting a 32-bit int by 32 or more is undefined, so the shift is capped.
  if (shift > 30) shift = 30;
  // Each shift step halves a side, but never below 1: 256 x 2 with a shift of 2 becomes 64 x 1.
  const int width = source->GetWidth() >> shift > 0 ? source->GetWidth() >> shift : 1;
  const int height = source->GetHeight() >> shift > 0 ? source->GetHeight() >> shift : 1;
  ISurfaceFactory* factory = m_manager ? m_manager->GetSurfaceFactory() : nullptr;
  if (!factory) return false;
  m_reduced = common::CRef<ISurface>::Adopt(source->HasColor() && source->HasAlpha()
                                                ? factory->CreateColorAlphaSurface(width, height, 32)
                                                : factory->CreateColorSurface(width, height, 32));
  if (!m_reduced) return false;
  if (!source->HasColor()) return true;
  return ShrinkAreaAverage(m_manager->GetGraph(), m_reduced.Get(), width, height, source, 0, 0, source->GetWidth(),
                           source->GetHeight());
}

// Returns a texture with one reference for the caller, loading it on first request. The lock is
// held during the load, so two threads asking for the same key cannot both load it.
CGameTexture* CGameTextureManager::Get(const std::string& image, const std::string& alphaMap, bool normal)
{
  thread::CCriticalLock lock(m_section);
  const std::string key = alphaMap.empty() ? image : image + "+" + alphaMap;
  auto it = m_map.find(key);
  if (it != m_map.end()) {
    it->second->AddRef();
    return it->second;
  }
  auto* texture = new CGameTexture(m_manager, m_level);
  const bool loaded = alphaMap.empty() ? (normal ? texture->LoadNormal(image) : texture->Load(image))
                                       : (normal ? texture->LoadNormalWithAlpha(image, alphaMap)
                                                 : texture->LoadWithAlpha(image, alphaMap));
  if (!loaded) {
    texture->Release();
    return nullptr;
  }
  // The reference from construction goes to the caller and this second one belongs to the map,
  // which is what PurgeUnused counts on.
  texture->AddRef();
  m_map.emplace(key, texture);
  return texture;
}

CGameTexture* CGameTextureManager::GetTexture(const std::string& image, const std::string& alphaMap)
{
  return Get(image, alphaMap, false);
}

CGameTexture* CGameTextureManager::GetNormalTexture(const std::string& image, const std::string& alphaMap)
{
  return Get(image, alphaMap, true);
}

bool CGameTextureManager::SetTextureReduction(int level)
{
  if (level == m_level) return true;
  thread::CCriticalLock lock(m_section);
  for (auto& [key, texture] : m_map) {
    if (texture->GetReductionLevel() == level) continue;
    // Set before the copy is rebuilt, because CreateReducedTexture computes its shift from the
    // texture's level.
    texture->SetReductionLevel(level);
    if (texture->GetSource() && !texture->CreateReducedTexture(texture->GetSource())) return false;
  }
  // Textures that Get creates later start with this level.
  m_level = level;
  return true;
}

void CGameTextureManager::PurgeUnused()
{
  thread::CCriticalLock lock(m_section);
  for (auto it = m_map.begin(); it != m_map.end();) {
    // A count of 1 means only the map still holds the texture. Get hands out references under the
    // same lock, so none can be given out from the map between this test and the erase.
    if (it->second->RefCount() == 1) {
      it->second->Release();
      it = m_map.erase(it);
    } else {
      ++it;
    }
  }
}

void CGameTextureManager::Clear()
{
  thread::CCriticalLock lock(m_section);
  // Only the map's references are dropped: a texture still held elsewhere lives on, but the next
  // request for its key loads a new one.
  for (auto& [key, texture] : m_map) texture->Release();
  m_map.clear();
}

size_t CGameTextureManager::GetCount()
{
  thread::CCriticalLock lock(m_section);
  return m_map.size();
}

bool CGameTextureList::Load(const std::string& image, const std::string& alphaMap, CGameTextureManager* manager)
{
  Clear();
  // No image name is a valid state: the list is empty and the load counts as successful.
  if (image.empty()) return true;
  CGameTexture* base = manager ? manager->GetTexture(image, alphaMap) : nullptr;
  // A missing manager is reported like a failed load, so manager is not null from here on.
  if (!base) {
    if (alphaMap.empty())
      return Report3DError(Format(common::SJIS("テクスチャ【 %s 】\nの読み込みに失敗しました"), image.c_str()));
    return Report3DError(Format(common::SJIS("テクスチャ【 %s 】\n【 %s 】\nの読み込みに失敗しました"), image.c_str(),
                                alphaMap.c_str()));
  }
  m_textures.push_back(base);
  // Looks for further frames under numbered names, starting at 1 after the base texture. The first
  // gap ends the search: with frames 1, 2 and 4 present the list holds the base and two frames.
  for (int n = 1;; ++n) {
    CResourceManager* resources = manager->GetResourceManager();
    const std::string frame = MakeNumberedTextureName(n, image);
    const std::string frameAlpha = MakeNumberedTextureName(n, alphaMap);
    if (!resources || !resources->IsExist(frame) || (!frameAlpha.empty() && !resources->IsExist(frameAlpha))) break;
    CGameTexture* texture = manager->GetTexture(frame, frameAlpha);
    // A numbered frame that exists but fails to load also ends the list, and Load still returns
    // true.
    if (!texture) break;
    m_textures.push_back(texture);
  }
  return true;
}

void CGameTextureList::Clear()
{
  // Gives back the references that GetTexture handed to Load.
  for (CGameTexture* texture : m_textures) texture->Release();
  m_textures.clear();
}

// The set receives bare pointers without added references, so they stay valid only while someone
// else holds the textures. A texture used by several lists appears in it once.
void CGameTextureList::CollectTextures(std::set<CGameTexture*>& out) const
{
  for (CGameTexture* texture : m_textures)
    if (texture) out.insert(texture);
}

}  // namespace engine3d::data
