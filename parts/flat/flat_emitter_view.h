#pragma once
// The particles of an emitter layer. No particle lives between frames: every drawn frame
// recomputes each living particle from the emitter's seed, its emission frame and its age,
// so a frame looks the same however it is reached (stepping, jumping back). What persists
// is the history of the layer's states, the emission counts, the particle sprite views
// (reused by index), a small cache of seeded generators, each living particle's random
// draws (which its age does not change) and, for curved paths, where it stands on its curve
// at every age (found when its curve is measured).
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/common/ref_forms.h"
#include "foundation/math/rand521.h"
#include "foundation/math3d/math3d.h"
#include "parts/core/geometry/bezier_walk.h"
#include "parts/core/geometry/draw_state.h"
#include "parts/flat/flat_data.h"
#include "parts/flat/flat_items.h"

namespace parts::flat {

class CFlatProxyData;
class CFlatSpriteView;

// Generators by seed, at most `capacity` of them (0: no limit); the oldest seed goes first.
// A cached generator is rewound to its seeded state instead of being seeded again.
class CFlatRandomCache {
public:
  explicit CFlatRandomCache(int32_t capacity = 10) : m_capacity(capacity) {}

  void SetCapacity(int32_t capacity) { m_capacity = capacity; }
  // The seed's generator becomes the current one, in its freshly seeded state.
  void Select(int32_t seed);
  // The current generator's next word (0 without one).
  uint32_t Word();
  // The next word / 2^32, in [0, 1).
  float Draw();
  // A centred draw of the range: (r - 0.5) x range.
  float Centred(float range) { return (Draw() - 0.5f) * range; }
  size_t GetSize() const { return m_generators.size(); }
  // Words drawn since the cache was made (benchmarks compare against drawing them alone).
  uint64_t GetWordCount() const { return m_words; }

private:
  int32_t m_capacity;
  math::CRand521* m_current = nullptr;
  std::map<int32_t, math::CRand521> m_generators;
  std::deque<int32_t> m_order;
  uint64_t m_words = 0;
};

class CFlatEmitterView final : public common::CPlainRefCount<IInterface> {
public:
  explicit CFlatEmitterView(CFlatProxyData* proxy) : m_proxy(proxy) {}
  ~CFlatEmitterView() override;

  void Bind(CFlatData* flat, CFlatEmitterData* emitter);
  void Clear();
  // The frame of the owning layer: records the state, then (when drawing) places every
  // living particle.
  void Update(int32_t frame, bool advance, const CFlatLayerData& layer, const core::SDrawState& state, bool draw);
  void HideAll();
  void RecordHistory(const core::SDrawState& state);
  void GetAnchorOffset(int32_t& x, int32_t& y, const std::string& picture) const;

  // N particles over E emission frames. A count of 0 or below emits nothing.
  static void DistributeCounts(int32_t count, int32_t frames, std::vector<int32_t>& out);
  // The alpha of a particle of the age: faded in, full, faded out.
  static int32_t ParticleAlpha(const SFlatEmitter& e, int32_t age);

  const std::vector<CFlatSpriteView*>& GetParticleViews() const { return m_particleViews; }
  // How many particle views the last drawn frame showed (16,384 at the most).
  size_t GetShownCount() const { return m_shown; }
  const std::vector<int32_t>& GetCounts() const { return m_counts; }
  size_t GetHistorySize() const { return m_history.size(); }
  const CFlatRandomCache& GetRandom() const { return m_random; }

private:
  struct SEmission;
  // What a particle's random draws make: the same at every age, so drawn once.
  struct SParticleDraws {
    float sizeStart, sizeEnd, sizeXStart, sizeXEnd, sizeYStart, sizeYEnd;
    float rotationXStart, rotationXEnd, rotationYStart, rotationYEnd, rotationZStart, rotationZEnd;
    math3d::S3D origin;     // metres from the emitter
    math3d::S3D direction;  // V
    bool turned;            // faces along its direction: `facing` degrees before its own turn
    float facing;
    float speedFactor;
    float travel;         // a curved path's length in metres
    math3d::S3D control;  // a curved path's control point
  };
  // A curved path's particle: its curve, measured from its start (which is at the origin).
  struct SPath {
    math3d::S3D bend, end;
  };
  // The particles of one emission frame: their draws and, on a curved path, their curves
  // with where each particle stands on its curve at every age (or, for a lifetime too long
  // to keep every age, the measured curve).
  struct SEmissionFrame {
    std::vector<SParticleDraws> draws;
    ISurface* controlImage = nullptr;  // the picture the draws picked control points on
    std::vector<SPath> paths;
    uint64_t pathsAt = 0;  // the bits of the emission point's x and y the paths were made at
    std::vector<core::SLengthStop> stops;  // particle i at age a: stops[a x paths + i]
    std::vector<core::CBezierLengthWalk> curves;
    // The state its particles inherit (see BaseOf): the serial and composed matrix of the
    // transform it was made from, the bits of its drop and the serial it made.
    std::optional<core::SDrawState> base;
    uint64_t baseFrom = 0, baseMade = 0;
    float baseFromComposed[4][4] = {};
    uint32_t baseDrop = 0;
  };
  // Draws the next particle from the current generator, in the order the draws have always
  // been made.
  SParticleDraws DrawParticle(const SEmission& emission);
  // Places the particle of the draws at the emission's age.
  void EmitParticle(const SEmission& emission, const SParticleDraws& draws);
  // The state the emission frame's particles inherit: `from` moved down by `drop` pixels.
  // Its transform is kept while the one it was made from (the same serial, or the same
  // bits) and the drop stay the same, so that a particle whose own values did not change
  // keeps its transform and picture.
  static const core::SDrawState& BaseOf(SEmissionFrame& frame, const core::SDrawState& from, float drop);
  // Lets go of the emission frames outside first..last.
  void KeepFrames(int64_t first, int64_t last);
  // The curves of (at least) the emission frame's first `count` particles, and where each
  // stands at every age, made for the frame's emission point `at`.
  void MakePaths(SEmissionFrame& frame, const math3d::S3D& at, size_t count);
  math3d::S3D Direction(const math3d::S3D& origin, const SEmission& emission);
  // The control image of path mode 2 (null in other modes or without a picture).
  ISurface* ControlImage() const;
  // The emitter's control point, moved to a picked opaque pixel of the image when there is one.
  math3d::S3D ControlPoint(ISurface* image);
  CFlatSpriteView& ParticleView(size_t index);

  CFlatProxyData* m_proxy;  // not held
  common::CRef<CFlatData> m_flat;
  common::CRef<CFlatEmitterData> m_emitter;
  std::vector<CFlatSpriteView*> m_particleViews;  // one reference each
  size_t m_shown = 0;
  int32_t m_lastFrame = -1;
  std::vector<int32_t> m_counts;
  std::pair<int32_t, int32_t> m_countsOf{0, -1};  // the count and emission frames m_counts is for
  std::vector<core::SDrawState> m_history;  // oldest first
  // The living particles' draws and curves by emission frame.
  std::map<int32_t, SEmissionFrame> m_frames;
  CFlatRandomCache m_random;
  // Curves measured side by side, while their points are found (see MakePaths).
  std::vector<core::CBezierLengthWalk> m_measuring;
  // The particle picture of the current update.
  std::string m_picture;
  int32_t m_framesPerImage = 0;
  int32_t m_mode = CFlatStopMotionData::kFirstOnly;
};

}  // namespace parts::flat
