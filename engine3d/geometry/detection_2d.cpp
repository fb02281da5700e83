/*
 * Keeps one triangle list per instance and publishes a map merged from them. AddInstance stores a
 * list, BuildMap merges and numbers, and InstallMap swaps the result in; RebuildMap runs the last
 * two, on the caller's thread or as a worker job. The lists and the installed map have separate
 * locks, and no method here holds both at once.
 */
#include "engine3d/geometry/detection_2d.h"

#include "engine3d/geometry/instance.h"
#include "foundation/thread/worker.h"

namespace engine3d::geometry {

C2DDetection::~C2DDetection() { Clear(); }

bool C2DDetection::AddInstance(CInstance* instance)
{
  const SModelMeshes* model = instance->GetModel();
  if (!model) return true;
  auto list = std::make_unique<CDetectPolygonList>();
  // Built before the lock is taken, so other threads do not wait for the triangle work.
  if (!list->Build(*model, instance->GetPos())) return false;
  {
    thread::CCriticalLock lock(m_instanceLock);
    m_instanceMap[instance] = std::move(list);
  }
  RebuildMap();
  return true;
}

void C2DDetection::RemoveInstance(CInstance* instance)
{
  // The pointer serves only as a key and is not dereferenced; an instance without a list erases
  // nothing.
  thread::CCriticalLock lock(m_instanceLock);
  m_instanceMap.erase(instance);
}

C2DDetection::SBuiltMap C2DDetection::BuildMap()
{
  SBuiltMap built;
  built.map = std::make_unique<CDetectPolygonMap>();
  thread::CCriticalLock lock(m_instanceLock);
  // Numbered under the lock that guards the lists, so a higher number means lists at least as new.
  built.generation = ++m_lastGeneration;
  std::vector<const CDetectPolygonList*> lists;
  lists.reserve(m_instanceMap.size());
  for (const auto& entry : m_instanceMap) lists.push_back(entry.second.get());
  // Lists too large for one map give an empty map: no ground rather than half of it.
  built.map->Build(lists);
  return built;
}

bool C2DDetection::InstallMap(SBuiltMap built)
{
  thread::CCriticalLock lock(m_mapLock);
  // If build 4 finishes after build 5 was installed, 4 < 5 and the late map is dropped.
  if (built.generation < m_installedGeneration) return false;
  m_builtMap = std::move(built.map);
  m_installedGeneration = built.generation;
  return true;
}

void C2DDetection::RebuildMap() { InstallMap(BuildMap()); }

void C2DDetection::PostRebuild(thread::CWorkerThreadManager& worker)
{
  // The job gets this as a plain pointer, so the detection has to outlive it.
  worker.Post(new thread::CWorkerThread<C2DDetection, void>(this, &C2DDetection::RebuildMap));
}

void C2DDetection::Clear()
{
  {
    // The generation counters are not reset, so a map built after Clear still outranks the
    // installed number.
    thread::CCriticalLock lock(m_mapLock);
    m_builtMap.reset();
  }
  thread::CCriticalLock lock(m_instanceLock);
  m_instanceMap.clear();
}

uint64_t C2DDetection::InstalledGeneration()
{
  thread::CCriticalLock lock(m_mapLock);
  return m_installedGeneration;
}

bool C2DDetection::GetHeight(float x, float z, float& y)
{
  thread::CCriticalLock lock(m_mapLock);
  return m_builtMap && m_builtMap->GetHeight(x, z, y);
}

bool C2DDetection::MovePoint(float radius, const math3d::S3D& start, const math3d::S3D& target, math3d::S3D& end)
{
  thread::CCriticalLock lock(m_mapLock);
  if (!m_builtMap) {
    end = start;
    return false;
  }
  return m_builtMap->MovePoint(radius, start, target, end);
}

bool C2DDetection::FindPath(const math3d::S3D& start, const math3d::S3D& goal, const CCamera& camera,
                            const CProjection& projection)
{
  thread::CCriticalLock lock(m_mapLock);
  return m_builtMap && m_builtMap->FindPath(start, goal, camera, projection);
}

std::vector<math3d::S3D> C2DDetection::GetPath()
{
  thread::CCriticalLock lock(m_mapLock);
  // Returned as a copy, because the next FindPath may overwrite the map's path once the lock is
  // released.
  return m_builtMap ? m_builtMap->GetPath() : std::vector<math3d::S3D>();
}

std::vector<math3d::S3D> C2DDetection::GetSmoothedPath()
{
  thread::CCriticalLock lock(m_mapLock);
  return m_builtMap ? m_builtMap->GetSmoothedPath() : std::vector<math3d::S3D>();
}

bool C2DDetection::CheckSegment(const math3d::S3D& a, const math3d::S3D& b, const math3d::SMatrix& m, math3d::S3D& hit)
{
  thread::CCriticalLock lock(m_mapLock);
  return m_builtMap && m_builtMap->CheckSegment(a, b, m, hit);
}

bool C2DDetection::GetDebugLines(std::vector<CLine>& lines)
{
  thread::CCriticalLock lock(m_mapLock);
  // Having no map counts as success with no lines added, unlike the queries above.
  return !m_builtMap || m_builtMap->GetDebugLines(lines);
}

}  // namespace engine3d::geometry
