// The effect view: empty definitions, the sound start and restart, which passes draw what,
// the camera particle in use, and the debug geometry of paths and outlines.
#include "engine3d/particles/particle_debug_lines.h"
#include "foundation/common/memory.h"
#include "tests/engine3d/particles/particle_fixture.h"

namespace particle_test {
namespace {

// Stands in for the sound player and writes each options or play call as one line of text, so a
// test can compare both the arguments and the order of calls. The bool is written as 0 or 1.
// Asking for the set manager leaves no line.
class CSoundLog final : public IEffectSoundPlayer {
public:
  bool SetChannelSetOptions(int set, int retriggerMs, bool overlap) override
  {
    calls.push_back("options " + std::to_string(set) + " " + std::to_string(retriggerMs) + " " + std::to_string(overlap));
    return true;
  }
  bool HasSetManager() override { return manager; }
  bool PlaySetMemorySound(int set, const void*, int size, int startMs) override
  {
    calls.push_back("play " + std::to_string(set) + " " + std::to_string(size) + " " + std::to_string(startMs));
    return true;
  }
  // Hands over the lines and leaves the log empty, so each step of a test sees just the calls made
  // since the last one.
  std::vector<std::string> Take() { return std::exchange(calls, {}); }

  std::vector<std::string> calls;
  bool manager = true;
};

TEST(ParticleEffectView, EmptyDefinitionsAndObjectsDrawNothing)
{
  // The value -1 stands for a definition without objects, and 0 for one object with a count of 0.
  for (const int32_t count : {-1, 0}) {
    CEffectRig rig;
    if (count == 0) rig.effect->objects = {MakeObject(0, {{0, 0, 0, 0}})};
    ASSERT_TRUE(rig.Build());
    EXPECT_EQ(rig.view.GetParticleCount(), 0u);
    ASSERT_TRUE(rig.At(5));
    // Drops whatever Build and Update logged, so that the check below concerns the drawing passes
    // alone.
    rig.graph.log.clear();
    for (int pass = 0; pass <= 6; ++pass) EXPECT_TRUE(rig.view.Draw(pass, &rig.renderer, &rig.graph)) << pass;
    EXPECT_TRUE(rig.graph.log.empty());
  }
  // Not built: nothing happens; without a definition the frame fails.
  CEffectRig rig({MakeObject(1, {{0, 0, 0, 0}})});
  // Update before Build reports success, so a caller need not treat an unbuilt view as an error.
  EXPECT_TRUE(rig.At(0));
  ASSERT_TRUE(rig.Build());
  // After this the instance no longer has a definition, and the rig's effect pointer must not be
  // used.
  rig.instance.Clear();
  EXPECT_FALSE(rig.At(0));
  CParticleEffect tooMany("fx", "");
  // One particle over the limit makes Build refuse the definition.
  tooMany.objects = {MakeObject(kMaxParticleCount + 1, {})};
  EXPECT_FALSE(CParticleEffectView().Build(tooMany, nullptr));
}

TEST(ParticleEffectView, TheSoundStartsWhenPlayStartsOrGoesBack)
{
  CEffectRig rig({MakeObject(1, {{0, 0, 0, 0}})});
  auto* wav = new common::CIMemory();
  wav->Alloc(100);
  rig.effect->sound = wav;
  CSoundLog sound;
  rig.view.sound = &sound;
  ASSERT_TRUE(rig.Build());
  // The rows form one sequence, since the view compares each frame with the one before. Start
  // times are the frame at 30 per second in whole milliseconds: 3 gives 100, 9.5 gives 316 and 1
  // gives 33. Moving forward while playing starts nothing; a repeated frame counts as a restart.
  const struct {
    float frame;
    int mode;
    std::vector<std::string> calls;
  } cases[] = {
      {3, 0, {}},  // not playing
      {3, 1, {"options 4 200 1", "play 4 100 100"}},
      {4, 1, {}},
      {9.5f, 1, {}},
      {9.5f, 1, {"options 4 200 1", "play 4 100 316"}},  // the same frame again
      {2, 0, {}},
      {1, 2, {"options 4 200 1", "play 4 100 33"}},
  };
  for (const auto& c : cases) {
    rig.instance.motionState.mode = c.mode;
    ASSERT_TRUE(rig.At(c.frame));
    EXPECT_EQ(sound.Take(), c.calls) << c.frame << " mode " << c.mode;
  }
  // Frame 0 lies before the last frame, so a start is due. The options are set before the manager
  // is asked for, which is why that one line still appears.
  sound.manager = false;
  ASSERT_TRUE(rig.At(0));
  EXPECT_EQ(sound.Take(), std::vector<std::string>{"options 4 200 1"});
}

TEST(ParticleEffectView, PassesDrawTheirOwnParts)
{
  CEmitter o = MakeObject(1, {{0, 0, 0, 0}, {10, 1, 0, 0}});
  // The path display gives this effect lines to draw, and the passes can be told apart by whether
  // they draw them.
  o.showPath = true;
  CEffectRig rig({o});
  ASSERT_TRUE(rig.Build());
  ASSERT_TRUE(rig.At(0));
  ASSERT_NE(rig.view.GetDebugLines(), nullptr);
  const struct {
    int pass;
    bool draws;
  } cases[] = {{0, false}, {2, false}, {4, false}, {6, true}};
  for (const auto& c : cases) {
    rig.graph.log.clear();
    EXPECT_TRUE(rig.view.Draw(c.pass, &rig.renderer, &rig.graph));
    // Looks for line draws only, so other entries in the log do not affect the result.
    const bool drew = std::any_of(rig.graph.log.begin(), rig.graph.log.end(),
                                  [](const std::string& l) { return l.starts_with("draw lines"); });
    EXPECT_EQ(drew, c.draws) << c.pass;
  }
  // Switching the display off takes effect at the next Update, which leaves no debug lines,
  // without a rebuild.
  rig.effect->objects[0].showPath = false;
  ASSERT_TRUE(rig.At(0));
  EXPECT_EQ(rig.view.GetDebugLines(), nullptr);
}

TEST(ParticleEffectView, TheCameraParticleInUseFollowsItsKeyRange)
{
  CEmitter first = MakeObject(1, {{0, 0, 0, 0}, {50, 0, 0, 5}});
  first.kind = kKindCamera;
  CEmitter second = MakeObject(1, {{40, 0, 0, 0}, {100, 0, 0, 8}});
  second.kind = kKindCamera;
  CEffectRig rig({first, second});
  ASSERT_TRUE(rig.Build());
  // The key ranges are 0 to 50 and 40 to 100. At 45 both match and the first object wins; at 75
  // only the second matches. At 120 both are over and the second stays in use, while before the
  // first key there is none.
  const struct {
    float frame;
    int which;  // -1: none
  } cases[] = {{45, 0}, {120, 1}, {75, 1}, {-5, -1}};
  for (const auto& c : cases) {
    const CParticleObjectView* chosen = rig.view.FindCameraParticle(c.frame);
    EXPECT_EQ(chosen, c.which < 0 ? nullptr : &rig.Particle(size_t(c.which))) << c.frame;
  }
  // The camera sits at the chosen object's position, turned by nothing.
  rig.instance.SetPos(1, 0, 0);
  // BuildCamera reads the frame from the instance, so no Update is needed first. Frame 70 is
  // halfway from 40 to 100, which gives z = 4, and the instance position adds x = 1.
  rig.instance.motionState.frame = 70;
  SParticleCamera camera;
  ASSERT_TRUE(rig.view.BuildCamera(rig.instance, camera));
  EXPECT_NEAR(camera.position.x, 1, 1e-6f);
  EXPECT_NEAR(camera.position.z, 0.5f * 8, 1e-5f);
  EXPECT_NEAR(camera.orientation.w, 1, 1e-6f);
}

// The lines of one object's path display, counted by colour.
std::map<uint32_t, int> PathColours(const CEmitter& o, float frame)
{
  LineList lines;
  CParticleEffect effect("fx", "");
  effect.objects = {o};
  AddPathLines(lines, effect.objects[0], &effect, frame);
  std::map<uint32_t, int> count;
  // A line is counted under its start colour.
  for (const auto& l : lines) ++count[l.start.color];
  return count;
}

TEST(ParticleDebugLines, PathsShowKeysSegmentsAxesAndTheEmitter)
{
  namespace dc = debug_colour;
  CEmitter one = MakeObject(1, {{0, 0, 0, 0}});
  one.showPath = true;
  // One key: a box marker (12 edges), no segment, no current marker; at its frame the axes.
  EXPECT_EQ(PathColours(one, 3), (std::map<uint32_t, int>{{dc::kWhite, 12}}));
  // Frame 0.5 still belongs to the key at frame 0, so its three arrows appear, with three lines
  // each.
  EXPECT_EQ(PathColours(one, 0.5f),
            (std::map<uint32_t, int>{{dc::kWhite, 12}, {dc::kAxisX, 3}, {dc::kAxisY, 3}, {dc::kAxisZ, 3}}));

  // Seven keys make two cubic pieces that share key 3.
  CEmitter bezier = MakeObject(1, {{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 2, 0, 0}, {3, 3, 0, 0},
                                   {4, 4, 0, 0}, {5, 5, 0, 0}, {6, 6, 0, 0}});
  bezier.showPath = true;
  bezier.moveType = engine3d::data::kMoveBezier;
  bezier.posTrack[3].mark = 0;  // highlighted
  bezier.posTrack[5].mark = 2;  // its Y arrow highlighted (at frame 5)
  // Keys 0 and 6 in the segment colour, key 3 highlighted, four white keys and six white
  // segments, the current emitter, and the arrows of key 5.
  EXPECT_EQ(PathColours(bezier, 5.2f), (std::map<uint32_t, int>{{dc::kWhite, 4 * 12 + 6},
                                                                 {dc::kSegmentKey, 24},
                                                                 {dc::kHighlight, 12 + 3},
                                                                 {dc::kCurrentEmitter, 12},
                                                                 {dc::kAxisX, 3},
                                                                 {dc::kAxisZ, 3}}));
  // Spawn areas: a sphere as three circles, a plane as one.
  one.spawnDistance = 2;
  // Frame 3 is away from the key, so the axis colours counted here come from the circles of 20
  // lines and not from arrows.
  one.spawnType = kSpawnSphere;
  EXPECT_EQ(PathColours(one, 3),
            (std::map<uint32_t, int>{{dc::kWhite, 12}, {dc::kAxisX, 20}, {dc::kAxisY, 20}, {dc::kAxisZ, 20}}));
  one.spawnType = kSpawnPlane;
  EXPECT_EQ(PathColours(one, 3), (std::map<uint32_t, int>{{dc::kWhite, 12}, {dc::kPlaneArea, 20}}));
  one.showPath = false;
  EXPECT_TRUE(PathColours(one, 3).empty());
}

TEST(ParticleDebugLines, ColoursAreTheFloatColoursPacked)
{
  namespace dc = debug_colour;
  // The packed constants must equal the library's conversion exactly, including its handling of
  // fractions such as 0.25 * 255 = 63.75.
  const struct {
    uint32_t packed;
    math3d::SFloatColor colour;
  } cases[] = {{dc::kHighlight, {0, 1, 1, 1}},     {dc::kSegmentKey, {0, 0.8f, 0.8f, 1}},
               {dc::kCurrentEmitter, {1, 1, 0, 1}}, {dc::kAxisX, {1, 0.25f, 0.25f, 1}},
               {dc::kAxisY, {0, 0.8f, 0, 1}},       {dc::kAxisZ, {0.4f, 0.4f, 1, 1}},
               {dc::kPlaneArea, {0.3f, 0.75f, 0.85f, 1}}};
  for (const auto& c : cases) EXPECT_EQ(c.packed, math3d::ColorToARGB(c.colour));
}

TEST(ParticleDebugLines, OutlinesOnlyForLiveBillboards)
{
  CEmitter o = MakeObject(1, {{0, 0, 0, 0}}, 10);
  o.showOutline = true;
  CEffectRig rig({o});
  ASSERT_TRUE(rig.Build());
  ASSERT_TRUE(rig.At(20));  // dead
  EXPECT_EQ(rig.view.GetDebugLines(), nullptr);
  // A live billboard with no frame to show has no quad either.
  ASSERT_TRUE(rig.At(5));
  EXPECT_EQ(rig.view.GetDebugLines(), nullptr);
  LineList lines;
  // Called directly, the billboard gives its four edges even here, so leaving out the outline is
  // the view's decision.
  rig.Particle(0).Billboard().AddOutlineLines(lines);
  EXPECT_EQ(lines.size(), 4u);
}

}  // namespace
}  // namespace particle_test
