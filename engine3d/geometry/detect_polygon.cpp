/*
 * Builds a ground map from triangles and answers height, movement and segment queries on it. Model
 * faces become polygons in a list, the map joins several lists, a grid sorts the polygons into
 * cells, and edges without a neighbour act as walls. Build must come before the queries, which
 * find their candidates through the cells. Collect and CollectCells share the stamps and
 * m_collected, so a query overwrites the candidates of the one before, and MovePoint and
 * CheckSegment must not run at the same time on one map.
 */
#include "engine3d/geometry/detect_polygon.h"
#include "engine3d/geometry/vector_ops.h"

#include <algorithm>
#include <cmath>

namespace engine3d::geometry {

using math3d::S3D;

namespace {

constexpr float kLinkDistance = 0.001f;  // squared distance of corners that coincide
constexpr uint32_t kLinkedColor = 0xff800000;
constexpr uint32_t kWallColor = 0xff00ffff;

// The unit X-Z normal (e.z, -e.x) of an edge direction: towards the triangle's inside.
S3D InwardNormal(float ex, float ez)
{
  S3D n;
  S3D{ez, 0.0f, -ex}.Normalize(n);
  return n;
}

// Both directions are tried, so the match does not depend on how the two triangles are wound.
// Corners coincide up to about 0.032 units apart, the root of 0.001.
bool EdgesMatch(const CDetectPolygon& i, int k, const CDetectPolygon& j, int l)
{
  const S3D& a0 = i.p[k];
  const S3D& a1 = i.p[(k + 1) % 3];
  const S3D& b0 = j.p[l];
  const S3D& b1 = j.p[(l + 1) % 3];
  return (SquaredDistance(a0, b0) <= kLinkDistance && SquaredDistance(a1, b1) <= kLinkDistance) ||
         (SquaredDistance(a0, b1) <= kLinkDistance && SquaredDistance(a1, b0) <= kLinkDistance);
}

}  // namespace

bool CDetectPolygonList::Build(const SModelMeshes& model, const S3D& offset)
{
  polygons.clear();
  size_t faces = 0;
  // The first pass rejects null meshes and counts the faces, so the second can dereference freely
  // and reserve once. Meshes not marked for collision add nothing.
  for (const SMeshFaces* mesh : model.meshes) {
    if (!mesh) return false;
    if (mesh->collision) faces += mesh->faces.size();
  }
  if (faces > kMaxGridTriangles) return false;
  polygons.reserve(faces);
  for (const SMeshFaces* mesh : model.meshes) {
    if (!mesh->collision) continue;
    for (const auto& face : mesh->faces) {
      S3D p[3];
      for (int c = 0; c < 3; ++c) {
        if (face[size_t(c)] >= model.vertices.size()) {
          polygons.clear();
          return false;
        }
        const S3D& v = model.vertices[face[size_t(c)]];
        p[c] = {v.x + offset.x, v.y + offset.y, v.z + offset.z};
      }
      AddTriangle(p[0], p[1], p[2]);
    }
  }
  return true;
}

void CDetectPolygonList::AddTriangle(const S3D& p0, const S3D& p1, const S3D& p2)
{
  CDetectPolygon polygon;
  polygon.p[0] = p0;
  polygon.p[1] = p1;
  polygon.p[2] = p2;
  // A triangle that UpwardPlane refuses is dropped without an error, so the list can be shorter
  // than the number of faces.
  if (!UpwardPlane(polygon.p, polygon.plane)) return;
  polygon.center = {(p0.x + p1.x + p2.x) * 0.33333334f, (p0.y + p1.y + p2.y) * 0.33333334f,
                    (p0.z + p1.z + p2.z) * 0.33333334f};
  polygons.push_back(polygon);
}

void CDetectPolygonMap::Clear()
{
  m_polygons.clear();
  m_grid.Clear();
  m_isWall.clear();
  m_wallStart.clear();
  m_walls.clear();
  m_stamp.clear();
  m_list.clear();
  m_order.clear();
}

// The list pointers must not be null. No polygons at all is a success that leaves the map empty.
bool CDetectPolygonMap::Build(const std::vector<const CDetectPolygonList*>& lists)
{
  Clear();
  size_t total = 0;
  for (const CDetectPolygonList* list : lists) total += list->polygons.size();
  if (total > kMaxGridTriangles) return false;
  if (total == 0) return true;
  m_polygons.reserve(total);
  for (const CDetectPolygonList* list : lists)
    m_polygons.insert(m_polygons.end(), list->polygons.begin(), list->polygons.end());
  std::vector<S3D> corners;
  corners.reserve(total * 3);
  // Corners go in three per polygon in list order, so the indices the grid hands back are also
  // indices into m_polygons.
  for (const CDetectPolygon& polygon : m_polygons) corners.insert(corners.end(), polygon.p, polygon.p + 3);
  if (!m_grid.Build(corners.data(), total, 1)) {
    Clear();
    return false;
  }
  // Linking searches the grid's cells, and the wall flags below read the links, so this order is
  // fixed.
  LinkNeighbours();
  m_isWall.resize(total);
  for (size_t i = 0; i < total; ++i) {
    const CDetectPolygon& polygon = m_polygons[i];
    m_isWall[i] = polygon.neighbor[0] < 0 || polygon.neighbor[1] < 0 || polygon.neighbor[2] < 0;
  }
  constexpr int kCells = CTriangleGrid::kColumns * CTriangleGrid::kRows;
  // The walls of a cell run from its start to the start of the next cell, hence one extra element.
  // Cells with 2, 0 and 3 walls give the starts 0, 2, 2, 5.
  m_wallStart.assign(kCells + 1, 0);
  for (int cell = 0; cell < kCells; ++cell) {
    for (const uint32_t* it = m_grid.CellBegin(cell); it != m_grid.CellEnd(cell); ++it)
      if (m_isWall[*it]) m_walls.push_back(*it);
    m_wallStart[size_t(cell) + 1] = uint32_t(m_walls.size());
  }
  m_stamp.assign(total, 0);
  m_stampValue = 0;
  m_list.assign(total, 0);
  m_order.assign(total, 0);
  return true;
}

void CDetectPolygonMap::LinkNeighbours()
{
  for (CDetectPolygon& polygon : m_polygons) polygon.neighbor[0] = polygon.neighbor[1] = polygon.neighbor[2] = -1;
  for (int cell = 0; cell < CTriangleGrid::kColumns * CTriangleGrid::kRows; ++cell) {
    const uint32_t* begin = m_grid.CellBegin(cell);
    const uint32_t* end = m_grid.CellEnd(cell);
    for (const uint32_t* i = begin; i != end; ++i) {
      CDetectPolygon& a = m_polygons[*i];
      // Starting after i visits a pair once per cell. Two polygons are compared only if some cell
      // lists both.
      for (const uint32_t* j = i + 1; j != end; ++j) {
        CDetectPolygon& b = m_polygons[*j];
        for (int k = 0; k < 3; ++k) {
          // A pair may meet again in another cell; edges of a that are already linked are passed
          // over.
          if (a.neighbor[k] >= 0) continue;
          for (int l = 0; l < 3; ++l)
            if (EdgesMatch(a, k, b, l)) {
              a.neighbor[k] = int32_t(*j);
              b.neighbor[l] = int32_t(*i);
            }
        }
      }
    }
  }
}

bool CDetectPolygonMap::NextStamp()
{
  // When the counter wraps to 0, old stamps could equal new values and hide polygons from a query,
  // so all are wiped and counting restarts at 1.
  if (++m_stampValue == 0) {
    std::fill(m_stamp.begin(), m_stamp.end(), 0);
    m_stampValue = 1;
  }
  return true;
}

// Gathers the polygons of an inclusive cell rectangle. A polygon listed in several cells is taken
// once, thanks to its stamp. Sorting by index makes the result independent of the order in which
// cells are visited.
void CDetectPolygonMap::Collect(const SCellRect& rect, bool wallsOnly, bool sorted)
{
  m_collected.clear();
  NextStamp();
  for (int cz = rect.z0; cz <= rect.z1; ++cz)
    for (int cx = rect.x0; cx <= rect.x1; ++cx) {
      const int cell = CTriangleGrid::Index(cx, cz);
      const uint32_t* begin = wallsOnly ? m_walls.data() + m_wallStart[size_t(cell)] : m_grid.CellBegin(cell);
      const uint32_t* end = wallsOnly ? m_walls.data() + m_wallStart[size_t(cell) + 1] : m_grid.CellEnd(cell);
      for (const uint32_t* it = begin; it != end; ++it) {
        if (m_stamp[*it] == m_stampValue) continue;
        m_stamp[*it] = m_stampValue;
        m_collected.push_back(*it);
      }
    }
  if (sorted) std::sort(m_collected.begin(), m_collected.end());
}

void CDetectPolygonMap::CollectCells(const std::vector<int>& cells)
{
  m_collected.clear();
  NextStamp();
  for (int cell : cells)
    for (const uint32_t* it = m_grid.CellBegin(cell); it != m_grid.CellEnd(cell); ++it) {
      if (m_stamp[*it] == m_stampValue) continue;
      m_stamp[*it] = m_stampValue;
      m_collected.push_back(*it);
    }
  std::sort(m_collected.begin(), m_collected.end());
}

// Solves the plane equation for y in every polygon of the cell that contains the point in X-Z, and
// keeps the highest. With a = -0.6, b = 0.8, c = d = 0 and x = 4 the height is 2.4 / 0.8 = 3. When
// nothing lies there, y keeps its value.
bool CDetectPolygonMap::GetHeight(float x, float z, float& y) const
{
  const int cell = m_grid.CellOf(x, z);
  if (cell < 0) return false;
  bool found = false;
  float best = 0.0f;
  for (const uint32_t* it = m_grid.OwnBegin(cell); it != m_grid.OwnEnd(cell); ++it) {
    const CDetectPolygon& polygon = m_polygons[*it];
    if (!InsideXZ(polygon.p, x, z)) continue;
    const STrianglePlane& pl = polygon.plane;
    const float h = (-pl.a * x - pl.c * z - pl.d) / pl.b;
    if (!found || h > best) best = h;
    found = true;
  }
  if (found) y = best;
  return found;
}

// Works in X-Z in two stages, the crossing of walls and then the distance from them, and takes the
// height from the ground at the final point. On false, `end` may still have been changed.
bool CDetectPolygonMap::MovePoint(float r, const S3D& start, const S3D& target, S3D& end)
{
  end = target;
  // A move from or to somewhere that is not a number goes nowhere near the grid.
  if (!std::isfinite(r) || !std::isfinite(start.x) || !std::isfinite(start.z) || !std::isfinite(target.x) ||
      !std::isfinite(target.z))
    return false;
  SCellRect rect;
  // Slide: stop r inside the nearest wall the straight move crosses.
  if (m_grid.CellsOf(std::min(start.x, target.x) - r, std::max(start.x, target.x) + r, std::min(start.z, target.z) - r,
                     std::max(start.z, target.z) + r, rect)) {
    Collect(rect, true, true);
    const float mx = target.x - start.x, mz = target.z - start.z;
    bool hit = false;
    float nearest = 0.0f, hx = 0.0f, hz = 0.0f, hex = 0.0f, hez = 0.0f;
    for (uint32_t index : m_collected) {
      const CDetectPolygon& polygon = m_polygons[index];
      for (int i = 0; i < 3; ++i) {
        if (polygon.neighbor[i] >= 0) continue;
        const S3D& A = polygon.p[i];
        const S3D& B = polygon.p[(i + 1) % 3];
        const float ex = B.x - A.x, ez = B.z - A.z;
        // Solves start + t * move = A + u * edge. From (0, 0) to (4, 0) against the edge (2, 1) to
        // (2, -1), den is -8 and both t and u are 0.5, so the crossing is (2, 0). The normal is
        // (-1, 0), and r = 0.5 stops the point at x = 1.5.
        const float den = mx * ez - mz * ex;
        if (den == 0.0f) continue;
        const float t = ((start.z - A.z) * ex - (start.x - A.x) * ez) / den;
        const float u = ((start.z - A.z) * mx - (start.x - A.x) * mz) / den;
        if (!(t >= 0.0f && t <= 1.0f && u >= 0.0f && u <= 1.0f)) continue;
        const float x = start.x + t * mx, z = start.z + t * mz;
        const float d = SquaredDistanceXZ(x, z, start.x, start.z);
        // Only a strictly nearer crossing replaces the present one, so on a tie the lower polygon
        // index wins.
        if (hit && !(d < nearest)) continue;
        hit = true;
        nearest = d, hx = x, hz = z, hex = ex, hez = ez;
      }
    }
    if (hit) {
      const S3D n = InwardNormal(hex, hez);
      end = {hx + n.x * r, 0.0f, hz + n.z * r};
    }
  }
  // Push out: keep r from every wall and wall corner near the end point.
  if (m_grid.CellsOf(end.x - r, end.x + r, end.z - r, end.z + r, rect)) {
    Collect(rect, true, true);
    const float r2 = r * r;
    const auto pushFromCorner = [&](const S3D& corner) {
      if (SquaredDistanceXZ(end.x, end.z, corner.x, corner.z) > r2) return;
      S3D n;
      S3D{end.x - corner.x, 0.0f, end.z - corner.z}.Normalize(n);
      end = {corner.x + n.x * r, 0.0f, corner.z + n.z * r};
    };
    // Each push starts from the point the previous one left, so the outcome depends on the order,
    // which the sorted indices keep repeatable.
    for (uint32_t index : m_collected) {
      const CDetectPolygon& polygon = m_polygons[index];
      for (int i = 0; i < 3; ++i) {
        if (polygon.neighbor[i] >= 0) continue;
        const S3D& A = polygon.p[i];
        const S3D& B = polygon.p[(i + 1) % 3];
        const float ex = B.x - A.x, ez = B.z - A.z;
        const float length2 = ex * ex + ez * ez;
        // An edge without length in X-Z has no direction to project on, so only its corners can
        // push.
        if (length2 != 0.0f) {
          const float t = ((end.x - A.x) * ex + (end.z - A.z) * ez) / length2;
          if (t >= 0.0f && t <= 1.0f) {
            const float cx = A.x + t * ex, cz = A.z + t * ez;
            if (SquaredDistanceXZ(end.x, end.z, cx, cz) <= r2) {
              const S3D n = InwardNormal(ex, ez);
              // The point is set at r along the inward normal from its foot on the edge, whichever
              // side it was on, so one slightly past the wall comes back inside.
              end = {cx + n.x * r, 0.0f, cz + n.z * r};
            }
          }
        }
        pushFromCorner(A);
        pushFromCorner(B);
      }
    }
  }
  float y = 0.0f;
  if (!GetHeight(end.x, end.z, y)) return false;
  end.y = y;
  return true;
}

bool CDetectPolygonMap::CheckSegment(const S3D& a, const S3D& b, const math3d::SMatrix& m, S3D& hit)
{
  if (!m_grid.SegmentCells(a, b, m_cells)) return false;
  CollectCells(m_cells);
  bool found = false;
  float nearest = 0.0f;
  for (uint32_t index : m_collected) {
    const CDetectPolygon& polygon = m_polygons[index];
    S3D point;
    if (!SegmentHitsTriangle(polygon.p, polygon.plane, a, b, point)) continue;
    // Among several hits the smallest depth under the given matrix wins, not the one nearest to a.
    const float depth = DepthUnder(point, m);
    if (found && !(depth < nearest)) continue;
    found = true;
    nearest = depth;
    hit = point;
  }
  return found;
}

bool CDetectPolygonMap::GetDebugLines(std::vector<CLine>& lines) const
{
  // An edge shared by two polygons is drawn twice, once from each side.
  for (const CDetectPolygon& polygon : m_polygons)
    for (int i = 0; i < 3; ++i) {
      const uint32_t color = polygon.neighbor[i] >= 0 ? kLinkedColor : kWallColor;
      lines.push_back(MakeLine(polygon.p[i], color, polygon.p[(i + 1) % 3], color));
    }
  return true;
}

}  // namespace engine3d::geometry
