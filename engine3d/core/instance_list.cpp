/*
 * Keeps a scene's instances in a vector whose index is the public number, with null marking a free
 * one. The list holds one reference to each live instance and gives it up on release, on clearing,
 * or when a loaded image has no use for the slot. Saving writes slots in index order, so numbers
 * survive a round trip. Loading first parses into a separate record and only then changes the
 * list.
 */
#include "engine3d/core/instance_list.h"

#include "engine3d/drawables/motion_state.h"

namespace engine3d::core {

using geometry::CInstance;

namespace {

void ReleaseInstance(CInstance*& instance)
{
  if (instance) instance->Release();
  instance = nullptr;
}

// The playback clock's own step: nothing while stopped, loops wrapped, the frame kept in
// its range, a single play stopped at its end.
void Advance(geometry::CMotionState& state, int elapsedMs, float frameRate)
{
  // Works on a copy of the state; only mode and frame are written back, since the range and loop
  // limits are input to the clock.
  drawables::CMotionState clock;
  clock.mode = state.mode;
  clock.time = state.frame;
  clock.rangeStart = state.firstFrame;
  clock.rangeEnd = state.lastFrame;
  clock.loopStart = state.loopStart;
  clock.loopEnd = state.loopEnd;
  clock.Advance(frameRate, static_cast<float>(elapsedMs));
  state.mode = clock.mode;
  state.frame = clock.time;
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
  // The load mode is copied at creation, so a later SetAsyncLoad affects only instances made after
  // it.
  instance->asyncLoad = m_asyncLoad ? 1 : 0;
  m_loader.Jobs().PrepareInstance(*instance);
  return instance;
}

int CInstanceList::CreateInstance(geometry::C2DDetection* detection)
{
  CInstance* instance = NewInstance(detection);
  // With slots {A, free, C} the new instance gets number 1; with {A, B} it is appended as number
  // 2.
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
  // The sign is tested before the cast, because a negative number would turn into a huge index.
  return number >= 0 && static_cast<size_t>(number) < m_instances.size() ? m_instances[size_t(number)] : nullptr;
}

bool CInstanceList::Release(int number)
{
  if (number < 0 || static_cast<size_t>(number) >= m_instances.size()) return false;
  // Only the slot is nulled; erasing it would shift the numbers of all later instances.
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
    // At 16 ms and a speed factor of 2 this gives 32 for an instance that uses the factor and 16
    // for others.
    const int t = instance->useSpeedFactor ? elapsedMs * speedFactor : elapsedMs;
    // Both clocks move before UpdateMotion, so the pose is made from this frame's positions.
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
  // The count includes free slots, each stored as a single 0 byte.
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
  SListImage image;
  return ReadImage(reader, image) && ApplyImage(image, detection);
}

bool CInstanceList::ReadImage(fileimage::CFileImageAnalyser& reader, SListImage& out)
{
  uint32_t count = 0;
  if (!reader.ReadUInt(count)) return false;
  SListImage image;
  // A count of 0x80000001 therefore leaves the slots empty, and the next byte read is already the
  // load mode.
  image.keepSlots = (count & 0x80000000u) != 0;
  // Every slot takes at least its byte.
  if (!image.keepSlots && count > reader.GetRemaining()) return false;
  image.slots.resize(image.keepSlots ? 0 : count);
  for (auto& slot : image.slots) {
    uint8_t used = 0;
    if (!reader.ReadByte(used)) return false;
    // No state follows an unused slot, so reading goes straight on to the next slot byte.
    if (used != 1) continue;
    slot.emplace();
    if (!ReadInstanceImage(reader, *slot)) return false;
  }
  uint8_t async = 0;
  if (!reader.ReadByte(async)) return false;
  image.asyncLoad = async == 1;
  // The output is assigned only after the last read succeeded, so a failed read leaves the
  // caller's record unchanged.
  out = std::move(image);
  return true;
}

bool CInstanceList::ApplyImage(const SListImage& image, geometry::C2DDetection* detection)
{
  bool loaded = true;
  if (!image.keepSlots) {
    const auto& slots = image.slots;
    // Surplus instances are released one by one, since shrinking by resize would drop the pointers
    // without releasing them. The resize below can then only add free slots.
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
      // A live instance in the slot is reused and keeps its own detection; the argument serves new
      // ones only.
      if (!m_instances[i]) m_instances[i] = NewInstance(detection);
      // The call stands left of the &&, so the remaining instances are still applied after one has
      // failed.
      loaded = ApplyInstanceImage(*slots[i], *m_instances[i], m_loader) && loaded;
    }
  }
  m_asyncLoad = image.asyncLoad;
  return loaded;
}

}  // namespace engine3d::core
