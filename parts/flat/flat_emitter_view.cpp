/*
 * Shows the particles of one emitter, placing each from its age and its stored random draws rather
 * than stepping it on from the previous frame. Update records the emitter's draw state, works out
 * which emission frames still have living particles, and for each makes or reuses the draws, the
 * curved paths and the base state before handing every particle to a sprite view. Bind must come
 * before Update, and Clear drops whatever belongs to the bound emitter. The random cache gives one
 * repeatable sequence per seed, so the order and number of draws are part of the result. The state
 * history is the one input built up from frame to frame.
 */
#include "parts/flat/flat_emitter_view.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>
#include <span>

#include "foundation/common/saturate.h"
#include "parts/core/geometry/part_geometry.h"
#include "parts/flat/flat_graphic_view.h"
#include "parts/flat/flat_proxy.h"

namespace parts::flat {
namespace {

constexpr float kHalfGravity = 4.903325f;  // half of 9.80665 m/s^2
constexpr float kGravity = 9.80665f;
constexpr float kDegreesPerRadian = 57.295776f;
// Half a degree, because the spread angle is the full width of the cone: an angle of 60 with a
// draw near 1 allows about 30 degrees to either side of the axis.
constexpr float kHalfDegreeInRadians = 0.008726646f;
// Bounds the search for a direction inside the cone. A narrow cone rejects almost every try; when
// all fail, the particle takes the axis itself.
constexpr int kSpreadTries = 1000;
// Bounds the search for a pixel that is not fully transparent. When all tries fail, the control
// point keeps its fixed value.
constexpr int kControlTries = 100;
// Living particles one emitter shows at most: a count from a file cannot make a frame
// allocate and place millions of pictures.
constexpr size_t kMaxParticles = 1u << 14;
// The longest lifetime whose particles keep where they stand on their curve at every age
// (8 bytes an age); longer lived ones keep their measured curve (4 KiB) and search it.
constexpr int32_t kMostAgesFound = 256;

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

math3d::S3D Normalised(const math3d::S3D& v)
{
  math3d::S3D out;
  v.Normalize(out);
  return out;
}

bool IsZero(const math3d::S3D& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }
float Dot(const math3d::S3D& a, const math3d::S3D& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
math3d::S3D Scaled(const math3d::S3D& v, float s) { return {v.x * s, v.y * s, v.z * s}; }
math3d::S3D Sum(const math3d::S3D& a, const math3d::S3D& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
math3d::S3D Difference(const math3d::S3D& a, const math3d::S3D& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// v turned about the unit axis by the angle (Rodrigues).
math3d::S3D Rotated(const math3d::S3D& v, const math3d::S3D& axis, float degrees)
{
  // The axis must have unit length: its share of v is taken below without dividing by that length.
  const float a = degrees / kDegreesPerRadian;
  const float c = std::cos(a), s = std::sin(a);
  const math3d::S3D cross{axis.y * v.z - axis.z * v.y, axis.z * v.x - axis.x * v.z, axis.x * v.y - axis.y * v.x};
  const float k = Dot(axis, v) * (1.0f - c);
  return {v.x * c + cross.x * s + axis.x * k, v.y * c + cross.y * s + axis.y * k, v.z * c + cross.z * s + axis.z * k};
}

// The start and end of a range with their centred draws (the end shares the start's draw
// when `same` is set; its own draw is made all the same).
struct SDrawnRange {
  float start, end;
};
SDrawnRange DrawRange(CFlatRandomCache& random, const SFlatRange& range, bool same)
{
  // The start is drawn before the end, and both are drawn whatever the flag says, so setting the
  // flag does not shift the draws that follow.
  const float dStart = random.Centred(range.startRange);
  const float dEnd = random.Centred(range.endRange);
  return {range.start + dStart, range.end + (same ? dStart : dEnd)};
}

// Travel in metres after tau frames (the speed factor applied).
float Distance(const SFlatEmitter& e, float secondsPerFrame, float tau, float speedFactor)
{
  float time = tau * secondsPerFrame;
  const float s0 = e.speed * speedFactor;
  const float a = e.acceleration * speedFactor;
  const float extra = e.extraTravel * speedFactor;
  const float p = e.extraTravelCurve * speedFactor;
  // A slowing particle stops where its speed reaches zero instead of turning back. With s0 = 2 and
  // a = -4 the time is held at 0.5 s, which gives 1 - 0.5 = 0.5 m from then on.
  if (a < 0.0f && time > -s0 / a) time = -s0 / a;
  float d = s0 * time + a * time * time / 2.0f;
  if (extra != 0.0f) {
    // The extra travel runs on the uncapped age, so it goes on after the braking above has ended.
    // A curve above 1 starts slowly, one below -1 ends slowly, and those between are linear: with
    // extra = 10 and u = 0.5, a p of 2 gives 2.5, a p of -2 gives 7.5 and a p of 0 gives 5.
    const float u = tau * e.inverseLifetime;
    if (p > 1.0f) {
      d += extra * std::pow(u, p);
    } else if (p < -1.0f) {
      d += extra * (1.0f - std::pow(1.0f - u, -p));
    } else {
      d += extra * u;
    }
  }
  return d;
}

// How a particle on a curved path moves along it: evenly, speeding up or slowing down. Only
// the sign of the particle's acceleration matters, so particles of one kind share their
// length indices.
enum class EPathPace { kEven, kFaster, kSlower };
EPathPace PathPace(const SFlatEmitter& e, const SFlatHeader& header, float speedFactor)
{
  const float a = e.acceleration * speedFactor;
  // A total of zero seconds counts as even pace, which keeps PathIndex from dividing by it.
  const float total = float(e.lifetime) * header.secondsPerFrame;
  if (total != 0.0f && a > 0.0f) return EPathPace::kFaster;
  if (total != 0.0f && a < 0.0f) return EPathPace::kSlower;
  return EPathPace::kEven;
}

// The length index a particle of the pace has reached at the age.
int32_t PathIndex(const SFlatEmitter& e, const SFlatHeader& header, EPathPace pace, int32_t age)
{
  // Halfway through its life an even particle is at 0.5 of the samples, a speeding one at 0.5 x
  // 0.5 = 0.25 and a slowing one at 1 - 0.25 = 0.75. The cast then takes the sample at or below
  // that point.
  const float t = float(age) * e.inverseLifetime;
  const float total = float(e.lifetime) * header.secondsPerFrame;
  const float now = float(age) * header.secondsPerFrame;
  float parameter = t;
  if (pace == EPathPace::kFaster) {
    parameter = (now / total) * (now / total);
  } else if (pace == EPathPace::kSlower) {
    parameter = 1.0f - ((total - now) / total) * ((total - now) / total);
  }
  return static_cast<int32_t>(parameter * float(core::CBezierLengthWalk::kSamples));
}

int32_t PathIndex(const SFlatEmitter& e, const SFlatHeader& header, float speedFactor, int32_t age)
{
  return PathIndex(e, header, PathPace(e, header, speedFactor), age);
}

float GravityDrop(const SFlatEmitter& e, float time)
{
  // Without mass or air resistance this is free fall, about 4.9 after one second, and the test
  // also keeps zeros out of the divisions below. Otherwise the resistance grows with the speed:
  // with m = k = 1 the first second gives about 3.6.
  if (!e.gravity) return 0.0f;
  if (e.mass == 0.0f || e.airResistance == 0.0f) return kHalfGravity * time * time;
  const float m = e.mass, k = e.airResistance;
  return (m * kGravity / k) * (time - (m / k) * (1.0f - std::exp(-(k / m) * time)));
}

// trunc(i x step) - trunc((i - 1) x step), the products in float; truncated in 64 bits so
// that a count near the int32 limit cannot overflow.
int32_t StepDifference(int32_t i, float step)
{
  // Added up from 1 to n, the differences cancel down to trunc(n x step), so the fractions lost by
  // truncating do not pile up over the frames.
  const auto at = [step](int32_t k) { return static_cast<int64_t>(float(k) * step); };
  return common::SaturateToInt32(at(i) - at(i - 1));
}

// A surface without alpha counts as opaque. A separate alpha plane is preferred, and the fourth
// byte of the pixel is read when there is none. The caller must keep x and y inside the surface.
int32_t PixelAlpha(ISurface& surface, int32_t x, int32_t y)
{
  if (!surface.HasAlpha()) return 255;
  if (const uint8_t* alpha = surface.GetAlphaAddress(x, y)) return *alpha;
  return surface.GetPixelAddress(x, y)[3];
}

}  // namespace

void CFlatRandomCache::Select(int32_t seed)
{
  // A known seed is rewound, so selecting it again repeats the same words. Its place in m_order
  // does not change: eviction goes by when a generator was made, not by when it was last used.
  if (const auto it = m_generators.find(seed); it != m_generators.end()) {
    m_current = &it->second;
    m_current->Rewind();
    return;
  }
  // Unsigned, as the cache has always compared: a capacity of 0 never evicts.
  while (m_order.size() > static_cast<size_t>(static_cast<uint32_t>(m_capacity) - 1u) && !m_order.empty()) {
    // Room is made before the new generator goes in: with a capacity of 3 the loop stops at 2
    // entries. The generator m_current points at may be erased here, which is why m_current is set
    // again below before anything is drawn.
    m_generators.erase(m_order.front());
    m_order.pop_front();
  }
  math::CRand521& generator = m_generators[seed];
  generator.Seed(static_cast<uint32_t>(seed));
  m_current = &generator;
  m_order.push_back(seed);
}

uint32_t CFlatRandomCache::Word()
{
  // Before the first Select there is no generator: the result is 0 and no word is counted. Draw
  // does the same.
  if (!m_current) return 0u;
  ++m_words;
  return m_current->Next();
}

float CFlatRandomCache::Draw()
{
  if (!m_current) return 0.0f;
  ++m_words;
  // In double, so that the largest words stay below 1 until the final rounding, which
  // may reach 1.0f: users of a draw as an index clamp it.
  return static_cast<float>(static_cast<double>(m_current->Next()) / 4294967296.0);
}

// What the particles of one emission frame share while one Update runs. The anchor, given
// directions and control image are set once before the loop, the rest anew for each emission
// frame, and `particle` for each particle. The pointers are borrowed: `frame` points into m_frames
// and `state` at the base state kept there, so neither may outlive the pass.
struct CFlatEmitterView::SEmission {
  // Shown frame minus emission frame: 0 on the frame of emission, at most lifetime - 1.
  int32_t age = 0;
  math3d::S3D motion;                       // D
  math3d::S3D base;                         // Q
  const core::SDrawState* state = nullptr;  // B
  int32_t alpha = 255;
  int32_t anchorX = 0, anchorY = 0;
  SEmissionFrame* frame = nullptr;  // the kept emission frame
  size_t particle = 0;              // the index within it
  // The emitter's given direction normalised once and twice: the same for every particle.
  math3d::S3D givenUnit, givenUnitTwice;
  // The picture control points are picked on (path mode 2), looked up once a frame.
  ISurface* controlImage = nullptr;
};

CFlatEmitterView::~CFlatEmitterView() { Clear(); }

void CFlatEmitterView::Bind(CFlatData* flat, CFlatEmitterData* emitter)
{
  // A null argument leaves the current binding as it was.
  if (!flat || !emitter) return;
  // Views, history and kept draws belong to the former emitter and must go before the new one is
  // used. The view's own references go here too, so the caller must hold the flat and emitter
  // during the call.
  Clear();
  m_flat = common::CRef<CFlatData>::Share(flat);
  m_emitter = common::CRef<CFlatEmitterData>::Share(emitter);
  // One generator per emission frame that can have living particles at the same time, which is as
  // many as the lifetime has frames.
  m_random.SetCapacity(emitter->Get().lifetime);
}

void CFlatEmitterView::Clear()
{
  m_counts.clear();
  // A frame count of -1 matches no real one, as Update compares only positive counts, so the next
  // Update that draws shares the particles out again.
  m_countsOf = {0, -1};
  m_lastFrame = -1;
  // The views are plain pointers made by ParticleView, so their references have to be given back
  // by hand.
  for (CFlatSpriteView* view : m_particleViews) view->Release();
  m_particleViews.clear();
  m_shown = 0;
  m_history.clear();
  m_frames.clear();
  m_measuring.clear();
  m_emitter.Reset();
  m_flat.Reset();
}

void CFlatEmitterView::HideAll()
{
  // The views are kept for reuse and only hidden; the history and the kept draws stay as well.
  for (CFlatSpriteView* view : m_particleViews) view->SetVisible(false);
  m_shown = 0;
}

void CFlatEmitterView::DistributeCounts(int32_t count, int32_t frames, std::vector<int32_t>& out)
{
  // Shares the particles out over the emission frames, one entry per frame. Fewer particles than
  // frames are spaced so that the first frame gets one: 3 over 5 has a step of 0.5 and gives 1 0 1
  // 0 1. More particles than frames vary around the average: 10 over 4 has a step of 2.5 and gives
  // 2 3 2 3.
  out.clear();
  if (frames <= 0) return;
  if (count <= 0) {
    out.assign(static_cast<size_t>(frames), 0);
    return;
  }
  if (frames == 1) {
    out.push_back(count);
  } else if (count == 1) {
    out.assign(static_cast<size_t>(frames), 0);
    out[0] = 1;
  } else if (count < frames) {
    const float step = static_cast<float>(count - 1) / static_cast<float>(frames - 1);
    out.push_back(1);
    for (int32_t i = 1; i < frames; ++i) out.push_back(StepDifference(i, step));
  } else if (count > frames) {
    const float step = static_cast<float>(count) / static_cast<float>(frames);
    for (int32_t i = 1; i <= frames; ++i) out.push_back(StepDifference(i, step));
  } else {
    out.assign(static_cast<size_t>(frames), 1);
  }
}

int32_t CFlatEmitterView::ParticleAlpha(const SFlatEmitter& e, int32_t age)
{
  // Fading in is tested first, so it wins where the two fades overlap. With an inverse of 0.25,
  // age 1 gives 63. With a lifetime of 20 and a fade out of 4 with the same inverse, age 18 gives
  // 2 x 255 x 0.25, cut to 127. The last age shown is lifetime - 1, so the fade ends just above
  // zero.
  if (age < e.fadeIn) return static_cast<int32_t>(float(age) * 255.0f * e.inverseFadeIn);
  if (age > e.lifetime - e.fadeOut) return static_cast<int32_t>(float(e.lifetime - age) * 255.0f * e.inverseFadeOut);
  return 255;
}

void CFlatEmitterView::RecordHistory(const core::SDrawState& state)
{
  const SFlatEmitter& e = m_emitter->Get();
  const auto lifetime = static_cast<size_t>(std::max(e.lifetime, 0));
  // Mode 1 keeps just the newest state, so every living particle uses the emitter's present one.
  // Mode 2 keeps each frame's state whole. Other modes keep the parts chosen by the inherit
  // switches.
  if (e.stateMode == 1) {
    m_history.clear();
    m_history.push_back(state);
    return;
  }
  // The oldest entry goes before the new one is added, so at most `lifetime` entries remain, one
  // for each age a living particle can have. Update finds an entry by counting back from the end.
  if (!m_history.empty() && m_history.size() >= lifetime) m_history.erase(m_history.begin());
  if (e.stateMode == 2) {
    m_history.push_back(state);
    return;
  }
  const auto switchOf = [&](int which) { return e.inherit[which]; };
  // A switch of 0 resets that part in the stored copy. Any other value keeps the part as it was on
  // the emission frame.
  const auto keeps = [&](int32_t value) { return value != 0; };
  core::SInheritedParts keep;
  keep.alpha = keeps(switchOf(SFlatEmitter::kInheritAlpha));
  keep.addColor = keeps(switchOf(SFlatEmitter::kInheritAddColor));
  keep.mulColor = keeps(switchOf(SFlatEmitter::kInheritMulColor));
  keep.drawFilter = keeps(switchOf(SFlatEmitter::kInheritDrawFilter));
  keep.transform.position = keeps(e.positionInherit);
  keep.transform.origin = keeps(e.originInherit);
  keep.transform.rotation = keeps(switchOf(SFlatEmitter::kInheritRotation));
  keep.transform.magnification = keeps(switchOf(SFlatEmitter::kInheritMagnification));
  keep.transform.horizontalFlip = keeps(switchOf(SFlatEmitter::kInheritHorizontalFlip));
  keep.transform.verticalFlip = keeps(switchOf(SFlatEmitter::kInheritVerticalFlip));
  core::SDrawState copy = state;
  copy.ResetInherited(keep);

  // A switch of 1 goes further: the newest value is also written into the older entries, so
  // particles already in flight follow the emitter. Other nonzero values leave those particles
  // with what they were emitted with.
  const auto follows = [&](int32_t value) { return value == 1; };
  core::STransformParts follow;
  follow.position = follows(e.positionInherit);
  follow.origin = follows(e.originInherit);
  follow.rotation = follows(switchOf(SFlatEmitter::kInheritRotation));
  follow.magnification = follows(switchOf(SFlatEmitter::kInheritMagnification));
  follow.horizontalFlip = follows(switchOf(SFlatEmitter::kInheritHorizontalFlip));
  follow.verticalFlip = follows(switchOf(SFlatEmitter::kInheritVerticalFlip));
  const bool anyTransform = follow.position || follow.origin || follow.rotation || follow.magnification ||
                            follow.horizontalFlip || follow.verticalFlip;
  // Must run before the push below, which moves `copy` away, and so that just the older entries
  // are rewritten.
  for (core::SDrawState& entry : m_history) {
    if (follows(switchOf(SFlatEmitter::kInheritMulColor))) entry.SetMulColor(copy.GetMulColor());
    if (follows(switchOf(SFlatEmitter::kInheritAddColor))) entry.SetAddColor(copy.GetAddColor());
    if (follows(switchOf(SFlatEmitter::kInheritDrawFilter))) entry.SetDrawFilter(copy.GetDrawFilter());
    if (follows(switchOf(SFlatEmitter::kInheritAlpha))) entry.SetAlpha(copy.GetAlpha());
    if (anyTransform) entry.MakeTransformUnique().InheritComponents(&copy.GetTransform(), follow);
  }
  m_history.push_back(std::move(copy));
}

void CFlatEmitterView::GetAnchorOffset(int32_t& x, int32_t& y, const std::string& picture) const
{
  int32_t width = 0, height = 0;
  // A picture replaced through the proxy is measured first, as its size may differ from the
  // flat's. With neither source the size stays 0 and so does the offset.
  if (m_proxy && m_proxy->HasCGPair(picture)) {
    m_proxy->GetCGSize(picture, width, height);
  } else if (m_flat) {
    m_flat->GetImageSize(picture, width, height);
  }
  const int32_t mode = m_emitter ? m_emitter->Get().anchorMode : 5;
  // Modes 1 to 9 number a three by three grid row by row from the top left, and others count as
  // the top left. Mode 6 on a 64 x 32 picture is column 2, row 1, which gives x = 64 and y = 16.
  const int32_t column = (mode - 1) % 3, row = (mode - 1) / 3;
  const bool known = mode >= 1 && mode <= 9;
  x = !known || column == 0 ? 0 : column == 1 ? width / 2 : width;
  y = !known || row == 0 ? 0 : row == 1 ? height / 2 : height;
}

CFlatSpriteView& CFlatEmitterView::ParticleView(size_t index)
{
  // Makes every view up to the index, so the list has no gaps. A view is bound once, when made, to
  // the picture and playback Update has set; both follow from the bound flat and emitter, so Clear
  // has to drop the views when those change.
  while (m_particleViews.size() <= index) {
    auto* view = new CFlatSpriteView(m_proxy);
    view->Bind(m_flat.Get(), m_picture, m_framesPerImage, m_mode);
    m_particleViews.push_back(view);
  }
  return *m_particleViews[index];
}

void CFlatEmitterView::Update(int32_t frame, bool advance, const CFlatLayerData& layer, const core::SDrawState& state,
                              bool draw)
{
  if (!m_flat || !m_emitter) return;
  if (!state.IsShown()) {
    HideAll();
    return;
  }
  const int32_t start = layer.GetStartFrame();
  // A frame already handled is passed over unless `advance` is set. The test stands before the
  // recording, so drawing the same frame again does not push its state into the history twice.
  if (frame < start || (frame == m_lastFrame && !advance)) return;
  m_lastFrame = frame;
  // Recorded even when nothing is drawn: particles emitted on an undrawn frame will look for that
  // frame's state later.
  RecordHistory(state);
  if (!draw) return;

  const SFlatEmitter& e = m_emitter->Get();
  const int32_t lifetime = e.lifetime;
  // A frame emits only if its particles can live out their lifetime within the layer. A layer of
  // 30 frames with a lifetime of 10 has 21 emission frames. The sum is made in 64 bits so that
  // extreme values from a file cannot overflow.
  const int64_t emissionFrames = int64_t(layer.GetFrameCount()) - lifetime + 1;
  if (emissionFrames <= 0 || lifetime <= 0) return;
  const auto frames = static_cast<int32_t>(emissionFrames);
  if (m_countsOf.first != e.particleCount || m_countsOf.second != frames) {
    DistributeCounts(e.particleCount, frames, m_counts);
    m_countsOf = {e.particleCount, frames};
  }
  const int64_t lastEmission = int64_t(start) + layer.GetFrameCount() - lifetime;

  if (CFlatStopMotionData* motion = m_flat->GetStopMotion(e.particleImage)) {
    m_picture = motion->GetBaseName();
    m_framesPerImage = motion->GetFramesPerImage();
    m_mode = motion->GetPlayback();
  } else {
    m_picture = e.particleImage;
    m_framesPerImage = 0;
    m_mode = CFlatStopMotionData::kFirstOnly;
  }
  SEmission emission;
  // Needs m_picture, so it comes after the choice of picture above.
  GetAnchorOffset(emission.anchorX, emission.anchorY, m_picture);
  emission.givenUnit = Normalised({e.direction[0], e.direction[1], e.direction[2]});
  emission.givenUnitTwice = Normalised(emission.givenUnit);
  emission.controlImage = ControlImage();

  if (!layer.HasKey(frame)) return;
  const math3d::S3D current{layer.GetKeyX(frame), layer.GetKeyY(frame), 0.0f};
  // Each drawn particle's view shows or hides its own sprites; the views past them hide.
  const size_t shownBefore = m_shown;
  m_shown = 0;

  const SFlatHeader& header = m_flat->GetHeader();
  // Emission frames whose particles are alive now, oldest first. With a start of 0, a layer of 60
  // frames and a lifetime of 10, the last emission is on frame 50, so frame 55 shows the particles
  // of frames 46 to 50.
  const int64_t first = std::max<int64_t>(start, int64_t(frame) - lifetime + 1);
  const int64_t last = std::min<int64_t>(frame, lastEmission);
  KeepFrames(first, last);
  for (int64_t h64 = first; h64 <= last; ++h64) {
    const auto h = static_cast<int32_t>(h64);
    if (!layer.HasKey(h)) continue;
    emission.age = frame - h;
    const int32_t index = h - start + 1;
    const math3d::S3D at{layer.GetKeyX(h), layer.GetKeyY(h), 0.0f};
    math3d::S3D motion;
    // The emitter's movement is measured from the frame before, or towards the frame after where
    // there is no key before, as on the first frame of a layer.
    if (layer.HasKey(h - 1)) {
      motion = Difference(at, {layer.GetKeyX(h - 1), layer.GetKeyY(h - 1), 0.0f});
    } else if (layer.HasKey(h + 1)) {
      motion = Difference({layer.GetKeyX(h + 1), layer.GetKeyY(h + 1), 0.0f}, at);
    }
    motion.z = 0.0f;
    emission.motion = Normalised(motion);
    const size_t slot = static_cast<size_t>(h - start);
    const int32_t count = slot < m_counts.size() ? m_counts[slot] : 0;
    const auto shown = static_cast<size_t>(std::max(count, 0));
    // The limit covers all emission frames together. As the oldest are served first, the newest go
    // short when it is reached. m_shown grows by exactly `wanted` a round, so the subtraction
    // cannot go below zero.
    const size_t wanted = std::min(shown, kMaxParticles - m_shown);
    // The particles' draws depend on the seed, the emission frame, the emitter's motion
    // there and the control image alone: drawn on the frame a particle first shows, kept
    // while it lives.
    SEmissionFrame& kept = m_frames[h];
    if (kept.draws.size() < wanted || kept.controlImage != emission.controlImage) {
      // Every emission frame has its own sequence, so its particles look the same wherever
      // playback began. The index counts from 1: a seed of 7 gives 7, 14, 21. The product is
      // unsigned so that an overflow wraps in a defined way.
      m_random.Select(static_cast<int32_t>(static_cast<uint32_t>(e.seed) * static_cast<uint32_t>(index)));
      // All particles are drawn again, not just the lacking ones: how many words a particle uses
      // varies with its tries, so a later one can be reached only through those before it.
      kept.draws.clear();
      kept.draws.reserve(wanted);
      for (size_t i = 0; i < wanted; ++i) kept.draws.push_back(DrawParticle(emission));
      kept.controlImage = emission.controlImage;
      // The curves were built from the old draws; emptying the list makes MakePaths build them
      // again.
      kept.paths.clear();
    }
    if (e.pathMode == 1 || e.pathMode == 2) MakePaths(kept, at, wanted);
    emission.alpha = ParticleAlpha(e, emission.age);
    const float drop = GravityDrop(e, float(emission.age) * header.secondsPerFrame);
    // The newest state is last: with 10 entries, age 0 reads entry 9 and age 3 reads entry 6. A
    // history shorter than the age, as in state mode 1 or after a start in the middle, falls back
    // to the oldest entry.
    const auto entry = static_cast<int64_t>(static_cast<int64_t>(m_history.size()) - (emission.age + 1));
    const core::SDrawState& from = m_history[static_cast<size_t>(std::max<int64_t>(0, entry))];
    emission.state = &BaseOf(kept, from, drop * header.pixelsPerMetre);
    // Inheritance 1 takes the emitter's place now, 2 its place on the emission frame, and anything
    // else the zero point.
    emission.base = e.positionInherit == 1 ? current : e.positionInherit == 2 ? at : math3d::S3D{};
    emission.frame = &kept;
    for (size_t i = 0; i < wanted; ++i) {
      emission.particle = i;
      EmitParticle(emission, kept.draws[i]);
    }
  }
  // Hides the views used last time but not now: with 8 before and 5 now, views 5, 6 and 7.
  for (size_t i = m_shown; i < std::max(shownBefore, m_shown) && i < m_particleViews.size(); ++i)
    m_particleViews[i]->SetVisible(false);
}

const core::SDrawState& CFlatEmitterView::BaseOf(SEmissionFrame& frame, const core::SDrawState& from, float drop)
{
  const core::STransformStack& source = from.GetTransform();
  // The drop is compared by its bits, an exact test that also lets a NaN match itself.
  const auto dropBits = std::bit_cast<uint32_t>(drop);
  // The kept state can be used only while its transform is still the one made here, told by the
  // serial, and the drop has not changed.
  if (frame.base && frame.base->GetTransform().GetSerial() == frame.baseMade && frame.baseDrop == dropBits) {
    // The made transform is the source's with one more step: the rest is the source's.
    const core::STransformStack& made = frame.base->GetTransform();
    const std::span<const core::STransformStep> steps = source.GetSteps(), madeSteps = made.GetSteps();
    const auto centre = [](const core::STransformStack& t) {
      return std::bit_cast<uint64_t>(std::array{t.GetCenterX(), t.GetCenterY()});
    };
    // An equal serial settles it at once. Otherwise the contents are compared, as each frame's
    // history may hold a new transform with the same steps. The source's composed matrix is kept
    // separately because the made one already includes the drop.
    const bool same =
        source.GetSerial() == frame.baseFrom ||
        (madeSteps.size() == steps.size() + 1 && std::memcmp(madeSteps.data(), steps.data(), steps.size_bytes()) == 0 &&
         std::memcmp(frame.baseFromComposed, source.GetComposed().m, sizeof frame.baseFromComposed) == 0 &&
         made.GetHorizontalParity() == source.GetHorizontalParity() &&
         made.GetVerticalParity() == source.GetVerticalParity() && centre(made) == centre(source) &&
         made.GetProjection().GetId() == source.GetProjection().GetId());
    if (same) {
      frame.base->InheritValuesFrom(from);
      // Remembering the new serial lets the next call take the short test.
      frame.baseFrom = source.GetSerial();
      return *frame.base;
    }
  }
  if (frame.base) {
    frame.base->InheritFrom(from);
  } else {
    frame.base.emplace(from);
  }
  // The transform is made this state's own first, so that the added step does not reach the state
  // it was taken from.
  frame.base->MakeTransformUnique().PushTranslate(0.0f, drop);
  frame.baseFrom = source.GetSerial();
  std::memcpy(frame.baseFromComposed, source.GetComposed().m, sizeof frame.baseFromComposed);
  frame.baseDrop = dropBits;
  // Read after the push, since the test above must recognise the finished transform.
  frame.baseMade = frame.base->GetTransform().GetSerial();
  return *frame.base;
}

void CFlatEmitterView::KeepFrames(int64_t first, int64_t last)
{
  // Draws outside the window of living particles are dropped. Should playback return to such a
  // frame, its seed gives the same draws again. Where first is past last, the two calls together
  // empty the map.
  m_frames.erase(m_frames.begin(), m_frames.lower_bound(static_cast<int32_t>(first)));
  m_frames.erase(m_frames.upper_bound(static_cast<int32_t>(last)), m_frames.end());
}

void CFlatEmitterView::MakePaths(SEmissionFrame& frame, const math3d::S3D& at, size_t count)
{
  const SFlatEmitter& e = m_emitter->Get();
  const SFlatHeader& header = m_flat->GetHeader();
  // Only under position inheritance 2 does a curve bend from the emission point (see
  // EmitParticle).
  const auto atBits = e.positionInherit == 2 ? std::bit_cast<uint64_t>(std::array{at.x, at.y}) : 0u;
  // Existing curves serve as long as there are enough of them and the emission point they were
  // bent from is unchanged.
  if (frame.paths.size() >= count && frame.pathsAt == atBits) return;
  frame.pathsAt = atBits;
  frame.paths.clear();
  const float ppm = header.pixelsPerMetre;
  const math3d::S3D base = e.positionInherit == 2 ? at : math3d::S3D{};
  for (size_t i = 0; i < count; ++i) {
    const SParticleDraws& d = frame.draws[i];
    const math3d::S3D start = Scaled(d.origin, ppm);
    const math3d::S3D a0 = Sum(base, start);
    frame.paths.push_back(
        {Difference(d.control, e.positionInherit == 1 ? start : a0), Scaled(d.direction, d.travel * ppm)});
  }

  if (e.lifetime > kMostAgesFound) {
    // The empty list is what tells EmitParticle to search the curves instead of reading found
    // points.
    frame.stops.clear();
    // Sized before the pointers are taken below, as growing the vector later would move the curves
    // away from them.
    frame.curves.resize(count);
    std::vector<core::CBezierLengthWalk*> curves;
    for (size_t i = 0; i < count; ++i) {
      frame.curves[i].Reset({}, frame.paths[i].bend, frame.paths[i].end);
      curves.push_back(&frame.curves[i]);
    }
    core::CBezierLengthWalk::MeasureTogether(curves);
    return;
  }
  // Measured a few at a time, each curve's points are found for every age while its sums
  // are at hand; the particle then keeps only those. By age, as a frame shows the emission
  // frame's particles all at one age.
  frame.curves.clear();
  const auto ages = static_cast<size_t>(e.lifetime);
  frame.stops.resize(count * ages);
  // The arrays hold one entry per age; the test on the lifetime above guarantees that they are
  // long enough.
  int32_t indices[kMostAgesFound];
  std::optional<EPathPace> indicesPace;  // the pace the indices are for
  core::SLengthStop stops[kMostAgesFound];
  constexpr size_t kTogether = 4;
  m_measuring.resize(kTogether);
  for (size_t first = 0; first < count; first += kTogether) {
    // The last group may be smaller: 10 curves are measured as 4, 4 and 2.
    const size_t n = std::min(kTogether, count - first);
    core::CBezierLengthWalk* walks[kTogether];
    for (size_t j = 0; j < n; ++j) {
      m_measuring[j].Reset({}, frame.paths[first + j].bend, frame.paths[first + j].end);
      walks[j] = &m_measuring[j];
    }
    core::CBezierLengthWalk::MeasureTogether({walks, n});
    for (size_t j = 0; j < n; ++j) {
      const EPathPace pace = PathPace(e, header, frame.draws[first + j].speedFactor);
      // The indices depend on the pace alone, so they are worked out again only when it differs
      // from the previous particle's.
      if (pace != indicesPace) {
        for (int32_t age = 0; age < e.lifetime; ++age)
          indices[static_cast<size_t>(age)] = PathIndex(e, header, pace, age);
        indicesPace = pace;
      }
      m_measuring[j].LocateEach({indices, ages}, {stops, ages});
      // One row per age: with a count of 10, particle 3 at age 2 is entry 23. EmitParticle uses
      // the number of paths as the row length, which equals `count` because the paths were rebuilt
      // above.
      for (size_t age = 0; age < ages; ++age) frame.stops[age * count + first + j] = stops[age];
    }
  }
}

math3d::S3D CFlatEmitterView::Direction(const math3d::S3D& origin, const SEmission& emission)
{
  const math3d::S3D& motion = emission.motion;
  const SFlatEmitter& e = m_emitter->Get();
  const math3d::S3D given{e.direction[0], e.direction[1], e.direction[2]};
  math3d::S3D v;
  bool spread = true;
  // Modes 0 and 5, a random direction and the one outward through the emission point, take no
  // spread. The others give an axis that the code below may tilt.
  switch (e.directionMode) {
  case 0:
    v.x = m_random.Draw() - 0.5f;
    v.y = m_random.Draw() - 0.5f;
    v.z = m_random.Draw() - 0.5f;
    spread = false;
    break;
  case 1: v = given; break;
  case 2: v = motion; break;
  case 3: v = Scaled(motion, -1.0f); break;
  case 4: {
    // The cross product of the given direction with (10, 10, 10), hence at right angles to it: (0,
    // 0, 1) gives (-10, 10, 0). Turning it by a random whole number of degrees from 0 to 359
    // spreads the particles in a disc around the given direction.
    const math3d::S3D across{10.0f * (given.y - given.z), 10.0f * (given.z - given.x), 10.0f * (given.x - given.y)};
    v = Rotated(across, emission.givenUnit, static_cast<float>(m_random.Word() % 360u));
    break;
  }
  case 5:
    v = origin;
    spread = false;
    break;
  default: break;
  }
  // A given direction is normalised once a frame, not once a particle.
  const bool fixed = e.directionMode == 1;
  if (spread) {
    v = fixed ? emission.givenUnit : Normalised(v);
    // Each particle first draws its own limit within the spread, then looks for a direction inside
    // that limit. The draw is made even for a spread of 0, so one word is used either way.
    const float s = m_random.Draw() * e.spreadAngle * kHalfDegreeInRadians;
    if (s > 0.0f) {
      const float limit = std::cos(s);
      for (int i = 0; i < kSpreadTries; ++i) {
        math3d::S3D u;
        // Written as separate statements to fix the order of the draws. The difference of two
        // draws lies between -1 and 1.
        u.x = m_random.Draw();
        u.x -= m_random.Draw();
        u.y = m_random.Draw();
        u.y -= m_random.Draw();
        u.z = m_random.Draw();
        u.z -= m_random.Draw();
        u = Normalised(u);
        // Both vectors are normalised, so their dot product is the cosine of the angle between
        // them, and a larger cosine means a smaller angle.
        if (Dot(u, v) >= limit) return Normalised(u);
      }
    }
    // The same value the line below would compute from the once normalised direction.
    if (fixed) return emission.givenUnitTwice;
  }
  return Normalised(v);
}

ISurface* CFlatEmitterView::ControlImage() const
{
  const SFlatEmitter& e = m_emitter->Get();
  if (e.pathMode != 2) return nullptr;
  ISurface* image = m_proxy ? m_proxy->FindCG(e.controlImage) : nullptr;
  if (!image) image = m_flat->FindSurface(e.controlImage);
  // An empty picture counts as none, so ControlPoint never has to clamp to a width or height below
  // 1.
  if (!image || image->GetWidth() <= 0 || image->GetHeight() <= 0) return nullptr;
  return image;
}

math3d::S3D CFlatEmitterView::ControlPoint(ISurface* image)
{
  const SFlatEmitter& e = m_emitter->Get();
  math3d::S3D k{e.control[0], e.control[1], e.control[2]};
  // Without a picture the point is fixed and no words are drawn.
  if (!image) return k;
  const int32_t width = image->GetWidth(), height = image->GetHeight();
  for (int i = 0; i < kControlTries; ++i) {
    // A draw rounded up to 1.0f would land one past the edge: held inside.
    const int32_t x = std::min(static_cast<int32_t>(float(width) * m_random.Draw()), width - 1);
    const int32_t y = std::min(static_cast<int32_t>(float(height) * m_random.Draw()), height - 1);
    // Fully transparent pixels are passed over, so the point falls on the visible shape of the
    // picture.
    if (PixelAlpha(*image, x, y) != 0) {
      const float metresPerPixel = m_flat->GetHeader().metresPerPixel;
      k.x += float(x) * metresPerPixel;
      k.y += float(y) * metresPerPixel;
      break;
    }
  }
  return k;
}

// Makes all of a particle's random choices at once, in the numbered order. Adding, removing or
// moving a draw changes every later value of this particle and of those after it in the same
// emission frame.
CFlatEmitterView::SParticleDraws CFlatEmitterView::DrawParticle(const SEmission& emission)
{
  const SFlatEmitter& e = m_emitter->Get();
  const SFlatHeader& header = m_flat->GetHeader();
  SParticleDraws d;

  // 1. Size.
  const SDrawnRange size = DrawRange(m_random, e.size, e.sizeSameRandom);
  const SDrawnRange sizeX = DrawRange(m_random, e.sizeX, e.sizeSameRandom);
  const SDrawnRange sizeY = DrawRange(m_random, e.sizeY, e.sizeSameRandom);
  d.sizeStart = size.start, d.sizeEnd = size.end;
  d.sizeXStart = sizeX.start, d.sizeXEnd = sizeX.end;
  d.sizeYStart = sizeY.start, d.sizeYEnd = sizeY.end;

  // 2. Emission point, metres from the emitter.
  math3d::S3D origin;
  // Shape 3 scatters over a flat rectangle. Shapes 1 and 2 take a random direction, in space or in
  // the plane, and a distance between shapeB and shapeA: with B = 1, A = 2 and a draw of 0.25 it
  // is 1.25 m.
  if (e.shape == 3) {
    origin.x = m_random.Centred(e.shapeA);
    origin.y = m_random.Centred(e.shapeB);
  } else {
    if (e.shape == 1 || e.shape == 2) {
      origin.x = m_random.Draw() - 0.5f;
      origin.y = m_random.Draw() - 0.5f;
      if (e.shape == 1) origin.z = m_random.Draw() - 0.5f;
    }
    // The distance is drawn for the remaining shapes too, though their origin was never set.
    origin = Scaled(Normalised(origin), Lerp(e.shapeB, e.shapeA, m_random.Draw()));
  }
  d.origin = origin;

  // 3. Rotation.
  const SDrawnRange rotationX = DrawRange(m_random, e.rotationX, e.rotationSameRandom);
  const SDrawnRange rotationY = DrawRange(m_random, e.rotationY, e.rotationSameRandom);
  const SDrawnRange rotationZ = DrawRange(m_random, e.rotationZ, e.rotationSameRandom);
  d.rotationXStart = rotationX.start, d.rotationXEnd = rotationX.end;
  d.rotationYStart = rotationY.start, d.rotationYEnd = rotationY.end;
  d.rotationZStart = rotationZ.start, d.rotationZEnd = rotationZ.end;

  // 4-6. Direction, facing, speed factor.
  d.direction = Direction(origin, emission);
  d.turned = !IsZero(d.direction) && e.turnAlong;
  // The quarter turn makes a picture drawn upright point along its path: a direction of (0, -1)
  // gives -90 + 90 = 0, and (1, 0) gives 90.
  d.facing = d.turned ? std::atan2(d.direction.y, d.direction.x) * kDegreesPerRadian + 90.0f : 0.0f;
  // speedRandom is the full width of the variation in percent: 20 gives factors from 0.9 to 1.1.
  d.speedFactor = 1.0f - (m_random.Draw() - 0.5f) * e.speedRandom * 0.01f;

  // 7. A curved path's length and control point.
  d.travel = 0.0f;
  if (e.pathMode == 1 || e.pathMode == 2) {
    // Taken at the full lifetime, this is the distance to the end of the curve. The point for a
    // given age is found along the curve later.
    d.travel = Distance(e, header.secondsPerFrame, float(e.lifetime), d.speedFactor);
    d.control = ControlPoint(emission.controlImage);
  }
  return d;
}

// Places one particle from its age and its kept draws, without drawing anything random, so frames
// can be shown in any order once the draws exist. For curved paths MakePaths must have run for
// this emission frame.
void CFlatEmitterView::EmitParticle(const SEmission& emission, const SParticleDraws& d)
{
  const SFlatEmitter& e = m_emitter->Get();
  const SFlatHeader& header = m_flat->GetHeader();
  const math3d::S3D& origin = d.origin;
  const math3d::S3D& v = d.direction;

  // 8. Displacement.
  math3d::S3D moved;
  const float ppm = header.pixelsPerMetre;
  if (e.pathMode == 1 || e.pathMode == 2) {
    // The curve runs from A0 = Q + O x ppm through the control point (moved by Q under
    // position inheritance 1) to A0 + V x travel x ppm. It is measured from A0, where Q
    // cancels: a particle keeps one curve, measured once, however the emitter moves, and
    // its motion is the point on it.
    const math3d::S3D a0 = Sum(emission.base, Scaled(origin, ppm));
    SEmissionFrame& frame = *emission.frame;
    const SPath& path = frame.paths[emission.particle];
    const math3d::S3D point =
        frame.stops.empty()
            ? frame.curves[emission.particle].PointAt(PathIndex(e, header, d.speedFactor, emission.age), a0)
            : core::CBezierLengthWalk::PointAt(
                  {}, path.bend, path.end,
                  frame.stops[static_cast<size_t>(emission.age) * frame.paths.size() + emission.particle], a0);
    // Back to metres, as the origin it is added to is in metres and the sum is turned into pixels
    // below.
    moved = Scaled(point, header.metresPerPixel);
  } else {
    moved = Scaled(v, Distance(e, header.secondsPerFrame, float(emission.age), d.speedFactor));
  }

  // Worked out after the displacement, whose call would otherwise make them be saved and
  // loaded back.
  const float t = float(emission.age) * e.inverseLifetime;
  const float overall = Lerp(d.sizeStart, d.sizeEnd, t);
  // The overall size multiplies each axis: running from 1 to 3 it is 2 at half life, so an axis
  // size of 0.5 gives a scale of 1.
  const float scaleX = Lerp(d.sizeXStart, d.sizeXEnd, t) * overall;
  const float scaleY = Lerp(d.sizeYStart, d.sizeYEnd, t) * overall;
  const float rx = Lerp(d.rotationXStart, d.rotationXEnd, t);
  const float ry = Lerp(d.rotationYStart, d.rotationYEnd, t);
  float rz = Lerp(d.rotationZStart, d.rotationZEnd, t);
  // The particle's own rotation is added to the facing, so it can still spin while turned along
  // its path.
  if (d.turned) rz = d.facing + rz;

  // 9. The particle's state.
  core::SPartValues values;
  values.x = (origin.x + moved.x) * ppm;
  values.y = (origin.y + moved.y) * ppm;
  values.magnificationX = scaleX;
  values.magnificationY = scaleY;
  values.rotationX = rx;
  values.rotationY = ry;
  values.rotationZ = rz;
  values.originX = emission.anchorX;
  values.originY = emission.anchorY;
  values.drawFilter = e.drawFilter;
  values.alpha = emission.alpha;
  // Once the views are made, a particle takes its own without a call.
  const size_t slot = m_shown++;
  CFlatSpriteView& view = slot < m_particleViews.size() ? *m_particleViews[slot] : ParticleView(slot);
  // The view gets the particle's age, not the layer's frame, so each particle runs on its own
  // clock from its emission.
  view.SetFrame(emission.age, *emission.state, values);
}

}  // namespace parts::flat
