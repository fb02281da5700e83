#pragma once
// Game textures: a cached image (a resource surface) and, while the global texture
// reduction applies, a smaller area-averaged copy of it; the texture manager that shares
// them by name and applies the reduction level; and texture lists, one texture or a
// numbered sequence of animation frames ("a.png", "a[1].png", "a[2].png", ...).
//
// Locks: the manager's lock covers lookups, loads, reduction changes and purges; it nests
// inside the polygon lock and outside the resource manager's surface lock.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine3d/data/resource_surface.h"
#include "foundation/common/interface.h"
#include "foundation/common/ref_forms.h"
#include "foundation/thread/critical_section.h"

namespace engine3d::data {

class CResourceManager;

// Counted under its own lock; the count is readable for the manager's purge.
class CGameTexture final : public common::CLockedCachedRefCount<IInterface> {
public:
  CGameTexture(CResourceManager* manager, int reductionLevel) : m_manager(manager), m_level(reductionLevel) {}

  // Each takes its source from the resource manager's matching image loader and reports
  // (but accepts) a size that is not a power of two. False without a resource manager,
  // without the image or when the reduction fails.
  bool Load(const std::string& image);
  bool LoadWithAlpha(const std::string& image, const std::string& alphaMap);
  bool LoadNormal(const std::string& image);
  bool LoadNormalWithAlpha(const std::string& image, const std::string& alphaMap);
  // Remakes the reduced copy for the current level; level 0 keeps none.
  bool CreateReducedTexture(ISurface* source);

  // What draws: the reduced copy while there is one, else the source.
  ISurface* GetSurface() const;
  CResourceSurface* GetSource() const { return m_source.Get(); }
  ISurface* GetReduced() const { return m_reduced.Get(); }
  const std::string& GetName() const { return m_name; }
  uint32_t GetNameCRC() const { return m_nameCrc; }
  int GetReductionLevel() const { return m_level; }
  void SetReductionLevel(int level) { m_level = level; }

private:
  bool Finish(CResourceSurface* source, const std::string& image, bool normal);

  common::CRef<CResourceSurface> m_source;
  common::CRef<ISurface> m_reduced;
  std::string m_name;
  uint32_t m_nameCrc = 0;
  CResourceManager* m_manager;
  int m_level;
  int m_extraShift = 0;
};

class CGameTextureManager {
public:
  explicit CGameTextureManager(CResourceManager* manager) : m_manager(manager) {}
  ~CGameTextureManager() { Clear(); }
  CGameTextureManager(const CGameTextureManager&) = delete;
  CGameTextureManager& operator=(const CGameTextureManager&) = delete;

  // One reference for the caller, or null. Colour and normal textures share one map and
  // one key (image, or image + "+" + alpha map), so the first kind asked for a name wins.
  CGameTexture* GetTexture(const std::string& image, const std::string& alphaMap);
  CGameTexture* GetNormalTexture(const std::string& image, const std::string& alphaMap);
  // Rebuilds the reduced copy of every texture of another level; the first failure stops
  // and leaves the manager's level as it was (textures already rebuilt keep the new one).
  bool SetTextureReduction(int level);
  // Drops every texture only the manager holds.
  void PurgeUnused();
  void Clear();

  CResourceManager* GetResourceManager() const { return m_manager; }
  int GetReductionLevel() const { return m_level; }
  size_t GetCount();

private:
  CGameTexture* Get(const std::string& image, const std::string& alphaMap, bool normal);

  std::map<std::string, CGameTexture*> m_map;  // one reference per entry
  thread::CCriticalSection m_section;
  int m_level = 0;
  CResourceManager* m_manager;
};

// Element 0 is the base texture, then the numbered frames; one reference each.
class CGameTextureList {
public:
  CGameTextureList() = default;
  ~CGameTextureList() { Clear(); }
  CGameTextureList(const CGameTextureList&) = delete;
  CGameTextureList& operator=(const CGameTextureList&) = delete;

  // The image and its frames "name[1].ext", "name[2].ext", ... up to the first missing one
  // (with an alpha map, a frame needs both its image and its alpha map). An empty name
  // gives an empty list and true; a missing base texture is reported, false.
  bool Load(const std::string& image, const std::string& alphaMap, CGameTextureManager* manager);
  void Clear();
  // Adds every texture of the list (no reference added).
  void CollectTextures(std::set<CGameTexture*>& out) const;

  size_t GetCount() const { return m_textures.size(); }
  CGameTexture* Get(size_t i) const { return m_textures[i]; }

private:
  std::vector<CGameTexture*> m_textures;
};

}  // namespace engine3d::data
