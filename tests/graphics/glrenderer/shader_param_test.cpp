/*
 * Checks how CShaderParam compares, copies and resets its fields. One table holds an edit for each
 * field, and the tests apply its entries singly, to show that a single difference is noticed, or
 * all together, to get a record with nothing left at its default. The alpha test mode is set apart
 * from that table because the methods treat it differently: Differs and Assign include it, while
 * SetFrom and Matches do not take it from the other record.
 */
#include "graphics/glrenderer/shader_param.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using glrenderer::CShaderParam;
using Fields = CShaderParam::Fields;

// One change per field; each must make two records differ.
const std::vector<std::function<void(Fields&)>>& FieldChanges()
{
  // Each value has to differ from what a default-constructed record holds, because the loops
  // compare an edited record with a fresh one. A field without an entry here is not covered.
  static const std::vector<std::function<void(Fields&)>> changes = {
      [](Fields& f) { f.kind = 7; },
      [](Fields& f) { f.mode = 3; },
      [](Fields& f) { f.shadowMode = true; },
      [](Fields& f) { f.bumpMode = -2; },
      [](Fields& f) { f.fog = true; },
      [](Fields& f) { f.lightMap = true; },
      [](Fields& f) { f.z = true; },
      [](Fields& f) { f.lighting = true; },
      [](Fields& f) { f.softFogEdge = true; },
      [](Fields& f) { f.textureLapping = 2; },
      [](Fields& f) { f.texture = true; },
      [](Fields& f) { f.debug = 9; },
      [](Fields& f) { f.vertexOperation = true; },
      [](Fields& f) { f.envMapping = true; },
      [](Fields& f) { f.specularMode = true; },
      [](Fields& f) { f.skyDome = true; },
      [](Fields& f) { f.zOffset = true; },
      [](Fields& f) { f.grayscale = true; },
      [](Fields& f) { f.edge = true; },
      [](Fields& f) { f.blurGauss = true; },
      [](Fields& f) { f.blurWide = true; },
      [](Fields& f) { f.blurTapCount = 13; },
  };
  return changes;
}

// Applies the whole table to one record, so a copy or preset that skips a field leaves a visible
// trace.
CShaderParam Everything()
{
  CShaderParam p;
  for (const auto& change : FieldChanges()) change(p.Edit());
  return p;
}

TEST(ShaderParam, DiffersSeesEveryFieldAndTheAlphaTestMode)
{
  CShaderParam a, b;
  EXPECT_FALSE(a.Differs(b));
  for (size_t i = 0; i < FieldChanges().size(); ++i) {
    CShaderParam changed;
    FieldChanges()[i](changed.Edit());
    EXPECT_TRUE(changed.Differs(a)) << "field " << i;
    // Asked both ways round, so a comparison that depends on which side holds the change fails.
    EXPECT_TRUE(a.Differs(changed)) << "field " << i;
  }
  b.SetAlphaTestMode(1);
  EXPECT_TRUE(a.Differs(b));
  a.Assign(b);
  EXPECT_FALSE(a.Differs(b));
}

TEST(ShaderParam, SetFromCopiesEveryAccessorAndMatchesNeedsTheAlphaTestMode)
{
  CShaderParam request = Everything();
  request.SetAlphaTestMode(5);  // not visible through the interface
  CShaderParam current;
  current.SetAlphaTestMode(3);
  current.SetFrom(request);
  // The request holds 5 and the target held 3, so 0 shows that the mode is neither copied nor
  // kept.
  EXPECT_EQ(current.GetAlphaTestMode(), 0);
  EXPECT_TRUE(current.Matches(request, 0));
  EXPECT_FALSE(current.Matches(request, 1));
  current.SetAlphaTestMode(1);
  EXPECT_TRUE(current.Matches(request, 1));

  for (size_t i = 0; i < FieldChanges().size(); ++i) {
    CShaderParam other;
    FieldChanges()[i](other.Edit());
    CShaderParam fresh;
    // The mismatch before SetFrom shows that the later match comes from the copy.
    EXPECT_FALSE(fresh.Matches(other, 0)) << "field " << i;
    fresh.SetFrom(other);
    EXPECT_TRUE(fresh.Matches(other, 0)) << "field " << i;
  }
}

TEST(ShaderParam, PresetsStartFromZeroAndAnswerTheirPass)
{
  struct Case {
    std::function<void(CShaderParam&)> set;
    int kind, mode;
    bool (CShaderParam::*pass)() const;
  } cases[] = {
      {[](CShaderParam& p) { p.SetBlurFilter(true, false, 7); }, 20, 2, &CShaderParam::IsBlurPass},
      {[](CShaderParam& p) { p.SetDepthOfFieldFilter(); }, 20, 3, &CShaderParam::IsDepthOfFieldPass},
      {[](CShaderParam& p) { p.SetSSAOFilter(); }, 20, 4, &CShaderParam::IsSSAOPass},
      {[](CShaderParam& p) { p.SetBicubicFilter(); }, 30, 5, &CShaderParam::IsBicubicPass},
  };
  for (const Case& c : cases) {
    // Starting from a full record makes each zero below proof that the preset cleared the field.
    CShaderParam p = Everything();
    p.SetAlphaTestMode(2);
    c.set(p);
    EXPECT_EQ(p.GetKind(), c.kind);
    EXPECT_EQ(p.GetMode(), c.mode);
    EXPECT_TRUE((p.*c.pass)());
    EXPECT_EQ(p.IsShadowMapPass(), false);
    EXPECT_EQ(p.GetAlphaTestMode(), 0);
    EXPECT_FALSE(p.GetFog());
    // The fixture record had 13 taps; the blur preset replaces them with its argument 7, the
    // others with 0.
    EXPECT_EQ(p.GetBlurTapCount(), c.mode == 2 ? 7 : 0);
    EXPECT_EQ(p.GetBlurGauss(), c.mode == 2);
    EXPECT_FALSE(p.GetBlurWide());
  }
  CShaderParam shadow;
  shadow.Edit().mode = 1;
  EXPECT_TRUE(shadow.IsShadowMapPass());
  EXPECT_FALSE(shadow.IsBlurPass());
}

}  // namespace
