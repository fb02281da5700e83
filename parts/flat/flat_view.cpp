#include "parts/flat/flat_view.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "foundation/common/saturate.h"
#include "parts/flat/flat_proxy.h"

namespace parts::flat {
namespace {

constexpr int32_t kDefaultCameraWidth = 1024;
constexpr int32_t kDefaultCameraHeight = 768;
constexpr float kDefaultFieldOfView = 30.0f;
constexpr float kDegreesPerRadian = 57.295776f;
// The most frames one update steps through to catch up with its clock (two minutes at 30
// frames a second): a huge play rate or a long stall cannot hold an update in millions of
// steps. The frames beyond are skipped; the clock keeps its count.
constexpr int64_t kMostCatchUpSteps = 3600;

}  // namespace

CFlatView::CFlatView(const SFlatContext& context)
    : m_context(context),
      m_projection(kDefaultCameraWidth, kDefaultCameraHeight, kDefaultFieldOfView),
      m_state(kDefaultCameraWidth, kDefaultCameraHeight)
{
}

CFlatView::~CFlatView() { Unbind(); }

void CFlatView::SetFlatData(CFlatData* flat)
{
  if (!flat || flat == m_flat.Get()) return;
  Unbind();
  m_flat = common::CRef<CFlatData>::Share(flat);
  const SFlatHeader& h = flat->GetHeader();
  const float angle = 2.0f * std::atan2(h.viewWidthMetres * 0.5f, h.cameraDistance) * kDegreesPerRadian;
  m_projection.SetPerspective(h.viewWidth, h.viewHeight, angle);
  m_root = common::CRef<CFlatLayerView>::Adopt(new CFlatLayerView(m_context));
  m_root->Bind(flat, flat->GetMainTimeLine());
}

void CFlatView::Unbind()
{
  m_pendingSteps = 0;
  m_paused = false;
  m_pendingForward = false;
  m_restart = true;
  m_elapsed = 0;
  m_lastFrame = 0;
  m_root.Reset();
  m_flat.Reset();
}

void CFlatView::AddTime(int32_t milliseconds)
{
  if (m_restart) return;
  const float rate = m_context.proxy ? m_context.proxy->GetPlayRate() : 1.0f;
  const float scaled = static_cast<float>(milliseconds) * rate;
  // A rate from save data or the program could be anything: NaN counts nothing and the
  // clock saturates instead of wrapping.
  if (std::isnan(scaled)) return;
  const float limit = 2147483520.0f;  // the largest float below 2^31
  const auto add = static_cast<int64_t>(std::clamp(scaled, -limit, limit));
  m_elapsed = common::SaturateToInt32(m_elapsed + add);
}

void CFlatView::Update()
{
  if (!m_root || !m_flat) return;
  const float perFrame = m_flat->GetHeader().framesPerSecond > 0
                             ? 1000.0f / static_cast<float>(m_flat->GetHeader().framesPerSecond)
                             : 0.0f;
  // No frames per second: the clock stays at frame 0.
  const float frames = perFrame > 0.0f ? static_cast<float>(m_elapsed) / perFrame : 0.0f;
  const auto frame = static_cast<int32_t>(frames);
  CFlatLayerView& root = *m_root.Get();
  if (m_pendingForward) {
    if (m_pendingSteps >= 1) {
      // Silent steps past the end frame all stay on it: one more than it takes to get there
      // (a first step does not advance) is as many as make a difference, so that a far
      // frame cannot hold this update in millions of steps.
      const int64_t needed = int64_t(m_flat->GetEndFrame()) - root.GetCurrentFrame() + 1;
      const int64_t silent = std::min<int64_t>(m_pendingSteps - 1, std::max<int64_t>(needed, 0));
      for (int64_t i = 0; i < silent; ++i) {
        std::vector<int32_t> visited;
        root.Step(true, visited, true, m_state, false);
      }
      root.StepOnce(true, m_state, true);
    } else {
      root.Refresh(m_state);
    }
  } else if (m_restart) {
    m_restart = false;
    root.StepOnce(true, m_state, true);
  } else if (m_paused || frame == m_lastFrame) {
    root.Refresh(m_state);
  } else {
    const int64_t behind = std::min<int64_t>(int64_t(frame) - 1 - m_lastFrame, kMostCatchUpSteps);
    for (int64_t i = 0; i < behind; ++i) root.StepOnce(true, m_state, false);
    root.StepOnce(true, m_state, true);
  }
  m_pendingForward = false;
  m_pendingSteps = 0;
  m_lastFrame = frame;
}

bool CFlatView::SetFrame(int32_t frame)
{
  if (!m_root) return false;
  m_root->ClearHalt();
  if (frame < m_root->GetCurrentFrame()) {
    m_root->SetCurrentFrame(frame);
    m_restart = true;
  } else {
    m_pendingForward = true;
    m_pendingSteps = frame - m_root->GetCurrentFrame();
  }
  return true;
}

void CFlatView::Restart()
{
  m_restart = true;
  if (!m_root) return;
  // Held across the rebinding, which lets go of the view's own references first.
  const auto flat = common::CRef<CFlatData>::Share(m_root->GetFlat());
  const auto timeline = common::CRef<CFlatTimeLineData>::Share(m_root->GetTimeLine());
  m_root->Bind(flat.Get(), timeline.Get());
}

void CFlatView::FastForward()
{
  if (!m_root || !m_flat) return;
  CFlatLayerView& root = *m_root.Get();
  const int32_t end = m_flat->GetEndFrame();
  for (int64_t i = m_lastFrame; i < int64_t(end) - 1; ++i) {
    const bool firstStep = root.IsFirstStep();
    const int32_t before = root.GetCurrentFrame();
    root.StepOnce(false, m_state, false);
    if (!firstStep && (root.IsHalted() || root.GetCurrentFrame() != before + 1)) break;
  }
  root.StepOnce(false, m_state, true);
}

void CFlatView::SetDrawState(const core::SDrawState& state)
{
  m_state = state;
  core::STransformStack& stack = m_state.MakeTransformUnique();
  if (!stack.GetProjection().IsSame(m_projection)) {
    stack.SetProjection(m_projection);
    stack.ResetComponents(core::STransformParts{});
  }
}

bool CFlatView::HitTest(int32_t x, int32_t y, bool pixelTest)
{
  if (!m_root) return false;
  m_root->Refresh(m_state);
  return m_root->HitTest(x, y, pixelTest);
}

void CFlatView::GetSurfaces(std::vector<sprites::CSpriteSurface*>& list) const
{
  if (m_root) m_root->GetSurfaces(list);
}

std::string CFlatView::GetDebugText() const { return m_flat ? m_flat->GetDebugText() : std::string(); }

int32_t CFlatView::GetCurrentFrame() const { return m_root ? m_root->GetCurrentFrame() + m_pendingSteps : 0; }

int32_t CFlatView::GetEndFrame() const
{
  if (!m_root || !m_flat || !m_flat->GetMainTimeLine()) return -1;
  return m_flat->GetEndFrame();
}

bool CFlatView::IsEnd() const
{
  if (!m_root || !m_flat) return true;
  if (!m_flat->GetMainTimeLine()) return GetCurrentFrame() == -1;
  return GetCurrentFrame() == m_flat->GetEndFrame();
}

bool CFlatView::SeekEnd()
{
  if (!m_root || !m_flat) return false;
  // A forward step still pending would count past the end it seeks to.
  m_pendingForward = false;
  m_pendingSteps = 0;
  m_root->SetCurrentFrame(m_flat->GetEndFrame());
  return true;
}

}  // namespace parts::flat
