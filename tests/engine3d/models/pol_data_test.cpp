// The POL reader: the fields each version has and their widths, weights, the bone list,
// and damaged files, all through the test-side writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine3d/models/pol_data.h"
#include "foundation/common/sjis.h"
#include "testsupport/seeds/seed_corpus.h"
#include "testsupport/writers/pol_writer.h"

namespace {

using namespace engine3d::models;
namespace tw = testsupport::writers;

// Factor from written to loaded coordinates. Expected positions, bone translations and sort keys
// carry it once, squared distances twice: a written y of 2 is expected as 2 * 0.0254 = 0.0508.
constexpr float kScale = 0.0254f;

// One object of three vertices and one face, every optional table filled.
tw::PolModel Full(uint32_t version)
{
  tw::PolModel m;
  m.version = version;
  m.materials = {{"mat", false, {{"tex.png", 1, 2.0f, 0.5f}}, {}}};
  tw::PolObject o;
  o.name = "obj";
  // Vertex 0 hangs on id -2 (bone b), vertex 1 on id 7 (bone a) and vertex 2 on half of each. The
  // lowest y, 2, gives the face its sort key, and the last vertex is the farthest from the origin.
  o.vertices = {{1, 2, 3, {{-2, 1.0f}}}, {4, 5, 6, {{7, 1.0f}}}, {7, 8, 9, {{7, 0.5f}, {-2, 0.5f}}}};
  o.uvA = {0.1f, 0.2f};
  o.uvB = {0.3f, 0.4f};
  o.uvC = {0.5f, 0.6f};
  // The top bytes 11 and 55 are there to be replaced: where the alpha table is read, the loaded
  // colour keeps the low 24 bits and takes its top byte from the alphas below.
  o.colours = {0x11223344u, 0x55667788u};
  o.floatColours = {1.0f, 0.5f, 0.0f, 0.2f, 0.4f, 0.6f};
  o.alphas = {0xAB, 0xCD};
  o.extras = {5, 6};
  tw::PolFace f;
  // Each set gets an index of its own, so a test can tell which set a loaded index came from and
  // whether the version had that set at all.
  f.uv[1][0] = f.uv[1][1] = f.uv[1][2] = 1;
  f.uv[2][0] = f.uv[2][1] = f.uv[2][2] = 2;
  // Colour and alpha indices cross at corners 0 and 1. Corner 0 takes colour 0 with alpha 1,
  // giving CD223344, and corner 1 takes colour 1 with alpha 0, giving AB667788. An alpha looked up
  // by the colour index would show.
  f.colours[0] = 0, f.colours[1] = 1, f.colours[2] = 1;
  f.alphas[0] = 1;
  f.extras[2] = 1;
  f.normals[1][0] = 0.5f;
  f.subMaterial = 3;
  o.faces = {f};
  m.objects = {o};
  // Bone a has id 7 and no parent, which is written as 0xFFFFFFFF. Bone b names its parent by id,
  // 7, not by position. The rotation is given w first.
  m.bones = {{"a", 7, 0xFFFFFFFFu, {10, 20, 30}, {0.5f, 0.1f, 0.2f, 0.3f}},
             {"b", uint32_t(-2), 7, {0, 0, 0}, {1, 0, 0, 0}}};
  return m;
}

// What one version must give for the model of Full. The model stays the same throughout, so a
// difference between rows comes from the version alone.
struct Gated {
  uint32_t version;
  bool secondUV;     // set B is read
  bool thirdUV;      // set C and extra bytes are read
  uint32_t colour0;  // corner 0: colour table entry 0, alpha entry 1 from version 2
  uint32_t colour1;
  // Corner 2 points at entry 1 of the extra bytes, so it reads 6 from version 3 and 0 before, when
  // the field is absent.
  uint8_t extra2;
  size_t uvFloats;  // the UV table
  float scaleU;     // texture scales from version 3
};

TEST(POLData, FieldsFollowTheVersion)
{
  // Float colours: 1.0, 0.5, 0.0 -> FF 7F 00 with alpha FF; 0.2, 0.4, 0.6 -> 33 66 99.
  const Gated cases[] = {
      {0, false, false, 0xFFFF7F00u, 0xFF336699u, 0, 2, 1.0f}, {1, true, false, 0xFFFF7F00u, 0xFF336699u, 0, 4, 1.0f},
      {2, true, false, 0xCD223344u, 0xAB667788u, 0, 4, 1.0f},  {3, true, true, 0xCD223344u, 0xAB667788u, 6, 6, 2.0f},
      {4, true, true, 0xCD223344u, 0xAB667788u, 6, 6, 2.0f},   {5, true, true, 0xCD223344u, 0xAB667788u, 6, 6, 2.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    CPOLData pol;
    const std::vector<uint8_t> image = tw::WritePol(Full(c.version));
    ASSERT_TRUE(pol.Load(image));
    EXPECT_EQ(pol.GetVersion(), int32_t(c.version));
    ASSERT_EQ(pol.GetObjectCount(), 1);
    const CPOLObject& o = pol.GetObjects()[0];
    EXPECT_EQ(o.secondUV, c.secondUV);
    EXPECT_EQ(o.thirdUV, c.thirdUV);
    // Two floats per set: 2 with set A alone, 4 with B and 6 with C.
    EXPECT_EQ(o.uvs.size(), c.uvFloats);
    const std::optional<CPOLFace> f = pol.GetFace(0, 0);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->colours[0], c.colour0);
    EXPECT_EQ(f->colours[1], c.colour1);
    EXPECT_EQ(f->extra[2], c.extra2);
    // The written model has index 1 here in each version; without a second set the loaded index
    // must stay 0 and not pick up bytes of another field.
    EXPECT_EQ(f->uv[1][0], c.secondUV ? 1 : 0);
    EXPECT_EQ(f->uv[2][0], c.thirdUV ? 2 : 0);
    EXPECT_EQ(f->normals[1].x, 0.5f);
    EXPECT_EQ(f->subMaterial, 3);
    // The key is the y of the lowest corner, taken after scaling; here it comes from vertex 0.
    EXPECT_FLOAT_EQ(f->sortKey, 2 * kScale);
    // A face read over another's values keeps none of them where the version has no field.
    CPOLFace reused;
    // 99 occurs in no field of the written face, so a field that Read leaves untouched differs
    // from the fresh face of GetFace. Nine values cover the three sets of three corners.
    std::fill_n(&reused.uv[0][0], 9, 99);
    std::fill_n(reused.extra, 3, uint8_t{99});
    ASSERT_TRUE(o.faces.Read(0, reused));
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(reused.uv[1][k], f->uv[1][k]);
      EXPECT_EQ(reused.uv[2][k], f->uv[2][k]);
      EXPECT_EQ(reused.extra[k], f->extra[k]);
    }
    // The written scale is 2.0 in each version; older versions must fall back to 1.0.
    EXPECT_EQ(pol.GetMaterials()[0]->textures[0].scaleU, c.scaleU);
    // Bone id -2 is an i32 in versions 0-1 and a sign-extended i16 from 2: both match the
    // bone whose u32 id is 0xFFFFFFFE.
    const CPOLVertex* v = pol.GetVertex(0, 0);
    ASSERT_NE(v, nullptr);
    EXPECT_FLOAT_EQ(v->x, 1 * kScale);
    EXPECT_FLOAT_EQ(v->z, 3 * kScale);
    ASSERT_EQ(v->weights.size(), 1u);
    EXPECT_EQ(v->weights[0].boneId, -2);
    // bonePosition is the place in the bone list where the id was found: b stands second, so 1.
    EXPECT_EQ(v->weights[0].bonePosition, 1);
    // Bones: translation scaled, the quaternion stored w, x, y, z kept as x, y, z, w.
    const CPOLBone* b = pol.GetBone(0);
    ASSERT_NE(b, nullptr);
    EXPECT_FLOAT_EQ(b->pose.translation.y, 20 * kScale);
    EXPECT_EQ(b->pose.rotation.w, 0.5f);
    EXPECT_EQ(b->pose.rotation.x, 0.1f);
    EXPECT_EQ(b->pose.rotation.z, 0.3f);
    // Parents are positions after loading, not ids: b's parent id 7 becomes 0, and a's 0xFFFFFFFF
    // becomes -1.
    EXPECT_EQ(pol.GetBone(1)->parent, 0);
    EXPECT_EQ(pol.GetBone(0)->parent, -1);
    // The vertex (7, 8, 9) gives 194 against 77 for (4, 5, 6). The result stays squared, so the
    // scale enters twice.
    EXPECT_FLOAT_EQ(pol.GetMaxSquaredDistance(), (49 + 64 + 81) * kScale * kScale);
  }
}

// Versions 3 and 4 stand on either side of a layout change: up to 3 the multi-material flag is
// derived from the sub-material count, and from 4 it is stored.
TEST(POLData, MaterialTreesOfBothLayouts)
{
  tw::PolMaterial multi{"m", true, {}, {}};
  tw::PolMaterial grandchild{"g", false, {{"g.png", 1}}, {}};
  tw::PolMaterial child{"c", false, {}, {grandchild}};
  // Two levels lie below this one, d over c over g, so a reader that stops at the direct children
  // loses g.
  tw::PolMaterial deep{"d", false, {{"x.png", 7}}, {child}};
  for (uint32_t version : {3u, 4u}) {
    SCOPED_TRACE(version);
    tw::PolModel m;
    m.version = version;
    tw::PolMaterial two{"two", false, {}, {}};
    // This material has children but a clear flag, which is what tells a derived flag from a
    // stored one.
    two.children = {{"s0", false, {}, {}}, {"s1", false, {{"t", 8}}, {}}};
    m.materials = {multi, two};
    // The deeper tree goes only into the version 4 file, so the version 3 file ends with two
    // materials.
    if (version >= 4) m.materials.push_back(deep);
    CPOLData pol;
    const std::vector<uint8_t> image = tw::WritePol(m);
    ASSERT_TRUE(pol.Load(image));
    const auto& mats = pol.GetMaterials();
    ASSERT_EQ(mats.size(), version >= 4 ? 3u : 2u);
    // Versions 0-3: a sub-material count of -1 marks a multi-material without children.
    EXPECT_TRUE(mats[0]->multiMaterial);
    EXPECT_TRUE(mats[0]->children.empty());
    ASSERT_EQ(mats[1]->children.size(), 2u);
    // Two children make it a multi-material in version 3; in version 4 the clear flag is taken as
    // written, children or not.
    EXPECT_EQ(mats[1]->multiMaterial, version < 4);  // the flag is stored from version 4
    EXPECT_EQ(mats[1]->children[1]->textures[0].kind, 8);
    if (version >= 4) {
      EXPECT_EQ(mats[2]->children[0]->children[0]->name, "g");
    }
  }
}

// Nested blocks are tried in versions 0 and 1. The reader has to step over them correctly, or the
// objects that follow would be read from the wrong place.
TEST(POLData, NestedBlocksAreDroppedButCountInTheRadius)
{
  for (uint32_t version : {0u, 1u}) {
    tw::PolModel m;
    m.version = version;
    tw::PolObject o, nested;
    o.vertices = {{1, 0, 0, {}}};
    nested.name = "nested";
    nested.vertices = {{0, 50, 0, {}}};
    o.nested = {nested, nested};
    // An empty slot between two objects checks that reading goes on after it; the last object
    // carries nested blocks again.
    m.objects = {o, std::nullopt, o};
    CPOLData pol;
    const std::vector<uint8_t> image = tw::WritePol(m);
    ASSERT_TRUE(pol.Load(image)) << version;
    EXPECT_EQ(pol.GetObjectCount(), 2);  // the empty slot counts but makes no object
    // The kept vertices lie at distance 1, so 50 * 50 = 2500 can only come from the dropped
    // blocks.
    EXPECT_FLOAT_EQ(pol.GetMaxSquaredDistance(), 2500 * kScale * kScale);
  }
}

TEST(POLData, WeightsAreNormalisedAndCutToFour)
{
  // In the first case the four largest weights are 0.3, 0.3, 0.2 and 0.1, which sum to 0.9, so
  // they become 1/3, 1/3, 2/9 and 1/9. In the last, five equal weights lose the fifth in file
  // order and the rest become 0.25.
  struct Case {
    std::vector<tw::PolWeight> in;
    std::vector<std::pair<int, float>> out;
  } cases[] = {
      {{{1, 0.1f}, {2, 0.3f}, {3, 0.05f}, {4, 0.2f}, {5, 0.3f}, {6, 0.05f}},
       {{2, 1.0f / 3}, {5, 1.0f / 3}, {4, 2.0f / 9}, {1, 1.0f / 9}}},  // the four largest, ties in order
      {{{1, 0.48f}, {2, 0.48f}}, {{1, 0.48f}, {2, 0.48f}}},            // 0.96 is kept
      {{{1, 1.5f}, {2, 0.5f}}, {{1, 0.75f}, {2, 0.25f}}},              // 2.0 is halved
      {{{3, 0.2f}, {1, 0.2f}, {4, 0.2f}, {6, 0.2f}, {2, 0.2f}}, {{3, 0.25f}, {1, 0.25f}, {4, 0.25f}, {6, 0.25f}}},
  };
  // All cases are vertices of one object, so each vertex's weights are read after another's.
  for (uint32_t version : {1u, 4u}) {
    SCOPED_TRACE(version);
    tw::PolModel m;
    m.version = version;
    tw::PolObject o;
    for (const auto& c : cases) o.vertices.push_back({0, 0, 0, c.in});
    m.objects = {o};
    // Ids 1 to 6 cover each id the cases use, so no weight is left without a bone.
    for (int b = 1; b <= 6; ++b) m.bones.push_back({"b", uint32_t(b), 0xFFFFFFFFu, {}, {1, 0, 0, 0}});
    CPOLData pol;
    const std::vector<uint8_t> image = tw::WritePol(m);
    ASSERT_TRUE(pol.Load(image));
    for (size_t v = 0; v < std::size(cases); ++v) {
      SCOPED_TRACE(v);
      const auto& w = pol.GetVertex(0, int(v))->weights;
      // Sizes must agree before the loop below indexes the expected list; a fifth weight left in
      // place would also stop here.
      ASSERT_EQ(w.size(), cases[v].out.size());
      for (size_t i = 0; i < w.size(); ++i) {
        EXPECT_EQ(w[i].boneId, cases[v].out[i].first) << i;
        EXPECT_FLOAT_EQ(w[i].weight, cases[v].out[i].second) << i;
      }
    }
  }
}

// Once a file has bones, a single vertex without weights is enough to reject all of it, and the
// message names the object.
TEST(POLData, AVertexWithoutWeightsFailsWhenBonesExist)
{
  tw::PolModel m;
  tw::PolObject o;
  o.name = "arm_L";
  // The first vertex is weighted correctly, so the failure comes from the second alone.
  o.vertices = {{0, 0, 0, {{1, 1.0f}}}, {0, 0, 0, {}}};
  m.objects = {o};
  m.bones = {{"b", 1, 0xFFFFFFFFu, {}, {1, 0, 0, 0}}};
  std::vector<std::string> messages;
  CPOLData pol;
  const std::vector<uint8_t> image = tw::WritePol(m);
  EXPECT_FALSE(pol.Load(image, [&](const std::string& text) { messages.push_back(text); }));
  // One message for one failure. Its text is in code page 932, hence the conversion before
  // comparing.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(common::ToUtf8(messages[0]),
            "ボーンが存在するPOLデータにおいて、ボーン関連づけが存在しない頂点が含まれていました\n\nオブジェクト名 = "
            "[arm_L]");
  m.bones.clear();  // without bones the same vertex is fine
  CPOLData plain;
  const std::vector<uint8_t> boneless = tw::WritePol(m);
  EXPECT_TRUE(plain.Load(boneless));
}

// An empty table is legal where an index past a filled table is not: lookup is skipped and the
// corner turns opaque white.
TEST(POLData, EmptyColourTableGivesWhiteCorners)
{
  tw::PolModel m = Full(4);
  m.objects[0]->colours.clear();
  m.objects[0]->faces[0].colours[0] = 12345;  // indices are still present, not used
  // The face still holds alpha index 1, which now points at nothing; loading must not reject that
  // either.
  m.objects[0]->alphas.clear();
  CPOLData pol;
  const std::vector<uint8_t> image = tw::WritePol(m);
  ASSERT_TRUE(pol.Load(image));
  const std::optional<CPOLFace> f = pol.GetFace(0, 0);
  ASSERT_TRUE(f);
  for (uint32_t c : f->colours) EXPECT_EQ(c, 0xFFFFFFFFu);
}

TEST(POLData, FacesAreSortedByTheirLowestCorner)
{
  // Keys by face: high has y 5, 9, 9 and so 5; low has 5, -3, 9 and so -3; middle has 1, 9, 5 and
  // so 1. The expected order is low, middle, high.
  tw::PolModel m;
  tw::PolObject o;
  o.vertices = {{0, 5, 0, {}}, {0, -3, 0, {}}, {0, 1, 0, {}}, {0, 9, 0, {}}};
  o.uvA = {0, 0};
  tw::PolFace high, low, middle;
  high.vertices[0] = 0, high.vertices[1] = 3, high.vertices[2] = 3;
  low.vertices[0] = 0, low.vertices[1] = 1, low.vertices[2] = 3;
  middle.vertices[0] = 2, middle.vertices[1] = 3, middle.vertices[2] = 0;
  o.faces = {high, low, middle};
  m.objects = {o};
  CPOLData pol;
  const std::vector<uint8_t> image = tw::WritePol(m);
  ASSERT_TRUE(pol.Load(image));
  // Each check reads a corner that tells its face apart: only low has vertex 1 there, only middle
  // starts at 2, and high has 3 in its second corner.
  EXPECT_EQ(pol.GetFace(0, 0)->vertices[1], 1);
  EXPECT_EQ(pol.GetFace(0, 1)->vertices[0], 2);
  EXPECT_EQ(pol.GetFace(0, 2)->vertices[1], 3);
  // An index past the last face or below zero gives an empty optional.
  EXPECT_FALSE(pol.GetFace(0, 3));
  EXPECT_FALSE(pol.GetFace(0, -1));
}

TEST(POLData, SortedFacesKeepEveryFieldOfTheirRecord)
{
  // Keys: y 5, -3, 1, 9 and NaN by vertex. Equal keys keep file order; an index outside
  // the table and a NaN position never lower a key; a face with none in range sorts last.
  struct Case {
    int32_t vertices[3];
    // The place at which GetFace must return this face once the list is sorted.
    int placeAfterSort;
  };
  const Case cases[] = {
      {{0, 3, 3}, 3},    // 5
      {{2, 3, 99}, 1},   // 1, index 99 ignored
      {{4, 0, -1}, 4},   // NaN and -1 ignored: 5, after the first 5
      {{1, 2, 3}, 0},    // -3
      {{2, 0, 3}, 2},    // 1, after the other 1
      {{-7, 4, 50}, 5},  // nothing in range: infinity
  };
  tw::PolModel m;
  // Version 3 has the third UV set and the extra bytes, so each index of the record can be checked
  // after the sort.
  m.version = 3;
  tw::PolObject o;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  o.vertices = {{0, 5, 0, {}}, {0, -3, 0, {}}, {0, 1, 0, {}}, {0, 9, 0, {}}, {0, nan, 0, {}}};
  o.uvA = {0, 0, 1, 1};
  o.uvB = {0, 0, 1, 1};
  o.uvC = {0, 0, 1, 1};
  o.colours = {0xFF000000u, 0xFF112233u};
  o.alphas = {0x10, 0x20};
  o.extras = {7, 8};
  for (size_t i = 0; i < std::size(cases); ++i) {
    tw::PolFace f;
    for (int k = 0; k < 3; ++k) {
      // Gives a table index of 0 or 1 that varies with face and corner. Face 5, corner 1: shift 0
      // gives (5 + 1) & 1 = 0, shift 1 gives (2 + 1) & 1 = 1 and shift 2 gives (1 + 1) & 1 = 0.
      const auto bit = [&](int shift) { return int32_t((i >> shift) + size_t(k)) & 1; };
      f.vertices[k] = cases[i].vertices[k];
      f.uv[0][k] = bit(0), f.uv[1][k] = bit(1), f.uv[2][k] = bit(2);
      f.colours[k] = bit(1), f.alphas[k] = bit(0), f.extras[k] = bit(2);
      // Each normal component is unique in the file: face 4, corner 2, axis 1 holds 421. A normal
      // that moved to another face or corner would be noticed.
      for (int a = 0; a < 3; ++a) f.normals[k][a] = float(100 * i + 10 * size_t(k) + size_t(a));
    }
    // Six faces get 40, 41, 42, 43, 40, 41, which yields the counts checked at the end.
    f.subMaterial = 40 + int32_t(i % 4);
    o.faces.push_back(f);
  }
  m.objects = {o};
  CPOLData pol;
  const std::vector<uint8_t> image = tw::WritePol(m);
  ASSERT_TRUE(pol.Load(image));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    const tw::PolFace& written = o.faces[i];
    // Written faces are looked up at their sorted place, so a record whose fields did not all move
    // together fails here.
    const std::optional<CPOLFace> f = pol.GetFace(0, cases[i].placeAfterSort);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->subMaterial, written.subMaterial);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(f->vertices[k], written.vertices[k]);
      for (int set = 0; set < 3; ++set) EXPECT_EQ(f->uv[set][k], written.uv[set][k]);
      // Rebuilds the colour by hand: the low 24 bits from the colour table, the top byte from the
      // alpha table by its own index.
      const uint32_t rgb = o.colours[size_t(written.colours[k])] & 0x00FFFFFFu;
      EXPECT_EQ(f->colours[k], rgb | uint32_t(o.alphas[size_t(written.alphas[k])]) << 24);
      EXPECT_EQ(f->extra[k], o.extras[size_t(written.extras[k])]);
      EXPECT_EQ(f->normals[k].x, written.normals[k][0]);
      EXPECT_EQ(f->normals[k].z, written.normals[k][2]);
    }
  }
  EXPECT_EQ(pol.GetObjects()[0].faces.CountSubMaterials(),
            (std::map<int32_t, size_t>{{40, 2}, {41, 2}, {42, 1}, {43, 1}}));
  // No corner of this face lowers the key, so it keeps its starting value, infinity, and ends up
  // last.
  EXPECT_EQ(pol.GetFace(0, 5)->sortKey, std::numeric_limits<float>::infinity());
  EXPECT_FLOAT_EQ(pol.GetFace(0, 4)->sortKey, 5 * kScale);
}

// Many faces over keys of every sign and size, with ties, zeros of both signs and the
// infinities: the order is that of a stable sort by key, as < and == compare floats.
TEST(POLData, FacesOfManyKeysAreOrderedByKeyThenFileOrder)
{
  tw::PolModel m;
  tw::PolObject o;
  o.uvA = {0, 0};
  const float inf = std::numeric_limits<float>::infinity();
  // Zeros of both signs must tie, tiny values must still sort to their own side of zero, and the
  // infinities must go to the ends.
  const float special[] = {0.0f, -0.0f, inf, -inf, 1e-30f, -1e-30f, 3.0f, -3.0f};
  uint32_t seed = 12345;
  for (int v = 0; v < 3000; ++v) {
    // Unsigned arithmetic wraps, so a fixed start gives the same vertices in each run.
    seed = seed * 1664525u + 1013904223u;
    // Every seventh vertex takes a special value. The others are a whole number from -4096 to 4095
    // times a power of two from -30 to 29, which spreads the keys over many exponents.
    const float y = v % 7 == 0 ? special[(seed >> 8) % std::size(special)]
                               : std::ldexp(float(int32_t((seed >> 8) % 8192) - 4096), int(seed % 60) - 30);
    o.vertices.push_back({0, y, 0, {}});
  }
  for (int i = 0; i < 5000; ++i) {
    tw::PolFace f;
    // Faces i and i + 3000 have the same corners, since 7 * 3000 is a multiple of 3000. Faces 0 to
    // 1999 therefore each have a later twin with an equal key.
    for (int k = 0; k < 3; ++k) f.vertices[k] = (i * 7 + k * 13) % 3000;
    // The sub-material number records the place in the file, so the sorted list can be compared
    // face by face.
    f.subMaterial = i;
    o.faces.push_back(f);
  }
  m.objects = {o};
  CPOLData pol;
  const std::vector<uint8_t> image = tw::WritePol(m);
  ASSERT_TRUE(pol.Load(image));
  std::vector<std::pair<float, int32_t>> want;
  for (int i = 0; i < 5000; ++i) {
    float key = inf;
    // Keys are taken from the loaded positions, so they carry the same scaling and rounding as the
    // reader's own.
    for (int k = 0; k < 3; ++k) key = std::min(key, pol.GetVertex(0, (i * 7 + k * 13) % 3000)->y);
    want.emplace_back(key, i);
  }
  // Only the key is compared; the stable sort leaves ties in file order.
  std::stable_sort(want.begin(), want.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t j = 0; j < want.size(); ++j) {
    const std::optional<CPOLFace> f = pol.GetFace(0, int(j));
    ASSERT_TRUE(f);
    ASSERT_EQ(f->subMaterial, want[j].second) << j;
  }
}

TEST(POLData, DamagedFilesFail)
{
  struct Case {
    const char* name;
    tw::PolModel model;
    size_t cut = 0;  // bytes dropped from the end
  };
  std::vector<Case> cases;
  // Each case makes its change to a fresh Full(4), which loads when unchanged, so a rejection
  // comes from that change or cut.
  const auto add = [&](const char* name, auto change, size_t cut = 0) {
    tw::PolModel m = Full(4);
    change(m);
    cases.push_back({name, m, cut});
  };
  add("magic", [](tw::PolModel& m) { m.magic = "POM"; });
  add("version 6", [](tw::PolModel& m) { m.version = 6; });
  add("object marker", [](tw::PolModel& m) { m.objectMarker = 1; });
  // The tables hold two entries, so 2 is the first index past the end, here and for the alphas and
  // extra bytes below.
  add("colour index", [](tw::PolModel& m) { m.objects[0]->faces[0].colours[2] = 2; });
  add("negative colour index", [](tw::PolModel& m) { m.objects[0]->faces[0].colours[2] = -1; });
  add("alpha index", [](tw::PolModel& m) { m.objects[0]->faces[0].alphas[1] = 2; });
  add("extra byte index", [](tw::PolModel& m) { m.objects[0]->faces[0].extras[1] = 2; });
  // Bone a now has b as its parent while b has a, so following parents would never end.
  add("parent cycle", [](tw::PolModel& m) { m.bones[0].parent = uint32_t(-2); });
  add("own parent", [](tw::PolModel& m) { m.bones[1].parent = uint32_t(-2); });
  add("vertex count", [](tw::PolModel& m) { m.objects[0]->vertexCount = 0x7FFFFFFF; });
  add("negative vertex count", [](tw::PolModel& m) { m.objects[0]->vertexCount = -1; });
  add("face count", [](tw::PolModel& m) { m.objects[0]->faceCount = 0x7FFFFFFF; });
  add("negative face count", [](tw::PolModel& m) { m.objects[0]->faceCount = -5; });
  // Only one face is in the list, so what follows it would be taken for the second.
  add("one face too many", [](tw::PolModel& m) { m.objects[0]->faceCount = 2; });
  add(
      "cut in the bones", [](tw::PolModel&) {}, 3);
  add(
      "cut in the header", [](tw::PolModel&) {}, 200);
  // Set to version 1, one of the versions that carry nested blocks.
  add("nested word", [](tw::PolModel& m) { m.version = 1, m.objects[0]->nestedWord = 0; });
  add("deep materials", [](tw::PolModel& m) {
    tw::PolMaterial mat{"m", false, {}, {}};
    // The starting material plus kMaxMaterialDepth wrappings makes one level more than the
    // constant.
    for (int i = 0; i < CPOLData::kMaxMaterialDepth; ++i) mat = {"m", false, {}, {mat}};
    m.materials = {mat};
  });
  for (auto& c : cases) {
    std::vector<uint8_t> bytes = tw::WritePol(c.model);
    // A cut longer than the file leaves no bytes; the plain subtraction would wrap to a huge size.
    bytes.resize(c.cut < bytes.size() ? bytes.size() - c.cut : 0);
    CPOLData pol;
    EXPECT_FALSE(pol.Load(bytes)) << c.name;
  }
  // Every cut of a whole file fails, never reads past the end.
  const std::vector<uint8_t> whole = tw::WritePol(Full(3));
  // Runs from the empty file to the file without its last byte, so a missing check between any two
  // fields would be met.
  for (size_t n = 0; n < whole.size(); ++n) {
    CPOLData pol;
    EXPECT_FALSE(pol.Load({whole.data(), n})) << n;
  }
}

TEST(POLData, TrailingBytesAreIgnoredAndVersionFiveReadsLikeFour)
{
  std::vector<uint8_t> four = tw::WritePol(Full(4)), five = tw::WritePol(Full(5));
  // One byte after the end of the version 5 file; it must neither fail the load nor change what
  // was read.
  five.push_back(0x55);
  CPOLData a, b;
  ASSERT_TRUE(a.Load(four));
  ASSERT_TRUE(b.Load(five));
  EXPECT_EQ(a.GetFace(0, 0)->colours[0], b.GetFace(0, 0)->colours[0]);
  // Vertex 2 has two weights, and the counts would differ if the two versions were read with
  // different widths.
  EXPECT_EQ(a.GetVertex(0, 2)->weights.size(), b.GetVertex(0, 2)->weights.size());
}

}  // namespace

namespace {

// Each seed states whether it must load, and the same bytes are then checked against the stored
// corpus.
TEST(POLSeeds, ReadAsMeantAndMatchTheCorpus)
{
  testsupport::seeds::SeedFiles files;
  for (const auto& s : testsupport::writers::PolSeeds()) {
    engine3d::models::CPOLData pol;
    EXPECT_EQ(pol.Load(s.bytes), s.reads) << s.name;
    files.emplace_back(s.name, s.bytes);
  }
  // The check returns a list of strings, and an empty one means agreement.
  EXPECT_EQ(testsupport::seeds::CheckSeedCorpus("pol_model", files), std::vector<std::string>{});
}

}  // namespace
