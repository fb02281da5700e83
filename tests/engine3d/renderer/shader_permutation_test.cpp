/*
 * Checks the rules that reduce a draw's requests, the frame's parameters and the render
 * configuration to one shader permutation. The main test is driven by a table: each row alters
 * default inputs through a setup function, Build fills a record from them, and Describe turns the
 * record into a line to compare. An unwanted field therefore fails a row just as a missing one
 * does. Shadow casters, the choice of texture filter and the values a frame fills into the render
 * parameters are checked separately.
 */
#include "engine3d/renderer/shader_permutation.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine3d/renderer/draw_instance.h"
#include "engine3d/renderer/render_param.h"
#include "scene_fakes.h"

namespace engine3d::renderer {
namespace {

// Reference counting does nothing here, so a static instance can be shared by all rows and is
// never deleted through Release.
class CStubTexture final : public ITexture {
public:
  int AddRef() override { return 1; }
  int Release() override { return 1; }
  bool Bind(int, int, int, int) override { return true; }
};

// The record as a line: the level, then every field that is set.
std::string Describe(const CShaderParam& p)
{
  std::string s = "L" + std::to_string(p.level);
  // Fields that are off leave no trace, so an expected line names only what is on. The order of
  // the calls below fixes the order of the words, and the expected lines must follow it.
  const auto flag = [&s](bool on, const char* name) {
    if (on) s += std::string(" ") + name;
  };
  const auto value = [&s](int32_t v, const char* name) {
    if (v != 0) s += std::string(" ") + name + "=" + std::to_string(v);
  };
  if (p.mode != 0) value(p.mode, "mode");
  flag(p.shadow, "shadow");
  value(p.bumpMode, "bump");
  flag(p.fog, "fog");
  flag(p.lightMap, "lmap");
  flag(p.z, "z");
  flag(p.lighting, "light");
  flag(p.softFogEdge, "sfe");
  value(p.textureLapping, "lap");
  flag(p.texture, "tex");
  value(p.debug, "dbg");
  flag(p.vertexOperation, "vop");
  flag(p.envMapping, "env");
  flag(p.specular, "specular");
  flag(p.skyDome, "sky");
  flag(p.zOffset, "zoff");
  flag(p.grayscale, "gray");
  flag(p.edge, "edge");
  return s;
}

TEST(ShaderPermutationTest, BuildAppliesEveryPrecedenceRule)
{
  static CStubTexture texture;
  ITexture* t = &texture;
  using Setup = std::function<void(CDrawParam&, CRenderParam&, CRenderConfig&)>;
  struct SCase {
    const char* what;
    Setup setup;
    // Passed straight to Build. When it is false, features that need level 30, such as bump
    // mapping, must drop out.
    bool level30;
    // Tells Build whether the normal map carries height, which bump modes above 1 depend on.
    bool normalAlpha;
    const char* expected;  // null: Build fails
  };
  // Everything a draw can ask for but the edge, with the switches that let it through.
  const auto everything = [t](int32_t debug) -> Setup {
    // Captures by value, because the returned function runs after the call that made it has ended.
    return [t, debug](CDrawParam& d, CRenderParam& r, CRenderConfig& c) {
      r.debugRenderMode = debug;
      d.texture = d.lightMap = d.normalMap = t;
      d.normalMapping = d.envMapping = d.softFogEdge = true;
      d.specularStrength = 1;
      // Each of these switches pairs with a request on the draw above; a feature needs both sides
      // to appear in the record.
      r.fogMode = r.specularSwitch = r.softFogEdgeSwitch = r.lightMapSwitch = 1;
      r.softFogEdgeValue = 0.5f;
      c.bumpMode = 1;
    };
  };
  const SCase cases[] = {
      {"lit and textured", [t](CDrawParam& d, CRenderParam&, CRenderConfig&) { d.texture = t; }, true, false,
       "L20 light tex"},
      {"untextured, unlit", [](CDrawParam& d, CRenderParam&, CRenderConfig&) { d.lighting = false; }, true, false,
       "L20"},
      {"lighting switched off for the frame",
       [t](CDrawParam& d, CRenderParam& r, CRenderConfig&) {
         d.texture = t;
         // The draw still asks for lighting by default, so the frame's switch alone takes "light"
         // out.
         r.lightingSwitch = 0;
       },
       true, false, "L20 tex"},
      {"bump mode 2 without height in the normal map falls to 1",
       [t](CDrawParam& d, CRenderParam&, CRenderConfig& c) {
         // The render level stays at 2 in this row, so the step up to L30 comes from the bump
         // request.
         d.texture = d.normalMap = t;
         d.normalMapping = true;
         c.bumpMode = 2;
       },
       true, false, "L30 bump=1 light tex"},
      {"bump mode 2 with height keeps it",
       [t](CDrawParam& d, CRenderParam&, CRenderConfig& c) {
         // No normal map is set, yet mode 2 stays: the fall to 1 hangs on the height flag given to
         // Build, not on the texture pointer.
         d.texture = t;
         d.normalMapping = true;
         c.bumpMode = 2;
       },
       true, true, "L30 bump=2 light tex"},
      {"bump mode at level 20 is cleared",
       [t](CDrawParam& d, CRenderParam&, CRenderConfig& c) {
         // Height is available in this row, so only the lack of level 30 can clear the bump mode.
         d.texture = t;
         d.normalMapping = true;
         c.bumpMode = 3;
       },
       false, true, "L20 light tex"},
      {"no normal mapping asked, no bump",
       [t](CDrawParam& d, CRenderParam&, CRenderConfig& c) {
         // The configured bump mode is not enough by itself; the draw has to ask for normal
         // mapping as well.
         d.texture = t;
         c.bumpMode = 1;
       },
       true, true, "L20 light tex"},
      {"specular needs the switch and a strength",
       [t](CDrawParam& d, CRenderParam& r, CRenderConfig&) {
         d.texture = t;
         d.specularStrength = 2;
         r.specularSwitch = 1;
       },
       true, false, "L30 light tex specular"},
      {"specular without the switch",
       [t](CDrawParam& d, CRenderParam&, CRenderConfig&) {
         // Same strength as the row before, so the missing switch alone explains both the lost
         // "specular" and the drop to L20.
         d.texture = t;
         d.specularStrength = 2;
       },
       true, false, "L20 light tex"},
      {"soft fog edge turns bump off and needs level 30",
       [t](CDrawParam& d, CRenderParam& r, CRenderConfig& c) {
         // Bump and the soft edge are both requested. The soft edge wins, and it keeps the record
         // at L30 by itself.
         d.texture = t;
         d.normalMapping = d.softFogEdge = true;
         r.softFogEdgeSwitch = 1;
         r.softFogEdgeValue = 0.5f;
         c.bumpMode = 1;
       },
       true, false, "L30 light sfe tex"},
      {"soft fog edge with a zero value is off",
       [t](CDrawParam& d, CRenderParam& r, CRenderConfig& c) {
         // The value stays at its default of zero. The soft edge has to be ruled out before it can
         // clear the bump mode, or this row would lose "bump=1".
         d.texture = t;
         d.normalMapping = d.softFogEdge = true;
         r.softFogEdgeSwitch = 1;
         c.bumpMode = 1;
       },
       true, false, "L30 bump=1 light tex"},
      {"sky dome: no lighting, texture, skinning, environment or edge, so no fog",
       [t](CDrawParam& d, CRenderParam& r, CRenderConfig&) {
         d.skyDome = d.skinning = d.envMapping = d.edge = true;
         d.texture = t;
         r.fogMode = 1;
         // With the edge pass on as well, only the sky dome rule can keep "edge" out of the line.
         r.edgePass = true;
       },
       true, false, "L20 sky"},
      {"edge pass: lighting and texture off",
       [t](CDrawParam& d, CRenderParam& r, CRenderConfig&) {
         d.edge = true;
         d.texture = t;
         r.edgePass = true;
       },
       true, false, "L20 edge"},
      {"edge outside the edge pass",
       [t](CDrawParam& d, CRenderParam&, CRenderConfig&) {
         // The same draw as in the row before, without the pass: the edge flag is ignored and the
         // draw keeps its lighting and texture.
         d.edge = true;
         d.texture = t;
       },
       true, false, "L20 light tex"},
      {"Z map: lighting, texture and debug off",
       [t](CDrawParam& d, CRenderParam& r, CRenderConfig&) {
         // Lighting is on by default, so its absence from the expected line is the work of the
         // depth pass.
         d.depthMapPass = true;
         d.texture = t;
         r.debugRenderMode = 1;
       },
       true, false, "L20 z"},
      {"debug 2 keeps only lighting", everything(2), true, false, "L20 light dbg=2"},
      {"debug 3 (the soft fog edge took the bump mode before it went)", everything(3), true, false,
       "L20 light tex dbg=3"},
      {"everything at debug 0", everything(0), true, false, "L30 fog lmap light sfe tex env specular"},
      {"lighting off: fog, specular and bump off",
       [t](CDrawParam& d, CRenderParam& r, CRenderConfig& c) {
         // Bump and specular would each bring L30, but both fall with the lighting. The level
         // follows what survives the rules, hence L20.
         d.lighting = false;
         d.texture = t;
         d.normalMapping = true;
         d.specularStrength = 1;
         r.fogMode = 2;
         r.specularSwitch = 1;
         c.bumpMode = 1;
       },
       true, false, "L20 tex"},
      {"texture off: light map, lapping, environment and bump off",
       [t](CDrawParam& d, CRenderParam& r, CRenderConfig& c) {
         // The base texture is left unset while the light map and second texture are given, which
         // shows that these depend on the base texture.
         d.lightMap = d.secondTexture = t;
         d.envMapping = d.normalMapping = true;
         r.lightMapSwitch = 1;
         c.bumpMode = 1;
       },
       true, false, "L20 light"},
      {"second texture and second normal map",
       [t](CDrawParam& d, CRenderParam&, CRenderConfig&) { d.texture = d.secondTexture = d.secondNormalMap = t; }, true,
       false, "L20 light lap=2 tex"},
      {"second texture only", [t](CDrawParam& d, CRenderParam&, CRenderConfig&) { d.texture = d.secondTexture = t; },
       true, false, "L20 light lap=1 tex"},
      {"second normal map only",
       [t](CDrawParam& d, CRenderParam&, CRenderConfig&) { d.texture = d.secondNormalMap = t; }, true, false,
       "L20 light lap=3 tex"},
      {"shadow needs active maps and a receiver",
       [t](CDrawParam& d, CRenderParam& r, CRenderConfig&) {
         // The receiver flag belongs to the draw and the active maps to the frame; "shadow" needs
         // both.
         d.texture = t;
         d.shadowReceiver = true;
         r.shadowMapsActive = true;
       },
       true, false, "L20 shadow light tex"},
      {"a receiver without active maps",
       [t](CDrawParam& d, CRenderParam&, CRenderConfig&) {
         d.texture = t;
         d.shadowReceiver = true;
       },
       true, false, "L20 light tex"},
      {"skinning, Z offset and grayscale",
       [](CDrawParam& d, CRenderParam&, CRenderConfig&) {
         d.skinning = d.zOffset = true;
         // Any feature here shows under another name: skinning as "vop", and the nonzero shader
         // value of 0.3 as "gray".
         d.shaderValue = 0.3f;
       },
       true, false, "L20 light vop zoff gray"},
      {"light map needs the switch", [t](CDrawParam& d, CRenderParam&, CRenderConfig&) { d.texture = d.lightMap = t; },
       true, false, "L20 light tex"},
      {"render level 1 draws with the level-2 family",
       [t](CDrawParam& d, CRenderParam&, CRenderConfig& c) {
         d.texture = t;
         c.renderLevel = 1;
       },
       true, false, "L20 light tex"},
      {"render level 0 has no shaders", [](CDrawParam&, CRenderParam&, CRenderConfig& c) { c.renderLevel = 0; }, true,
       false, nullptr},
      {"render level 4 has no shaders", [](CDrawParam&, CRenderParam&, CRenderConfig& c) { c.renderLevel = 4; }, true,
       false, nullptr},
  };
  for (const SCase& c : cases) {
    // New inputs for each row keep the rows independent, so they can be reordered or removed
    // freely.
    CDrawParam draw;
    CRenderParam render;
    // Render level 2 and bump mode 0 are the starting point; a setup writes only what differs from
    // it.
    CRenderConfig config{2, 0};
    c.setup(draw, render, config);
    CShaderParam param;
    // Without a reset in Build, the 5 would surface as "dbg=5" in rows that ask for no debug mode.
    param.debug = 5;  // a used record is started afresh
    const bool built = param.Build(draw, render, config, c.level30, c.normalAlpha);
    if (!c.expected) {
      EXPECT_FALSE(built) << c.what;
      // After a refused Build the record's contents are not looked at, only the false result.
      continue;
    }
    ASSERT_TRUE(built) << c.what;
    EXPECT_EQ(Describe(param), c.expected) << c.what;
    EXPECT_EQ(param.GetKind(), param.level);
    EXPECT_FALSE(param.IsShadowMapPass());
  }
  // The caster record is built without a draw or frame parameters. Its argument shows as "vop",
  // and mode 1 sets it apart from the rows above, which print no mode.
  CShaderParam caster;
  ASSERT_TRUE(caster.BuildShadowCaster(true));
  EXPECT_EQ(Describe(caster), "L20 mode=1 vop");
  EXPECT_TRUE(caster.IsShadowMapPass());
}

TEST(ShaderPermutationTest, TextureFilterFollowsTheDevicesAnisotropy)
{
  struct SCase {
    int32_t level;
    bool anisotropic;
    uint32_t maxAnisotropy;
    int32_t filter;
  };
  // The rows fit limits of 16, 8 and 4 for filters 4, 3 and 2, with the level stepping down until
  // it fits: level 3 gives 2 at an anisotropy of 7 and 1 at 3. Without anisotropic filtering,
  // levels 2 to 4 become 1. Levels outside that range pass through unchanged, as 0, 7 and -1 show.
  const SCase cases[] = {
      {4, true, 16, 4},  {4, true, 8, 3},  {4, true, 4, 2},  {4, true, 2, 1},  {4, false, 16, 1},
      {3, true, 16, 3},  {3, true, 7, 2},  {3, true, 3, 1},  {2, true, 16, 2}, {2, true, 3, 1},
      {2, false, 16, 1}, {1, false, 0, 1}, {0, true, 16, 0}, {7, true, 16, 7}, {-1, false, 0, -1},
  };
  for (const SCase& c : cases)
    EXPECT_EQ(TextureFilterFor(c.level, c.anisotropic, c.maxAnisotropy), c.filter)
        << c.level << " " << c.anisotropic << " " << c.maxAnisotropy;
}

TEST(RenderParamTest, DefaultsAndWhatAFrameFillsIn)
{
  CRenderParam fresh;
  // The getters are read through the interface, and this one reference also sees what later Fill
  // calls write.
  const IRenderParam& r = fresh;
  EXPECT_EQ(r.GetLightingSwitch(), 1);
  EXPECT_EQ(r.GetZMapWidth(), 1);
  EXPECT_EQ(r.GetZMapHeight(), 1);
  EXPECT_FLOAT_EQ(r.GetRenderValue8(), 0.02f);
  EXPECT_FLOAT_EQ(r.GetRenderValue0(), 0.5f);
  EXPECT_EQ(r.GetTextureFilterLevel(), 1);
  EXPECT_EQ(r.GetLightValue(3), 0.0f);  // no light parameters yet

  fakes::CFakeOwner owner;
  CCassorModel model(owner);
  // Puts the fake lights at their default of 1, which the light value checks below build on.
  model.Reset();
  SSceneSettings& s = model.Settings();
  // Setting a fog mode does not bring fog by itself; the getter gives 0 until the option set
  // further down lets it through.
  s.fogMode = 2;
  s.renderValues[8] = 0.5f;
  s.renderValues[12] = 7.0f;
  // This switch is what turns the lighting switch from its default of 1 to 0 after Fill.
  s.effectSwitches[1] = 0;
  math3d::SMatrix view;
  view.m[3][2] = 5;
  fresh.Fill(model, view, s.projection.matrix, &model.Lights());
  EXPECT_EQ(r.GetFogMode(), 0);  // the fog switch is off
  EXPECT_EQ(r.GetLightingSwitch(), 0);
  EXPECT_FLOAT_EQ(r.GetRenderValue8(), 0.5f);
  EXPECT_FLOAT_EQ(r.GetRenderValue12(), 7.0f);
  EXPECT_EQ(r.GetViewMatrix()->m[3][2], 5.0f);
  EXPECT_EQ(r.GetViewportWidth(), 800);
  EXPECT_FLOAT_EQ(r.GetNear(), 10.0f);
  EXPECT_EQ(r.GetLightValue(40), 41.0f);  // the fake answers its value (1) plus the index
  // The fake would answer 42 for this index, so the 0 shows that the render parameters stop at
  // index 40 themselves.
  EXPECT_EQ(r.GetLightValue(41), 0.0f);
  EXPECT_EQ(r.GetLightValue(-1), 0.0f);
  // Opens the way for fog mode 2, which the getter reports after another Fill.
  s.renderOptions[5] = 1;
  fresh.Fill(model, view, s.projection.matrix, &model.Lights());
  EXPECT_EQ(r.GetFogMode(), 2);

  // Debug switch 5: 1 to 3 taken, 0 and 4 clear it, others keep what was there.
  const int32_t steps[][2] = {{2, 2}, {7, 2}, {-1, 2}, {4, 0}, {3, 3}, {0, 0}};
  // The steps share one object and run in order: the 2 from the first survives 7 and -1 until 4
  // clears it. Reordering the rows would change the expected values.
  for (const auto& step : steps) {
    s.debugMode[5] = step[0];
    // Fill also accepts null for the lights, and the debug mode is still taken over.
    fresh.Fill(model, view, s.projection.matrix, nullptr);
    EXPECT_EQ(r.GetDebugRenderMode(), step[1]) << step[0];
  }
}

}  // namespace
}  // namespace engine3d::renderer
