// Materials and their textures, texture combining and tangents, through fakes of the
// texture loader and the combined-texture list.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine3d/models/poly_data.h"
#include "foundation/common/sjis.h"
#include "testsupport/writers/pol_writer.h"

namespace {

using namespace engine3d::models;
namespace tw = testsupport::writers;

class FakeTexture : public IModelTexture {
public:
  FakeTexture(std::string name, int w, int h, bool alpha = false)
      : m_name(std::move(name)), m_w(w), m_h(h), m_alpha(alpha)
  {
  }
  const std::string& GetName() const override { return m_name; }
  int GetWidth() const override { return m_w; }
  int GetHeight() const override { return m_h; }
  bool HasAlpha() const override { return m_alpha; }
  // The object's own address stands for its surface, so two textures count as the same picture
  // only if they are the same object, even when name and size agree.
  const void* GetSourceSurface() const override { return this; }

private:
  std::string m_name;
  int m_w, m_h;
  bool m_alpha;
};

// Textures by path; a path it does not know fails.
class FakeLoader : public IModelTextureLoader {
public:
  bool LoadList(const std::string& path, const std::string& alphaPath, std::vector<ModelTextureRef>& out) override
  {
    // The call is noted before the lookup, so a failed load is in the list too.
    calls.push_back(path + "|" + alphaPath);
    const auto t = Find(path);
    if (!t) return false;
    // The assignment drops whatever the caller's list held, so the first entry is always the
    // texture asked for and a frame can only follow it.
    out = {t};
    // The count test comes first because frames[path] alone would insert an empty entry for an
    // unknown path and add a null texture.
    if (frames.count(path)) out.push_back(frames[path]);
    return true;
  }
  ModelTextureRef GetTexture(const std::string& path) override { return Find(path); }
  ModelTextureRef GetNormalTexture(const std::string& path, const std::string& alphaPath) override
  {
    calls.push_back(path + "|" + alphaPath);
    return Find(path);
  }
  // Null for an unknown path is how the tests make a load fail: leaving out an Add is enough.
  ModelTextureRef Find(const std::string& path)
  {
    const auto it = textures.find(path);
    return it == textures.end() ? nullptr : it->second;
  }
  void Add(const std::string& path, int w = 64, int h = 64)
  {
    textures[path] = std::make_shared<FakeTexture>(path, w, h);
  }

  std::map<std::string, ModelTextureRef> textures;
  // A second picture for the same path, which LoadList gives behind the first, as for an animated
  // texture.
  std::map<std::string, ModelTextureRef> frames;
  std::vector<std::string> calls;
};

// Four 256-pixel cells a combined texture, along the top row.
class FakeCombiner : public ITextureCombiner {
public:
  bool Add(const IModelTexture& t) override
  {
    // A picture larger than a cell in either direction is refused, and so is one already held, so
    // a texture used by several meshes takes one cell.
    if (t.GetWidth() > 256 || t.GetHeight() > 256 || Contains(t)) return false;
    // Four cells of 256 pixels fill the 1024 of one combined texture, so the fifth picture opens a
    // new list.
    if (m_lists.empty() || m_lists.back().size() == 4) m_lists.emplace_back();
    m_lists.back().push_back(t.GetSourceSurface());
    return true;
  }
  bool Contains(const IModelTexture& t) const override
  {
    for (const auto& list : m_lists)
      for (const void* s : list)
        if (s == t.GetSourceSurface()) return true;
    return false;
  }
  void Build() override
  {
    // A list with one picture saves nothing and is dropped. This moves the later lists forward, so
    // a number k is only good after Build.
    std::erase_if(m_lists, [](const auto& l) { return l.size() < 2; });
  }
  int GetCount() const override { return int(m_lists.size()); }
  int GetSurfaceCount(int k) const override { return int(m_lists[size_t(k)].size()); }
  // Gives the factors and offsets that move a coordinate into the cell, new U = U * su + ou. For a
  // 64-pixel picture in the second cell su is 64 / 1024 = 0.0625 and ou is 256 / 1024 = 0.25. If
  // list k lacks the picture, the answer is false and the outputs stay unset.
  bool GetUVRect(int k, const IModelTexture& t, float& su, float& ou, float& sv, float& ov) const override
  {
    const auto& list = m_lists[size_t(k)];
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i] == t.GetSourceSurface()) {
        su = float(t.GetWidth()) / 1024, ou = float(i * 256) / 1024;
        sv = float(t.GetHeight()) / 1024, ov = 0;
        return true;
      }
    return false;
  }
  ModelTextureRef CreateTexture(int k, const std::string& name) override
  {
    if (failCreate) return nullptr;
    return std::make_shared<FakeTexture>(name, 1024, 256);
  }
  bool failCreate = false;

private:
  std::vector<std::vector<const void*>> m_lists;
};

// Builds one triangle with V read as 0.5, 0.5 and 0.75. The parameter u moves only the first
// corner, and passing 0 puts that corner on the picture's border.
tw::PolObject Quad(const std::string& name, int32_t material, float u = 0.25f)
{
  tw::PolObject o;
  o.name = name;
  o.material = material;
  o.vertices = {{0, 0, 0, {}}, {1, 0, 0, {}}, {0, 1, 1, {}}};
  o.uvA = {u, -0.5f, 0.5f, -0.5f, 0.5f, -0.75f};
  tw::PolFace f;
  for (int k = 0; k < 3; ++k) f.uv[0][k] = k;
  o.faces = {f};
  return o;
}

struct Loaded {
  // The model is ended through Release in the destructor, also after a failed load, so a test can
  // look at it in both cases.
  CPolyData* model = new CPolyData("m");
  bool ok = false;
  std::vector<std::string> messages;
  // The load runs in the constructor and is given plain pointers. The tests therefore declare the
  // loader and combiner before this object, so that they are destroyed after it.
  Loaded(const tw::PolModel& pol, IModelTextureLoader* loader, ITextureCombiner* combiner)
  {
    ModelServices s;
    s.textures = loader;
    s.combiner = combiner;
    // Messages are turned into UTF-8 to match the literals in the tests. The callback writes into
    // this object through its captured pointer.
    s.report = [this](const std::string& m) { messages.push_back(common::ToUtf8(m)); };
    ok = model->Load(tw::WritePol(pol), nullptr, "data\\m\\m.pol", s, false);
  }
  ~Loaded() { model->Release(); }
};

TEST(PolyMaterial, FindSpriteFlagAndTextureNames)
{
  CPolyMaterialList list;
  auto multi = std::make_unique<CPolyMaterial>("multi", true, std::vector<CPolyTexture>{});
  for (const char* name : {"c0", "c1", "c2"})
    multi->Children().push_back(std::make_unique<CPolyMaterial>(name, false, std::vector<CPolyTexture>{}));
  // Moving the parent into the list moves only its owning pointer, so the child's address stays
  // valid for the checks below.
  CPolyMaterial* child1 = multi->Children()[1].get();
  ASSERT_TRUE(list.Set(1, std::move(multi)));
  // A number already taken is refused and the first material stays, as the next lookups show.
  EXPECT_FALSE(list.Set(1, std::make_unique<CPolyMaterial>("x", false, std::vector<CPolyTexture>{})));
  ASSERT_TRUE(
      list.Set(1000, std::make_unique<CPolyMaterial>("Combine(0) Numof(2)", false, std::vector<CPolyTexture>{})));
  EXPECT_EQ(list.Find(1, 1), child1);
  EXPECT_EQ(list.Find(1, 5)->GetName(), "c0");  // out of range: the first child
  // A material without children is its own answer, whatever child number is asked for.
  EXPECT_EQ(list.Find(1000, 3)->GetName(), "Combine(0) Numof(2)");
  EXPECT_EQ(list.Find(7, 0), nullptr);
  // The slot is emptied, not closed up. If it were closed up, child 1 would now be c2 and the
  // numbers held by meshes would point at the wrong child.
  ASSERT_TRUE(list.Remove(child1));
  EXPECT_EQ(list.Find(1, 1)->GetName(), "c0");  // an emptied slot falls back to the first

  EXPECT_TRUE(CPolyMaterial("a(sprite)", false, {}).IsSprite());
  EXPECT_FALSE(CPolyMaterial("a(Sprite)", false, {}).IsSprite());
  // The scale comes from the first colour entry, kind 1, so it is 2 and 3 and not the 1 and 1 of
  // the normal map before it or the 4 and 4 after it.
  const CPolyMaterial m("m", false, {{"", 1, 1, 1}, {"n.png", 8, 1, 1}, {"c.png", 1, 2, 3}, {"d.png", 1, 4, 4}});
  EXPECT_EQ(m.GetTextureEntries().size(), 3u);  // the unnamed entry is dropped
  float u, v;
  m.GetTextureScale(u, v);
  EXPECT_EQ(u, 2.0f);
  EXPECT_EQ(v, 3.0f);
  // Names are counted after the unnamed entry was dropped, so index 1 is c.png. An index past the
  // end gives an empty name.
  EXPECT_EQ(m.GetTextureName(1), "c.png");
  EXPECT_EQ(m.GetTextureName(7), "");
}

TEST(PolyMaterial, TexturesLoadFromTheModelFolder)
{
  tw::PolModel pol;
  // The kinds choose the use: 1 is a colour picture, 6 its alpha picture and 7 a light map. The
  // loader does not know "x" of kind 3, yet the load succeeds, so that entry asks for no file.
  pol.materials = {{"plain", false, {{"c.png", 1}, {"a.png", 6}, {"l.png", 7}}, {}}, {"none", false, {{"x", 3}}, {}}};
  pol.objects = {Quad("q", 0)};
  FakeLoader loader;
  loader.Add("data\\m\\c.png", 128, 64);
  loader.Add("data\\m\\l.png");
  loader.frames["data\\m\\c.png"] = std::make_shared<FakeTexture>("data\\m\\c[1].png", 128, 64);
  Loaded a(pol, &loader, nullptr);
  ASSERT_TRUE(a.ok);
  // Names are joined to the folder of the model's path. The light map is fetched through
  // GetTexture, which notes no call, so one entry is expected.
  EXPECT_EQ(loader.calls, std::vector<std::string>{"data\\m\\c.png|data\\m\\a.png"});
  const CPolyMaterial* m = a.model->GetMaterials().Get(0);
  // The two are c.png and the frame the loader gives behind it.
  EXPECT_EQ(m->GetColourTextures().size(), 2u);
  EXPECT_NE(m->GetLightMap(), nullptr);
  EXPECT_EQ(common::ToUtf8(a.model->GetMaterials().GetDescription()),
            "plain\n128\n64\n0\nc.png\n64\n64\n0\nl.png\n\n\n\n\nnone\n\n\n\n\n\n\n\n\n\n\n\n\n");
  // Two materials sharing a texture count it once: 128 x 64 x 4 x 1.5 + 64 x 64 x 4 x 1.5
  // + the frame.
  EXPECT_EQ(a.model->GetMaterials().GetTextureMemory(), 49152 + 24576 + 49152);

  struct Case {
    std::vector<tw::PolTexture> textures;
    std::string message;
  } cases[] = {
      {{{"l2.png", 7}}, "ライトマップテクスチャ【 data\\m\\l2.png 】\nの読み込みに失敗しました"},
      {{{"n.png", 8}, {"na.png", 11}},
       "法線テクスチャ【 data\\m\\n.png / data\\m\\na.png 】\nの読み込みに失敗しました"},
      {{{"n.png", 8}}, "法線テクスチャ【 data\\m\\n.png 】\nの読み込みに失敗しました"},
  };
  for (const auto& c : cases) {
    tw::PolModel bad = pol;
    // The failing textures are put in a child, so the test also shows that the load goes down into
    // multi materials and that a failure there fails the whole model.
    bad.materials[1].children = {{"child", false, c.textures, {}}};
    bad.materials[1].multi = true;
    Loaded b(bad, &loader, nullptr);
    EXPECT_FALSE(b.ok);
    EXPECT_EQ(b.messages, std::vector<std::string>{c.message});
  }
}

TEST(PolyData, EligibleMeshesShareACombinedTexture)
{
  tw::PolModel pol;
  pol.materials = {{"a", false, {{"a.png", 1}}, {}},
                   {"b", false, {{"b.png", 1}}, {}},
                   {"c", false, {{"c.png", 1}}, {}},
                   {"edge", false, {{"e.png", 1}}, {}},
                   {"scaled", false, {{"s.png", 1, 2.0f, 1.0f}}, {}}};
  // Three meshes can be combined, but qb and qb2 share one picture, so the name says 2. qe has a
  // corner on the border at U = 0 and qs has a scaled texture, so both stay out.
  pol.objects = {Quad("qa", 0), Quad("qb", 1), Quad("qe", 3, 0.0f), Quad("qs", 4), Quad("qb2", 1)};
  FakeLoader loader;
  for (const char* name : {"a.png", "b.png", "c.png", "e.png", "s.png"}) loader.Add(std::string("data\\m\\") + name);
  FakeCombiner combiner;
  Loaded l(pol, &loader, &combiner);
  ASSERT_TRUE(l.ok);
  const auto& materials = l.model->GetMaterials();
  ASSERT_NE(materials.Get(1000), nullptr);
  EXPECT_EQ(materials.Get(1000)->GetName(), "Combine(0) Numof(2)");
  EXPECT_EQ(materials.Get(1001), nullptr);
  // The combined meshes' own materials went; the others stay.
  EXPECT_EQ(materials.Get(0), nullptr);
  EXPECT_EQ(materials.Get(1), nullptr);
  // No mesh uses material c, and it still stays: only materials whose meshes moved to the combined
  // one are removed.
  EXPECT_NE(materials.Get(2), nullptr);
  EXPECT_NE(materials.Get(3), nullptr);
  EXPECT_NE(materials.Get(4), nullptr);
  std::map<std::string, const CPolyMesh*> meshes;
  for (const auto& m : l.model->GetMeshes()) meshes[m->name] = m.get();
  EXPECT_EQ(meshes["qa"]->material, 1000);
  EXPECT_EQ(meshes["qb"]->material, 1000);
  EXPECT_EQ(meshes["qb2"]->material, 1000);
  EXPECT_EQ(meshes["qe"]->material, 3);
  EXPECT_EQ(meshes["qs"]->material, 4);
  // First-set UVs moved into the cell: qb sits in the second 256-pixel cell.
  const CPolyVertex& corner = meshes["qb"]->faces[0].corners[2];  // POL corner 0: (0.25, 0.5)
  // The corner's 0.25 becomes 0.25 * 0.0625 + 0.25 = 0.265625. Corner 2 is the file's corner 0
  // because the load reverses the order of the corners.
  EXPECT_FLOAT_EQ(corner.uv[0][0], 0.25f * 64 / 1024 + 256.0f / 1024);
  EXPECT_FLOAT_EQ(corner.uv[0][1], 0.5f * 64 / 1024);
  // The sort goes by material number: the combined material comes last.
  EXPECT_EQ(l.model->GetMeshes().back()->material, 1000);

  // A single eligible mesh keeps its material.
  tw::PolModel single = pol;
  // Only a.png is left to combine, and one picture does not make a combined texture.
  single.objects = {Quad("qa", 0), Quad("qe", 3, 0.0f)};
  FakeCombiner other;
  Loaded s(single, &loader, &other);
  ASSERT_TRUE(s.ok);
  EXPECT_EQ(s.model->GetMaterials().Get(1000), nullptr);
  EXPECT_EQ(s.model->GetMeshes()[0]->material, 0);

  FakeCombiner failing;
  // The pictures are accepted, but the combined texture cannot be made. The load must then fail
  // and not leave meshes on a missing material.
  failing.failCreate = true;
  Loaded f(pol, &loader, &failing);
  EXPECT_FALSE(f.ok);
}

TEST(PolyData, TangentsWhenAMaterialHasANormalMap)
{
  tw::PolModel pol;
  pol.materials = {{"n", false, {{"n.png", 8}}, {}}};
  tw::PolObject o = Quad("q", 0);
  o.vertices.push_back({5, 5, 5, {}});  // used by no face: the fallback
  tw::PolFace flat;                     // all V equal: T is zero
  flat.vertices[0] = 3, flat.vertices[1] = 3, flat.vertices[2] = 3;
  o.faces.push_back(flat);
  pol.objects = {o};
  FakeLoader loader;
  loader.Add("data\\m\\n.png");
  Loaded l(pol, &loader, nullptr);
  ASSERT_TRUE(l.ok);
  const auto& t = l.model->GetTangents();
  // There is one tangent for each vertex, the added fourth included.
  ASSERT_EQ(t.size(), 4u);
  // Render corners (2, 1, 0): P = (0,1,1)s, (1,0,0)s, (0,0,0); V = 0.25, 0.5, 0.5.
  // T = (P1 - P0)(V2 - V0) - (P2 - P0)(V1 - V0) points along (1, -1, -1) - (0, -1, -1) = +x.
  EXPECT_FLOAT_EQ(t[0].x, 1.0f);
  EXPECT_FLOAT_EQ(t[1].x, 1.0f);
  // A zero T cannot be brought to length 1, so such a vertex gets the x axis instead.
  EXPECT_EQ(t[3].x, 1.0f);
  EXPECT_EQ(t[3].y, 0.0f);

  tw::PolModel plain = pol;
  // The same file is now a colour picture. Without a normal map the tangent list stays empty, so
  // code must not index it by vertex before checking.
  plain.materials[0].textures[0].kind = 1;
  Loaded p(plain, &loader, nullptr);
  ASSERT_TRUE(p.ok);
  EXPECT_TRUE(p.model->GetTangents().empty());
}

}  // namespace
