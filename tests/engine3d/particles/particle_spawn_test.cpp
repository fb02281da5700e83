// Particles: their birth (frames, the fixed order of the random draws), their motion from
// the frame alone, fades, link types and postures, and the same state whether a frame is
// reached by playing or again after a restart.
#include <cmath>

#include "engine3d/particles/particle_random.h"
#include "tests/engine3d/particles/particle_fixture.h"

namespace particle_test {
namespace {

// Turns one generator word into a float by scaling it with 2^-32 in double precision and narrowing
// only at the end. A word of 4294967295 therefore rounds up to 1.0f, so the upper bound is
// reachable. The draw-order test uses this to replay the particle's draws, and since it compares
// results with EXPECT_EQ, the order of conversions here has to give the same float bits as the
// runtime's.
float Unit(math::CRand521& r) { return static_cast<float>(static_cast<double>(r.Next()) * (1.0 / 4294967296.0)); }

// With n > 1 particles the step is (last key - first key) / (n - 1), so both end keys get a birth:
// three particles over frames 20 to 100 are 40 frames apart, five are 20 apart. A single particle
// is born at the first key, where that division would have no divisor. The childFrame of 30 is
// then added to each birth to give its end.
TEST(ParticleSpawn, BirthsAreSpreadEvenlyOverThePositionKeys)
{
  const struct {
    int32_t count;
    std::vector<float> births;
  } cases[] = {{1, {20}}, {3, {20, 60, 100}}, {5, {20, 40, 60, 80, 100}}};
  for (const auto& c : cases) {
    CEffectRig rig({MakeObject(c.count, {{20, 0, 0, 0}, {100, 0, 0, 0}}, 30)});
    ASSERT_TRUE(rig.Build());
    // Stops the case on a wrong count, because the loop below indexes the particles by the
    // expected births.
    ASSERT_EQ(rig.view.GetParticleCount(), c.births.size());
    for (size_t i = 0; i < c.births.size(); ++i) {
      EXPECT_FLOAT_EQ(rig.Particle(i).GetSpawn().spawnFrame, c.births[i]) << c.count << " #" << i;
      EXPECT_FLOAT_EQ(rig.Particle(i).GetSpawn().endFrame, c.births[i] + 30);
    }
  }
}

// How many words one particle's birth takes from its generator, by direction type: the
// discarded word, plus three per random direction.
TEST(ParticleSpawn, DirectionTypesTakeTheirDrawsAndNoMore)
{
  // The angle is 0 in these rows, so a cone type such as 2 takes no direction draws, while type 5
  // still needs three to pick a direction around its axis. The unlisted value 9 draws like type 0.
  const struct {
    int32_t type;
    float angle;
    int words;
  } cases[] = {{0, 0, 4}, {1, 0, 1}, {2, 0, 1}, {3, 0, 1}, {4, 0, 1}, {5, 0, 4}, {6, 0, 1}, {9, 0, 4}};
  for (const auto& c : cases) {
    CParticleEffect effect("fx", "");
    effect.objects = {MakeObject(1, {{0, 0, 0, 0}})};
    effect.objects[0].directionType = c.type;
    effect.objects[0].directionAngle = c.angle;
    // Both generators start from the same seed; the reference is then stepped by hand so that the
    // two streams can be compared.
    math::CRand521 random, reference;
    random.Seed(7);
    reference.Seed(7);
    CParticleObjectView particle;
    ASSERT_TRUE(particle.Create(effect, 0, 0, 1, random, nullptr));
    for (int i = 0; i < c.words; ++i) reference.Next();
    // The number of words taken is not read directly. If the next word of both streams agrees,
    // Create has consumed as many words as the loop above skipped.
    EXPECT_EQ(random.Next(), reference.Next()) << "direction type " << c.type;
  }
}

// The ranged values are drawn in a fixed order from one generator; a zero range draws
// nothing, so a range that becomes non-zero moves every later draw along.
TEST(ParticleSpawn, RangedValuesFollowTheBindingDrawOrder)
{
  // The first pass has no size range and the second has one, so the second pass consumes one more
  // word before the direction. The direction, speed and fade expectations then come from words one
  // place later in the same stream.
  for (const float sizeRange : {0.0f, 0.5f}) {
    CParticleEffect effect("fx", "");
    CEmitter o = MakeObject(1, {{0, 0, 0, 0}});
    o.directionType = 0;  // three draws
    o.startSize = {2.0f, sizeRange};
    o.speed = {10.0f, 4.0f};
    // A range is centred on its base value, so this one covers 1 - 4 to 1 + 4 and can fall below
    // zero before it is clamped.
    o.fadeOutFrames = {1.0f, 8.0f};
    o.randomSeed = 99;
    effect.objects = {o};
    math::CRand521 random, reference;
    random.Seed(99);
    reference.Seed(99);
    CParticleObjectView particle;
    ASSERT_TRUE(particle.Create(effect, 0, 0, 1, random, nullptr));

    // The conditional must skip the call to Unit when the range is zero. Drawing and multiplying
    // by zero would give the same size but shift the words used by everything after it.
    const float size = sizeRange != 0.0f ? 2.0f + (Unit(reference) - 0.5f) * sizeRange : 2.0f;
    // The braces matter: initialisers in a braced list are evaluated from left to right, so x, y
    // and z take their words in that order. Function call arguments in parentheses would leave the
    // order open.
    math3d::S3D d{Unit(reference) - 0.5f, Unit(reference) - 0.5f, Unit(reference) - 0.5f};
    math3d::S3D direction;
    d.Normalize(direction);
    // This word belongs between the direction and the speed. Leaving it out would make the speed
    // use the discarded value and the fade-out use the speed's.
    Unit(reference);  // the discarded word
    const float speed = 10.0f + (Unit(reference) - 0.5f) * 4.0f;
    // A unit value of 0.1 gives 1 + (0.1 - 0.5) * 8 = -2.2, which the clamp turns into a fade of 0
    // frames.
    const float fadeOut = std::max(1.0f + (Unit(reference) - 0.5f) * 8.0f, 0.0f);

    const SParticleSpawn& s = particle.GetSpawn();
    // Exact comparison is intended here: the same words through the same float arithmetic leave no
    // rounding difference to allow for.
    EXPECT_EQ(s.startSize, size) << sizeRange;
    EXPECT_EQ(s.endSize, 1.0f);
    EXPECT_EQ(s.direction.x, direction.x);
    EXPECT_EQ(s.direction.z, direction.z);
    EXPECT_EQ(s.speed, speed) << sizeRange;
    EXPECT_EQ(s.fadeOut, fadeOut) << sizeRange;
    EXPECT_GE(s.fadeOut, 0.0f);
  }
}

// The spawn offset is the sum of the ring point, set by the key's radius and angle, and a random
// point in the spawn area. The test removes the known ring point to look at the area alone, then
// checks that the key position plus the whole offset gives the birth position.
TEST(ParticleSpawn, SpawnAreasAndTheRingOffsetThePoint)
{
  CParticleEffect effect("fx", "");
  CEmitter o = MakeObject(1, {{0, 1, 2, 3}});
  o.posTrack[0].value.radius = 2;
  o.posTrack[0].value.angle = 90;  // the ring point (0, 0, -2)
  effect.objects = {o};
  for (const int32_t spawnType : {0, 1, 2}) {
    effect.objects[0].spawnType = spawnType;
    // The distance is set for type 0 as well, to show that it has no effect without a spawn area.
    effect.objects[0].spawnDistance = 0.5f;
    math::CRand521 random;
    random.Seed(1);
    CParticleObjectView particle;
    ASSERT_TRUE(particle.Create(effect, 0, 0, 1, random, nullptr));
    const SParticleSpawn& s = particle.GetSpawn();
    // Adding 2 to z cancels the ring point (0, 0, -2), so what remains is the area's own
    // contribution.
    const math3d::S3D area{s.offset.x, s.offset.y, s.offset.z + 2.0f};
    const float reach = std::sqrt(area.x * area.x + area.y * area.y + area.z * area.z);
    EXPECT_NEAR(s.position.x, 1 + s.offset.x, 1e-6f);
    EXPECT_NEAR(s.position.z, 3 + s.offset.z, 1e-6f);
    if (spawnType == 0) EXPECT_NEAR(reach, 0.0f, 1e-6f);
    // The random point may lie anywhere within the distance, so this is an upper bound with a
    // little room for rounding, not an expected value.
    if (spawnType != 0) EXPECT_LE(reach, 0.5f + 1e-6f) << spawnType;
    if (spawnType == 2) EXPECT_EQ(area.y, 0.0f);  // the disc is horizontal
  }
}

// Speed, acceleration, move distance with its curve and free fall, along the x axis.
TEST(ParticleMotion, OffsetsFollowTheFrameAlone)
{
  // One frame counts as 0.03 s, so 100/3 frames are one second. Braking from 10 at -5 stops after
  // 2 s, at 10 * 2 - 0.5 * 5 * 4 = 10, and the particle stays there at frame 500. The curve rows
  // depend on s alone: 5 * 0.5^2 = 1.25 for curve 2, and 5 * (1 - 0.5^2) = 3.75 for -2. One second
  // of fall is 0.5 * 9.80665; with mass and drag 1 it is 9.80665 * (1 - (1 - e^-1)), about 3.6077.
  const struct {
    const char* what;
    float speed, acceleration, distance, curve;
    bool freeFall;
    float mass, resistance;
    float frame, s;
    math3d::S3D expected;
  } cases[] = {
      {"speed", 10, 0, 0, 1, false, 0, 0, 100.0f / 3.0f, 0, {10, 0, 0}},
      {"braking until the turning point", 10, -5, 0, 1, false, 0, 0, 200.0f / 3.0f, 0, {10, 0, 0}},
      {"then standing", 10, -5, 0, 1, false, 0, 0, 500, 0, {10, 0, 0}},
      {"curve 2", 0, 0, 5, 2, false, 0, 0, 0, 0.5f, {1.25f, 0, 0}},
      {"curve -2", 0, 0, 5, -2, false, 0, 0, 0, 0.5f, {3.75f, 0, 0}},
      {"curve 0.5 is linear", 0, 0, 5, 0.5f, false, 0, 0, 0, 0.5f, {2.5f, 0, 0}},
      {"free fall", 0, 0, 0, 1, true, 0, 0, 100.0f / 3.0f, 0, {0, -4.903325f, 0}},
      {"free fall with drag", 0, 0, 0, 1, true, 1, 1, 100.0f / 3.0f, 0, {0, -3.6077f, 0}},
  };
  for (const auto& c : cases) {
    CParticleEffect effect("fx", "");
    CEmitter o = MakeObject(1, {{0, 0, 0, 0}});
    o.speed = {c.speed, 0};
    o.acceleration = {c.acceleration, 0};
    o.moveDistance = {c.distance, 0};
    o.moveCurve = {c.curve, 0};
    o.freeFall = c.freeFall;
    o.mass = c.mass;
    o.airResistance = c.resistance;
    effect.objects = {o};
    math::CRand521 random;
    random.Seed(0);
    CParticleObjectView particle;
    ASSERT_TRUE(particle.Create(effect, 0, 0, 1, random, nullptr));
    // The offset is asked for directly, with no earlier frame played, so the result cannot depend
    // on accumulated motion.
    const math3d::S3D m = particle.GetMotionOffset(c.frame, c.s);
    EXPECT_NEAR(m.x, c.expected.x, 1e-4f) << c.what;
    EXPECT_NEAR(m.y, c.expected.y, 1e-4f) << c.what;
    EXPECT_NEAR(m.z, c.expected.z, 1e-4f) << c.what;
  }
}

// With a life of 30 frames and fades of 10, alpha is frame / 10 at the start and (30 - frame) / 10
// at the end: 0.5 at frames 5 and 25, 0.05 at 29.5. The end frame is exclusive, so at exactly 30
// the particle is dead.
TEST(ParticleMotion, FadesShapeTheAlphaOverTheLife)
{
  CEmitter o = MakeObject(1, {{0, 0, 0, 0}}, 30);
  o.fadeInFrames = {10, 0};
  o.fadeOutFrames = {10, 0};
  CEffectRig rig({o});
  ASSERT_TRUE(rig.Build());
  const struct {
    float frame, alpha;
    bool alive;
  } cases[] = {{0, 0, true}, {5, 0.5f, true}, {15, 1, true}, {25, 0.5f, true}, {29.5f, 0.05f, true}, {30, 0, false}};
  for (const auto& c : cases) {
    // Update succeeds for a dead particle too; death is a state of the particle, not a failure of
    // the frame.
    ASSERT_TRUE(rig.At(c.frame));
    EXPECT_EQ(rig.Particle(0).IsAlive(), c.alive) << c.frame;
    if (c.alive) EXPECT_NEAR(rig.Particle(0).GetLastFrame().alpha, c.alpha, 1e-5f) << c.frame;
  }
}

// A childFrame of 0 means no end of life. The particle also counts as alive at frame 0, before its
// key at frame 10, and with no life to measure progress against, its size does not move towards
// the end size.
TEST(ParticleMotion, WithoutALifeTheParticleLivesOnAtItsStartValues)
{
  CEmitter o = MakeObject(1, {{10, 0, 0, 0}}, 0);
  o.startSize = {2, 0};
  o.endSize = {8, 0};
  CEffectRig rig({o});
  ASSERT_TRUE(rig.Build());
  for (const float frame : {0.0f, 10.0f, 5000.0f}) {
    ASSERT_TRUE(rig.At(frame));
    EXPECT_TRUE(rig.Particle(0).IsAlive()) << frame;
    EXPECT_FLOAT_EQ(rig.Particle(0).GetLastFrame().w, 2.0f) << frame;  // start size 2, never the end size
  }
  // An invisible object's particles are not alive.
  rig.effect->objects[0].visible = false;
  // The flag was changed after Build and takes effect at the next Update, without rebuilding the
  // view.
  ASSERT_TRUE(rig.At(10));
  EXPECT_FALSE(rig.Particle(0).IsAlive());
}

// The object moves from x 0 to 10 over 100 frames, turned 90 degrees about Y; its particle
// is born at frame 0 with a ring offset of (1, 0, 0) and does not move itself.
TEST(ParticleLink, LinkTypesFollowTheEmitterAsAsked)
{
  // At frame 50 the emitter stands at x 5, and the turn takes the offset (1, 0, 0) to (0, 0, -1).
  // Link 0 keeps the birth position, 1 adds the emitter's movement (5 + 1 = 6), 2 applies the turn
  // alone, and 3 applies both. A link type of 4 makes Update fail.
  const struct {
    int32_t link;
    bool ok;
    math3d::S3D expected;
  } cases[] = {{0, true, {1, 0, 0}}, {1, true, {6, 0, 0}}, {2, true, {0, 0, -1}}, {3, true, {5, 0, -1}}, {4, false, {}}};
  for (const auto& c : cases) {
    CEmitter o = MakeObject(1, {{0, 0, 0, 0}, {100, 10, 0, 0}}, 0);
    o.count = 1;
    o.posTrack[0].value.radius = 1;
    o.linkType = c.link;
    engine3d::data::TrackKey<engine3d::data::CEmitterRotate> turn;
    turn.value = {0, 90, 0};
    o.rotateTrack = {turn};
    CEffectRig rig({o});
    ASSERT_TRUE(rig.Build());
    EXPECT_EQ(rig.At(50), c.ok) << c.link;
    if (!c.ok) continue;
    const math3d::S3D w = rig.Particle(0).GetWorldPosition();
    EXPECT_NEAR(w.x, c.expected.x, 1e-5f) << c.link;
    EXPECT_NEAR(w.y, c.expected.y, 1e-5f) << c.link;
    EXPECT_NEAR(w.z, c.expected.z, 1e-5f) << c.link;
  }
}

// Scale is applied before translation: x becomes 1 * 2 = 2, and y becomes 0 * 2 + 5 = 5 rather
// than 10.
TEST(ParticleLink, TheInstanceWorldMatrixPlacesTheParticles)
{
  CEffectRig rig({MakeObject(1, {{0, 1, 0, 0}})});
  rig.instance.SetPos(0, 5, 0);
  rig.instance.scale[0] = rig.instance.scale[1] = rig.instance.scale[2] = 2;
  ASSERT_TRUE(rig.Build());
  ASSERT_TRUE(rig.At(0));
  EXPECT_NEAR(rig.Particle(0).GetWorldPosition().x, 2, 1e-6f);
  EXPECT_NEAR(rig.Particle(0).GetWorldPosition().y, 5, 1e-6f);
  EXPECT_FLOAT_EQ(rig.Particle(0).GetLastFrame().w, 2.0f);  // size holds the X scale once
}

TEST(ParticlePosture, PosturesChooseTheQuadAxes)
{
  // The rig's camera supplies the up vector (0, 1, 0) and right vector (1, 0, 0), so several
  // postures end in the same axes and differ in the facing flag or in how they get there. Posture
  // 6 is refused by Update, not by Build.
  const struct {
    int32_t posture;
    float direction[3];
    bool ok;
    math3d::S3D x, y;
    bool facing;
  } cases[] = {
      {0, {1, 0, 0}, true, {1, 0, 0}, {0, 1, 0}, false},
      {1, {1, 0, 0}, true, {1, 0, 0}, {0, 1, 0}, true},
      {2, {0, 1, 0}, true, {1, 0, 0}, {0, 1, 0}, true},  // N = (0, 0, -1): x = N x D
      {2, {0, 0, 0}, true, {1, 0, 0}, {0, 1, 0}, true},  // no direction: as posture 1
      {3, {0, 1, 0}, true, {0, 0, 0}, {0, 1, 0}, true},  // n x D of one direction is zero
      {4, {1, 0, 0}, true, {1, 0, 0}, {0, 1, 0}, true},
      {6, {1, 0, 0}, false, {}, {}, false},
  };
  for (const auto& c : cases) {
    CEmitter o = MakeObject(1, {{0, 0, 0, 0}});
    o.postureType = c.posture;
    // Replaces the default direction of MakeObject. Direction type 1 uses it without random draws,
    // which keeps the expected axes exact.
    std::copy(std::begin(c.direction), std::end(c.direction), o.direction);
    CEffectRig rig({o});
    ASSERT_TRUE(rig.Build());
    EXPECT_EQ(rig.At(0), c.ok) << c.posture;
    if (!c.ok) continue;
    const SBillboardFrame& f = rig.Particle(0).GetLastFrame();
    EXPECT_EQ(f.facing, c.facing) << c.posture;
    EXPECT_NEAR(f.xAxis.x, c.x.x, 1e-6f) << c.posture;
    EXPECT_NEAR(f.xAxis.y, c.x.y, 1e-6f) << c.posture;
    EXPECT_NEAR(f.xAxis.z, c.x.z, 1e-6f) << c.posture;
    EXPECT_NEAR(f.yAxis.x, c.y.x, 1e-6f) << c.posture;
    EXPECT_NEAR(f.yAxis.y, c.y.y, 1e-6f) << c.posture;
    EXPECT_NEAR(f.yAxis.z, c.y.z, 1e-6f) << c.posture;
  }
}

// A varied effect: three objects with sphere and disc areas, random and cone directions,
// free fall, fades and ranged sizes.
std::vector<CEmitter> VariedObjects()
{
  // The three objects supply particles 0 to 11, 12 to 18 and 19 to 23, in that order. The golden
  // hashes and the hand-checked index 19 rest on these counts and values, so an edit here calls
  // for new expectations there.
  CEmitter a = MakeObject(12, {{0, 0, 0, 0}, {60, 6, 3, 0}}, 40);
  a.directionType = 0;
  a.spawnType = kSpawnSphere;
  a.spawnDistance = 1.5f;
  a.speed = {4, 2};
  a.startSize = {1, 0.5f};
  a.fadeInFrames = {5, 2};
  a.fadeOutFrames = {10, 4};
  a.freeFall = true;
  a.randomSeed = 11;
  CEmitter b = MakeObject(7, {{10, 0, 1, 0}, {90, -4, 1, 2}}, 25);
  b.directionType = 2;
  b.directionAngle = 30;
  b.spawnType = kSpawnPlane;
  b.spawnDistance = 2;
  b.speed = {6, 0};
  b.acceleration = {-3, 1};
  b.linkType = 3;
  b.postureType = 2;
  b.moveDistance = {2, 1};
  b.moveCurve = {2, 0};
  b.randomSeed = 12;
  CEmitter c = MakeObject(5, {{0, 2, 0, 2}, {30, 2, 4, 2}}, 0);
  c.directionType = 5;
  c.direction[0] = 0;
  c.direction[1] = 1;
  c.speed = {1, 0.5f};
  c.linkType = 1;
  c.freeFall = true;
  c.mass = 2;
  c.airResistance = 0.5f;
  c.randomSeed = 13;
  return {a, b, c};
}

// One view plays every frame up to 75 and the other goes straight there; equal hashes show that no
// state carries over between frames. Going back to 0 and then jumping must give the same hash
// again.
TEST(ParticleState, AFrameReachedByPlayingAndAfterARestartIsTheSame)
{
  CEffectRig played(VariedObjects()), jumped(VariedObjects());
  ASSERT_TRUE(played.Build());
  ASSERT_TRUE(jumped.Build());
  for (int frame = 0; frame <= 75; ++frame) ASSERT_TRUE(played.At(static_cast<float>(frame)));
  const uint64_t atEnd = StateHash(played.view);
  ASSERT_TRUE(jumped.At(75));
  EXPECT_EQ(StateHash(jumped.view), atEnd);
  ASSERT_TRUE(played.At(0));  // restart
  ASSERT_TRUE(played.At(75));
  EXPECT_EQ(StateHash(played.view), atEnd);
  // A second view of the same definition makes the same particles.
  CParticleEffectView again;
  // Build alone creates the spawn data, so this view needs no draw objects or graph engine for the
  // comparison.
  ASSERT_TRUE(again.Build(*played.effect, nullptr));
  for (size_t i = 0; i < again.GetParticleCount(); ++i)
    EXPECT_EQ(std::memcmp(&again.GetParticle(i).GetSpawn(), &played.Particle(i).GetSpawn(), sizeof(SParticleSpawn)), 0);
}

TEST(ParticleState, ChangingOneSeedChangesOnlyThatObject)
{
  CEffectRig first(VariedObjects());
  std::vector<CEmitter> objects = VariedObjects();
  objects[1].randomSeed = 500;
  CEffectRig second(objects);
  ASSERT_TRUE(first.Build());
  ASSERT_TRUE(second.Build());
  for (size_t i = 0; i < first.view.GetParticleCount(); ++i) {
    const bool same =
        std::memcmp(&first.Particle(i).GetSpawn(), &second.Particle(i).GetSpawn(), sizeof(SParticleSpawn)) == 0;
    // Only the second object's particles may differ, and each of them must. If its draws ran on
    // into the next object's, the third object would change as well.
    EXPECT_EQ(same, first.Particle(i).GetObjectIndex() != 1) << i;
  }
}

// The particles' state at given frames. Particle 0 of the third object was checked by
// hand: born at frame 0 at (2, 0, 2), following its emitter (link 1) with its drawn speed
// along its drawn direction and a drag-limited fall.
TEST(ParticleState, GoldenStatesAtGivenFrames)
{
  CEffectRig rig(VariedObjects());
  ASSERT_TRUE(rig.Build());
  // The hash covers raw float bits, so even a reordered sum in the motion code can change it.
  // Frame 45.5 covers a time between whole frames.
  const struct {
    float frame;
    uint64_t hash;
  } cases[] = {{0, 17518133797336579218ull},
               {20, 16819866255240005711ull},
               {45.5f, 9802746093739558260ull},
               {100, 278055798020196523ull}};
  for (const auto& c : cases) {
    ASSERT_TRUE(rig.At(c.frame));
    EXPECT_EQ(StateHash(rig.view), c.hash) << c.frame;
  }
  ASSERT_TRUE(rig.At(20));
  // The first two objects hold 12 + 7 = 19 particles, so index 19 is the third object's first.
  const CParticleObjectView& p = rig.Particle(19);
  ASSERT_EQ(p.GetObjectIndex(), 2);
  const SParticleSpawn& s = p.GetSpawn();
  const float t = 20 * 0.03f;
  // The fall under linear drag, with mass 2 and resistance 0.5: at t = 0.6 s it is 39.2266 * (0.6
  // - 4 * (1 - e^-0.15)), about 1.68.
  const float fall = (2 * 9.80665f / 0.5f) * (t - (2 / 0.5f) * (1 - std::exp(-(0.5f / 2) * t)));
  // The emitter climbs from y 0 to 4 over 30 frames, so it is at about 2.667 at frame 20.
  const math3d::S3D emitter{2, 4.0f * 20 / 30, 2};
  EXPECT_NEAR(p.GetWorldPosition().x, emitter.x + s.direction.x * s.speed * t, 1e-5f);
  EXPECT_NEAR(p.GetWorldPosition().y, emitter.y + s.direction.y * s.speed * t - fall, 1e-5f);
  EXPECT_NEAR(p.GetWorldPosition().z, emitter.z + s.direction.z * s.speed * t, 1e-5f);
  EXPECT_NEAR(s.direction.y, 0.0f, 1e-6f);  // a direction in the plane normal to (0, 1, 0)
}

}  // namespace
}  // namespace particle_test
