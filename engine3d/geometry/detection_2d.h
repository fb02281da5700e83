#pragma once
// The walkable ground of one scene: one triangle list per instance whose model has a
// collision mesh, merged into a detection map that is rebuilt after every change. A rebuild
// builds under the instance lock and only swaps the finished map in under the map lock, so
// queries wait at most for a swap. Every rebuild takes a generation number when it starts;
// a map older than the installed one is thrown away, so two rebuilds that finish out of
// order (one on the entry thread, one on the worker) leave the newer map in force.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine3d/geometry/debug_lines.h"
#include "engine3d/geometry/detect_polygon.h"
#include "foundation/thread/critical_section.h"

namespace thread {
class CWorkerThreadManager;
}

namespace engine3d::geometry {

class CCamera;
class CInstance;
class CProjection;

class C2DDetection {
public:
  C2DDetection() = default;
  C2DDetection(const C2DDetection&) = delete;
  C2DDetection& operator=(const C2DDetection&) = delete;
  virtual ~C2DDetection();

  // Builds the instance's list from its model at its position, replaces its old list and
  // rebuilds the map on the calling thread. True with nothing done for an instance without
  // a model; false (the old list kept) when the list cannot be built.
  bool AddInstance(CInstance* instance);
  // Drops the instance's list; the map stays as it is until the next rebuild.
  void RemoveInstance(CInstance* instance);
  void RebuildMap();
  // The two halves of a rebuild: a map of the lists as they are now with its generation
  // (under the instance lock), and its installation (under the map lock), refused (false)
  // when a newer map is installed already.
  struct SBuiltMap {
    uint64_t generation = 0;
    std::unique_ptr<CDetectPolygonMap> map;
  };
  SBuiltMap BuildMap();
  bool InstallMap(SBuiltMap built);
  // Queues RebuildMap as a job of the worker.
  void PostRebuild(thread::CWorkerThreadManager& worker);
  void Clear();

  bool GetHeight(float x, float z, float& y);
  // Without a map the end is the start and the result false.
  bool MovePoint(float radius, const math3d::S3D& start, const math3d::S3D& target, math3d::S3D& end);
  bool FindPath(const math3d::S3D& start, const math3d::S3D& goal, const CCamera& camera,
                const CProjection& projection);
  std::vector<math3d::S3D> GetPath();
  std::vector<math3d::S3D> GetSmoothedPath();
  bool CheckSegment(const math3d::S3D& a, const math3d::S3D& b, const math3d::SMatrix& m, math3d::S3D& hit);
  bool GetDebugLines(std::vector<CLine>& lines);

  // The generation of the installed map: 0 before the first rebuild.
  uint64_t InstalledGeneration();

private:
  thread::CCriticalSection m_instanceLock;
  std::map<CInstance*, std::unique_ptr<CDetectPolygonList>> m_instanceMap;
  uint64_t m_lastGeneration = 0;  // under m_instanceLock

  thread::CCriticalSection m_mapLock;
  std::unique_ptr<CDetectPolygonMap> m_builtMap;
  uint64_t m_installedGeneration = 0;  // under m_mapLock
};

}  // namespace engine3d::geometry
