#pragma once
// The cache of character pictures: one picture per character and full text style, kept
// until the cache's byte total reaches 16 MiB, when the least recently used pictures go
// until it is below 8 MiB. Pictures of pack fonts are drawn at the pack's nearest size
// and rescaled. Entry thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "graphics/textsurface/text_surface_creater.h"

namespace textsurface {

// The cache key: the whole style and the character's bytes.
struct CTextSurfaceCacheProperty {
  CTextSurfaceProperty m_style;
  std::string m_text;
};

struct CacheKeyLess {
  bool operator()(const CTextSurfaceCacheProperty& a, const CTextSurfaceCacheProperty& b) const;
};

// A cached picture: the cache's own reference and the stamp of its last use. The stamp
// is 64-bit so that a long session never wraps it and purges its newest pictures first.
class CTextSurfaceCache {
public:
  CTextSurfaceCache(ISurface* surface, uint64_t stamp) : m_surface(surface), m_stamp(stamp) {}
  ~CTextSurfaceCache()
  {
    if (m_surface) m_surface->Release();
  }
  CTextSurfaceCache(const CTextSurfaceCache&) = delete;
  CTextSurfaceCache& operator=(const CTextSurfaceCache&) = delete;

  ISurface* m_surface;
  uint64_t m_stamp;
};

class CTextSurfaceManager {
public:
  static constexpr int64_t kPurgeThreshold = 16777216;
  static constexpr int64_t kPurgeTarget = 8388608;

  // Hands the factory and renderer (each with a reference of its own) to the creater and
  // keeps them for rescaling; the font pack is opened on first use.
  void Configure(ISurfaceFactory* factory, IGraph* graph, std::string fontPackPath);

  // The picture of one character with a reference for the caller, or null. Both take the
  // style's font size clamped (ClampFontSize).
  ISurface* GetTextSurface(const CTextSurfaceProperty& style, std::string_view text);
  bool GetTextWidth(const CTextSurfaceProperty& style, std::string_view text, int& width)
  {
    CTextSurfaceProperty sized = style;
    sized.m_fontSize = ClampFontSize(style.m_fontSize);
    return m_creater.GetTextWidth(sized, text, width);
  }
  // Runs when the byte total has reached the threshold: least recently used first, until
  // the total is below the target.
  void Purge();

  int64_t ByteTotal() const { return m_byteTotal; }
  size_t CacheCount() const { return m_cache.size(); }
  CTextSurfaceCreater& Creater() { return m_creater; }
  // Tests move the total and the stamp counter to the edges they check.
  void SetByteTotal(int64_t total) { m_byteTotal = total; }
  void SetNextStamp(uint64_t stamp) { m_nextStamp = stamp; }

private:
  // The pack's size for a font type and text size, or 0 when the picture is not rescaled.
  int NearestPackSize(const CTextSurfaceProperty& style);

  std::map<CTextSurfaceCacheProperty, std::unique_ptr<CTextSurfaceCache>, CacheKeyLess> m_cache;
  int64_t m_byteTotal = 0;
  CTextSurfaceCreater m_creater;
  uint64_t m_nextStamp = 0;
  common::CRef<ISurfaceFactory> m_factory;
  common::CRef<IGraph> m_graph;
};

}  // namespace textsurface
