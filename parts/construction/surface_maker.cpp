/*
 * Builds the surface for a step list, or answers from the cache when an equal list was built
 * before. On a miss, Make runs the steps through a CStepRun, takes a reference to the result and
 * passes it to AddToCache, which first purges entries that nobody else holds. Reference counts tie
 * this together: each entry owns one and the caller gets another.
 */
#include "parts/construction/surface_maker.h"

#include "parts/construction/step_run.h"
#include "parts/sprites/sprite_services.h"

namespace parts::construction {

CConstructionSurfaceMaker::~CConstructionSurfaceMaker()
{
  for (const auto& entry : m_entries) entry->surface->Release();
}

ISurface* CConstructionSurfaceMaker::Make(const sprites::SSpriteServices& services,
                                          const CConstructionProcessList& list, bool& failed)
{
  failed = false;
  if (list.steps.empty()) return nullptr;
  const size_t hash = list.Hash();
  if (SEntry* hit = Find(list, hash)) {
    hit->surface->AddRef();
    if (hit->failed) {
      failed = true;
      services.Report(hit->report);
    }
    return hit->surface;
  }
  ISurface* surface = nullptr;
  std::string report;
  {
    CStepRun run(services);
    for (const CConstructionProcess& step : list.steps) {
      const StepExecutor executor = FindStepExecutor(step.command);
      // An unknown command is passed over and does not fail the run.
      if (!executor) continue;
      if (failed) break;  // every later step is skipped
      failed = !executor(run, step);
    }
    surface = run.Surface().PeekSurface();
    // Taken while the run still holds the surface, since the run ends with this block. This
    // reference becomes the caller's.
    if (surface) surface->AddRef();
    report = run.FailureReport();
  }
  // A result without a surface is not cached, so the next call with this list runs the steps
  // again.
  if (!surface) {
    failed = true;
    return nullptr;
  }
  AddToCache(surface, list, hash, failed, report);
  return surface;
}

CConstructionSurfaceMaker::SEntry* CConstructionSurfaceMaker::Find(const CConstructionProcessList& list,
                                                                   size_t hash) const
{
  const auto [first, last] = m_index.equal_range(hash);
  for (auto it = first; it != last; ++it)
    if (it->second->list.Equals(list)) return it->second;
  return nullptr;
}

void CConstructionSurfaceMaker::AddToCache(ISurface* surface, const CConstructionProcessList& list, size_t hash,
                                           bool failed, const std::string& report)
{
  PurgeUnused();
  if (!surface || Find(list, hash)) return;
  auto entry = std::make_unique<SEntry>();
  entry->list = list;
  entry->hash = hash;
  entry->surface = surface;
  entry->failed = failed;
  entry->report = report;
  surface->AddRef();
  m_index.emplace(hash, entry.get());
  m_entries.push_back(std::move(entry));
}

void CConstructionSurfaceMaker::PurgeUnused()
{
  size_t kept = 0;
  for (size_t i = 0; i < m_entries.size(); ++i) {
    // Released to nothing: the cache was the last holder and the surface is gone.
    if (m_entries[i]->surface->Release() == 0) continue;
    m_entries[i]->surface->AddRef();
    // Closes the gaps while keeping the order: if B of A, B, C is dropped, C moves to slot 1.
    if (kept != i) m_entries[kept] = std::move(m_entries[i]);
    ++kept;
  }
  if (kept == m_entries.size()) return;
  m_entries.resize(kept);
  // The index holds plain pointers to entries, some of them now destroyed, so it must be rebuilt
  // before the next Find.
  RebuildIndex();
}

void CConstructionSurfaceMaker::RebuildIndex()
{
  m_index.clear();
  for (const auto& entry : m_entries) m_index.emplace(entry->hash, entry.get());
}

}  // namespace parts::construction
