#pragma once
// The renderer of one 3D layer: owned by the layer's plug-in, it owns the scene model and,
// while drawing is on and it is not suspended, the per-frame view. It runs the three
// steps of a frame (model, view build, view draw) with the frame clock, switches drawing
// on and off, suspends and resumes its device objects, and writes and reads the state
// record the layer keeps. Every failure is reported through the owner and becomes false;
// frame steps queue their messages and show them together when the step ends.
#include <cstdint>
#include <memory>

#include "contracts/graphics/graph_engine.h"
#include "contracts/machine/host_faces.h"
#include "engine3d/renderer/cassor_model.h"

namespace engine3d::renderer {

// The frame clock: the main system's millisecond clock, its value at the previous frame
// (0 = none yet), the current frame's elapsed time and the factor flagged instances
// multiply it by.
struct CTimer {
  korv43vm::ITimer* clock = nullptr;
  uint32_t previous = 0;
  uint32_t elapsed = 1;
  int32_t timeFactor = 1;

  // Reads the clock: 1 ms on the first frame and when the clock did not move, at most
  // 100 ms (also when it went back, the difference taken unsigned).
  uint32_t Advance();
};

class CCassorEngine {
public:
  explicit CCassorEngine(ISceneOwner& owner);
  ~CCassorEngine();
  CCassorEngine(const CCassorEngine&) = delete;
  CCassorEngine& operator=(const CCassorEngine&) = delete;

  // Takes a reference to the graph engine and the clock; false when the model cannot be
  // reset or there is no clock.
  bool Init(IGraphEngine* graph, korv43vm::ITimer* clock);
  // Drops the view and the graph engine, waits for the worker, clears the instances.
  void Clear();

  bool BuildModel();
  bool BuildView();
  bool DrawView();
  bool CreateView();
  // A mode of 1 or more makes the view, below 1 drops it (neither while suspended); the
  // mode is stored in every case. True.
  bool SetDrawMode(int32_t mode);
  void SetThreadLoading(bool on);
  // Before a device reset: the view (with all it holds on the device) and the graph engine
  // go; the model stays.
  void ReleaseDevice();
  // After a reset, with the graph engine to use again: a scene that draws and is not
  // suspended gets a new view, marked restored so that it makes its device objects in its
  // next build. True when there is nothing to make or the view was made.
  bool RestoreDevice(IGraphEngine* graph);
  bool IsLoading();
  bool Suspend();
  bool Resume();

  bool SaveState(fileimage::CFileImageMaker& out);
  // Reads the whole record before taking any of it: a failed read leaves the scene as it
  // was. Failures after that (the view cannot be made or built) leave the loaded scene.
  bool LoadState(fileimage::CFileImageAnalyser& in);

  CCassorModel& Model() { return m_model; }
  CTimer& Timer() { return m_timer; }
  ISceneView* View() { return m_view.get(); }
  IGraphEngine* GraphEngine() { return m_graph; }
  bool IsDrawingEnabled() const { return m_drawingEnabled; }
  bool IsSuspended() const { return m_suspended; }
  bool GetThreadLoading() const { return m_threadLoading; }

private:
  ISceneOwner& m_owner;
  CCassorModel m_model;
  IGraphEngine* m_graph = nullptr;  // one reference between Init and Clear
  std::unique_ptr<ISceneView> m_view;
  bool m_drawingEnabled = true;
  CTimer m_timer;
  bool m_threadLoading = true;
  bool m_suspended = false;
};

// A drawing plug-in of a 3D layer: its engine, built and drawn when the layer composes.
class CPlugin {
public:
  explicit CPlugin(ISceneOwner& owner) : m_engine(owner) {}
  bool Build() { return m_engine.Model().Settings().drawMode >= 1 ? m_engine.BuildView() : true; }
  bool Draw() { return m_engine.DrawView(); }
  CCassorEngine& Engine() { return m_engine; }

private:
  CCassorEngine m_engine;
};

}  // namespace engine3d::renderer
