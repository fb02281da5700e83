/*
 * Answers requests for character pictures from a map ordered by style and text. GetTextSurface
 * purges first, then looks the key up, and on a miss draws, rescales if needed and stores the
 * result. It also maintains the byte total and the use stamps that Purge relies on, so a change to
 * how entries are added must keep both in step.
 */
#include "graphics/textsurface/text_surface_manager.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace textsurface {

bool CacheKeyLess::operator()(const CTextSurfaceCacheProperty& a, const CTextSurfaceCacheProperty& b) const
{
  // Two styles count as equal when neither sorts before the other; only then does the text decide.
  if (StyleLess(a.m_style, b.m_style)) return true;
  if (StyleLess(b.m_style, a.m_style)) return false;
  return a.m_text < b.m_text;  // char_traits<char> compares bytes as unsigned
}

void CTextSurfaceManager::Configure(ISurfaceFactory* factory, IGraph* graph, std::string fontPackPath)
{
  m_factory = common::CRef<ISurfaceFactory>::Share(factory);
  m_graph = common::CRef<IGraph>::Share(graph);
  m_creater.SetGraphics(factory, graph);
  m_creater.SetFontPackPath(std::move(fontPackPath));
}

void CTextSurfaceManager::Purge()
{
  if (m_byteTotal < kPurgeThreshold) return;
  std::vector<decltype(m_cache)::iterator> entries;
  entries.reserve(m_cache.size());
  for (auto it = m_cache.begin(); it != m_cache.end(); ++it) entries.push_back(it);
  // Oldest first.
  std::sort(entries.begin(), entries.end(), [](auto a, auto b) { return a->second->m_stamp < b->second->m_stamp; });
  for (auto it : entries) {
    if (m_byteTotal < kPurgeTarget) break;
    ISurface* s = it->second->m_surface;
    // The size is read before erase, which drops the cache's reference and may destroy the
    // surface; a caller that holds its own reference keeps the picture.
    m_byteTotal -= int64_t(s->GetWidth()) * s->GetHeight() * 4;
    m_cache.erase(it);
  }
}

int CTextSurfaceManager::NearestPackSize(const CTextSurfaceProperty& style)
{
  if (style.m_fontType < kExternalFontBase || !m_creater.EnsureFontPack()) return 0;
  const int wanted = style.m_fontSize > INT_MAX / kSupersample ? INT_MAX : kSupersample * style.m_fontSize;
  return m_creater.FontPack().GetNearestSize(style.m_fontType - kExternalFontBase, wanted);
}

ISurface* CTextSurfaceManager::GetTextSurface(const CTextSurfaceProperty& asked, std::string_view text)
{
  Purge();
  CTextSurfaceProperty style = asked;
  style.m_fontSize = ClampFontSize(asked.m_fontSize);
  CTextSurfaceCacheProperty key{style, std::string(text)};
  if (auto it = m_cache.find(key); it != m_cache.end()) {
    it->second->m_stamp = m_nextStamp++;
    it->second->m_surface->AddRef();
    return it->second->m_surface;
  }

  CTextSurfaceProperty rendering = style;
  const int nearest = NearestPackSize(style);
  // A pack without sizes answers 0; that font then draws at the asked size.
  if (nearest > 0) rendering.m_fontSize = nearest / kSupersample;
  auto picture = common::CRef<ISurface>::Adopt(m_creater.CreateTextSurface(rendering, text));
  if (!picture) return nullptr;

  const int w = picture->GetWidth(), h = picture->GetHeight();
  int scaledW = w, scaledH = h;
  if (nearest > 0) {
    // Pack sizes are in canvas pixels: asked size 20 wants 80, and if 64 is nearest the glyph is
    // drawn at 16, so the factor 80 / 64 = 1.25 turns a 16 x 16 picture into 20 x 20.
    const float factor = float(int64_t(style.m_fontSize) * kSupersample) / float(nearest);
    const float fw = float(w) * factor, fh = float(h) * factor;
    // Tested before the casts, because converting a float beyond the int range is undefined; the
    // negated form makes a NaN fail as well.
    if (!(fw < 2.0e9f && fh < 2.0e9f)) return nullptr;
    scaledW = int(fw);
    scaledH = int(fh);
  }
  if (scaledW != w || scaledH != h) {
    if (!m_factory || !m_graph) return nullptr;
    auto scaled = common::CRef<ISurface>::Adopt(m_factory->CreateColorAlphaSurface(scaledW, scaledH, 32));
    if (!scaled) return nullptr;
    m_graph->StretchBilinear(scaled.Get(), 0, 0, float(scaledW), float(scaledH), picture.Get(), 0, 0, float(w),
                             float(h));
    picture = scaled;
  }

  ISurface* surface = picture.Detach();
  surface->AddRef();  // the cache's reference
  // The key carries the asked size, not the drawn one, so the same request finds the rescaled
  // picture next time.
  m_cache.emplace(std::move(key), std::make_unique<CTextSurfaceCache>(surface, m_nextStamp++));
  m_byteTotal += int64_t(scaledW) * scaledH * 4;
  return surface;
}

}  // namespace textsurface
