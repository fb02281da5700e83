/*
 * Scenes come in and go out as copies made from script structs, so the list holds no struct
 * itself; saving and loading pass the whole list through its byte image.
 */
#include "scenario/lorvane/adv_scene_keeper.h"

#include "scenario/lorvane/int_array.h"

namespace lorvane {

bool CADVSceneKeeper::AddScene(IVMStruct* scene)
{
  CADVScene record;
  if (!record.ReadStruct(scene)) return false;
  Add(std::move(record));
  return true;
}

void CADVSceneKeeper::Add(CADVScene scene)
{
  m_scenes.push_back(std::move(scene));
  while (m_scenes.size() >= kLimit) m_scenes.pop_front();
}

bool CADVSceneKeeper::GetScene(int index, IVMStruct* scene) const
{
  if (index < 0 || size_t(index) >= m_scenes.size()) return false;
  return m_scenes[size_t(index)].WriteStruct(scene);
}

bool CADVSceneKeeper::SaveToArray(IVMArray* array) const { return WriteArrayBytes(array, MakeImage()); }

bool CADVSceneKeeper::LoadFromArray(IVMArray* array)
{
  std::vector<uint8_t> bytes;
  return ReadArrayBytes(array, bytes) && LoadImage(bytes);
}

}  // namespace lorvane
