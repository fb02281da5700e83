#pragma once
// One shared texture per surface for the drawables that show it. A cached texture lives
// while somebody holds it; when a release leaves only the cache holding it, it becomes a
// candidate of the next purge, which drops it unless it was asked for again in between.
#include <functional>
#include <map>
#include <set>

#include "contracts/graphics/graph_engine.h"
#include "contracts/graphics/surface.h"

namespace glrenderer {
class CTexture;
}

namespace graphengine {

class CTextureManager;

class CCachedTexture : public ITexture {
public:
  CCachedTexture(CTextureManager* manager, glrenderer::CTexture* texture, bool mipmap);
  ~CCachedTexture() override;
  CCachedTexture(const CCachedTexture&) = delete;
  CCachedTexture& operator=(const CCachedTexture&) = delete;

  int AddRef() override { return ++m_refs; }
  int Release() override;
  // Shared textures are made by the cache only.
  bool Create(ISurface*, bool) { return false; }
  void Destroy() {}
  bool IsCreated() const;
  bool HasColor() const;
  bool HasAlpha() const;
  int GetWidth() const;
  int GetHeight() const;
  int GetTextureWidth() const;
  int GetTextureHeight() const;
  bool Bind(int stage, int filter, int ignored, int clamp) override;

  bool HasMipmaps() const { return m_mipmap; }
  glrenderer::CTexture* GetTexture() const { return m_texture; }
  // The cache went away first: later releases tell nobody.
  void Detach() { m_manager = nullptr; }
  // Puts a new real texture (with one reference taken here) in place of the old one.
  void Replace(glrenderer::CTexture* texture, bool mipmap);

private:
  int m_refs = 1;
  CTextureManager* m_manager;
  glrenderer::CTexture* m_texture;
  bool m_mipmap;
};

class CTextureManager {
public:
  // A new, not yet created texture with one reference, or null.
  using TextureMaker = std::function<glrenderer::CTexture*()>;

  explicit CTextureManager(TextureMaker maker) : m_maker(std::move(maker)) {}
  ~CTextureManager() { Clear(); }
  CTextureManager(const CTextureManager&) = delete;
  CTextureManager& operator=(const CTextureManager&) = delete;

  // The shared texture of the surface with one reference for the caller, or null. A
  // request with mipmaps upgrades an entry made without them, for every holder.
  CCachedTexture* Get(ISurface* surface, bool mipmap);
  void Purge();
  void Clear();
  size_t GetCount() const { return m_entries.size(); }

  void AddCandidate(CCachedTexture* texture) { m_candidates.insert(texture); }

private:
  TextureMaker m_maker;
  std::map<ISurface*, CCachedTexture*> m_entries;
  std::set<CCachedTexture*> m_candidates;
};

}  // namespace graphengine
