/*
 * Gives tests a scene owner that builds fake instances, lights and views on request and keeps raw
 * pointers to the first two, so a test can steer and inspect them. Ownership goes to the caller,
 * so those pointers are good only while the caller keeps the objects. Views count into a log held
 * by the owner, so the counts outlive them. Saved state is restored in two steps: Read parses into
 * a pending object, and the fake changes only when that object is applied.
 */
#pragma once
// Stand-ins for the scene parts the 3D engine core owns: they record what the renderer
// asks of them and write small state sections of their own.
#include <memory>
#include <string>
#include <vector>

#include "contracts/machine/host_faces.h"
#include "engine3d/renderer/scene_parts.h"

namespace engine3d::renderer::fakes {

// Writes "INST" and its instance count; reads them back, failing on another tag.
class CFakeInstances final : public IInstanceList {
public:
  bool Save(fileimage::CFileImageMaker& out) override
  {
    out.WriteText("INST");
    out.WriteInt(count);
    return true;
  }
  std::unique_ptr<IPendingState> Read(fileimage::CFileImageAnalyser& in) override
  {
    std::string tag;
    int32_t read = 0;
    if (!in.ReadFixedString(tag, 4) || tag != "INST" || !in.ReadInt(read)) return nullptr;
    // Holds the parsed count apart from the list, so dropping it without Apply leaves the list as
    // it was. The list must outlive it, since it keeps a raw pointer.
    struct SPending final : IPendingState {
      CFakeInstances* list;
      int32_t count;
      SPending(CFakeInstances* l, int32_t c) : list(l), count(c) {}
      void Apply() override { list->count = count; }
    };
    return std::make_unique<SPending>(this, read);
  }
  bool Update(uint32_t elapsedMs, int32_t timeFactor) override
  {
    // Folds both inputs into one number: 16 ms at factor 100 is recorded as 1600.
    updates.push_back(elapsedMs * static_cast<uint32_t>(timeFactor));
    return updateResult;
  }
  bool IsLoading() override { return loading; }
  void Clear() override { ++clears; }
  void SetThreadLoading(bool on) override { threadLoading = on; }
  bool CheckSurfaceSegment(int32_t number, const math3d::S3D& start, const math3d::S3D& end, const math3d::SMatrix&,
                           math3d::S3D& hit) override
  {
    if (number != surfaceInstance) return false;
    // A ground at y = 0.
    if ((start.y > 0) == (end.y > 0)) return false;
    // The ends lie on different sides here, so the divisor cannot be zero. From y = 20 to y = -20,
    // t is 20 / 40 = 0.5, the middle of the segment. A y of exactly 0 counts as not above the
    // ground.
    const float t = start.y / (start.y - end.y);
    hit = {start.x + (end.x - start.x) * t, 0.0f, start.z + (end.z - start.z) * t};
    return true;
  }
  // Hands out the member itself, so what a test later writes to paths is seen through the same
  // pointer.
  const SEffectPaths* GetEffectPaths(int32_t number) override { return number == effectInstance ? &paths : nullptr; }

  int32_t count = 0;
  std::vector<uint32_t> updates;
  bool updateResult = true;
  bool loading = false;
  int clears = 0;
  bool threadLoading = true;
  // At -1, queries for instance 0 and up find nothing until a test picks a number.
  int32_t surfaceInstance = -1;
  int32_t effectInstance = -1;
  SEffectPaths paths;
};

// The "LITP" block with a single value standing for the light values.
class CFakeLights final : public ILightParams {
public:
  bool Save(fileimage::CFileImageMaker& out) override
  {
    out.WriteText("LITP");
    out.WriteInt(0);
    out.WriteFloat(value);
    return true;
  }
  std::unique_ptr<IPendingState> Read(fileimage::CFileImageAnalyser& in) override
  {
    std::string tag;
    int32_t zero = 0;
    float read = 0;
    // The integer after the tag must be 0, as Save writes it; any other value rejects the block
    // before the float is read.
    if (!in.ReadFixedString(tag, 4) || tag != "LITP" || !in.ReadInt(zero) || zero != 0 || !in.ReadFloat(read))
      return nullptr;
    struct SPending final : IPendingState {
      CFakeLights* lights;
      float value;
      SPending(CFakeLights* l, float v) : lights(l), value(v) {}
      void Apply() override { lights->value = value; }
    };
    return std::make_unique<SPending>(this, read);
  }
  void SetDefaults() override { value = 1.0f; }
  // Adding the index gives each position its own answer: after SetDefaults, index 40 gives 41.
  float GetValue(int32_t index) const override { return value + static_cast<float>(index); }

  float value = 0.0f;
};

struct SViewLog {
  int made = 0;
  int dropped = 0;
  std::vector<uint32_t> builds;
  int draws = 0;
  int restored = 0;
  bool threadLoading = true;
};

// Takes its results at construction, so changing the owner's flags affects only views made
// afterwards. It keeps a reference to the log, which must outlive it.
class CFakeView final : public ISceneView {
public:
  CFakeView(SViewLog& log, bool buildOk, bool drawOk, bool loading)
      : m_log(log), m_buildOk(buildOk), m_drawOk(drawOk), m_loading(loading)
  {
  }
  ~CFakeView() override { ++m_log.dropped; }
  bool Build(uint32_t elapsedMs) override
  {
    m_log.builds.push_back(elapsedMs);
    return m_buildOk;
  }
  bool Draw() override
  {
    ++m_log.draws;
    return m_drawOk;
  }
  bool IsLoading() override { return m_loading; }
  void SetThreadLoading(bool on) override { m_log.threadLoading = on; }
  void MarkRestored() override { ++m_log.restored; }

private:
  SViewLog& m_log;
  bool m_buildOk;
  bool m_drawOk;
  bool m_loading;
};

// Records the messages, in the order the queue and the boxes saw them.
class CFakeOwner final : public ISceneOwner {
public:
  bool Report3DError(const char* text) override
  {
    (queueing ? queued : shown).push_back(text);
    return false;
  }
  // Turning queueing off does not show what is already queued; that waits for Flush3DErrors.
  void SetErrorQueueing(bool on) override { queueing = on; }
  void Flush3DErrors() override
  {
    std::string box;
    // Joins the queued messages into one box with a line break between them, so "a" and "b" become
    // a single entry in shown. An empty queue adds no entry.
    for (const std::string& text : queued) box += (box.empty() ? "" : "\n") + text;
    if (!box.empty()) shown.push_back(box);
    queued.clear();
  }
  void WaitUntilIdle() override { ++idleWaits; }
  std::unique_ptr<IInstanceList> MakeInstanceList() override
  {
    auto list = std::make_unique<CFakeInstances>();
    // Remembered before ownership leaves; a second call replaces the pointer with the newer list.
    instances = list.get();
    return list;
  }
  std::unique_ptr<ILightParams> MakeLightParams() override
  {
    auto made = std::make_unique<CFakeLights>();
    lights = made.get();
    return made;
  }
  std::unique_ptr<ISceneView> MakeView(CCassorModel&, bool threadLoading) override
  {
    // A refused view is not counted in made.
    if (!viewMakes) return nullptr;
    ++views.made;
    views.threadLoading = threadLoading;
    return std::make_unique<CFakeView>(views, viewBuilds, viewDraws, viewLoading);
  }

  bool queueing = false;
  std::vector<std::string> queued;
  std::vector<std::string> shown;
  int idleWaits = 0;
  CFakeInstances* instances = nullptr;
  CFakeLights* lights = nullptr;
  SViewLog views;
  bool viewMakes = true;
  bool viewBuilds = true;
  bool viewDraws = true;
  bool viewLoading = false;
};

class CFakeClock final : public korv43vm::ITimer {
public:
  unsigned Get() override { return now; }
  unsigned now = 0;
};

}  // namespace engine3d::renderer::fakes
