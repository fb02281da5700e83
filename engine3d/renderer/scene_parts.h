#pragma once
// What the renderer asks of the parts of a 3D scene that the 3D engine core owns: the
// instance list, the shared light parameters, the per-frame view and the core object
// itself (error reporting, the worker thread). The renderer holds them through these
// interfaces only.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/fileimage/analyser.h"
#include "foundation/fileimage/maker.h"
#include "foundation/math3d/math3d.h"

namespace engine3d::renderer {

class CCassorModel;

// A section of a state record that was read but not yet taken: applied only once the
// whole record has been read, so that a failed load leaves the scene as it was.
class IPendingState {
public:
  virtual ~IPendingState() = default;
  virtual void Apply() = 0;
};

// A part of the scene with its own section in the model's state record.
class IStateSection {
public:
  virtual bool Save(fileimage::CFileImageMaker& out) = 0;
  // Null when the section cannot be read; nothing of the scene changes before Apply.
  virtual std::unique_ptr<IPendingState> Read(fileimage::CFileImageAnalyser& in) = 0;

protected:
  ~IStateSection() = default;
};

// One editing path of a particle effect: its position keys in definition order.
struct SEffectPathKey {
  int32_t frame = 0;
  math3d::S3D position;
};
struct SEffectPath {
  bool showPath = false;
  std::vector<SEffectPathKey> keys;
};
// The editing paths of an effect instance whose definition is loaded, and its playback time.
struct SEffectPaths {
  float time = 0.0f;
  std::vector<SEffectPath> objects;
};

class IInstanceList : public IStateSection {
public:
  virtual ~IInstanceList() = default;
  // Advances every instance; false when one fails.
  virtual bool Update(uint32_t elapsedMs, int32_t timeFactor) = 0;
  virtual bool IsLoading() = 0;
  virtual void Clear() = 0;
  virtual void SetThreadLoading(bool on) = 0;
  // The ground-height grid of the instance's render model against the segment; false for
  // a bad instance number, an instance without a render model or a miss.
  virtual bool CheckSurfaceSegment(int32_t number, const math3d::S3D& start, const math3d::S3D& end,
                                   const math3d::SMatrix& view, math3d::S3D& hit) = 0;
  // Null unless the number names an effect instance whose definition is loaded; owned by
  // the list, valid until the list changes.
  virtual const SEffectPaths* GetEffectPaths(int32_t number) = 0;
};

class ILightParams : public IStateSection {
public:
  virtual ~ILightParams() = default;
  virtual void SetDefaults() = 0;
  // Light value 0 to 40.
  virtual float GetValue(int32_t index) const = 0;
};

// The per-frame view of a scene: made while drawing is on, dropped while suspended.
class ISceneView {
public:
  virtual ~ISceneView() = default;
  virtual bool Build(uint32_t elapsedMs) = 0;
  virtual bool Draw() = 0;
  virtual bool IsLoading() = 0;
  virtual void SetThreadLoading(bool on) = 0;
  // The next build makes every pending surface texture at once.
  virtual void MarkRestored() = 0;
  // Draws one frame into a private target of the viewport's size and counts the values of
  // its colour bytes (alpha not counted); false when the view cannot.
  virtual bool CountRenderedColours(std::array<uint32_t, 256>& counters)
  {
    (void)counters;
    return false;
  }
};

// The 3D engine core object that owns a plug-in: error reporting (a message box while
// errors are shown directly, else a queue), its worker thread and the makers of the
// scene's parts.
class ISceneOwner {
public:
  // Always false, so that a failing step can return it.
  virtual bool Report3DError(const char* text) = 0;
  virtual void SetErrorQueueing(bool queueing) = 0;
  // Shows the queued texts in one box and empties the queue.
  virtual void Flush3DErrors() = 0;
  virtual void WaitUntilIdle() = 0;
  virtual std::unique_ptr<IInstanceList> MakeInstanceList() = 0;
  virtual std::unique_ptr<ILightParams> MakeLightParams() = 0;
  // A view bound to the model; null when it could not be made (the owner has reported why).
  virtual std::unique_ptr<ISceneView> MakeView(CCassorModel& model, bool threadLoading) = 0;

protected:
  ~ISceneOwner() = default;
};

}  // namespace engine3d::renderer
