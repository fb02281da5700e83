#pragma once
// Hand-made floors for the detection tests: grids of unit quads (two upward triangles each)
// with a height per quad, holes where no quad is, and whole maps built from them.
#include <functional>
#include <memory>
#include <vector>

#include "engine3d/geometry/detect_polygon.h"
#include "engine3d/geometry/model_meshes.h"

namespace floors {

using engine3d::geometry::CDetectPolygonList;
using engine3d::geometry::CDetectPolygonMap;
using math3d::S3D;

// A floor of `columns` x `rows` quads of side `size` from (x0, z0); `height(cx, cz)` gives a
// quad's level, `hole(cx, cz)` leaves it out. Quads of different levels share no edge.
struct SFloor {
  int columns = 4, rows = 4;
  float size = 1.0f, x0 = 0.0f, z0 = 0.0f;
  std::function<float(int, int)> height = [](int, int) { return 0.0f; };
  std::function<bool(int, int)> hole = [](int, int) { return false; };
  // When set, added to every corner's level: a continuous, linked surface.
  std::function<float(float, float)> surface;
};

inline void AddQuad(CDetectPolygonList& list, float x, float z, float s, float y,
                    const std::function<float(float, float)>& surface = nullptr)
{
  const auto at = [&](float px, float pz) { return S3D{px, y + (surface ? surface(px, pz) : 0.0f), pz}; };
  const S3D a = at(x, z), b = at(x + s, z), c = at(x, z + s), d = at(x + s, z + s);
  list.AddTriangle(a, c, b);
  list.AddTriangle(b, c, d);
}

inline CDetectPolygonList MakeList(const SFloor& f)
{
  CDetectPolygonList list;
  for (int cz = 0; cz < f.rows; ++cz)
    for (int cx = 0; cx < f.columns; ++cx)
      if (!f.hole(cx, cz))
        AddQuad(list, f.x0 + float(cx) * f.size, f.z0 + float(cz) * f.size, f.size, f.height(cx, cz), f.surface);
  return list;
}

inline std::unique_ptr<CDetectPolygonMap> MakeMap(const std::vector<SFloor>& parts)
{
  std::vector<CDetectPolygonList> lists;
  for (const SFloor& f : parts) lists.push_back(MakeList(f));
  std::vector<const CDetectPolygonList*> pointers;
  for (const auto& l : lists) pointers.push_back(&l);
  auto map = std::make_unique<CDetectPolygonMap>();
  map->Build(pointers);
  return map;
}

// The same floor as a model's collision mesh (vertices per triangle).
struct SFloorModel {
  engine3d::geometry::SMeshFaces mesh;
  engine3d::geometry::SModelMeshes model;
};

inline std::shared_ptr<SFloorModel> MakeModel(const SFloor& f)
{
  auto out = std::make_shared<SFloorModel>();
  out->mesh.collision = true;
  out->mesh.height = true;
  const CDetectPolygonList list = MakeList(f);
  for (const auto& p : list.polygons) {
    const uint32_t base = uint32_t(out->model.vertices.size());
    out->model.vertices.insert(out->model.vertices.end(), p.p, p.p + 3);
    out->mesh.faces.push_back({base, base + 1, base + 2});
  }
  out->model.meshes.push_back(&out->mesh);
  return out;
}

}  // namespace floors
