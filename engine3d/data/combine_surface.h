#pragma once
// Many small textures of one model packed into larger combined surfaces, so that the
// model draws with fewer texture switches. Each combined surface places its surfaces by
// splitting free rectangles into quadrants: a surface gets a cell whose sides are the
// combined surface's sides halved one or more times, the smallest such cell that is free.
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "contracts/graphics/graph.h"
#include "contracts/graphics/surface.h"
#include "foundation/common/interface.h"
#include "foundation/common/rect.h"

namespace engine3d::data {

class CCombineSurface {
public:
  CCombineSurface(int width, int height);
  ~CCombineSurface() = default;
  CCombineSurface(const CCombineSurface&) = delete;
  CCombineSurface& operator=(const CCombineSurface&) = delete;

  // Places the surface (adding a reference). False when it is placed here already, when
  // its colour and alpha flags differ from the first surface's, or when no cell fits it
  // (a side above half the combined side, or no free cell large enough).
  bool Add(ISurface* surface);
  // Takes the free cell for a w x h surface out of the free rectangles: the smallest
  // that fits, the earliest freed among equals. False when none fits or a side is below 1.
  bool FindCell(int width, int height, common::CRect& cell);
  // Shrinks the size to the powers of two that hold every cell and drops the free
  // rectangles: nothing can be placed afterwards.
  void Finish();
  // The texture-coordinate mapping of a placed surface: u' = u * uScale + uOffset.
  bool GetUVRect(ISurface* surface, float& uScale, float& uOffset, float& vScale, float& vOffset) const;
  // A new surface (one reference for the caller) holding every placed surface at its
  // cell over transparent black; null when nothing was placed or creation fails.
  ISurface* CreateCombinedSurface(ISurfaceFactory* factory, IGraph* graph) const;

  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  bool HasColor() const { return m_hasColor; }
  bool HasAlpha() const { return m_hasAlpha; }
  size_t GetSurfaceCount() const { return m_placed.size(); }
  // The cell of a placed surface, or null.
  const common::CRect* GetCell(ISurface* surface) const;
  // Bit k set while a free rectangle of depth k (0 = the whole surface, 1 = a quadrant,
  // ...) is left; the list uses it to find the first combined surface with room.
  uint32_t GetFreeLevels() const { return m_freeLevels; }
  // The deepest level of a combined surface of the given size whose rectangles hold a
  // w x h surface; -1 when none does (a side below 1 or above half the combined side).
  static int DeepestFittingLevel(int combinedWidth, int combinedHeight, int width, int height);

  static constexpr int kLevels = 32;

private:
  struct CRegistedSurface {
    common::CRef<ISurface> surface;
    common::CRect cell;
  };

  int m_width;
  int m_height;
  bool m_hasColor = false;
  bool m_hasAlpha = false;
  // The free rectangles by depth: every free rectangle of one depth has the same size,
  // and each queue keeps the order in which its rectangles were freed.
  std::array<std::deque<common::CRect>, kLevels> m_free;
  uint32_t m_freeLevels = 0;
  std::vector<CRegistedSurface> m_placed;
  std::unordered_map<ISurface*, size_t> m_index;  // surface -> entry of m_placed
};

// Combined surfaces of one size, filled in order: a surface goes into the first one that
// takes it, or into a new one.
class CCombineSurfaceList {
public:
  CCombineSurfaceList(int width, int height) : m_width(width), m_height(height) {}

  // False when even a new, empty combined surface does not take it.
  bool Add(ISurface* surface);
  // Drops every combined surface that received fewer than two surfaces (those stay
  // separate textures) and finishes the others, keeping their order.
  void Build();

  size_t GetCount() const { return m_surfaces.size(); }
  CCombineSurface& Get(size_t i) { return *m_surfaces[i]; }

private:
  // The kind of surface a combined surface holds: colour and alpha flags as two bits.
  static int KindOf(ISurface* surface);
  // Records which levels of combined surface i have free rectangles now.
  void UpdateIndex(size_t i);

  int m_width;
  int m_height;
  std::vector<std::unique_ptr<CCombineSurface>> m_surfaces;
  std::vector<uint32_t> m_indexed;  // the free levels of each combined surface as indexed
  // For each kind and level, the combined surfaces with a free rectangle there: the first
  // that can take a surface is found without asking each one in turn.
  std::array<std::array<std::set<size_t>, CCombineSurface::kLevels>, 4> m_room;
};

}  // namespace engine3d::data
