// The particle emitter: counts per emission frame, fades, motion and gravity checked
// against hand-worked values, state inheritance, and particles that are the same however
// a frame is reached.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "flat_player_fixture.h"
#include "graphics/spriteengine/sprite.h"
#include "parts/flat/flat_emitter_view.h"
#include "parts/flat/flat_graphic_view.h"

namespace flat_test {
namespace {

using parts::flat::CFlatEmitterView;
using parts::flat::CFlatSpriteView;

// One particle a frame from a point, straight down (+y) at 2 m/s, no randomness, no fades:
// every value below can be worked out by hand. 1280 px over 20 m: 64 px a metre; 30 fps.
tf::Emitter PlainEmitter()
{
  tf::Emitter e;
  e.image = "p.png";
  e.anchorMode = 1;
  e.shape = 0;
  e.count = 16;
  e.lifetime = 5;
  e.sizeStart = 1.0f;
  const float size[11] = {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0};
  std::copy(std::begin(size), std::end(size), e.sizeBlock);
  e.directionMode = 1;
  e.direction[0] = 0.0f, e.direction[1] = 1.0f, e.direction[2] = 0.0f;
  e.spread = 0.0f;
  e.stateMode = 2;
  e.positionInherit = 2;
  e.speed = 2.0f, e.acceleration = 0.0f, e.extraTravel = 0.0f, e.extraTravelCurve = 0.0f, e.speedRandom = 0.0f;
  e.gravity = 0;
  e.turnAlong = 0;
  std::fill(std::begin(e.rotationBlock), std::end(e.rotationBlock), 0.0f);
  e.fadeIn = 0, e.fadeOut = 0, e.drawFilter = 0, e.seed = 7, e.pathMode = 0;
  return e;
}

class FlatEmitter : public FlatPlayer {
protected:
  // The emitter on a layer of `frames` keys moving 10 px right a frame.
  Flat EmitterFlat(const tf::Emitter& e, int frames)
  {
    tf::Layer layer = ShowLayer("fx", 0, frames);
    for (int i = 0; i < frames; ++i) layer.keys[size_t(i)].x = 10.0f * float(i);
    return Make(Layers({layer}), {tf::ImageEntry("p.png", SolidPng(8, 8), 12), tf::EmitterEntry("fx", e, 12)});
  }
  // The frame reached by whole steps of the clock.
  static void StepTo(parts::flat::CFlatView& view, int32_t frame)
  {
    while (view.GetCurrentFrame() < frame) {
      view.AddTime(34);
      view.Update();
    }
  }
  static const CFlatEmitterView* Emitter(const parts::flat::CFlatView& view)
  {
    return view.GetRootView()->GetGraphicViews()[0]->GetEmitterView();
  }
  // The shown particles' transform steps, oldest emission first.
  static std::vector<std::vector<parts::core::STransformStep>> Particles(const parts::flat::CFlatView& view)
  {
    std::vector<std::vector<parts::core::STransformStep>> out;
    const CFlatEmitterView* emitter = Emitter(view);
    if (!emitter) return out;
    for (size_t i = 0; i < emitter->GetShownCount(); ++i) {
      const auto& state = emitter->GetParticleViews()[i]->GetLastState();
      const auto steps = state->GetTransform().GetSteps();
      out.emplace_back(steps.begin(), steps.end());
    }
    return out;
  }
  // Every shown particle's frame, colours, alpha, filter, area, mirroring, transform steps
  // and composed matrix, bit for bit.
  static std::string Dump(const parts::flat::CFlatView& view) { return Dump(Emitter(view)); }
  static std::string Dump(const CFlatEmitterView* emitter)
  {
    std::string text;
    char line[160];
    const auto add = [&](float v) {
      std::snprintf(line, sizeof line, " %a", double(v));
      text += line;
    };
    for (size_t i = 0; emitter && i < emitter->GetShownCount(); ++i) {
      const CFlatSpriteView& particle = *emitter->GetParticleViews()[i];
      const auto& state = *particle.GetLastState();
      const auto& transform = state.GetTransform();
      std::snprintf(line, sizeof line,
                    "%d %d m%d,%d,%d a%d,%d,%d f%d area %d,%d,%d,%d o%d p%d%d:", particle.GetLastFrame(),
                    state.GetAlpha(), state.GetMulColor()[0], state.GetMulColor()[1], state.GetMulColor()[2],
                    state.GetAddColor()[0], state.GetAddColor()[1], state.GetAddColor()[2], state.GetDrawFilter(),
                    state.GetAreaX(), state.GetAreaY(), state.GetAreaWidth(), state.GetAreaHeight(),
                    state.GetOriginMode(), int(transform.GetHorizontalParity()), int(transform.GetVerticalParity()));
      text += line;
      for (const auto& row : transform.GetComposed().m)
        for (float v : row) add(v);
      for (const auto& s : transform.GetSteps()) {
        text += " |";
        for (float v : {s.flipX, s.flipY, s.originX, s.originY, s.x, s.y, s.magnificationX, s.magnificationY,
                        s.rotationX, s.rotationY, s.rotationZ})
          add(v);
      }
      text += "\n";
    }
    return text;
  }
};

TEST(FlatEmitterCounts, ParticlesAreSpreadOverTheEmissionFrames)
{
  struct Case {
    int32_t count, frames;
    std::vector<int32_t> counts;
  };
  const Case cases[] = {
      {10, 4, {2, 3, 2, 3}}, {3, 5, {1, 0, 1, 0, 1}}, {1, 3, {1, 0, 0}},
      {5, 1, {5}},           {4, 4, {1, 1, 1, 1}},    {0, 4, {0, 0, 0, 0}},
      {0, 1, {0}},           {-3, 2, {0, 0}},         {7, 0, {}},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> out{99};
    CFlatEmitterView::DistributeCounts(c.count, c.frames, out);
    EXPECT_EQ(out, c.counts) << c.count << " over " << c.frames;
  }
}

TEST_F(FlatEmitter, FadesInAndOutOverTheLifetime)
{
  tf::Emitter e = PlainEmitter();
  e.lifetime = 30, e.fadeIn = 5, e.fadeOut = 10;
  Flat flat = EmitterFlat(e, 40);
  ASSERT_TRUE(flat);
  const parts::flat::SFlatEmitter& data = flat->GetEmitter("fx")->Get();
  const int32_t ages[] = {0, 1, 2, 3, 4, 5, 20, 21, 25, 29};
  const int32_t alphas[] = {0, 51, 102, 153, 204, 255, 255, 229, 127, 25};
  for (size_t i = 0; i < std::size(ages); ++i)
    EXPECT_EQ(CFlatEmitterView::ParticleAlpha(data, ages[i]), alphas[i]) << "age " << ages[i];
}

TEST_F(FlatEmitter, ParticlesMoveByTheirSpeedFromTheStateOfTheirEmission)
{
  Flat flat = EmitterFlat(PlainEmitter(), 20);
  ASSERT_TRUE(flat);
  auto view = Play(flat.Get());
  StepTo(*view.Get(), 8);
  const auto particles = Particles(*view.Get());
  // Living: emitted at frames 4..8 (lifetime 5), one each.
  ASSERT_EQ(particles.size(), 5u);
  for (size_t i = 0; i < particles.size(); ++i) {
    const int32_t age = 4 - int32_t(i);
    const auto& steps = particles[i];
    ASSERT_EQ(steps.size(), 3u) << "key, gravity drop, particle";
    EXPECT_FLOAT_EQ(steps[0].x, 10.0f * float(8 - age)) << "the key of the emission frame (mode 2)";
    EXPECT_FLOAT_EQ(steps[1].y, 0.0f) << "no gravity";
    EXPECT_NEAR(steps[2].y, 2.0f * float(age) / 30.0f * 64.0f, 1e-4) << "2 m/s for age/30 s";
    EXPECT_FLOAT_EQ(steps[2].x, 0.0f);
  }

  // State mode 1: every particle follows the emitter's current state.
  tf::Emitter follow = PlainEmitter();
  follow.stateMode = 1;
  Flat second = EmitterFlat(follow, 20);
  ASSERT_TRUE(second);
  auto other = Play(second.Get());
  StepTo(*other.Get(), 8);
  for (const auto& steps : Particles(*other.Get())) EXPECT_FLOAT_EQ(steps[0].x, 80.0f);
}

TEST_F(FlatEmitter, ACurvedPathGoesByLengthAndIsTheSameWhereverTheEmitterStands)
{
  // 2 m/s for the lifetime at 30 fps, 64 px a metre, bent through a control point halfway
  // down the line: a particle of age a has gone a / lifetime of it (to within two and a half
  // of the 1,024 samples). Short lived particles keep where they stand at every age, long lived
  // ones their measured curve.
  for (const int32_t lifetime : {5, 300}) {
    const float travel = 64.0f * 2.0f * float(lifetime) / 30.0f;
    tf::Emitter e = PlainEmitter();
    e.lifetime = lifetime;
    e.pathMode = 1;
    e.positionInherit = 1;
    e.stateMode = 1;
    e.control[0] = 0.0f, e.control[1] = travel / 2.0f, e.control[2] = 0.0f;
    const int32_t frames = lifetime + 15;  // one particle a frame for 16 frames
    const int32_t frame = lifetime + 3;
    Flat moving = EmitterFlat(e, frames);
    ASSERT_TRUE(moving);
    auto view = Play(moving.Get());
    StepTo(*view.Get(), frame);
    const auto particles = Particles(*view.Get());
    const int32_t first = std::max(0, frame - lifetime + 1), last = std::min(frame, 15);
    ASSERT_EQ(particles.size(), size_t(last - first + 1)) << lifetime;
    for (size_t i = 0; i < particles.size(); ++i) {
      const int32_t age = frame - (first + int32_t(i));
      EXPECT_NEAR(particles[i].back().y, travel * float(age) / float(lifetime), travel * 2.5f / 1024.0f)
          << "lifetime " << lifetime << ", age " << age;
      EXPECT_NEAR(particles[i].back().x, 0.0f, 1e-4) << "lifetime " << lifetime << ", age " << age;
    }

    // The same emitter standing still: each particle's own move, bit for bit.
    tf::Layer still = ShowLayer("fx", 0, frames);
    for (auto& key : still.keys) key.x = 250.0f;
    Flat standing =
        Make(Layers({still}), {tf::ImageEntry("p.png", SolidPng(8, 8), 12), tf::EmitterEntry("fx", e, 12)});
    ASSERT_TRUE(standing);
    auto other = Play(standing.Get());
    StepTo(*other.Get(), frame);
    const auto unmoved = Particles(*other.Get());
    ASSERT_EQ(unmoved.size(), particles.size());
    for (size_t i = 0; i < particles.size(); ++i) {
      EXPECT_EQ(std::bit_cast<uint32_t>(unmoved[i].back().x), std::bit_cast<uint32_t>(particles[i].back().x)) << i;
      EXPECT_EQ(std::bit_cast<uint32_t>(unmoved[i].back().y), std::bit_cast<uint32_t>(particles[i].back().y)) << i;
    }
  }
}

TEST_F(FlatEmitter, GravityWithAirResistanceFollowsTheFallOfAMassWithDrag)
{
  tf::Emitter e = PlainEmitter();
  e.speed = 0.0f;
  e.lifetime = 31;
  e.count = 1;  // one particle, at the first frame
  e.gravity = 1, e.mass = 2.0f, e.airResistance = 0.5f;
  Flat flat = EmitterFlat(e, 31);
  ASSERT_TRUE(flat);
  auto view = Play(flat.Get());
  StepTo(*view.Get(), 30);
  const auto particles = Particles(*view.Get());
  ASSERT_EQ(particles.size(), 1u);
  // m dv/dt = m g - k v over one second, integrated in small steps.
  double v = 0.0, drop = 0.0;
  const double dt = 1e-5;
  for (int i = 0; i < 100000; ++i) {
    drop += v * dt;
    v += (9.80665 - 0.5 / 2.0 * v) * dt;
  }
  EXPECT_NEAR(particles[0][1].y, drop * 64.0, 0.05);

  // Without drag: g T^2 / 2.
  tf::Emitter free = e;
  free.airResistance = 0.0f;
  Flat second = EmitterFlat(free, 31);
  ASSERT_TRUE(second);
  auto other = Play(second.Get());
  StepTo(*other.Get(), 15);
  ASSERT_EQ(Particles(*other.Get()).size(), 1u);
  EXPECT_NEAR(Particles(*other.Get())[0][1].y, 4.903325 * 0.25 * 64.0, 1e-3);
}

TEST_F(FlatEmitter, NothingIsEmittedWithoutEmissionFramesOrParticles)
{
  struct Case {
    const char* name;
    int32_t count, lifetime, frames;
  };
  const Case cases[] = {{"a lifetime beyond the layer", 10, 30, 20}, {"a count of 0", 0, 5, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tf::Emitter e = PlainEmitter();
    e.count = c.count, e.lifetime = c.lifetime;
    Flat flat = EmitterFlat(e, c.frames);
    ASSERT_TRUE(flat);
    auto view = Play(flat.Get());
    StepTo(*view.Get(), c.frames - 1);
    ASSERT_NE(Emitter(*view.Get()), nullptr);
    EXPECT_EQ(Emitter(*view.Get())->GetShownCount(), 0u);
  }
}

TEST_F(FlatEmitter, AHugeCountFromAFileIsHeldToTheMostAnEmitterShows)
{
  tf::Emitter e = PlainEmitter();
  e.count = INT32_MAX;
  Flat flat = EmitterFlat(e, 20);
  ASSERT_TRUE(flat);
  auto view = Play(flat.Get());
  ASSERT_NE(Emitter(*view.Get()), nullptr);
  EXPECT_EQ(Emitter(*view.Get())->GetShownCount(), 16384u);
}

// The particles of emitters over the ways they can be set, as one hash of their whole
// state (see Dump) at three frames a case. The values were read through once by hand
// when they were taken (sizes, moves, fades and curves as the settings ask); any change
// of a single bit of any particle changes the hash. Each frame reached by stepping is
// also the frame reached by one jump.
TEST_F(FlatEmitter, ParticleStatesAreTheRecordedOnes)
{
  struct Case {
    const char* name;
    void (*set)(tf::Emitter&);
    uint64_t hash;
  };
  const Case cases[] = {
      {"the writer's emitter: a curve, a sphere, spread, turned along, drag, fades", [](tf::Emitter&) {},
       0xe4b7c1f9dcf1bf1bu},
      {"straight from a box, random directions, state mode 2, a curve of travel below -1",
       [](tf::Emitter& e) {
         e.pathMode = 0, e.shape = 3, e.directionMode = 0, e.stateMode = 2, e.positionInherit = 2;
         e.rotationSameRandom = 1, e.sizeSameRandom = 0, e.anchorMode = 9, e.extraTravelCurve = -2.0f;
         e.gravity = 0;
       },
       0xe0d93a013c378abau},
      {"a control point picked on a picture, a ring, across the direction, speeding up",
       [](tf::Emitter& e) {
         e.pathMode = 2, e.controlImage = "c.png", e.shape = 2, e.directionMode = 4, e.acceleration = 0.5f;
         e.stateMode = 1, e.originInherit = 1, e.drawFilter = 2, e.direction[0] = 0.3f, e.direction[2] = -0.4f;
       },
       0xfbef1f4922994e54u},
      {"back along the motion from a point, slowing, everything followed",
       [](tf::Emitter& e) {
         e.directionMode = 3, e.shape = 0, e.positionInherit = 0, e.extraTravelCurve = 0.5f, e.speedRandom = 0.0f;
         e.fadeIn = 0, e.airResistance = 0.0f;
         std::fill(std::begin(e.inherit), std::end(e.inherit), 1);
       },
       0x25c3dd03a91fad8cu},
      {"outward from the emission point, kept but not followed, straight",
       [](tf::Emitter& e) {
         e.directionMode = 5, e.pathMode = 0, e.positionInherit = 2, e.originInherit = 2, e.turnAlong = 0;
         std::fill(std::begin(e.inherit), std::end(e.inherit), 2);
       },
       0x95952b18fa8f2701u},
      {"a curve through a point, speed factors of both signs: some particles speed up, some slow down",
       [](tf::Emitter& e) { e.pathMode = 1, e.speedRandom = 300.0f; },
       0xf930182bfa25b026u},
      {"along the motion without spread, not turned",
       [](tf::Emitter& e) { e.directionMode = 2, e.spread = 0.0f, e.turnAlong = 0, e.anchorMode = 1; },
       0xd0eea7bb01b64d8fu},
  };
  tf::Layer layer = ShowLayer("fx", 0, 40);
  for (int i = 0; i < 40; ++i) {
    tf::GraphicKey& key = layer.keys[size_t(i)];
    key.x = 10.0f * float(i), key.y = 3.0f * float(i % 7);
    key.rotationZ = 2.0f * float(i), key.magnificationX = 1.0f + 0.01f * float(i);
    key.alpha = 255 - 3 * i, key.mulColor[1] = 200, key.addColor[2] = i;
    key.horizontalFlip = i >= 30 ? 1 : 0, key.originX = i % 3;
  }
  for (const Case& c : cases) {
    tf::Emitter e;
    e.image = "p.png";
    c.set(e);
    Flat flat = Make(
        Layers({layer}),
        {tf::ImageEntry("p.png", SolidPng(8, 8), 12),
         tf::ImageEntry("c.png", testsupport::writers::WritePng(testsupport::writers::RandomPicture(16, 16, 3)), 12),
         tf::EmitterEntry("fx", e, 12)});
    ASSERT_TRUE(flat) << c.name;
    auto view = Play(flat.Get());
    uint64_t hash = 14695981039346656037u;  // FNV-1a
    size_t shown = 0;
    for (const int32_t frame : {12, 27, 39}) {
      StepTo(*view.Get(), frame);
      ASSERT_EQ(view->GetCurrentFrame(), frame) << c.name;
      shown += Emitter(*view.Get())->GetShownCount();
      const std::string dump = Dump(*view.Get());
      for (const char ch : dump) hash = (hash ^ uint8_t(ch)) * 1099511628211u;
      // Stepped, particles keep what they drew when they first showed; a view sent
      // straight to the frame draws every particle there.
      auto jumped = Play(flat.Get());
      ASSERT_TRUE(jumped->SetFrame(frame));
      jumped->Update();
      EXPECT_EQ(Dump(*jumped.Get()), dump) << c.name << " at frame " << frame;
    }
    EXPECT_GT(shown, 30u) << c.name;
    EXPECT_EQ(hash, c.hash) << c.name << std::hex << ": 0x" << hash;
  }
}

// Drawn again at the same frame, particles keep their transforms while nothing they come
// from changed, and follow every change: each drawing equals a view that recorded the same
// states without drawing and draws only then.
TEST_F(FlatEmitter, ParticlesDrawnAgainFollowEveryChangeOfTheirState)
{
  for (const int32_t stateMode : {0, 2}) {
    tf::Emitter e;
    e.image = "p.png";
    e.stateMode = stateMode;
    Flat flat = EmitterFlat(e, 30);
    ASSERT_TRUE(flat);
    const auto& layer = *flat->GetMainTimeLine()->GetLayers()[0];
    struct Call {
      int32_t frame;
      float x;
      int32_t alpha;
    };
    std::vector<Call> calls;
    for (int32_t f = 0; f <= 12; ++f) calls.push_back({f, 0.0f, 255});
    for (const Call& again : {Call{12, 0.0f, 255}, Call{12, 0.0f, 255}, Call{12, 7.5f, 255}, Call{12, 7.5f, 255},
                              Call{12, 7.5f, 100}, Call{13, 7.5f, 100}, Call{13, 7.5f, 100}})
      calls.push_back(again);
    const auto stateOf = [](const Call& c) {
      parts::core::SDrawState state(1280, 720);
      parts::core::SPartValues moved;
      moved.x = c.x, moved.alpha = c.alpha;
      state.ApplyPart(moved);
      return state;
    };
    CFlatEmitterView kept(nullptr);
    kept.Bind(flat.Get(), flat->GetEmitter("fx"));
    for (size_t n = 0; n < calls.size(); ++n) {
      kept.Update(calls[n].frame, true, layer, stateOf(calls[n]), true);
      if (n < 12) continue;
      CFlatEmitterView fresh(nullptr);
      fresh.Bind(flat.Get(), flat->GetEmitter("fx"));
      for (size_t m = 0; m <= n; ++m) fresh.Update(calls[m].frame, true, layer, stateOf(calls[m]), m == n);
      ASSERT_GT(kept.GetShownCount(), 20u);
      EXPECT_EQ(Dump(&kept), Dump(&fresh)) << "state mode " << stateMode << ", call " << n;
    }
  }
}

// Each particle view shows a particle of another age from one frame to the next (and
// others again after a jump): its picture's drawable holds the visibility and alpha of the
// state it was last given, and the views past the shown ones are hidden.
TEST_F(FlatEmitter, EveryParticlePictureHoldsItsLastState)
{
  tf::Emitter e;  // the writer's: fades in over 5 frames and out over 10
  e.image = "p.png";
  Flat flat = EmitterFlat(e, 60);
  ASSERT_TRUE(flat);
  auto view = Play(flat.Get());
  const auto check = [&](int32_t frame) {
    const CFlatEmitterView* emitter = Emitter(*view.Get());
    ASSERT_TRUE(emitter);
    const auto& particles = emitter->GetParticleViews();
    for (size_t i = 0; i < particles.size(); ++i) {
      const spriteengine::CSprite* drawable = particles[i]->GetSpriteAt(0)->GetDrawable();
      ASSERT_TRUE(drawable);
      const bool shown = i < emitter->GetShownCount();
      EXPECT_EQ(drawable->IsVisible(), shown) << "frame " << frame << ", particle " << i;
      if (shown) {
        EXPECT_EQ(drawable->GetAlpha(), particles[i]->GetLastState()->GetAlpha())
            << "frame " << frame << ", particle " << i;
      }
    }
  };
  for (int32_t frame = 1; frame <= 45; ++frame) {
    StepTo(*view.Get(), frame);
    check(frame);
  }
  for (const int32_t frame : {12, 2, 40}) {
    ASSERT_TRUE(view->SetFrame(frame));
    view->Update();
    check(frame);
  }
}

TEST_F(FlatEmitter, AFrameShowsTheSameParticlesHoweverItIsReached)
{
  // The writer's emitter: sphere, spread, random sizes and rotations, a curved path, fades.
  tf::Emitter e;
  e.image = "p.png";
  Flat flat = EmitterFlat(e, 60);
  ASSERT_TRUE(flat);
  auto stepped = Play(flat.Get());
  StepTo(*stepped.Get(), 40);
  const std::string reached = Dump(*stepped.Get());
  ASSERT_GT(Emitter(*stepped.Get())->GetShownCount(), 20u);

  auto jumped = Play(flat.Get());
  StepTo(*jumped.Get(), 50);
  ASSERT_NE(Dump(*jumped.Get()), reached);
  ASSERT_TRUE(jumped->SetFrame(40));
  jumped->Update();
  ASSERT_EQ(jumped->GetCurrentFrame(), 40);
  EXPECT_EQ(Dump(*jumped.Get()), reached);

  // Leaving the layer's range lets go of the emitter; it starts afresh when shown again.
  jumped->SetFrame(59);
  jumped->Update();
  jumped->AddTime(2000);
  jumped->Update();
  EXPECT_EQ(jumped->GetCurrentFrame(), 59);
}

}  // namespace
}  // namespace flat_test
