#pragma once
// The root of a flat's player: turns the part's elapsed time into frames, steps the main
// timeline, keeps the part's draw state seen through the flat's own camera, and answers
// the frame, hit and surface queries of the flat sprite and the script library.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/common/ref_forms.h"
#include "parts/core/geometry/draw_state.h"
#include "parts/core/geometry/projection.h"
#include "parts/flat/flat_data.h"
#include "parts/flat/flat_layer_view.h"

namespace parts::flat {

class CFlatView final : public common::CPlainRefCount<IInterface> {
public:
  explicit CFlatView(const SFlatContext& context);
  ~CFlatView() override;

  // Nothing for null or the flat already bound; otherwise the flat's camera and a new
  // root layer view over its main timeline. The next update shows frame 0.
  void SetFlatData(CFlatData* flat);
  void Unbind();
  // Part time, times the play rate, truncated; not counted while a restart is due.
  void AddTime(int32_t milliseconds);
  // Once a frame: the frames the elapsed time reached, stepped (or refreshed); at most
  // 3,600 steps catch up before the one drawn.
  void Update();
  // Back: at once (shown by the next update); forward: stepped by the next update. False
  // without a root layer view.
  bool SetFrame(int32_t frame);
  // The timeline starts over at frame 0; elapsed time and last frame are kept.
  void Restart();
  // After loading: silently to just before the end, or to the first stop or jump.
  void FastForward();
  void SetDrawState(const core::SDrawState& state);
  bool HitTest(int32_t x, int32_t y, bool pixelTest);
  void GetSurfaces(std::vector<sprites::CSpriteSurface*>& list) const;
  std::string GetDebugText() const;

  // The root layer view's frame plus the pending forward steps; 0 without one.
  int32_t GetCurrentFrame() const;
  // -1 without a root layer view, flat or main timeline.
  int32_t GetEndFrame() const;
  bool IsEnd() const;
  bool IsPaused() const { return m_paused; }
  void SetPaused(bool paused) { m_paused = paused; }
  // The root layer view to the main timeline's end frame (a pending forward step is
  // dropped); false without one or a flat.
  bool SeekEnd();

  CFlatData* GetFlat() const { return m_flat.Get(); }
  CFlatLayerView* GetRootView() const { return m_root.Get(); }
  const core::SDrawState& GetDrawState() const { return m_state; }
  const core::CProjection& GetProjection() const { return m_projection; }
  int32_t GetElapsed() const { return m_elapsed; }
  int32_t GetLastFrame() const { return m_lastFrame; }
  bool IsRestarting() const { return m_restart; }

private:
  SFlatContext m_context;
  common::CRef<CFlatData> m_flat;
  core::CProjection m_projection;
  common::CRef<CFlatLayerView> m_root;
  core::SDrawState m_state;
  int32_t m_elapsed = 0;
  int32_t m_lastFrame = 0;
  bool m_restart = true;
  bool m_paused = false;
  bool m_pendingForward = false;
  int32_t m_pendingSteps = 0;
};

}  // namespace parts::flat
