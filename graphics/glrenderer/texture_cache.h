#pragma once
// One shared texture per surface for the drawables that show it. A cached texture lives
// while somebody holds it; when a release leaves only the cache holding it, it becomes a
// candidate of the next purge, which drops it unless it was asked for again in between.
#include <functional>
#include <map>
#include <set>

#include "contracts/graphics/surface.h"
#include "foundation/common/ref_forms.h"

namespace glrenderer {

class CTexture;

class CTextureCache final : public common::IPurgeList {
public:
  // A new, not yet created texture with one reference, or null.
  using TextureMaker = std::function<CTexture*()>;

  explicit CTextureCache(TextureMaker maker) : m_maker(std::move(maker)) {}
  ~CTextureCache() { Clear(); }
  CTextureCache(const CTextureCache&) = delete;
  CTextureCache& operator=(const CTextureCache&) = delete;

  // The shared texture of the surface with one reference for the caller, or null. A
  // request with mipmaps upgrades an entry made without them, for every holder; so does
  // `reload` after the surface's pixels changed.
  CTexture* Get(ISurface* surface, bool mipmap, bool reload = false);
  void Purge();
  // Lets go of every texture; outside holders keep theirs alive.
  void Clear();
  size_t GetCount() const { return m_entries.size(); }

  template <class F>
  void ForEach(F&& f) const
  {
    for (const auto& entry : m_entries) f(entry.second);
  }

  void AddPurgeCandidate(IInterface* object) override { m_candidates.insert(object); }

private:
  TextureMaker m_maker;
  std::map<ISurface*, CTexture*> m_entries;
  std::set<IInterface*> m_candidates;
};

}  // namespace glrenderer
