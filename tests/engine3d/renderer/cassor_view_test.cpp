#include "engine3d/renderer/cassor_view.h"

#include <gtest/gtest.h>

#include "engine3d/renderer/view_effects.h"
#include "graph_engine_fake.h"
#include "post_device_fake.h"
#include "scene_fakes.h"
#include "view_fakes.h"

namespace engine3d::renderer {
namespace {

using fakes::AllCaps;
using fakes::CLoggingDevice;
using fakes::CLoggingDrawable;
using fakes::Log;

// The 3D engine core's side of the view: notes every call; `failing` names the call that
// answers false.
class CLoggingScene final : public IViewScene {
public:
  explicit CLoggingScene(Log& log) : m_log(log) {}
  ~CLoggingScene()
  {
    // Each texture obtained in BuildViews is a reference that this scene owns, in the way instance
    // materials would, and it is given back here.
    for (CSurfaceTexture* texture : held) texture->Release();
  }
  bool SetTextureReduction(int32_t level) override { return Note("texture reduction " + std::to_string(level)); }
  bool BuildViews(IInstanceList&, const std::array<int32_t, 6>&, CSurfaceTextureManager& textures,
                  IGraphEngine&) override
  {
    // The instance views' materials hold their textures.
    for (ISurface* surface : pendingSurfaces) held.push_back(textures.Get(surface));
    // Emptied after use, so that later builds do not ask for the same surfaces again and the count
    // of textures made stays meaningful.
    pendingSurfaces.clear();
    return Note("build views");
  }
  bool BuildParticleCamera(models::CSQT&) override { return Note("particle camera"); }
  bool UpdateViews(const SViewUpdate& frame) override
  {
    // Keeps the frame data as handed over, which lets the tests look at the camera axes, the
    // elapsed time and the shadow mode after the build.
    last = frame;
    return Note("update views " + std::to_string(frame.elapsedMs));
  }
  void CollectBoundingVolumes(models::CSphereVolumeList& spheres) override
  {
    // One fixed sphere per call. The build test expects exactly one in the view afterwards.
    spheres.Add({1, 2, 3, 4});
    Note("spheres");
  }
  void PrepareDrawOptions() override { Note("prepare"); }
  void CollectDrawables(CDrawInstanceList& list) override
  {
    Note("collect");
    for (CDrawInstance* d : drawables) list.Add(d);
  }
  bool IsLoading() override { return loading; }
  bool MatchesInstances(IInstanceList&, int32_t) override { return matches; }
  void SetThreadLoading(bool on) override { Note(on ? "thread loading on" : "thread loading off"); }
  void ClearViews() override { Note("clear views"); }
  bool GetDetectionLines(std::vector<geometry::CLine>& out) override
  {
    out = lines;
    return Note("detection lines");
  }

  std::string failing;
  std::vector<CDrawInstance*> drawables;
  std::vector<geometry::CLine> lines;
  std::vector<ISurface*> pendingSurfaces;  // handed to the surface textures at the next build
  std::vector<CSurfaceTexture*> held;
  bool loading = false;
  bool matches = true;
  SViewUpdate last;

private:
  // Logs the call first, so a failing step still shows in the log. The failure goes by prefix:
  // "update views" matches "update views 16" whatever the number. The test for an empty name is
  // needed because an empty prefix matches at position 0 and would make each call fail.
  bool Note(const std::string& text)
  {
    m_log.push_back(text);
    return failing.empty() || text.rfind(failing, 0) != 0;
  }
  Log& m_log;
};

// Records the effect calls without doing any work. Clearing `makes` fails the creation of shadow
// maps, depth of field frame and occlusion frame; the other calls still succeed. The refresh calls
// succeed without a log line, so they do not show in the expected logs.
class CLoggingEffects final : public IViewEffects {
public:
  explicit CLoggingEffects(Log& log) : m_log(log) {}
  bool CreateShadowMaps(int32_t level) override { return Note("shadow maps " + std::to_string(level), makes); }
  void ReleaseShadowMaps() override { Note("shadow maps released"); }
  bool RefreshShadowMaps() override { return true; }
  bool DrawShadowMaps(const SSceneSettings&, const models::CSphereVolumeList&) override
  {
    return Note("shadow splits");
  }
  // The matrix and the float are left as the caller passed them.
  bool BindShadowMap(int32_t stage, const SSceneSettings&, math3d::SMatrix&, float&) override
  {
    return Note("shadow bind " + std::to_string(stage));
  }
  bool DrawShadowDebugSprites() override { return Note("shadow debug sprites"); }
  bool CreateDOFFrame(int32_t, int32_t) override { return Note("dof frame", makes); }
  void ReleaseDOFFrame() override { Note("dof frame released"); }
  bool RefreshDOFFrame() override { return true; }
  bool ApplyDOF(IRenderTexture*, IRenderTexture*, float, float, float, float) override { return Note("dof apply"); }
  bool CreateAOFrame(int32_t, int32_t) override { return Note("ao frame", makes); }
  void ReleaseAOFrame() override { Note("ao frame released"); }
  bool RefreshAOFrame() override { return true; }
  bool RenderAO(IRenderTexture*, const SSceneSettings&) override { return Note("ao render"); }
  bool ComposeAO(int32_t, int32_t, int32_t, bool) override { return Note("ao compose"); }

  bool makes = true;

private:
  bool Note(const std::string& text, bool result = true)
  {
    m_log.push_back(text);
    return result;
  }
  Log& m_log;
};

// A surface of one pixel without pixel memory, enough because the device below never reads it. The
// tests keep such surfaces on the stack and declare them before the fixture, so that they are
// destroyed after the view that refers to them.
class CViewStubSurface final : public common::CKeptRefCount<ISurface> {
public:
  uint8_t* GetPixelAddress(int, int) override { return nullptr; }
  uint8_t* GetAlphaAddress(int, int) override { return nullptr; }
  int GetWidth() override { return 1; }
  int GetHeight() override { return 1; }
  int GetBitsPerPixel() override { return 32; }
  int GetPitch() override { return 4; }
  int GetAlphaPitch() override { return 0; }
  bool HasColor() override { return true; }
  bool HasAlpha() override { return false; }
};

class CViewDeviceTexture final : public common::CPlainRefCount<ITexture> {
public:
  bool Bind(int, int, int, int) override { return true; }
};

class CSurfaceDevice final : public ISurfaceTextureDevice {
public:
  ITexture* MakeSurfaceTexture(ISurface&) override
  {
    // Counted before the outcome is known, so failed attempts count too.
    ++made;
    return makes ? new CViewDeviceTexture : nullptr;
  }
  bool IsTextureCreated(ITexture&) override { return true; }
  int made = 0;
  bool makes = true;
};

// Wires a view to its fakes, with all device capabilities and draw mode 3. A test sets up its
// scene and settings first and then calls Bound, which initialises the view and empties the log.
struct SViewFixture {
  SViewFixture()
  {
    graph.viewportsMade = true;
    device.caps = AllCaps();
    model.Settings().drawMode = 3;
  }
  // A view bound to the model, its log emptied.
  CCassorView& Bound()
  {
    EXPECT_TRUE(view.Init(model, &graph));
    graph.log.clear();
    return view;
  }
  // The order of the members matters. The log is a reference into the graph engine, and the
  // device, the scene and the effects take that reference when they are constructed. The view
  // comes last, as it refers to the others and has to be destroyed before them.
  fakes::CRecordingGraphEngine graph;
  Log& log = graph.log;
  CLoggingDevice device{log};
  CLoggingScene scene{log};
  CLoggingEffects effects{log};
  CSurfaceDevice surfaces;
  fakes::CFakeOwner owner;
  CCassorModel model{owner};
  CCassorView view{owner, scene, effects, {&device, &surfaces}};
};

TEST(CassorViewTest, InitBindsTheGraphEngineAndClearDropsIt)
{
  SViewFixture f;
  EXPECT_FALSE(f.view.Init(f.model, nullptr));
  EXPECT_TRUE(f.owner.shown.empty()) << "no graph engine: no message";
  fakes::CFakeOwner owner;
  // Both device pointers are null here. Init fails and the reference count stays at 1, so a
  // refused Init keeps no hold on the graph engine.
  CCassorView deviceless(owner, f.scene, f.effects, {});
  EXPECT_FALSE(deviceless.Init(f.model, &f.graph));
  EXPECT_EQ(f.graph.references, 1);
  f.log.clear();

  ASSERT_TRUE(f.view.Init(f.model, &f.graph));
  // One reference belongs to the fixture's engine from the start, the second to the view. Clear
  // gives the second one back.
  EXPECT_EQ(f.graph.references, 2);
  EXPECT_EQ(f.device.capsQueries, 1);
  EXPECT_EQ(f.log, (Log{"clear views", "reset shader"})) << "cleared, then the shader selection is made";
  ASSERT_TRUE(f.view.Build(16));
  // Draw mode 3 on a device with all capabilities gives level 3; after Clear the level is back at
  // 1.
  EXPECT_EQ(f.view.GetRenderLevel(), 3);

  f.log.clear();
  f.view.Clear();
  EXPECT_EQ(f.graph.references, 1);
  EXPECT_EQ(f.view.GetRenderLevel(), 1);
  EXPECT_EQ(f.log, (Log{"clear views", "reset shader"}));
  EXPECT_TRUE(f.view.Build(16)) << "unbound: nothing to do";
  EXPECT_TRUE(f.view.Draw());
  // Still the two lines that Clear wrote: an unbound view answers true for Build and Draw without
  // touching the scene or the device.
  EXPECT_EQ(f.log.size(), 2u);
}

TEST(CassorViewTest, BuildStepsRunInOrderAndFeedTheInstanceViews)
{
  SViewFixture f;
  SSceneSettings& s = f.model.Settings();
  // This option is the level in the first log line, "texture reduction 2".
  s.renderOptions[11] = 2;
  s.renderOptions[9] = 1;  // ambient occlusion
  s.debugMode[1] = 1;      // the detection lines
  s.camera.position = {1, 2, 3};
  s.camera.yaw = 30;
  s.camera.pitch = 20;
  // One line gives two vertices, which is the 2 in "vertex buffer 2" below.
  f.scene.lines = {geometry::MakeLine({0, 0, 0}, 0xFFFFFFFFu, {1, 0, 0}, 0xFFFFFFFFu)};
  CCassorView& view = f.Bound();
  ASSERT_TRUE(view.Build(16));
  const Log expected = {"texture reduction 2", "build views", "particle camera", "update views 16", "spheres",
                        // Z map and ambient-occlusion frame
                        "new render texture", "create 800x600 levels 1 format 2 msaa 0", "ao frame",
                        // the detection lines, white, over everything
                        "detection lines", "new vertex buffer", "vertex buffer 2 of 1 2 3 4 5 6 7 8 9 10", "lock",
                        "unlock"};
  EXPECT_EQ(f.log, expected);
  EXPECT_FALSE(view.DebugLines().GetDepthTest());
  EXPECT_FALSE(view.DebugLines().GetDepthWrite());
  ASSERT_EQ(view.BoundingSpheres().All().size(), 1u);

  // The camera: the view matrix is the camera's, the axes are its world axes.
  const math3d::SMatrix cameraView = s.camera.GetViewMatrix();
  const math3d::SMatrix axes = s.camera.GetAxes();
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(view.ViewMatrix().m[r][c], cameraView.m[r][c], 1e-5f) << r << c;
  // The right and up axes are read from what the scene received, the forward axis from the view
  // itself, and each is compared with a row of the camera's axes.
  const math3d::S3D* axis[3] = {&f.scene.last.right, &f.scene.last.up, &view.CameraForward()};
  for (int a = 0; a < 3; ++a) {
    EXPECT_NEAR(axis[a]->x, axes.m[a][0], 1e-5f) << a;
    EXPECT_NEAR(axis[a]->y, axes.m[a][1], 1e-5f) << a;
    EXPECT_NEAR(axis[a]->z, axes.m[a][2], 1e-5f) << a;
  }
  EXPECT_EQ(view.CameraPosition().z, 3.0f);
  EXPECT_EQ(f.scene.last.instances, &f.model.Instances());
  // Without a shadow mode in force the scene is told -1.
  EXPECT_EQ(f.scene.last.shadowModeInUse, -1);

  // Switch 3 skips the particle camera.
  s.debugMode[3] = 1;
  s.debugMode[1] = 0;
  f.log.clear();
  ASSERT_TRUE(view.Build(5));
  // Occlusion is still switched on, yet no render texture and no occlusion frame are made: those
  // of the first build are kept. The detection lines are gone because their switch was cleared.
  EXPECT_EQ(f.log, (Log{"texture reduction 2", "build views", "update views 5", "spheres"}));
}

// Makes one build step fail per row and checks that Build returns false with the message of that
// step and no other, or with none where the row holds null.
TEST(CassorViewTest, FailingBuildStepsReportTheirMessage)
{
  struct SCase {
    const char* failing;  // the scene call that fails, or a named device failure
    const char* message;  // null: the step fails without one
  };
  const SCase cases[] = {
      {"texture reduction", nullptr},
      {"build views", "インスタンスビューリストの生成に失敗しました"},
      {"particle camera", "インスタンスビューリストのカメラビルドに失敗しました"},
      {"update views", "インスタンスビューリストのビルドに失敗しました"},
      {"surface textures", "サーフェステクスチャの作成に失敗しました"},
      {"shadow maps", "シャドウマップの作成に失敗しました"},
      {"detection lines", nullptr},
  };
  for (const SCase& c : cases) {
    CViewStubSurface surface;  // outlives the view that holds it
    SViewFixture f;
    SSceneSettings& s = f.model.Settings();
    // Shadows and detection lines are switched on for all rows, because the last two rows need
    // those steps to run.
    s.shadowMode = 1;
    s.debugMode[1] = 1;
    const std::string failing = c.failing;
    // Two of the names are not scene calls. Surface textures fail in the device, which needs a
    // pending surface to be asked at all, and shadow maps fail in the effects; the remaining names
    // go to the scene's prefix match.
    if (failing == "surface textures") {
      f.surfaces.makes = false;
      f.scene.pendingSurfaces = {&surface};
    } else if (failing == "shadow maps") {
      f.effects.makes = false;
    } else {
      f.scene.failing = failing;
    }
    CCassorView& view = f.Bound();
    EXPECT_FALSE(view.Build(16)) << c.failing;
    if (c.message) {
      EXPECT_EQ(f.owner.shown, (std::vector<std::string>{c.message})) << c.failing;
    } else {
      EXPECT_TRUE(f.owner.shown.empty()) << c.failing;
    }
  }
}

TEST(CassorViewTest, SurfaceTexturesAreMadeOnePerFrameWhileThreadLoadingUnlessRestored)
{
  struct SCase {
    bool threadLoading, restored;
    int madeAfterFirstBuild;
  };
  // With thread loading the three textures are spread over three builds, one in each, and the view
  // counts as loading until the last is made. Without it, or when the view is marked as restored,
  // the first build makes all three.
  for (const SCase& c : {SCase{true, false, 1}, SCase{false, false, 3}, SCase{true, true, 3}}) {
    CViewStubSurface a, b, d;  // outlive the view that holds them
    SViewFixture f;
    f.scene.pendingSurfaces = {&a, &b, &d};
    CCassorView& view = f.Bound();
    view.SetThreadLoading(c.threadLoading);
    if (c.restored) view.MarkRestored();
    ASSERT_TRUE(view.Build(16));
    EXPECT_EQ(f.surfaces.made, c.madeAfterFirstBuild);
    EXPECT_EQ(view.IsLoading(), c.madeAfterFirstBuild < 3);
    ASSERT_TRUE(view.Build(16));
    ASSERT_TRUE(view.Build(16));
    EXPECT_EQ(f.surfaces.made, 3) << "all three after three builds";
    EXPECT_FALSE(view.IsLoading());
  }
}

TEST(CassorViewTest, LoadingWhileViewsLoadOrDoNotMatchTheInstances)
{
  SViewFixture f;
  CCassorView& view = f.Bound();
  EXPECT_FALSE(view.IsLoading());
  f.scene.loading = true;
  EXPECT_TRUE(view.IsLoading());
  f.scene.loading = false;
  // Nothing is loading any more, but views that do not match the instances count as loading as
  // well.
  f.scene.matches = false;
  EXPECT_TRUE(view.IsLoading());
}

TEST(CassorViewTest, DrawCollectsFillsTheParametersAndRunsThePasses)
{
  SViewFixture f;
  SSceneSettings& s = f.model.Settings();
  s.debugMode[1] = 1;
  s.camera.position = {4, 5, 6};
  s.viewport = {10, 20, 300, 200};
  // The line's vertex buffer is filled during Build; Draw merely binds it and draws, so no lock
  // appears in the log below.
  f.scene.lines = {geometry::MakeLine({0, 0, 0}, 0xFFFFFFFFu, {1, 0, 0}, 0xFFFFFFFFu)};
  CLoggingDrawable drawable(f.log);
  f.scene.drawables = {&drawable};
  CCassorView& view = f.Bound();
  ASSERT_TRUE(view.Build(16));
  f.log.clear();
  ASSERT_TRUE(view.Draw());
  // Colour writing is off around pass 2 and on again before pass 4. Pass 3 is missing because
  // occlusion is off; the effects test further down has it ahead of the occlusion shader. The
  // detection lines come after pass 6, and the viewport and the state are put back at the end,
  // after all drawing.
  const Log expected = {"blend 0", "prepare", "collect", "viewport 10 20 300x200", "viewport apply", "pass 0",
                        "reset shader", "colour off", "pass 2", "colour on", "pass 4", "pass 5", "pass 6",
                        // the detection lines in the overlay
                        "depth off", "depth write off", "blend 0", "bind vertices", "shader 20", "draw lines 1",
                        "reset shader", "viewport restore", "reset state"};
  EXPECT_EQ(f.log, expected);
  const CRenderParam& param = view.Renderer().Param();
  EXPECT_EQ(param.camera.y, 5.0f);
  // The last two viewport values are a width and a height, not a right and a bottom edge: 300
  // arrives unchanged although the left edge is 10.
  EXPECT_EQ(param.viewportWidth, 300);
  EXPECT_EQ(param.lights, &f.model.Lights());
  EXPECT_EQ(view.Renderer().Config().renderLevel, 3);
}

TEST(CassorViewTest, BasicDrawModeStillDrawsItsDrawables)
{
  // Draw mode 1 on a device without the higher levels: render level 1 makes no shadow
  // maps, Z map, occlusion or depth of field, and its drawables still find their shaders.
  SViewFixture f;
  SSceneSettings& s = f.model.Settings();
  s.drawMode = 1;
  s.shadowMode = 1;
  // Depth of field, occlusion and a second render option are all asked for, so their absence from
  // the build log is due to the level and not to the settings.
  s.effectSwitches[2] = 1;
  s.renderOptions[8] = s.renderOptions[9] = 1;
  f.device.caps = SViewCaps{};
  CLineListView lines;
  const float white[4] = {1, 1, 1, 1};
  // The lines are prepared before Bound, which empties the log, so the calls for their vertex
  // buffer do not disturb the comparison after Build.
  ASSERT_TRUE(
      lines.SetLines({geometry::MakeLine({0, 0, 0}, 0xFFFFFFFFu, {0, 1, 0}, 0xFFFFFFFFu)}, white, true, true, f.graph));
  f.scene.drawables = {&lines};
  CCassorView& view = f.Bound();
  ASSERT_TRUE(view.Build(16));
  EXPECT_EQ(view.GetRenderLevel(), 1);
  EXPECT_EQ(f.log, (Log{"texture reduction 0", "build views", "particle camera", "update views 16", "spheres"}));
  ASSERT_TRUE(view.Draw());
  EXPECT_TRUE(f.owner.shown.empty());
  EXPECT_NE(std::find(f.log.begin(), f.log.end(), "draw lines 1"), f.log.end());
}

// Counts colour bytes of the drawn picture into one table of 256 shared by the three channels, and
// draws with an elapsed time of 0 so that counting does not move the scene on.
TEST(CassorViewTest, CountRenderedColoursBuildsWithoutElapsedTime)
{
  SViewFixture f;
  f.model.Settings().viewport = {0, 0, 2, 1};
  // Two pixels of four bytes in one row, hence the pitch of 8. The colour bytes are 7, 7, 9 and 7,
  // 0, 0, which gives three sevens, two zeros and one nine. The fourth byte of each pixel is
  // skipped, so 255 stays at 0.
  f.device.pixels = {7, 7, 9, 255, 7, 0, 0, 255};
  f.device.pitch = 8;
  CCassorView& view = f.Bound();
  std::array<uint32_t, 256> counters{};
  ASSERT_TRUE(view.CountRenderedColours(counters));
  EXPECT_EQ(f.scene.last.elapsedMs, 0u);
  EXPECT_EQ(counters[7], 3u);
  EXPECT_EQ(counters[0], 2u);
  EXPECT_EQ(counters[9], 1u);
  EXPECT_EQ(counters[255], 0u);
  // A failing build counts nothing.
  f.scene.failing = "build views";
  // The table must still be all zeros after the failure, so a caller never sees a partial count.
  std::array<uint32_t, 256> untouched{};
  EXPECT_FALSE(view.CountRenderedColours(untouched));
  EXPECT_EQ(untouched, (std::array<uint32_t, 256>{}));
}

// The instance views' casters: a round shadow each, noted with the shadow mode.
class CDiscCasters final : public IShadowCasterSource {
public:
  explicit CDiscCasters(Log& log) : m_log(log) {}
  bool DrawShadowCasters(IShadowCasterTarget& map, IGraphEngine&, int32_t shadowMode) override
  {
    m_log.push_back("casters " + std::to_string(shadowMode));
    // Passes the target's answer on, so a shadow that cannot be drawn also fails the caster step.
    return map.DrawRoundShadow(math3d::SMatrix());
  }

private:
  Log& m_log;
};

// A view whose effects are the real shadow maps and post frames over the recorders, with
// every effect on: shadow mode 3, depth of field, ambient occlusion and the shadow map's
// debug sprite.
struct SEffectsFixture {
  SEffectsFixture()
  {
    graph.viewportsMade = graph.indexBuffersMade = graph.quietBuffers = true;
    device.caps = AllCaps();
    SSceneSettings& s = model.Settings();
    s.drawMode = 3;
    s.shadowMode = 3;
    // This level gives a map 4 pixels wide, the 4x4 in the blur line of the log.
    s.shadowMapLevel = 10;
    s.effectSwitches[2] = 1;
    s.depthOfField = true;
    s.renderOptions[9] = 1;
    s.debugMode[4] = 1;
    s.viewport = {0, 0, 64, 32};
    // The first boundary, 0.25, is the one the scene's shadow parameters must show after the draw.
    s.splitBounds = {0.25f, 0.5f};
    scene.drawables = {&drawable};
  }
  fakes::CRecordingGraphEngine graph;
  Log& log = graph.log;
  CLoggingDevice device{log};
  CLoggingScene scene{log};
  fakes::CRecordingPostDevice post{log};
  fakes::CFakeOwner owner;
  CDiscCasters casters{log};
  // Built from the graph engine, the post device, the owner and the casters, all declared above
  // it. The view below takes this object in turn, so the order of the members has to stay as it
  // is.
  CViewEffects effects{graph, post, owner, casters};
  CSurfaceDevice surfaces;
  CCassorModel model{owner};
  CLoggingDrawable drawable{log};
  CCassorView view{owner, scene, effects, {&device, &surfaces}};
};

// Where a line first appears in the log; the log's size when it does not.
size_t FirstAt(const Log& log, const std::string& line)
{
  return static_cast<size_t>(std::find(log.begin(), log.end(), line) - log.begin());
}

// Follows one full frame with the real effects. Build makes one shadow map, and post frames in the
// size of the viewport, 64 by 32; Draw then has to render the shadows and the occlusion before the
// passes that read them.
TEST(CassorViewEffectsTest, TheFrameBuildsShadowsAndPostFramesInOrder)
{
  SEffectsFixture f;
  ASSERT_TRUE(f.view.Init(f.model, &f.graph));
  ASSERT_TRUE(f.view.Build(16));
  ASSERT_EQ(f.effects.ShadowMaps().GetCount(), 1u);
  EXPECT_EQ(f.effects.ShadowMaps().GetMap(0)->GetWidth(), 4);
  EXPECT_EQ(f.effects.DOFFrame().GetWidth(), 64);
  EXPECT_EQ(f.effects.AOFrame().GetHeight(), 32);

  f.log.clear();
  ASSERT_TRUE(f.view.Draw());
  EXPECT_TRUE(f.owner.shown.empty());
  const Log& log = f.log;
  // The casters draw into the cleared map and it is blurred; the occlusion renders from the
  // Z map; split 0's blurred map is bound to the shadow stage before the opaque pass; the
  // debug sprite follows the overlay pass; depth of field comes last.
  const std::vector<std::string> order = {"clear FFFFFFFF depth 1",
                                          "casters 3",
                                          "draw indexed 0 33 0 32",
                                          "blur shader 1 0 5 1 4x4",
                                          "pass 3",
                                          "ssao shader",
                                          "bind 5 1 1",
                                          "pass 0",
                                          "pass 6",
                                          "transformed 1000 FFFFFFFF",
                                          "dof shader 70 0 0 0 64x32"};
  // Compares first appearances, so other calls may stand between the listed ones. A line that is
  // missing gives the size of the log and stops the test at the ASSERT, before its position can be
  // taken as the new lower bound.
  size_t previous = 0;
  for (const std::string& line : order) {
    const size_t at = FirstAt(log, line);
    ASSERT_LT(at, log.size()) << line;
    EXPECT_GE(at, previous) << line;
    previous = at;
  }
  // The scene reads split 0's matrix, the model's first split boundary and bias.
  const CRenderShadowParam& shadow = f.view.Renderer().Param().shadows[0];
  const math3d::SMatrix expected = f.effects.ShadowMaps().GetShadowMatrix();
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(shadow.matrix.m[r][c], expected.m[r][c]);
  EXPECT_EQ(shadow.splitBoundary, 0.25f);
  EXPECT_EQ(shadow.bias, f.model.Settings().shadowBias);
}

TEST(CassorViewEffectsTest, AFittingMethodOtherThanSphereOrFrustumFailsTheShadowBuild)
{
  SEffectsFixture f;
  f.model.Settings().shadowFitting = 2;
  ASSERT_TRUE(f.view.Init(f.model, &f.graph));
  // Build still succeeds with the unknown method; it fails in Draw, where the shadow maps are
  // rendered.
  ASSERT_TRUE(f.view.Build(16));
  EXPECT_FALSE(f.view.Draw());
  EXPECT_EQ(f.owner.shown, (std::vector<std::string>{"シャドウマップのビルドに失敗しました"}));
  // FirstAt answers the size of the log for a line that is not there, so this says that no caster
  // was drawn.
  EXPECT_EQ(FirstAt(f.log, "casters 3"), f.log.size());
}

}  // namespace
}  // namespace engine3d::renderer
