// The render model built from POL files made by the test-side writer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "contracts/definitions/exreader.h"
#include "datafiles/definitions/reader.h"
#include "engine3d/models/poly_data.h"
#include "foundation/common/sjis.h"
#include "testsupport/writers/pol_writer.h"

namespace {

using namespace engine3d::models;
namespace tw = testsupport::writers;

// A triangle object over three fresh vertices with the given y rows, UVs inside 0..1.
tw::PolObject Triangle(const std::string& name, int32_t material = 0, std::vector<int32_t> bones = {})
{
  // Vertices run (0, 0, 0), (1, 1, 0), (2, 2, 0), so corners can be told apart by position and the
  // lowest is vertex 0.
  tw::PolObject o;
  o.name = name;
  o.material = material;
  for (int k = 0; k < 3; ++k) {
    tw::PolVertex v{float(k), float(k), 0, {}};
    // Bones are dealt out in turn, one per vertex at full weight: {0, 1} gives the vertices 0, 1
    // and 0 again. An empty list leaves them without weights, which a file with bones does not
    // allow.
    if (!bones.empty()) v.weights = {{bones[size_t(k) % bones.size()], 1.0f}};
    o.vertices.push_back(v);
  }
  // Pairs of U and V. The V values lie between -1 and 0 and enter 0..1 once the build adds one:
  // -0.75 becomes 0.25.
  o.uvA = {0.25f, -0.75f, 0.5f, -0.5f, 0.75f, -0.25f};
  tw::PolFace f;
  for (int k = 0; k < 3; ++k) f.uv[0][k] = k;
  o.faces = {f};
  return o;
}

std::vector<tw::PolBone> Bones(int n)
{
  std::vector<tw::PolBone> bones;
  // Ids equal list positions and no bone has a parent, so a test can use one number for both.
  for (int i = 0; i < n; ++i) bones.push_back({"b" + std::to_string(i), uint32_t(i), 0xFFFFFFFFu, {}, {1, 0, 0, 0}});
  return bones;
}

struct Built {
  CPolyData* model;
  std::vector<std::string> messages;
  bool ok;
};

// Builds and loads a model in the constructor and lets it go through Release in the destructor. A
// failed load does not throw: tests look at ok before they use the model.
class Model {
public:
  explicit Model(const tw::PolModel& pol, IEXTreeReader* definitions = nullptr, ModelServices services = {},
                 bool merge = false)
      : m_model(new CPolyData("model"))
  {
    // Set before Load so that its messages are caught, and it replaces any report the caller
    // passed in. The function holds this, so texts land in this very object, converted to UTF-8
    // for comparing.
    services.report = [this](const std::string& text) { messages.push_back(common::ToUtf8(text)); };
    ok = m_model->Load(tw::WritePol(pol), definitions, "data\\model\\model.pol", services, merge);
  }
  ~Model() { m_model->Release(); }
  CPolyData* operator->() const { return m_model; }
  const CPolyData& operator*() const { return *m_model; }

  bool ok = false;
  std::vector<std::string> messages;

private:
  CPolyData* m_model;
};

// Definitions read from text (written here in UTF-8, converted to code page 932).
class Definitions {
public:
  explicit Definitions(const std::string& utf8)
  {
    const std::string text = common::ToSjis(utf8);
    // The size is passed along with the pointer and counts bytes of code page 932, not those of
    // the UTF-8 original.
    m_reader = exfile::CreateEXReaderFromTextMemory(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  }
  ~Definitions()
  {
    if (m_reader) m_reader->Release();
  }
  // Null when the text gave no reader. The nodes are used while this object is alive, since its
  // destructor releases the reader.
  IEXTreeReader* Node(const char* name) const { return m_reader ? m_reader->GetTree(name) : nullptr; }

private:
  IEXReader* m_reader = nullptr;
};

TEST(PolyData, CornersAreReversedAndVMovesByOne)
{
  tw::PolModel m;
  m.objects = {Triangle("t")};
  Model model(m);
  ASSERT_TRUE(model.ok);
  ASSERT_EQ(model->GetMeshes().size(), 1u);
  const CPolyFace& f = model->GetMeshes()[0]->faces[0];
  // Corner k comes from file corner 2 - k, which turns the winding around; the middle corner stays
  // where it was.
  EXPECT_EQ(f.corners[0].position, 2);
  EXPECT_EQ(f.corners[1].position, 1);
  EXPECT_EQ(f.corners[2].position, 0);
  // The UV travels with its corner: file corner 0, with U 0.25 and V -0.75, is now corner 2.
  EXPECT_EQ(f.corners[2].uv[0][1], 0.25f);  // -0.75 + 1
  EXPECT_EQ(f.corners[0].uv[0][0], 0.75f);  // U unchanged
  EXPECT_EQ(f.corners[0].uv[0][1], 0.75f);  // -0.25 + 1
  EXPECT_EQ(f.corners[0].colour, 0xFFFFFFFFu);
  EXPECT_EQ(model->GetFaceCount(), 1);
}

TEST(PolyData, RenderVerticesAreSharedByPositionNormalObjectAndGroup)
{
  tw::PolModel m;
  tw::PolObject o = Triangle("t");
  tw::PolFace second = o.faces[0];
  // UVs belong to the corner and not to the render vertex, so a different one must not add an
  // entry.
  second.uv[0][0] = 2;           // other UVs, same positions and normals
  second.normals[1][0] = -0.0f;  // equals 0.0
  o.faces.push_back(second);
  tw::PolFace flipped = o.faces[0];
  flipped.normals[0][1] = -1;
  o.faces.push_back(flipped);
  m.objects = {o};
  Model model(m);
  ASSERT_TRUE(model.ok);
  // Nine corners in three faces: the second face shares all three of the first and the flipped one
  // shares two.
  EXPECT_EQ(model->GetRenderVertices().size(), 4u);  // three corners, one flipped normal
  const auto& faces = model->GetMeshes()[0]->faces;
  // Corner 1 is the one written with -0.0; reversing the corners leaves it in the middle.
  EXPECT_EQ(faces[0].corners[1].renderVertex, faces[1].corners[1].renderVertex);
}

// The render vertex table, as a search from the start of the table finds entries.
std::vector<int32_t> LinearIndices(const CPOLData& pol)
{
  // Entries are appended on first use and an index is the place of the first equal entry. This
  // slow search is the reference that the model's look-up must match exactly.
  std::vector<RenderVertex> table;
  std::vector<int32_t> indices;
  int32_t base = 0;
  for (size_t oi = 0; oi < pol.GetObjects().size(); ++oi) {
    const CPOLObject& o = pol.GetObjects()[oi];
    CPOLFace f;
    // Read returns false past the last face, which ends the loop. Faces come in sorted order, as
    // the model gets them.
    for (size_t fi = 0; o.faces.Read(fi, f); ++fi)
      for (int k = 0; k < 3; ++k) {
        // Corners are taken in reverse, as the model stores them; another order would number the
        // table differently.
        const auto& n = f.normals[2 - k];
        const RenderVertex v{n.x, n.y, n.z, base + f.vertices[2 - k], int32_t(oi), 0};
        size_t i = 0;
        // Compared with ==, so -0.0 finds 0.0, while a NaN component equals nothing, itself
        // included, and each such corner gets an entry of its own.
        while (i < table.size() &&
               !(table[i].nx == v.nx && table[i].ny == v.ny && table[i].nz == v.nz && table[i].position == v.position &&
                 table[i].object == v.object && table[i].group == v.group))
          ++i;
        if (i == table.size()) table.push_back(v);
        indices.push_back(int32_t(i));
      }
    // Positions are numbered through all objects, so each object starts after the vertices of
    // those before it.
    base += int32_t(o.vertices.size());
  }
  return indices;
}

// A fan of faces over the same three vertices, each normal of its own used twice: every
// position holds far more render vertices than its neighbours do.
tw::PolObject Fan(const std::string& name, int normals, std::vector<int32_t> bones = {})
{
  tw::PolObject o = Triangle(name, 0, std::move(bones));
  const tw::PolFace f = o.faces[0];
  o.faces.clear();
  for (int i = 0; i < 2 * normals; ++i) {
    tw::PolFace face = f;
    // Faces i and i + normals get equal normals, so each is used twice. With 40, every position
    // has 40 render vertices. The y values start at 1 and never equal their own negation, which
    // keeps flipped copies apart.
    for (int k = 0; k < 3; ++k) face.normals[k][1] = float(i % normals) + 1.0f + 0.5f * float(k);
    o.faces.push_back(face);
  }
  return o;
}

// Each mesh's bones are those a count over its corners' positions finds.
void ExpectMeshBonesOfTheirCorners(const CPolyData& model)
{
  for (const auto& mesh : model.GetMeshes()) {
    // An empty mesh given the same faces; Finish then works out the bones from the positions
    // alone, independently of how the model collected them.
    CPolyMesh counted(mesh->material, mesh->subMaterial, false, false, false);
    counted.faces = mesh->faces;
    counted.Finish(model.GetPositions());
    EXPECT_EQ(mesh->bones, counted.bones) << mesh->name;
  }
}

std::vector<int32_t> CornerIndices(const CPolyData& model)
{
  // Walks mesh by mesh, so a comparison with LinearIndices needs meshes that keep the order of the
  // objects.
  std::vector<int32_t> got;
  for (const auto& mesh : model.GetMeshes())
    for (const auto& f : mesh->faces)
      for (const auto& c : f.corners) got.push_back(c.renderVertex);
  return got;
}

TEST(PolyData, TheHashedLookUpGivesTheIndicesOfALinearSearch)
{
  tw::PolModel m = tw::GeneratedPol(600);
  // Signed zeros and NaN normals on some corners.
  for (size_t i = 0; i < m.objects[0]->faces.size(); i += 7) m.objects[0]->faces[i].normals[1][0] = -0.0f;
  // NaN normals reach the case where equality fails even against the same corner, which a look-up
  // by hash could easily treat as a match.
  for (size_t i = 0; i < m.objects[0]->faces.size(); i += 13)
    m.objects[0]->faces[i].normals[2][2] = std::numeric_limits<float>::quiet_NaN();
  // The same object twice: positions and normals repeat, but the object number differs, so nothing
  // may be shared between the two.
  m.objects.push_back(m.objects[0]);
  // Forty normals on each of three positions crowd the look-up. The weights on bone 0 keep the fan
  // valid in a file with bones.
  m.objects.push_back(Fan("fan", 40, {0}));
  CPOLData pol;
  const std::vector<uint8_t> image = tw::WritePol(m);
  ASSERT_TRUE(pol.Load(image));
  // Taken from the sorted faces of the reader, so both sides number corners in the same order.
  const std::vector<int32_t> expected = LinearIndices(pol);

  Model model(m);
  ASSERT_TRUE(model.ok);
  EXPECT_EQ(CornerIndices(*model), expected);
  ExpectMeshBonesOfTheirCorners(*model);
}

TEST(PolyData, ReappliedTwoSidedCopiesFindTheirRenderVerticesAgain)
{
  // The look-up rebuilt over the whole table (crowded positions included) finds each
  // flipped corner where the load put it.
  tw::PolModel m;
  // The "(both)" in the name asks for flipped copies.
  m.objects = {Fan("fan(both)", 40)};
  Model model(m);
  ASSERT_TRUE(model.ok);
  // Held as a copy, so it still describes the state after loading once the model has been changed.
  const auto table = model->GetRenderVertices();
  const std::vector<int32_t> corners = CornerIndices(*model);
  // Three positions with 40 normals each, and the same again negated: 240 entries.
  ASSERT_EQ(table.size(), 2u * 3u * 40u);
  // Null gives no definitions, but the name still asks for two sides. The copies are made anew and
  // must find their old entries instead of adding more.
  model->ReapplyMeshExtraData(nullptr);
  EXPECT_EQ(CornerIndices(*model), corners);
  ASSERT_EQ(model->GetRenderVertices().size(), table.size());
}

TEST(PolyData, BadIndicesFail)
{
  tw::PolModel noUV, vertex;
  noUV.objects = {Triangle("t")};
  // The face still has UV indices 0 to 2 with no table behind them. This fails without a message,
  // unlike the vertex index below.
  noUV.objects[0]->uvA.clear();
  Model a(noUV);
  EXPECT_FALSE(a.ok);
  EXPECT_TRUE(a.messages.empty());

  vertex.objects = {Triangle(common::ToSjis("腕"))};
  // Three vertices allow 0 to 2, so 3 is the first bad index. The object's name goes into the
  // message, converted from code page 932.
  vertex.objects[0]->faces[0].vertices[1] = 3;
  Model b(vertex);
  EXPECT_FALSE(b.ok);
  EXPECT_EQ(b.messages, std::vector<std::string>{"オブジェクト名【 腕 】\n頂点インデックスが無効です"});
}

TEST(PolyData, MultiMaterialFacesMakeOneMeshPerSubMaterial)
{
  tw::PolModel m;
  m.materials = {{"plain", false, {}, {}},
                 {"multi", true, {}, {{"s0", false, {}, {}}, {"s1", false, {}, {}}, {"s2(sprite)", false, {}, {}}}}};
  tw::PolObject o = Triangle("obj", 1);
  // The two faces of one object use sub-materials 2 and 0, written in that order, so the meshes
  // must come out ordered by number.
  o.faces[0].subMaterial = 2;
  tw::PolFace zero = o.faces[0];
  zero.subMaterial = 0;
  zero.vertices[0] = 1, zero.vertices[1] = 2, zero.vertices[2] = 0;
  o.faces.push_back(zero);
  m.objects = {o, Triangle("single", 0)};
  m.objects[1]->faces[0].subMaterial = 5;  // not a multi-material: group 0
  Model model(m);
  ASSERT_TRUE(model.ok);
  const auto& meshes = model->GetMeshes();
  // One mesh for "single" and two for "obj". "single" is written last but has material 0, so it
  // comes first.
  ASSERT_EQ(meshes.size(), 3u);
  EXPECT_EQ(meshes[0]->material, 0);
  EXPECT_EQ(meshes[0]->subMaterial, 0);
  EXPECT_EQ(meshes[1]->subMaterial, 0);
  EXPECT_EQ(meshes[2]->subMaterial, 2);
  // The sprite flag comes from the name of the sub-material, s2(sprite), and not from that of the
  // object.
  EXPECT_TRUE(meshes[2]->sprite);
  EXPECT_FALSE(meshes[1]->sprite);
  // The same position in another group is another render vertex.
  EXPECT_EQ(meshes[2]->faces[0].corners[0].position, meshes[1]->faces[0].corners[1].position);
  // Both are vertex 2 of "obj": corner 2 of the first face, moved to 0, and corner 1 of the
  // second, which reversal leaves in place.
  EXPECT_NE(meshes[2]->faces[0].corners[0].renderVertex, meshes[1]->faces[0].corners[1].renderVertex);
}

TEST(PolyData, MeshesSplitAtTheBoneLimit)
{
  tw::PolModel m;
  m.bones = Bones(200);
  tw::PolObject o;
  o.name = "many";
  o.uvA = {0.5f, 0.5f};
  // One bone per vertex, so a face brings three bones that no other face uses.
  for (int b = 0; b < 200; ++b) o.vertices.push_back({float(b), float(b), 0, {{b, 1.0f}}});
  // Gives 66 faces; the last starts at 195, and vertices 198 and 199 stay unused.
  for (int i = 0; i + 2 < 200; i += 3) {
    tw::PolFace f;
    f.vertices[0] = i, f.vertices[1] = i + 1, f.vertices[2] = i + 2;
    o.faces.push_back(f);
  }
  m.objects = {o};
  Model model(m);
  ASSERT_TRUE(model.ok);
  ASSERT_GE(model->GetMeshes().size(), 2u);
  size_t faces = 0;
  for (const auto& mesh : model->GetMeshes()) {
    EXPECT_LE(mesh->bones.size(), CPolyData::kBoneLimit);
    EXPECT_TRUE(std::is_sorted(mesh->bones.begin(), mesh->bones.end()));
    faces += mesh->faces.size();
  }
  // Splitting must neither lose a face nor put one into two meshes.
  EXPECT_EQ(faces, o.faces.size());
  // A further face would bring the mesh to 114 bones, so it opens the next one instead.
  EXPECT_EQ(model->GetMeshes()[0]->bones.size(), 111u);  // 37 faces of three bones
  ExpectMeshBonesOfTheirCorners(*model);
}

TEST(PolyData, WeightsOfUnknownBonesAreDropped)
{
  tw::PolModel m;
  m.bones = Bones(2);
  tw::PolObject o = Triangle("t");
  // Id 99 is not in the bone list. Dropping its 0.25 leaves 0.75, and the rest is divided by that:
  // 2/3 and 1/3.
  o.vertices[0].weights = {{1, 0.5f}, {99, 0.25f}, {0, 0.25f}};
  o.vertices[1].weights = {{1, 1.0f}};
  o.vertices[2].weights = {{99, 1.0f}};
  m.objects = {o};
  Model model(m);
  ASSERT_TRUE(model.ok);
  const auto& p = model->GetPositions();
  // Bones keep the order of the weights here, while the mesh's own list is ascending.
  EXPECT_EQ(p[0].bones, (std::vector<int32_t>{1, 0}));
  ASSERT_EQ(p[0].weights.size(), 2u);
  EXPECT_FLOAT_EQ(p[0].weights[0], 0.5f / 0.75f);
  EXPECT_FLOAT_EQ(p[0].weights[1], 0.25f / 0.75f);
  // Its only weight named an unknown bone. The vertex had a weight in the file, so the load still
  // succeeds and it is left with none.
  EXPECT_TRUE(p[2].bones.empty());
  const auto& mesh = *model->GetMeshes()[0];
  EXPECT_EQ(mesh.bones, (std::vector<int32_t>{0, 1}));
  EXPECT_TRUE(p[size_t(mesh.faces[0].corners[0].position)].bones.empty());  // vertex 2: no bone left
  // Corner 2 is file corner 0, that is vertex 0, whose second remaining bone is 0.
  EXPECT_EQ(p[size_t(mesh.faces[0].corners[2].position)].bones[1], 0);
}

TEST(PolyData, BoneIndicesBeyondThePaletteTableFail)
{
  tw::PolModel m;
  m.bones = Bones(1100);
  // The mesh uses only three bones, far below the limit per mesh; it is the index 1050 that cannot
  // be placed.
  m.objects = {Triangle("t", 0, {3, 1050, 7})};
  Model model(m);
  EXPECT_FALSE(model.ok);
  EXPECT_EQ(model.messages, std::vector<std::string>{"フェイスパックの作成に失敗しました"});
  // The file still has 1100 bones, so neither their number nor unused high ones matter: 1023 as
  // the highest used index fits.
  m.objects = {Triangle("t", 0, {3, 1023, 7})};
  Model fits(m);
  EXPECT_TRUE(fits.ok);
}

TEST(PolyData, MeshAdditionalDataSelectsByNameOrPart)
{
  tw::PolModel m;
  m.objects = {Triangle("body"), Triangle("body_a"), Triangle("upper body"), Triangle("head(nolighting)")};
  // Under Partial the entry "body" carries the partial-match setting and so applies to each name
  // that contains it. The same entry under Exact lacks the setting and applies to "body" alone.
  Definitions defs(
      "Partial\r\n*\tメッシュ追加データ\r\n*\t*\tbody\r\n*\t*\t*\t部分指定 = 1\r\n*\t*\t*\tシャドウ描画 = 0\r\n"
      "*\t*\t*\tスペキュラ色 = [0.5, 0.25]\r\n*\t*\t*\tブレンドモード = \"加算合成\"\r\n"
      "*\t*\t\"head(nolighting)\"\r\n*\t*\t*\tＵＶ座標スクロール = [0.125]\r\n*\t*\t*\tライティング = 1\r\n"
      "Exact\r\n*\tメッシュ追加データ\r\n*\t*\tbody\r\n*\t*\t*\tシャドウ描画 = 0\r\n"
      "*\t*\t*\tブレンドモード = \"normal\"\r\n*\t*\t*\t両面レンダリング = 1\r\n");
  ASSERT_NE(defs.Node("Partial"), nullptr);
  const auto shadows = [](const CPolyData& model) {
    std::map<std::string, bool> out;
    for (const auto& mesh : model.GetMeshes()) out[mesh->name] = mesh->shadowDrawing;
    return out;
  };
  Model partial(m, defs.Node("Partial"));
  ASSERT_TRUE(partial.ok);
  EXPECT_EQ(shadows(*partial),
            (std::map<std::string, bool>{
                {"body", false}, {"body_a", false}, {"upper body", false}, {"head(nolighting)", true}}));
  for (const auto& mesh : partial->GetMeshes()) {
    if (mesh->name == "head(nolighting)") {
      // The definition turns lighting on although the name says (nolighting), so definitions win
      // over names.
      EXPECT_TRUE(mesh->lighting);
      EXPECT_EQ(mesh->uvScroll[0], 0.125f);
      EXPECT_EQ(mesh->uvScroll[1], 0.0f);
    } else {
      EXPECT_EQ(mesh->blendMode, 1);
      EXPECT_EQ(mesh->specularColour[0], 0.5f);
      EXPECT_EQ(mesh->specularColour[1], 0.25f);
      // The list gave two values; the third component stays 0 and the fourth 1.
      EXPECT_EQ(mesh->specularColour[2], 0.0f);
      EXPECT_EQ(mesh->specularColour[3], 1.0f);
    }
  }
  Model exact(m, defs.Node("Exact"));
  ASSERT_TRUE(exact.ok);
  EXPECT_EQ(shadows(*exact), (std::map<std::string, bool>{
                                 {"body", false}, {"body_a", true}, {"upper body", true}, {"head(nolighting)", true}}));
  // Four triangles plus the flipped copy of "body".
  EXPECT_EQ(exact->GetFaceCount(), 5);  // body is two-sided now
  Model none(m);
  // Without definitions the name alone decides, and only the one with the (nolighting) mark is
  // unlit.
  for (const auto& mesh : none->GetMeshes()) EXPECT_EQ(mesh->lighting, mesh->name != "head(nolighting)");

  // Reapplying other definitions drops the copies and the old settings.
  exact->ReapplyMeshExtraData(defs.Node("Partial"));
  // The copy of "body" is gone again, as Partial does not ask for two sides.
  EXPECT_EQ(exact->GetFaceCount(), 4);
  EXPECT_EQ(shadows(*exact), shadows(*partial));
  // Going back must add the copy once, not on top of leftovers.
  exact->ReapplyMeshExtraData(defs.Node("Exact"));
  EXPECT_EQ(exact->GetFaceCount(), 5);
}

TEST(PolyData, TwoSidedMeshesGetFlippedCopies)
{
  tw::PolModel m;
  m.objects = {Triangle("cloth(both)(alpha)")};
  Model model(m);
  ASSERT_TRUE(model.ok);
  const CPolyMesh& mesh = *model->GetMeshes()[0];
  EXPECT_TRUE(mesh.alphaBlending);
  EXPECT_TRUE(mesh.lighting);
  EXPECT_TRUE(mesh.castsShadows);
  ASSERT_EQ(mesh.faces.size(), 2u);
  const CPolyFace &front = mesh.faces[0], &back = mesh.faces[1];
  // The copy keeps corner 0 and swaps the other two, which turns its winding around.
  EXPECT_EQ(back.corners[0].position, front.corners[0].position);
  EXPECT_EQ(back.corners[1].position, front.corners[2].position);
  EXPECT_EQ(back.corners[2].position, front.corners[1].position);
  const auto& rv = model->GetRenderVertices();
  // A zero normal would equal its negation and be shared, so the count of six relies on the
  // triangle's normal not being zero.
  ASSERT_EQ(rv.size(), 6u);  // three corners, and three more with the normal negated
  EXPECT_EQ(rv[size_t(back.corners[0].renderVertex)].ny, -rv[size_t(front.corners[0].renderVertex)].ny);
  EXPECT_EQ(model->GetFaceCount(), 2);
}

TEST(PolyData, MeshesSortStablyAndMergeUnderTheBoneLimit)
{
  tw::PolModel m;
  m.bones = Bones(120);
  // Gives n bones in a row: range(50, 60) is 50 to 109.
  const auto range = [](int from, int n) {
    std::vector<int32_t> bones;
    for (int i = 0; i < n; ++i) bones.push_back(from + i);
    return bones;
  };
  // Each object: a fan of triangles over its bones.
  const auto fan = [](const std::string& name, std::vector<int32_t> bones, int32_t material = 0) {
    tw::PolObject o;
    o.name = name;
    o.material = material;
    o.uvA = {0.5f, 0.5f};
    for (size_t i = 0; i < bones.size(); ++i) o.vertices.push_back({float(i), float(i), 0, {{bones[i], 1.0f}}});
    // The condition amounts to i < bones.size(), so a last group of one or two bones still gets a
    // face, its missing corners set to the last vertex. The lists here are multiples of three: 60
    // bones make 20 faces.
    for (size_t i = 0; i + 2 < bones.size() + 2; i += 3) {
      tw::PolFace f;
      for (int k = 0; k < 3; ++k) f.vertices[k] = int32_t(std::min(i + size_t(k), bones.size() - 1));
      o.faces.push_back(f);
    }
    return o;
  };
  m.materials = {{"a", false, {}, {}}, {"b", false, {}, {}}};
  m.objects = {fan("x", range(0, 60), 1), fan("y(alpha)", range(0, 3)), fan("p", range(0, 60)), fan("q", range(50, 60)),
               fan("r", range(55, 60))};
  Model sorted(m);
  ASSERT_TRUE(sorted.ok);
  std::vector<std::string> order;
  for (const auto& mesh : sorted->GetMeshes()) order.push_back(mesh->name);
  // Lower materials come first, which puts x last though it is written first. Within material 0
  // the alpha mesh follows the opaque ones, and p, q and r keep their file order.
  EXPECT_EQ(order, (std::vector<std::string>{"p", "q", "r", "y(alpha)", "x"}));

  Model merged(m, nullptr, {}, true);
  ASSERT_TRUE(merged.ok);
  order.clear();
  for (const auto& mesh : merged->GetMeshes()) order.push_back(mesh->name);
  // p and q share 10 bones (110 together); r would add 5 more (115).
  EXPECT_EQ(order, (std::vector<std::string>{"p", "r", "y(alpha)", "x"}));
  // Counts the meshes taken in, here q alone.
  EXPECT_EQ(merged->GetMeshes()[0]->mergeCount, 1);
  EXPECT_EQ(merged->GetMeshes()[0]->bones.size(), 110u);
}

TEST(PolyData, TheRootBone)
{
  // A name with "Root" wins even over a bone without a parent, as x(Root) and RootB show. Failing
  // that, the first parentless bone is taken: b at 1 in the third case. No bones give 0.
  struct Case {
    std::vector<std::pair<std::string, uint32_t>> bones;  // name, parent id (ids are 0, 1, ...)
    int root;
  } cases[] = {
      {{{"hip", 0xFFFFFFFFu}, {"x(Root)", 0}}, 1},
      {{{"a", 2}, {"b", 0xFFFFFFFFu}, {"RootB", 0xFFFFFFFFu}}, 2},
      {{{"a", 1}, {"b", 0xFFFFFFFFu}, {"c", 0xFFFFFFFFu}}, 1},
      {{}, 0},
  };
  for (const auto& c : cases) {
    tw::PolModel m;
    for (size_t i = 0; i < c.bones.size(); ++i)
      m.bones.push_back({c.bones[i].first, uint32_t(i), c.bones[i].second, {}, {1, 0, 0, 0}});
    Model model(m);
    ASSERT_TRUE(model.ok);
    EXPECT_EQ(model->FindRootBone(), c.root);
  }
}

TEST(PolyData, DumpInfo)
{
  tw::PolModel m;
  m.bones = Bones(3);
  m.materials = {{"a", false, {}, {}}, {"b(sprite)", false, {}, {}}};
  // Its vertices hang on bones 0, 1 and 0, which the dump counts as two.
  tw::PolObject wraps = Triangle("wraps(alpha)", 0, {0, 1});
  wraps.uvA[0] = 1.0f;  // a corner at U = 1 is outside the open interval
  // "plain" is written first but uses material 1, so the dump lists it second; its sprite flag
  // comes from the material name b(sprite).
  m.objects = {Triangle("plain", 1, {2}), wraps};
  Model model(m);
  ASSERT_TRUE(model.ok);
  EXPECT_EQ(common::ToUtf8(model->DumpInfo()),
            "頂点数 = 6\n法線数 = 6\nボーン数 = 3\n\nオブジェクト数 = 2\n"
            "[  0] \"wraps(alpha)\" 統合(0)\n"
            "    Mat( 0,  0), Alpha(1), Sprite(0), UVWrap(1), 使用ボーン数 =   2, ポリゴン数 =    1\n"
            "[  1] \"plain\" 統合(0)\n"
            "    Mat( 1,  0), Alpha(0), Sprite(1), UVWrap(0), 使用ボーン数 =   1, ポリゴン数 =    1\n");
}

TEST(PolyData, BoundingBoxRadiusAndFlags)
{
  tw::PolModel m;
  m.objects = {Triangle("collision"), Triangle("Collision")};
  // Moves one vertex to (-100, 2, 0). It sets the low x of the box and, at the square root of
  // 10004, the radius.
  m.objects[1]->vertices[2].x = -100;
  Model model(m);
  ASSERT_TRUE(model.ok);
  math3d::S3D lo, hi;
  ASSERT_TRUE(model->GetBoundingBox(lo, hi));
  EXPECT_FLOAT_EQ(lo.x, -100 * 0.0254f);
  EXPECT_FLOAT_EQ(hi.y, 2 * 0.0254f);
  EXPECT_NEAR(model->GetRadius(), std::sqrt(100.0 * 100 + 4) * 0.0254, 1e-5);
  EXPECT_TRUE(model->HasFlaggedMesh());
  // The model has no bones, so asking even for bone 0 must be refused.
  int parent = 5;
  EXPECT_FALSE(model->GetBoneValue(0, parent));
  tw::PolModel empty;
  Model nothing(empty);
  // A model without objects loads, but it has no box to give.
  ASSERT_TRUE(nothing.ok);
  EXPECT_FALSE(nothing->GetBoundingBox(lo, hi));
  EXPECT_FALSE(nothing->HasFlaggedMesh());
}

}  // namespace
