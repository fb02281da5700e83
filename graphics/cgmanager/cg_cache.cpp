/*
 * Keeps pictures in one list whose order is their recency: Get and Add put an entry at the front,
 * and eviction takes from the back.
 */
#include "graphics/cgmanager/cg_cache.h"

#include <algorithm>
#include <cstdlib>

namespace cgmanager {

int64_t CCGCache::SizeOf(ISurface& surface)
{
  // Absolute values keep a negative pitch from shrinking the total.
  return (std::llabs(surface.GetPitch()) + std::llabs(surface.GetAlphaPitch())) * int64_t{surface.GetHeight()};
}

bool CCGCache::Contains(const std::string& name) const
{
  return std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.name == name; });
}

ISurface* CCGCache::Get(const std::string& name)
{
  auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.name == name; });
  if (it == m_entries.end()) return nullptr;
  m_entries.splice(m_entries.begin(), m_entries, it);
  ISurface* surface = m_entries.front().surface.Get();
  surface->AddRef();
  return surface;
}

bool CCGCache::Add(const std::string& name, ISurface* surface)
{
  if (!surface || Contains(name)) return false;
  const int64_t size = SizeOf(*surface);
  m_entries.push_front({name, common::CRef<ISurface>::Share(surface), size});
  m_total += size;
  // With a budget of 100, adding 50 to an older 60 makes 110, so the 60 goes and 50 stays.
  while (m_total > m_budget && m_entries.size() > 1) {
    m_total -= m_entries.back().size;
    m_entries.pop_back();
  }
  return true;
}

}  // namespace cgmanager
