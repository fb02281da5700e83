#include "engine3d/core/instance_list.h"

#include <optional>

#include "engine3d/core/instance_image.h"

namespace engine3d::core {

using geometry::CInstance;

namespace {

void ReleaseInstance(CInstance*& instance)
{
  if (instance) instance->Release();
  instance = nullptr;
}

void Advance(geometry::CMotionState& state, int elapsedMs, float frameRate)
{
  state.frame += static_cast<float>(elapsedMs) * frameRate * 0.001f;
}

}  // namespace

CInstanceList::CInstanceList(thread::CWorkerThreadManager* worker, IInstanceJobs& jobs, bool asyncLoad)
    : m_worker(worker), m_loader(jobs), m_asyncLoad(asyncLoad)
{
}

CInstanceList::~CInstanceList() { Clear(); }

CInstance* CInstanceList::NewInstance(geometry::C2DDetection* detection)
{
  auto* instance = new CInstance(detection, m_worker);
  instance->asyncLoad = m_asyncLoad ? 1 : 0;
  return instance;
}

int CInstanceList::CreateInstance(geometry::C2DDetection* detection)
{
  CInstance* instance = NewInstance(detection);
  for (size_t i = 0; i < m_instances.size(); ++i)
    if (!m_instances[i]) {
      m_instances[i] = instance;
      return static_cast<int>(i);
    }
  m_instances.push_back(instance);
  return static_cast<int>(m_instances.size() - 1);
}

CInstance* CInstanceList::Get(int number) const
{
  return number >= 0 && static_cast<size_t>(number) < m_instances.size() ? m_instances[size_t(number)] : nullptr;
}

bool CInstanceList::Release(int number)
{
  if (number < 0 || static_cast<size_t>(number) >= m_instances.size()) return false;
  ReleaseInstance(m_instances[size_t(number)]);
  return true;
}

void CInstanceList::Clear()
{
  for (CInstance*& instance : m_instances) ReleaseInstance(instance);
  m_instances.clear();
}

bool CInstanceList::Update(int elapsedMs, int speedFactor)
{
  for (CInstance* instance : m_instances) {
    if (!instance) continue;
    const int t = instance->useSpeedFactor ? elapsedMs * speedFactor : elapsedMs;
    Advance(instance->motionState, t, instance->frameRate);
    Advance(instance->nextMotionState, t, instance->frameRate);
    instance->UpdateMotion(static_cast<float>(t));
  }
  return true;
}

bool CInstanceList::IsLoading() const
{
  for (const CInstance* instance : m_instances)
    if (instance && CInstanceLoader::IsLoading(*instance)) return true;
  return false;
}

bool CInstanceList::Save(fileimage::CFileImageMaker& writer) const
{
  writer.WriteUInt(static_cast<uint32_t>(m_instances.size()));
  for (CInstance* instance : m_instances) {
    writer.WriteByte(instance ? 1 : 0);
    if (instance) WriteInstanceImage(writer, *instance);
  }
  writer.WriteByte(m_asyncLoad ? 1 : 0);
  return true;
}

bool CInstanceList::Load(fileimage::CFileImageAnalyser& reader, geometry::C2DDetection* detection)
{
  // Read everything first; the list changes only for a whole image.
  uint32_t count = 0;
  if (!reader.ReadUInt(count)) return false;
  const bool keepSlots = (count & 0x80000000u) != 0;
  // Every slot takes at least its byte.
  if (!keepSlots && count > reader.GetRemaining()) return false;
  std::vector<std::optional<SInstanceImage>> slots(keepSlots ? 0 : count);
  for (auto& slot : slots) {
    uint8_t used = 0;
    if (!reader.ReadByte(used)) return false;
    if (used != 1) continue;
    slot.emplace();
    if (!ReadInstanceImage(reader, *slot)) return false;
  }
  uint8_t async = 0;
  if (!reader.ReadByte(async)) return false;

  bool loaded = true;
  if (!keepSlots) {
    while (m_instances.size() > slots.size()) {
      ReleaseInstance(m_instances.back());
      m_instances.pop_back();
    }
    m_instances.resize(slots.size(), nullptr);
    for (size_t i = 0; i < slots.size(); ++i) {
      if (!slots[i]) {
        ReleaseInstance(m_instances[i]);
        continue;
      }
      if (!m_instances[i]) m_instances[i] = NewInstance(detection);
      loaded = ApplyInstanceImage(*slots[i], *m_instances[i], m_loader) && loaded;
    }
  }
  m_asyncLoad = async == 1;
  return loaded;
}

}  // namespace engine3d::core
