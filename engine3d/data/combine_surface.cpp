// Quadrant packing of surfaces into combined surfaces.
#include "engine3d/data/combine_surface.h"

#include <bit>

namespace engine3d::data {

// Starts with one free rectangle, the whole surface at level 0. With a side of zero or less the
// queues stay empty, so nothing can be placed.
CCombineSurface::CCombineSurface(int width, int height) : m_width(width), m_height(height)
{
  if (width > 0 && height > 0) {
    m_free[0].push_back({0, 0, width, height});
    m_freeLevels = 1;
  }
}

int CCombineSurface::DeepestFittingLevel(int combinedWidth, int combinedHeight, int width, int height)
{
  // The half limit means the whole surface is never a cell: in 256 x 256 a width of 128 fits and
  // 129 gives -1.
  if (width < 1 || height < 1 || width > combinedWidth / 2 || height > combinedHeight / 2) return -1;
  int level = 0;
  // For 60 x 30 in 256 x 256, level 1 (128) and level 2 (64) hold it but level 3 (32) is narrower
  // than 60, so the result is 2.
  while (level + 1 < kLevels && (combinedWidth >> (level + 1)) >= width && (combinedHeight >> (level + 1)) >= height)
    ++level;
  return level;
}

bool CCombineSurface::FindCell(int width, int height, common::CRect& cell)
{
  // Every free rectangle of a deeper level is both narrower and lower than those above
  // it, so the best fit is the earliest freed rectangle of the deepest level that holds
  // the surface and has one.
  int level = DeepestFittingLevel(m_width, m_height, width, height);
  while (level >= 0 && m_free[static_cast<size_t>(level)].empty()) --level;
  if (level < 0) return false;
  common::CRect r = m_free[static_cast<size_t>(level)].front();
  m_free[static_cast<size_t>(level)].pop_front();
  // The level's bit must follow its queue, because CCombineSurfaceList picks its candidates from
  // these bits.
  if (m_free[static_cast<size_t>(level)].empty()) m_freeLevels &= ~(1u << level);
  // Splits down to the smallest quadrant that still holds the surface, keeping the top left one
  // and freeing the other three. A 60 x 30 surface in an empty 256 x 256 frees three 128 squares
  // and three 64 squares and gets the cell 0, 0, 64, 64.
  while (r.width / 2 >= width && r.height / 2 >= height) {
    const int w = r.width / 2;
    const int h = r.height / 2;
    auto& below = m_free[static_cast<size_t>(++level)];
    m_freeLevels |= 1u << level;
    below.push_back({r.x + w, r.y, w, h});
    below.push_back({r.x, r.y + h, w, h});
    below.push_back({r.x + w, r.y + h, w, h});
    r = {r.x, r.y, w, h};
  }
  cell = r;
  return true;
}

bool CCombineSurface::Add(ISurface* surface)
{
  if (!surface) return false;
  if (!m_placed.empty() && (surface->HasColor() != m_hasColor || surface->HasAlpha() != m_hasAlpha)) return false;
  if (m_index.count(surface)) return false;
  common::CRect cell;
  // Tested last because FindCell takes the cell out of the free queues; a refusal after it would
  // lose that cell.
  if (!FindCell(surface->GetWidth(), surface->GetHeight(), cell)) return false;
  if (m_placed.empty()) {
    m_hasColor = surface->HasColor();
    m_hasAlpha = surface->HasAlpha();
  }
  // Entries of m_placed are only appended, so the stored position stays valid.
  m_index.emplace(surface, m_placed.size());
  m_placed.push_back({common::CRef<ISurface>::Share(surface), cell});
  return true;
}

void CCombineSurface::Finish()
{
  if (m_placed.empty()) return;
  int right = 0;
  int bottom = 0;
  for (const CRegistedSurface& entry : m_placed) {
    if (entry.cell.x + entry.cell.width > right) right = entry.cell.x + entry.cell.width;
    if (entry.cell.y + entry.cell.height > bottom) bottom = entry.cell.y + entry.cell.height;
  }
  const auto powerOfTwo = [](int v) {
    int p = 1;
    while (p < v) p *= 2;
    return p;
  };
  // The size only ever shrinks. With a width of 300, cells reaching to 150 give 256, while cells
  // reaching to 300 would need 512 and the width stays 300.
  if (powerOfTwo(right) < m_width) m_width = powerOfTwo(right);
  if (powerOfTwo(bottom) < m_height) m_height = powerOfTwo(bottom);
  for (auto& level : m_free) level.clear();
  m_freeLevels = 0;
}

const common::CRect* CCombineSurface::GetCell(ISurface* surface) const
{
  auto it = m_index.find(surface);
  return it == m_index.end() ? nullptr : &m_placed[it->second].cell;
}

// The mapping divides by the current size, so values fetched before Finish no longer hold once it
// has shrunk the surface.
bool CCombineSurface::GetUVRect(ISurface* surface, float& uScale, float& uOffset, float& vScale, float& vOffset) const
{
  const common::CRect* cell = GetCell(surface);
  if (!cell) return false;
  const auto width = static_cast<float>(m_width);
  const auto height = static_cast<float>(m_height);
  // Scaled by the surface's own size, not its cell's, so u = 1 meets the image's edge. A 60 wide
  // surface at x = 64 in a width of 256 gets scale 0.234375 and offset 0.25.
  uScale = static_cast<float>(surface->GetWidth()) / width;
  uOffset = static_cast<float>(cell->x) / width;
  vScale = static_cast<float>(surface->GetHeight()) / height;
  vOffset = static_cast<float>(cell->y) / height;
  return true;
}

ISurface* CCombineSurface::CreateCombinedSurface(ISurfaceFactory* factory, IGraph* graph) const
{
  if (!factory || !graph) return nullptr;
  common::CRef<ISurface> out;
  if (m_hasColor && m_hasAlpha)
    out = common::CRef<ISurface>::Adopt(factory->CreateColorAlphaSurface(m_width, m_height, 32));
  else if (m_hasColor)
    out = common::CRef<ISurface>::Adopt(factory->CreateColorSurface(m_width, m_height, 32));
  else if (m_hasAlpha)
    out = common::CRef<ISurface>::Adopt(factory->CreateAlphaSurface(m_width, m_height));
  // Also reached with both flags false, as when nothing was placed: no factory call was made then.
  if (!out) return nullptr;
  // The copies cover only the images, so unused cell margins and free areas keep this fill.
  graph->FillColorAlpha(out.Get(), 0, 0, m_width, m_height, 0, 0, 0, 0);
  for (const CRegistedSurface& entry : m_placed) {
    ISurface* s = entry.surface.Get();
    graph->Copy(out.Get(), entry.cell.x, entry.cell.y, s, 0, 0, s->GetWidth(), s->GetHeight());
  }
  return out.Detach();
}

int CCombineSurfaceList::KindOf(ISurface* surface)
{
  return (surface->HasColor() ? 1 : 0) | (surface->HasAlpha() ? 2 : 0);
}

// Brings m_room in line with the free levels of combined surface i, touching only the levels whose
// bit changed. It has to run after each successful Add, or the search would work on old levels.
void CCombineSurfaceList::UpdateIndex(size_t i)
{
  const CCombineSurface& s = *m_surfaces[i];
  const int kind = (s.HasColor() ? 1 : 0) | (s.HasAlpha() ? 2 : 0);
  if (m_indexed.size() <= i) m_indexed.resize(i + 1, 0);
  const uint32_t now = s.GetFreeLevels();
  // Visits the set bits from the lowest up; changed & (changed - 1) clears the one just handled. A
  // new 256 x 256 surface holding one 60 x 30 image has the value 6, so it is entered at levels 1
  // and 2.
  for (uint32_t changed = now ^ m_indexed[i]; changed; changed &= changed - 1) {
    const int level = std::countr_zero(changed);
    auto& room = m_room[static_cast<size_t>(kind)][static_cast<size_t>(level)];
    if (now & (1u << level))
      room.insert(i);
    else
      room.erase(i);
  }
  m_indexed[i] = now;
}

bool CCombineSurfaceList::Add(ISurface* surface)
{
  if (!surface) return false;
  const int kind = KindOf(surface);
  // Every combined surface has one size until Build, so one level bound serves them all;
  // a combined surface asked in turn would take the surface exactly when it has a free
  // rectangle at that level or above.
  const int deepest =
      CCombineSurface::DeepestFittingLevel(m_width, m_height, surface->GetWidth(), surface->GetHeight());
  size_t from = 0;
  while (deepest >= 0) {
    // The surface count stands for "none found". Taking the lowest position over all usable levels
    // keeps the filling order, even when a later combined surface has a closer fit.
    size_t first = m_surfaces.size();
    for (int level = 0; level <= deepest; ++level) {
      const auto& room = m_room[static_cast<size_t>(kind)][static_cast<size_t>(level)];
      auto it = room.lower_bound(from);
      if (it != room.end() && *it < first) first = *it;
    }
    if (first == m_surfaces.size()) break;
    if (m_surfaces[first]->Add(surface)) {
      UpdateIndex(first);
      return true;
    }
    from = first + 1;  // it holds this surface already
  }
  auto fresh = std::make_unique<CCombineSurface>(m_width, m_height);
  // A surface that fits nowhere (deepest is -1) skips the loop and is refused here, and the fresh
  // combined surface is discarded.
  if (!fresh->Add(surface)) return false;
  m_surfaces.push_back(std::move(fresh));
  UpdateIndex(m_surfaces.size() - 1);
  return true;
}

void CCombineSurfaceList::Build()
{
  std::vector<std::unique_ptr<CCombineSurface>> kept;
  for (auto& s : m_surfaces) {
    if (s->GetSurfaceCount() < 2) continue;
    s->Finish();
    kept.push_back(std::move(s));
  }
  m_surfaces = std::move(kept);
  // The index stores positions in m_surfaces, which shift when entries are dropped, and finished
  // surfaces have no room left to offer.
  m_indexed.clear();
  for (auto& kind : m_room)
    for (auto& level : kind) level.clear();
}

}  // namespace engine3d::data
