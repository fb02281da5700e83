/*
 * Turns a PolModel held in memory into file bytes, and builds the models that the seeds and larger
 * runs need. The helpers append to one shared CFileImageMaker, so the order of the calls is the
 * layout of the file: magic and version, materials, objects, then bones. The version is handed
 * down to the helpers that need it, which drop the fields it lacks without complaint. GeneratedPol
 * and SeedModel only fill structures; PolSeeds passes them through WritePol, after bending one
 * value in most of the bad ones.
 */
#include "testsupport/writers/pol_writer.h"

#include "foundation/fileimage/maker.h"

namespace testsupport::writers {
namespace {

using fileimage::CFileImageMaker;

void Textures(CFileImageMaker& out, const std::vector<PolTexture>& textures, uint32_t version)
{
  out.WriteInt(int32_t(textures.size()));
  for (const auto& t : textures) {
    out.WriteString(t.name);
    out.WriteUInt(t.kind);
    if (version >= 3) {
      out.WriteFloat(t.scaleU);
      out.WriteFloat(t.scaleV);
    }
  }
}

// Writes a node and then its children depth first, to any depth. The multi flag has a word of its
// own here, so the child count is a plain count, unlike the -1 that WritePol uses for older
// versions.
void TreeMaterial(CFileImageMaker& out, const PolMaterial& m, uint32_t version)
{
  out.WriteString(m.name);
  out.WriteUInt(m.multi ? 1 : 0);
  Textures(out, m.textures, version);
  out.WriteInt(int32_t(m.children.size()));
  for (const auto& c : m.children) TreeMaterial(out, c, version);
}

void Triple(CFileImageMaker& out, const int32_t (&v)[3])
{
  for (int32_t i : v) out.WriteInt(i);
}

// The narrow form keeps only the low 16 bits: 65536 would be written as 0.
void Count(CFileImageMaker& out, size_t n, bool wide)
{
  if (wide)
    out.WriteInt(int32_t(n));
  else
    out.WriteUInt16(uint16_t(n));
}

// Writes one object from its name to its last face. The slot marker before it and the nested block
// after it belong to WritePol, so a nested object's own nested list is not written.
void Body(CFileImageMaker& out, const PolObject& o, uint32_t version)
{
  const bool wide = version < 2;
  out.WriteString(o.name);
  out.WriteInt(o.material);
  // An override changes the number alone. The vertices that follow are still those in the list, so
  // the count and the data disagree.
  out.WriteInt(o.vertexCount.value_or(int32_t(o.vertices.size())));
  for (const auto& v : o.vertices) {
    out.WriteFloat(v.x);
    out.WriteFloat(v.y);
    out.WriteFloat(v.z);
    Count(out, v.weights.size(), wide);
    for (const auto& w : v.weights) {
      // Going through uint32_t keeps the bits of a negative id: -1 comes out as 0xFFFFFFFF wide
      // and 0xFFFF narrow.
      Count(out, size_t(uint32_t(w.bone)), wide);
      out.WriteFloat(w.weight);
    }
  }
  // The count is in pairs while the floats are written singly: six floats give a count of 3. A set
  // must therefore hold an even number of floats.
  const auto uvs = [&](const std::vector<float>& set) {
    out.WriteInt(int32_t(set.size() / 2));
    for (float f : set) out.WriteFloat(f);
  };
  uvs(o.uvA);
  if (version >= 1) uvs(o.uvB);
  if (version >= 3) uvs(o.uvC);
  if (version >= 2) {
    out.WriteInt(int32_t(o.colours.size()));
    for (uint32_t c : o.colours) out.WriteUInt(c);
    out.WriteInt(int32_t(o.alphas.size()));
    for (uint8_t a : o.alphas) out.WriteByte(a);
  } else {
    out.WriteInt(int32_t(o.floatColours.size() / 3));
    for (float f : o.floatColours) out.WriteFloat(f);
  }
  if (version >= 3) {
    out.WriteInt(int32_t(o.extras.size()));
    for (uint8_t e : o.extras) out.WriteByte(e);
  }
  // Whether a face carries these index triples depends on the object's tables, not on the face.
  // The version is tested as well because a model may fill tables its version does not write;
  // without that test a version 0 face would gain a set B triple with no set B in the file.
  const bool setB = version >= 1 && !o.uvB.empty(), setC = version >= 3 && !o.uvC.empty();
  const bool alphas = version >= 2 && !o.alphas.empty(), extras = version >= 3 && !o.extras.empty();
  out.WriteInt(o.faceCount.value_or(int32_t(o.faces.size())));
  for (const auto& f : o.faces) {
    Triple(out, f.vertices);
    Triple(out, f.uv[0]);
    if (setB) Triple(out, f.uv[1]);
    if (setC) Triple(out, f.uv[2]);
    Triple(out, f.colours);
    if (alphas) Triple(out, f.alphas);
    if (extras) Triple(out, f.extras);
    for (const auto& n : f.normals)
      for (float c : n) out.WriteFloat(c);
    out.WriteInt(f.subMaterial);
  }
}

}  // namespace

std::vector<uint8_t> WritePol(const PolModel& model)
{
  CFileImageMaker out;
  out.WriteString(model.magic);
  out.WriteUInt(model.version);
  const uint32_t v = model.version;
  out.WriteInt(int32_t(model.materials.size()));
  for (const auto& m : model.materials) {
    if (v >= 4) {
      TreeMaterial(out, m, v);
      continue;
    }
    out.WriteString(m.name);
    Textures(out, m.textures, v);
    // Three cases share this number: -1 for a multi-material without children, 0 for a plain one,
    // else the child count. Only two levels are written, so anything below these children, and
    // their multi flags, is dropped.
    out.WriteInt(m.children.empty() ? (m.multi ? -1 : 0) : int32_t(m.children.size()));
    for (const auto& c : m.children) {
      out.WriteString(c.name);
      Textures(out, c.textures, v);
    }
  }
  out.WriteInt(int32_t(model.objects.size()));
  for (const auto& o : model.objects) {
    if (!o) {
      // An empty slot is this marker alone, with no body after it, yet it still counts in the
      // object total above.
      out.WriteUInt(0xFFFFFFFFu);
      continue;
    }
    out.WriteUInt(model.objectMarker.value_or(0));
    Body(out, *o, v);
    if (v < 2) {
      out.WriteUInt(o->nestedWord);
      out.WriteInt(int32_t(o->nested.size()));
      for (const auto& n : o->nested) {
        // Nested bodies always get 0 here; objectMarker bends only the top-level ones.
        out.WriteUInt(0);
        Body(out, n, v);
      }
    }
  }
  out.WriteInt(int32_t(model.bones.size()));
  for (const auto& b : model.bones) {
    out.WriteString(b.name);
    out.WriteUInt(b.id);
    out.WriteUInt(b.parent);
    for (float f : b.translation) out.WriteFloat(f);
    for (float f : b.rotation) out.WriteFloat(f);
  }
  return out.GetBytes();
}

// Lays the triangles out two to a quad, 100 quads to a row. For 40 triangles that is 20 quads in
// one row, but the vertices cover the whole row: 2 lines of 101, so 202.
PolModel GeneratedPol(int triangles, uint32_t version)
{
  PolModel model;
  model.version = version;
  model.materials.push_back({"material", false, {{"tex.png", 1}}, {}});
  // The bones form one chain: bone 0 is the root and each later one hangs from the one before.
  for (uint32_t b = 0; b < 8; ++b) model.bones.push_back({"bone" + std::to_string(b), b, b == 0 ? 0xFFFFFFFFu : b - 1});
  PolObject o;
  o.name = "grid";
  // A strip of quads over a grid: vertices are shared between neighbouring triangles,
  // corners differ in their UVs and normals only where the grid says so.
  const int columns = 100;
  // Rounds up, so 41 triangles take 21 quads; the face count test in the inner loop then leaves
  // out the last quad's second triangle.
  const int quads = (triangles + 1) / 2;
  const int rows = (quads + columns - 1) / columns;
  for (int r = 0; r <= rows; ++r)
    for (int c = 0; c <= columns; ++c) {
      PolVertex v{float(c), float((r * 7 + c * 3) % 11), float(r), {}};
      // Four neighbouring ids modulo 8 are always distinct, and 0.4 plus three times 0.2 makes a
      // full weight of 1.
      for (int w = 0; w < 4; ++w) v.weights.push_back({(r + c + w) % 8, w == 0 ? 0.4f : 0.2f});
      o.vertices.push_back(v);
      o.uvA.insert(o.uvA.end(), {float(c) / float(columns), float(r) / float(rows + 1)});
      o.uvB.insert(o.uvB.end(), {float(r % 4) * 0.25f, float(c % 4) * 0.25f});
    }
  const auto at = [&](int r, int c) { return int32_t(r * (columns + 1) + c); };
  for (int q = 0; q < quads; ++q) {
    const int r = q / columns, c = q % columns;
    const int32_t a = at(r, c), b = at(r, c + 1), d = at(r + 1, c), e = at(r + 1, c + 1);
    const float ny = (q % 3) == 0 ? 1.0f : 0.8f;
    for (int t = 0; t < 2 && int(o.faces.size()) < triangles; ++t) {
      PolFace f;
      const int32_t corners[2][3] = {{a, b, e}, {a, e, d}};
      for (int k = 0; k < 3; ++k) {
        f.vertices[k] = corners[t][k];
        f.uv[0][k] = corners[t][k];
        f.uv[1][k] = int32_t(o.vertices.size()) + corners[t][k];  // set B follows set A in the table
        f.normals[k][0] = 0;
        f.normals[k][1] = ny;
        f.normals[k][2] = t == 0 ? 0.1f : -0.1f;
      }
      o.faces.push_back(f);
    }
  }
  model.objects.push_back(o);
  return model;
}

namespace {

// Fills the tables of all versions at once and leaves it to Body to skip those a version lacks.
// Only the nested objects and the set C index depend on the version here.
PolModel SeedModel(uint32_t version)
{
  PolModel m;
  m.version = version;
  PolMaterial multi{"multi", true, {{"a.png", 1}, {"a_alpha.png", 6}}, {}};
  multi.children = {{"sub0", false, {{"s0.png", 1}}, {}}, {"sub1(sprite)", false, {{"s1.png", 1, 2.0f, 1.0f}}, {}}};
  m.materials = {{"plain", false, {{"p.png", 1}, {"", 8}}, {}}, multi};
  PolObject o;
  o.name = "body(alpha)(both)";
  o.material = 1;
  // The weights cover one, two and six per vertex, bone ids that repeat within a vertex, and a sum
  // of 0.96 instead of 1.
  o.vertices = {{0, 0, 0, {{1, 0.5f}, {2, 0.5f}}},
                {10, 0, 0, {{1, 1.0f}}},
                {0, 10, 0, {{2, 0.96f}}},
                {0, 0, 10, {{1, 0.3f}, {2, 0.3f}, {3, 0.1f}, {1, 0.2f}, {2, 0.05f}, {3, 0.05f}}}};
  o.uvA = {0.25f, -0.25f, 0.5f, -0.5f, 0.75f, -0.75f};
  o.uvB = {0.1f, 0.2f};
  o.uvC = {0.3f, 0.4f};
  o.colours = {0xFF102030u, 0x80405060u};
  o.floatColours = {1.0f, 0.5f, 0.25f, 0.0f, 1.0f, 0.0f};
  o.alphas = {0x40, 0x80};
  o.extras = {7, 9};
  PolFace f1;
  f1.vertices[0] = 0, f1.vertices[1] = 1, f1.vertices[2] = 2;
  f1.uv[0][0] = 0, f1.uv[0][1] = 1, f1.uv[0][2] = 2;
  // UV indices run on through the sets: A holds pairs 0 to 2, so B's only pair is 3 and C's is 4.
  f1.uv[1][0] = f1.uv[1][1] = f1.uv[1][2] = 3;
  f1.uv[2][0] = f1.uv[2][1] = f1.uv[2][2] = version >= 3 ? 4 : 3;
  f1.colours[1] = 1;
  f1.alphas[2] = 1;
  f1.extras[0] = 1;
  f1.subMaterial = 1;
  PolFace f2 = f1;
  f2.vertices[0] = 3;
  f2.subMaterial = 0;
  o.faces = {f1, f2};
  if (version < 2) {
    PolObject nested;
    nested.name = "nested";
    nested.vertices = {{100, 0, 0, {{1, 1.0f}}}};
    o.nested = {nested, nested};
  }
  m.objects = {o, std::nullopt};
  m.bones = {{"(Root)", 1, 0xFFFFFFFFu, {1, 2, 3}, {1, 0, 0, 0}},
             {"arm", 2, 1, {0, 4, 0}, {0.5f, 0.5f, 0.5f, 0.5f}},
             {"hand", 3, 2, {0, 2, 0}, {1, 0, 0, 0}}};
  return m;
}

}  // namespace

std::vector<SeedPol> PolSeeds()
{
  std::vector<SeedPol> seeds;
  for (uint32_t v = 0; v <= 5; ++v) seeds.push_back({"v" + std::to_string(v) + ".pol", WritePol(SeedModel(v)), true});
  seeds.push_back({"generated.pol", WritePol(GeneratedPol(40)), true});
  const auto bad = [&](const char* name, PolModel m) { seeds.push_back({name, WritePol(m), false}); };
  PolModel version6 = SeedModel(5), marker = SeedModel(4), colour = SeedModel(4), cycle = SeedModel(2),
           huge = SeedModel(3), nested = SeedModel(1), unweighted = SeedModel(4);
  // Each copy starts from a version that writes the field to be bent: nestedWord, for one, exists
  // only below version 2.
  version6.version = 6;
  // Version 6 takes the same branches as 5, so only the version word differs.
  marker.objectMarker = 2;
  // The table has two colours, so index 2 is the first one past its end.
  colour.objects[0]->faces[0].colours[0] = 2;
  // Bone 1 now hangs from 3, 3 from 2 and 2 from 1, which closes a loop without a root.
  cycle.bones[0].parent = 3;
  huge.objects[0]->faceCount = 0x7FFFFFFF;
  nested.objects[0]->nestedWord = 2;
  unweighted.objects[0]->vertices[1].weights.clear();
  bad("version6.pol", version6);
  bad("object_marker.pol", marker);
  bad("colour_index.pol", colour);
  bad("parent_cycle.pol", cycle);
  bad("face_count.pol", huge);
  bad("nested_word.pol", nested);
  bad("unweighted_vertex.pol", unweighted);
  std::vector<uint8_t> cut = WritePol(SeedModel(3));
  cut.resize(cut.size() / 2);
  seeds.push_back({"cut.pol", cut, false});
  return seeds;
}

}  // namespace testsupport::writers
