/*
 * Checks how a view frame picks its render level, makes and drops its render resources, orders its
 * drawing passes and counts colours. The fakes for graph engine, device, drawable and passes
 * append text lines to one shared log, so a test compares the order of calls across them instead
 * of pixels. A frame test fills in the scene settings first and then calls SetRenderLevel,
 * UpdateResources and Draw in that order, because the level decides which resources are wanted and
 * Draw uses what was made.
 */
#include "engine3d/renderer/view_frame.h"

#include <gtest/gtest.h>

#include "graph_engine_fake.h"
#include "scene_fakes.h"
#include "view_fakes.h"

namespace engine3d::renderer {
namespace {

using fakes::AllCaps;
using fakes::CLoggingDevice;
using fakes::CLoggingDrawable;
using Log = std::vector<std::string>;

// No override here reports failure, so a Draw that returns false in these tests got it from
// somewhere else, such as the drawable's failPass. The refresh calls return true without a log
// line and so do not show in the expected sequences.
class CLoggingPasses final : public IViewPasses {
public:
  CLoggingPasses(Log& log, CDrawInstance* drawable) : m_log(log), m_drawable(drawable) {}
  bool CreateShadowMaps(int32_t level) override { return Note("shadow maps " + std::to_string(level)); }
  void ReleaseShadowMaps() override { Note("shadow maps released"); }
  bool RefreshShadowMaps() override { return true; }
  bool DrawShadowMaps(const CDrawInstanceList&) override { return Note("shadow splits"); }
  bool BindShadowMap(int32_t stage, math3d::SMatrix&, float& boundary) override
  {
    boundary = 0.5f;
    return Note("shadow bind " + std::to_string(stage));
  }
  bool DrawShadowDebugSprites() override { return Note("shadow debug sprites"); }
  bool CreateDOFFrame(int32_t w, int32_t h) override { return Note("dof frame " + Size(w, h)); }
  void ReleaseDOFFrame() override { Note("dof frame released"); }
  bool RefreshDOFFrame() override { return true; }
  bool ApplyDOF(IRenderTexture* scene, IRenderTexture* zMap, float, float, float, float) override
  {
    return Note(scene && zMap ? "dof apply" : "dof apply without textures");
  }
  bool CreateAOFrame(int32_t w, int32_t h) override { return Note("ao frame " + Size(w, h)); }
  void ReleaseAOFrame() override { Note("ao frame released"); }
  bool RefreshAOFrame() override { return true; }
  bool RenderAO(IRenderTexture* zMap) override { return Note(zMap ? "ao render" : "ao render without z map"); }
  bool ComposeAO(int32_t r, int32_t g, int32_t b, bool alone) override
  {
    return Note("ao compose " + std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b) +
                (alone ? " alone" : ""));
  }
  void CollectDrawables(CDrawInstanceList& list) override
  {
    if (m_drawable) list.Add(m_drawable);
  }
  bool DrawDebugLines(CRenderer&) override { return Note("debug lines"); }

private:
  static std::string Size(int32_t w, int32_t h) { return std::to_string(w) + "x" + std::to_string(h); }
  bool Note(std::string text)
  {
    m_log.push_back(std::move(text));
    return true;
  }
  Log& m_log;
  CDrawInstance* m_drawable;
};

TEST(ViewFrameTest, RenderLevelFromDrawModeAndDevice)
{
  struct Case {
    int32_t mode;
    bool filterShaders;
    bool caps35;
    int32_t level;
  };
  // Mode 3 keeps level 3 when filter shaders exist, even without caps35. Lacking them it falls to
  // 2 with caps35 and to 1 without. Mode 2 depends on caps35 and drops to 1 when it is missing.
  const Case cases[] = {{0, true, true, 0},  {1, false, false, 1}, {2, true, true, 2},  {2, true, false, 1},
                        {3, true, false, 3}, {3, false, true, 2},  {3, false, false, 1}};
  for (const Case& c : cases) {
    SViewCaps caps;
    caps.filterShaders = c.filterShaders;
    caps.caps35 = c.caps35;
    EXPECT_EQ(RenderLevelFor(c.mode, caps), c.level) << "mode " << c.mode;
  }
}

TEST(ViewFrameTest, WantedResourcesFollowSwitchesAndCaps)
{
  struct Case {
    const char* name;
    int32_t level;
    int32_t shadowMode, dof, softFog, ao;
    void (*trim)(SViewCaps&);
    bool shadows, scene, zMap, aoFrame;
  };
  // The four numbers after the level are the shadow, depth of field, soft fog and ambient
  // occlusion switches; the four flags at the end are the expected wants. At level 1 nothing is
  // wanted although the switches and capabilities are on. Depth of field asks for the scene target
  // and the z map together. Ambient occlusion without shader level 2 still wants its frame but no
  // z map, while losing caps43 drops the frame as well.
  const Case cases[] = {
      {"all off", 3, 0, 0, 0, 0, [](SViewCaps&) {}, false, false, false, false},
      {"all on", 3, 1, 1, 1, 1, [](SViewCaps&) {}, true, true, true, true},
      {"render level 1", 1, 1, 1, 1, 1, [](SViewCaps&) {}, false, false, false, false},
      {"no shader level 3", 2, 1, 0, 0, 0, [](SViewCaps& c) { c.shaderLevel3 = false; }, false, false, false, false},
      {"no caps 40", 2, 1, 0, 0, 0, [](SViewCaps& c) { c.caps40 = false; }, false, false, false, false},
      {"soft fog edge alone", 2, 0, 0, 1, 0, [](SViewCaps&) {}, false, false, true, false},
      {"soft fog edge without caps 41", 2, 0, 0, 1, 0, [](SViewCaps& c) { c.caps41 = false; }, false, false, false,
       false},
      {"depth of field without caps 42", 2, 0, 1, 0, 0, [](SViewCaps& c) { c.caps42 = false; }, false, false, false,
       false},
      {"depth of field", 2, 0, 1, 0, 0, [](SViewCaps&) {}, false, true, true, false},
      {"ao without shader level 2", 2, 0, 0, 0, 1, [](SViewCaps& c) { c.shaderLevel2 = false; }, false, false, false,
       true},
      {"ao without caps 43", 2, 0, 0, 0, 1, [](SViewCaps& c) { c.caps43 = false; }, false, false, false, false},
  };
  for (const Case& c : cases) {
    SSceneSettings settings;
    settings.shadowMode = c.shadowMode;
    settings.effectSwitches[2] = c.dof;
    settings.renderOptions[8] = c.softFog;
    settings.renderOptions[9] = c.ao;
    SViewCaps caps = AllCaps();
    c.trim(caps);
    const SViewResourceWants wants = WantedViewResources(settings, c.level, caps);
    EXPECT_EQ(wants.shadowMaps, c.shadows) << c.name;
    EXPECT_EQ(wants.sceneTarget, c.scene) << c.name;
    EXPECT_EQ(wants.zMap, c.zMap) << c.name;
    EXPECT_EQ(wants.aoFrame, c.aoFrame) << c.name;
  }
}

// Member order matters here. log is a reference into graph, the device, drawable and passes are
// built from log, passes also takes the drawable's address, and the model takes the owner, so each
// of these has to be declared after what it uses.
struct SFrameFixture {
  SFrameFixture()
  {
    graph.viewportsMade = true;
    device.caps = AllCaps();
    renderer.CreateShader(graph);
    // Setting up the shader may log, and the expected sequences count on a log that starts empty.
    graph.log.clear();
  }
  fakes::CRecordingGraphEngine graph;
  Log& log = graph.log;
  CLoggingDevice device{log};
  CLoggingDrawable drawable{log};
  CLoggingPasses passes{log, &drawable};
  fakes::CFakeOwner owner;
  CCassorModel model{owner};
  CRenderer renderer;
};

TEST(ViewFrameTest, ResourcesAreMadeRemadeAndDropped)
{
  SFrameFixture f;
  SSceneSettings& s = f.model.Settings();
  s.drawMode = 3;
  s.shadowMode = 1;
  s.shadowMapLevel = 2;
  s.effectSwitches[2] = 1;
  s.renderOptions[9] = 1;
  f.graph.multiSampleLevel = 4;
  {
    // The inner scope destroys the frame before the log is compared, so a resource its destructor
    // released a second time would appear as an extra line.
    CViewFrame frame(f.graph, f.device, f.passes, f.owner);
    frame.SetRenderLevel(s);
    ASSERT_TRUE(frame.UpdateResources(s));
    EXPECT_EQ(frame.GetShadowModeInUse(), 1);
    // Nothing changed: nothing is remade.
    const size_t made = f.log.size();
    ASSERT_TRUE(frame.UpdateResources(s));
    EXPECT_EQ(f.log.size(), made);
    // A new shadow mode keeps the maps; a new size level and a new viewport size remake.
    s.shadowMode = 2;
    ASSERT_TRUE(frame.UpdateResources(s));
    EXPECT_EQ(f.log.size(), made);
    s.shadowMapLevel = 3;
    s.viewport = {0, 0, 320, 200};
    ASSERT_TRUE(frame.UpdateResources(s));
    // Switches off: everything goes.
    s.shadowMode = 0;
    s.effectSwitches[2] = 0;
    s.renderOptions[9] = 0;
    ASSERT_TRUE(frame.UpdateResources(s));
    EXPECT_FALSE(frame.IsShadowMapActive());
    EXPECT_EQ(frame.GetShadowModeInUse(), -1);
    EXPECT_FALSE(frame.GetSceneTarget().IsCreated());
    EXPECT_FALSE(frame.GetZMap().IsCreated());
  }
  // The shadow maps of level 3 are asked for with no release call before them, whereas the
  // textures and the other two frames are released first and then made again. Making and dropping
  // share one order: shadow maps, scene target, depth of field frame, z map, ambient occlusion
  // frame.
  const Log expected = {
      "shadow maps 2", "new render texture", "create 800x600 levels 1 format 1 msaa 4", "dof frame 800x600",
      "new render texture", "create 800x600 levels 1 format 2 msaa 0", "ao frame 800x600",
      // level 3 and 320 x 200
      "shadow maps 3", "texture released", "new render texture", "create 320x200 levels 1 format 1 msaa 4",
      "dof frame released", "dof frame 320x200", "texture released", "new render texture",
      "create 320x200 levels 1 format 2 msaa 0", "ao frame released", "ao frame 320x200",
      // switched off
      "shadow maps released", "texture released", "dof frame released", "texture released", "ao frame released"};
  EXPECT_EQ(f.log, expected);
}

TEST(ViewFrameTest, PassSequenceForSwitchCombinations)
{
  struct Case {
    const char* name;
    void (*set)(SSceneSettings&);
    Log expected;
  };
  // In the case with the depth of field switch but not the model's flag, pass 3 still fills the z
  // map, yet the other passes go straight to the viewport and no apply step follows.
  const std::vector<Case> cases = {
      {"plain frame", [](SSceneSettings&) {},
       {"blend 0", "viewport 0 0 800x600", "viewport apply", "pass 0", "reset shader", "colour off", "pass 2",
        "colour on", "pass 4", "pass 5", "pass 6", "reset shader", "viewport restore", "reset state"}},
      {"every pass on",
       [](SSceneSettings& s) {
         s.shadowMode = 1;
         s.effectSwitches[0] = 1;
         s.effectSwitches[2] = 1;
         s.depthOfField = true;
         s.renderOptions[9] = 1;
         // The values are scaled by 255 and cut to whole numbers: 1.0 gives 255, 0.5 gives 127.5
         // and so 127, and the untouched third value gives 0.
         s.aoValues[0] = 1.0f;
         s.aoValues[1] = 0.5f;
         s.debugMode = {0, 1, 0, 0, 1, 0};
       },
       {"blend 0",      "shadow splits", "begin draw",   "clear",        "pass 3",     "end draw",
        "ao render",    "begin draw",    "clear",        "shadow bind 5", "pass 0",     "rasterizer 1",
        "pass 1",       "rasterizer 2",  "reset shader", "ao compose 255 127 0",       "colour off",
        "pass 2",       "colour on",     "pass 4",       "pass 5",       "pass 6",     "shadow debug sprites",
        "debug lines",  "reset shader",  "end draw",     "viewport 0 0 800x600",       "viewport apply",
        "dof apply",    "viewport restore", "reset state"}},
      {"ambient occlusion alone",
       [](SSceneSettings& s) {
         s.renderOptions[9] = 1;
         // The 4 in the last slot makes the compose step run alone: pass 0 is still drawn, but the
         // passes after the compose step are left out.
         s.debugMode = {0, 0, 0, 0, 0, 4};
       },
       {"blend 0", "begin draw", "clear", "pass 3", "end draw", "ao render", "viewport 0 0 800x600", "viewport apply",
        "pass 0", "reset shader", "ao compose 0 0 0 alone", "reset shader", "viewport restore", "reset state"}},
      {"depth of field switch without the model's flag draws to the screen",
       [](SSceneSettings& s) { s.effectSwitches[2] = 1; },
       {"blend 0", "begin draw", "clear", "pass 3", "end draw", "viewport 0 0 800x600", "viewport apply", "pass 0",
        "reset shader", "colour off", "pass 2", "colour on", "pass 4", "pass 5", "pass 6", "reset shader",
        "viewport restore", "reset state"}},
      {"viewport at x -1 fails before drawing", [](SSceneSettings& s) { s.viewport[0] = -1; }, {"blend 0"}},
  };
  for (const Case& c : cases) {
    SFrameFixture f;
    SSceneSettings& s = f.model.Settings();
    s.drawMode = 3;
    c.set(s);
    CViewFrame frame(f.graph, f.device, f.passes, f.owner);
    frame.SetRenderLevel(s);
    ASSERT_TRUE(frame.UpdateResources(s)) << c.name;
    f.log.clear();
    CDrawInstanceList list;
    // An expected log of more than one line also means that Draw has to succeed; the case stopped
    // by its viewport holds just the blend line.
    EXPECT_EQ(frame.Draw(f.model, f.renderer, list), c.expected.size() > 1) << c.name;
    EXPECT_EQ(f.log, c.expected) << c.name;
    // The frame's parameters carry what the view made.
    EXPECT_EQ(f.renderer.Param().shadowMapsActive, frame.IsShadowMapActive()) << c.name;
    EXPECT_EQ(f.renderer.Param().zMap != nullptr, frame.GetZMap().IsCreated() && c.expected.size() > 1) << c.name;
    // Pass 1 runs in the case with every pass on, so this also checks that the edge flag is taken
    // back once that pass is over.
    EXPECT_FALSE(f.renderer.Param().edgePass) << c.name;
  }
}

TEST(ViewFrameTest, FailingPassesReportTheirMessage)
{
  struct Case {
    int32_t failPass;
    const char* message;
  };
  // The first message says that drawing the non-alpha instances failed, the second that drawing
  // the edges failed.
  const Case cases[] = {{0, "非アルファインスタンス描画に失敗しました"}, {1, "エッジ描画に失敗しました"}};
  for (const Case& c : cases) {
    SFrameFixture f;
    SSceneSettings& s = f.model.Settings();
    s.drawMode = 3;
    // Without this switch pass 1 would not run and its failure could not happen.
    s.effectSwitches[0] = 1;
    f.drawable.failPass = c.failPass;
    CViewFrame frame(f.graph, f.device, f.passes, f.owner);
    frame.SetRenderLevel(s);
    ASSERT_TRUE(frame.UpdateResources(s));
    CDrawInstanceList list;
    EXPECT_FALSE(frame.Draw(f.model, f.renderer, list));
    ASSERT_EQ(f.owner.shown.size(), 1u);
    EXPECT_EQ(f.owner.shown[0], c.message);
  }
}

TEST(ViewFrameTest, ColourBytesCountBlueGreenRedNotAlphaNorPadding)
{
  // Two rows of two pixels with two bytes of padding a row.
  const std::vector<uint8_t> pixels = {1, 2, 3, 9, 1, 1, 1, 9, 77, 77,  //
                                       3, 3, 3, 9, 0, 0, 0, 9, 77, 77};
  std::array<uint32_t, 256> counters{};
  // Counting three bytes of each four-byte pixel gives three 0s from the last pixel, four 1s (one
  // from the first pixel, three from the second), one 2, and four 3s (one from the first, three
  // from the third). The 9s are alpha and the 77s padding.
  ASSERT_TRUE(CountColourBytes(pixels, 2, 2, 10, counters));
  EXPECT_EQ(counters[0], 3u);
  EXPECT_EQ(counters[1], 4u);
  EXPECT_EQ(counters[2], 1u);
  EXPECT_EQ(counters[3], 4u);
  EXPECT_EQ(counters[9], 0u);
  EXPECT_EQ(counters[77], 0u);
  // Rows that do not fit the buffer, a pitch narrower than a row, negative sizes: refused.
  struct Bad {
    int32_t width, height, pitch;
  };
  // The buffer holds 20 bytes. A third row would start at byte 20, three pixels need 12 bytes
  // against a pitch of 10, and two pixels need 8 against 7.
  for (const Bad& b : {Bad{2, 3, 10}, Bad{3, 2, 10}, Bad{2, 2, 7}, Bad{-1, 2, 10}, Bad{2, 2, -10}}) {
    std::array<uint32_t, 256> untouched{};
    EXPECT_FALSE(CountColourBytes(pixels, b.width, b.height, b.pitch, untouched));
    EXPECT_EQ(untouched, (std::array<uint32_t, 256>{}));
  }
}

TEST(ViewFrameTest, CountRenderedColoursDrawsIntoAPrivateTarget)
{
  SFrameFixture f;
  SSceneSettings& s = f.model.Settings();
  s.drawMode = 3;
  s.viewport = {0, 0, 1, 2};
  f.device.pixels = {10, 20, 30, 40, 10, 10, 10, 40};
  f.device.pitch = 4;
  CViewFrame frame(f.graph, f.device, f.passes, f.owner);
  frame.SetRenderLevel(s);
  ASSERT_TRUE(frame.UpdateResources(s));
  CDrawInstanceList list;
  std::array<uint32_t, 256> counters{};
  ASSERT_TRUE(frame.CountRenderedColours(f.model, f.renderer, list, counters));
  EXPECT_EQ(counters[10], 4u);
  EXPECT_EQ(counters[20], 1u);
  EXPECT_EQ(counters[40], 0u);
  // No switch is on, so UpdateResources logged nothing and the first line belongs to the counting
  // itself.
  EXPECT_EQ(f.log.front(), "new render texture");
  EXPECT_EQ(f.log[1], "create 1x2 levels 1 format 1 msaa 0");
  EXPECT_EQ(f.log[2], "begin draw");
  // The pixels are read before the texture goes, and the release is the last call, so the target
  // does not outlive the count.
  EXPECT_EQ(f.log.back(), "texture released");
  EXPECT_EQ(f.log[f.log.size() - 2], "read 1x2");
}

}  // namespace
}  // namespace engine3d::renderer
