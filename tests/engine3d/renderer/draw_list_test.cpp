/*
 * Checks how a draw list orders and runs its drawables, and which values a draw parameter block
 * starts with. A fake drawable reports preset transparency, depth and sort keys and notes the
 * passes it is asked to draw, so no graphics engine is needed. The list works on pointers, so the
 * tests finish filling their containers before adding addresses, sorting and reading the order
 * back. Fixed cases have hand-written orders, while random lists are compared with
 * std::stable_sort under the same comparison.
 */
#include "engine3d/renderer/draw_instance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace engine3d::renderer {
namespace {

class CFakeDrawable final : public CDrawInstance {
public:
  CFakeDrawable(std::string n, bool t, float d, uint32_t k0, uint32_t k1)
      : name(std::move(n)), transparent(t), depth(d), key0(k0), key1(k1)
  {
  }
  // Ignores the renderer and the engine, which lets tests pass null for both. The pass is recorded
  // before the result is returned, so a failing draw still counts.
  bool Draw(int32_t pass, CRenderer*, IGraphEngine*) override
  {
    passes.push_back(pass);
    return drawResult;
  }
  bool IsTransparent() const override { return transparent; }
  float GetDepth() const override { return depth; }
  uint32_t GetSortKey(int32_t which) const override { return which == 0 ? key0 : key1; }

  std::string name;
  bool transparent;
  float depth;
  uint32_t key0;
  uint32_t key1;
  bool drawResult = true;
  std::vector<int32_t> passes;
};

std::string SortedNames(std::vector<CFakeDrawable>& drawables)
{
  CDrawInstanceList list;
  for (CFakeDrawable& d : drawables) list.Add(&d);
  list.Sort();
  std::string names;
  for (size_t i = 0; i < list.GetSize(); ++i) names += (i ? " " : "") + static_cast<CFakeDrawable*>(list.Get(i))->name;
  return names;
}

TEST(DrawListTest, DrawOrder)
{
  struct SCase {
    const char* what;
    std::vector<CFakeDrawable> drawables;
    const char* order;
  };
  // Traced as (light map, texture), the second case has a (7, 1), b (5, 9) and c (5, 2): 5 goes
  // before 7, then texture 2 before 9, giving c b a. In the first case plain has light map 0, so
  // only 3 against 9 decides.
  SCase cases[] = {
      {"a light-map key of 0 falls back to the texture keys",
       {{"lit", false, 0, 5, 9}, {"plain", false, 0, 0, 3}},
       "plain lit"},
      {"differing light maps order before textures",
       {{"a", false, 0, 7, 1}, {"b", false, 0, 5, 9}, {"c", false, 0, 5, 2}},
       "c b a"},
      {"opaque first, transparent farther first, equal depths in collection order",
       {{"t1", true, 10, 0, 0}, {"o", false, 0, 0, 0}, {"t2", true, 30, 0, 0}, {"t3", true, 10, 0, 0}},
       "o t2 t1 t3"},
      {"a line list goes before keyed drawables and keeps its place among unkeyed ones",
       {{"keyed", false, 0, 0, 4}, {"unkeyed", false, 0, 3, 0}, {"lines", false, kNoDepth, 0, 0}},
       "unkeyed lines keyed"},
      {"round shadows and effects after every other transparent drawable, in collection order",
       {{"shadow", true, kDrawLastDepth, 0, 0},
        {"mesh", true, -100, 0, 0},
        {"effect", true, kDrawLastDepth, 0, 0},
        {"sphere", true, 0, 0, 0},
        {"billboard", true, -1e30f, 0, 1}},
       "sphere mesh billboard shadow effect"},
      {"an empty list", {}, ""},
  };
  for (SCase& c : cases) EXPECT_EQ(SortedNames(c.drawables), c.order) << c.what;
}

TEST(DrawListTest, SortIsStableAndMatchesAStableSortWhereTheOrderIsStrict)
{
  // With every light-map key non-zero the order is strict (lexicographic), so a stable
  // sort gives the same list.
  std::mt19937 random(7);
  // Sizes 0 to 59 include the empty and the single list. Depths and keys take few distinct values,
  // so ties are frequent and stability is really exercised.
  for (int n = 0; n < 60; ++n) {
    std::vector<CFakeDrawable> drawables;
    for (int i = 0; i < n; ++i) {
      const bool transparent = random() % 3 == 0;
      // Opaque drawables get light-map keys 1 to 3 because a 0 could close a cycle: (5, 3)
      // precedes (7, 1) by light map, (7, 1) precedes (0, 2) by texture, and (0, 2) precedes (5,
      // 3) by texture.
      drawables.emplace_back(std::to_string(i), transparent, static_cast<float>(random() % 4),
                             transparent ? 0 : 1 + random() % 3, random() % 4);
    }
    // Addresses are taken only once drawables is complete, as growing the vector would move its
    // elements.
    std::vector<CDrawInstance*> expected;
    for (CFakeDrawable& d : drawables) expected.push_back(&d);
    std::stable_sort(expected.begin(), expected.end(),
                     [](const CDrawInstance* a, const CDrawInstance* b) { return DrawInstanceLess(*a, *b); });
    CDrawInstanceList list;
    for (CFakeDrawable& d : drawables) list.Add(&d);
    list.Sort();
    ASSERT_EQ(list.GetSize(), expected.size());
    // Compares addresses, so two drawables with equal keys in swapped places still fail.
    for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(list.Get(i), expected[i]) << n << " at " << i;
  }
}

TEST(DrawListTest, DrawAllStopsAtTheFirstFailure)
{
  CDrawInstanceList empty;
  EXPECT_TRUE(empty.DrawAll(kPassOpaque, nullptr, nullptr));

  CFakeDrawable a("a", false, 0, 0, 0);
  CFakeDrawable b("b", false, 0, 0, 0);
  CFakeDrawable c("c", false, 0, 0, 0);
  b.drawResult = false;
  CDrawInstanceList list;
  list.Add(&a);
  list.Add(&b);
  list.Add(&c);
  EXPECT_FALSE(list.DrawAll(kPassTransparent, nullptr, nullptr));
  EXPECT_EQ(a.passes, std::vector<int32_t>{kPassTransparent});
  EXPECT_EQ(b.passes.size(), 1u);
  EXPECT_TRUE(c.passes.empty());
}

TEST(DrawListTest, DrawParamDefaults)
{
  const CDrawParam p;
  const IDrawParam& i = p;
  EXPECT_EQ(i.GetWorldMatrix()->m[0][0], 1.0f);
  EXPECT_EQ(i.GetWorldMatrix()->m[3][0], 0.0f);
  EXPECT_TRUE(i.IsLighting());
  EXPECT_FALSE(i.IsSkinned() || i.IsShadowReceiver() || i.IsDepthMapPass() || i.IsSkyDome() || i.HasTexture() ||
               i.IsNormalMapping() || i.IsEnvMapping() || i.IsSoftFogEdge() || i.IsEdge() || i.IsZOffset() ||
               i.HasShaderValue());
  const float expected[][2] = {{i.GetMulColorR(), 1},     {i.GetMulColorA(), 1},           {i.GetAddColorG(), 0},
                               {i.GetAlpha(), 1},         {i.GetParallax1(), 0.1f},        {i.GetParallax2(), 0.1f},
                               {i.GetTextureParam1(), 1}, {i.GetSecondTextureParam2(), 1}, {i.GetSpecularR(), 1},
                               {i.GetSpecularA(), 0},     {i.GetSpecularStrength(), 0},    {i.GetUVScrollV(), 0}};
  for (const auto& e : expected) EXPECT_EQ(e[0], e[1]);
  CDrawParam q;
  // No flag is set beside the value: a non-zero shaderValue is enough for HasShaderValue.
  q.shaderValue = 0.5f;
  math3d::SMatrix m;
  m.m[3][1] = 4.0f;
  q.SetWorldMatrix(m);
  EXPECT_TRUE(q.HasShaderValue());
  EXPECT_EQ(q.GetWorldMatrix()->m[3][1], 4.0f);
}

}  // namespace
}  // namespace engine3d::renderer
