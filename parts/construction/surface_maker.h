#pragma once
// Turns a step list into a surface: runs the steps in order against one working surface,
// stops drawing at the first step that fails, and caches finished surfaces keyed by the
// whole list, so that every construction part with an equal list shows the very same
// surface. A run that failed is cached with its failure, and a later hit answers the
// failure again (with its report) instead of passing for a good build. Entries nobody
// else holds are dropped at the next addition. One maker per parts engine; entry thread.
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "contracts/graphics/surface.h"
#include "parts/construction/construction_process.h"
#include "parts/sprites/sprite_services.h"

namespace parts::construction {

class CConstructionSurfaceMaker {
public:
  CConstructionSurfaceMaker() = default;
  ~CConstructionSurfaceMaker();
  CConstructionSurfaceMaker(const CConstructionSurfaceMaker&) = delete;
  CConstructionSurfaceMaker& operator=(const CConstructionSurfaceMaker&) = delete;

  // The surface with one reference for the caller, or null. `failed` is true when a step
  // failed (the surface then holds what was drawn before) or no surface resulted; an
  // empty list gives null with `failed` false.
  ISurface* Make(const sprites::SSpriteServices& services, const CConstructionProcessList& list, bool& failed);

  size_t CacheCount() const { return m_entries.size(); }

private:
  struct SEntry {
    CConstructionProcessList list;
    size_t hash = 0;
    ISurface* surface = nullptr;  // one reference
    bool failed = false;
    std::string report;  // the failing step's message
  };

  SEntry* Find(const CConstructionProcessList& list, size_t hash) const;
  void AddToCache(ISurface* surface, const CConstructionProcessList& list, size_t hash, bool failed,
                  const std::string& report);
  void PurgeUnused();
  void RebuildIndex();

  std::vector<std::unique_ptr<SEntry>> m_entries;  // in insertion order
  std::unordered_multimap<size_t, SEntry*> m_index;
};

}  // namespace parts::construction
