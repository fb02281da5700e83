// The demo's 3D data drawn and built from code.
#include "demo/tools/scene3d/demo_scene3d.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine3d/data/light_param_list.h"
#include "foundation/common/sjis.h"
#include "testsupport/definitions/definition_writer.h"
#include "testsupport/writers/litp_writer.h"
#include "testsupport/writers/mot_writer.h"
#include "testsupport/writers/oqr_writer.h"
#include "testsupport/writers/picture_files.h"
#include "testsupport/writers/pol_writer.h"

namespace demo::scene3d {

namespace {

namespace tw = testsupport::writers;
namespace defs = testsupport::definitions;

// File units: the model reader scales by 0.0254, so this many units make one metre.
constexpr float kMetre = 39.37008f;
constexpr float kPi = 3.14159265f;

using Vec = std::array<float, 3>;

Vec Cross(const Vec& a, const Vec& b)
{
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// Appends one quad of a solid, seen from outside with `right` and `up` across it: its four
// corners from the lower left, two triangles wound counter-clockwise as seen from outside
// (the renderer's front faces), the outward normal at each corner,
// the texture repeated `tiles` times across. Every corner follows `bone` whole (kNoBone:
// a model without a skeleton).
constexpr int32_t kNoBone = -1;
void AddQuad(tw::PolObject& o, const Vec& centre, const Vec& normal, const Vec& right, const Vec& up, float tiles,
             int32_t bone)
{
  const int32_t first = static_cast<int32_t>(o.vertices.size());
  const int32_t firstUv = static_cast<int32_t>(o.uvA.size() / 2);
  const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
  for (const auto& c : corners) {
    tw::PolVertex v;
    v.x = (centre[0] + c[0] * right[0] + c[1] * up[0]) * kMetre;
    v.y = (centre[1] + c[0] * right[1] + c[1] * up[1]) * kMetre;
    v.z = (centre[2] + c[0] * right[2] + c[1] * up[2]) * kMetre;
    if (bone != kNoBone) v.weights = {{bone, 1.0f}};
    o.vertices.push_back(v);
    o.uvA.push_back((c[0] + 1) * 0.5f * tiles);
    o.uvA.push_back((1 - c[1]) * 0.5f * tiles);
  }
  for (const auto& tri : {std::array<int32_t, 3>{0, 2, 1}, std::array<int32_t, 3>{0, 3, 2}}) {
    tw::PolFace f;
    for (int k = 0; k < 3; ++k) {
      f.vertices[k] = first + tri[size_t(k)];
      f.uv[0][k] = firstUv + tri[size_t(k)];
      for (int a = 0; a < 3; ++a) f.normals[k][a] = normal[size_t(a)];
    }
    o.faces.push_back(f);
  }
}

// A box from `low` to `high` (metres), its sides facing out; the side that faces down is
// left out, as nothing sees it.
void AddBox(tw::PolObject& o, const Vec& low, const Vec& high, float tiles, int32_t bone)
{
  const Vec c = {(low[0] + high[0]) / 2, (low[1] + high[1]) / 2, (low[2] + high[2]) / 2};
  const Vec h = {(high[0] - low[0]) / 2, (high[1] - low[1]) / 2, (high[2] - low[2]) / 2};
  struct Side {
    Vec n, up;
  };
  const Side sides[] = {{{1, 0, 0}, {0, 1, 0}},  {{-1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 1, 0}},
                        {{0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}}};
  for (const Side& s : sides) {
    // Seen from outside, right is the normal crossed with up (y up, z into the screen).
    const Vec r = Cross(s.n, s.up);
    const Vec centre = {c[0] + s.n[0] * h[0], c[1] + s.n[1] * h[1], c[2] + s.n[2] * h[2]};
    const Vec right = {r[0] * h[0], r[1] * h[1], r[2] * h[2]};
    const Vec up = {s.up[0] * h[0], s.up[1] * h[1], s.up[2] * h[2]};
    AddQuad(o, centre, s.n, right, up, tiles, bone);
  }
}

tw::PolObject Object(const char* name, int32_t material)
{
  tw::PolObject o;
  o.name = name;
  o.material = material;
  return o;
}

tw::PolMaterial Material(const char* name, const char* texture)
{
  tw::PolMaterial m;
  m.name = name;
  m.textures = {{texture, 1, 1.0f, 1.0f}};
  return m;
}

// Pictures ---------------------------------------------------------------------------------

void Fill(tw::Picture& p, uint8_t r, uint8_t g, uint8_t b)
{
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      uint8_t* px = p.At(x, y);
      px[0] = r, px[1] = g, px[2] = b, px[3] = 255;
    }
}

void Shade(uint8_t* px, int delta)
{
  for (int k = 0; k < 3; ++k) px[k] = static_cast<uint8_t>(std::clamp(px[k] + delta, 0, 255));
}

// Sea water: deep blue with lighter ripples.
tw::Picture Water()
{
  tw::Picture p(64, 64);
  Fill(p, 32, 84, 132);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const float ripple = std::sin(float(x) * kPi / 8 + 2 * std::sin(float(y) * kPi / 16));
      if (ripple > 0.85f) Shade(p.At(x, y), 60);
    }
  return p;
}

// Quay stones: grey blocks with dark joints, rows offset by half a block.
tw::Picture Stone()
{
  tw::Picture p(64, 64);
  Fill(p, 150, 146, 138);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const int shift = (y / 16) % 2 ? 16 : 0;
      if (y % 16 == 0 || (x + shift) % 32 == 0) Shade(p.At(x, y), -70);
      else if ((x * 7 + y * 13) % 11 == 0) Shade(p.At(x, y), -15);
    }
  return p;
}

// Planks: warm brown boards with dark seams and a frame round the edge.
tw::Picture Wood()
{
  tw::Picture p(64, 64);
  Fill(p, 150, 98, 52);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      if (x < 4 || x >= 60 || y < 4 || y >= 60) Shade(p.At(x, y), -45);
      else if (y % 12 == 0) Shade(p.At(x, y), -60);
    }
  return p;
}

// The sailor's clothes: a navy jumper with white stripes.
tw::Picture Cloth()
{
  tw::Picture p(32, 32);
  Fill(p, 28, 40, 92);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      if (y % 8 < 2) {
        uint8_t* px = p.At(x, y);
        px[0] = px[1] = px[2] = 235;
      }
  return p;
}

// A droplet of spray: a soft white disc fading to transparent.
tw::Picture Drop()
{
  tw::Picture p(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const float dx = float(x) - 7.5f, dy = float(y) - 7.5f;
      const float d = std::sqrt(dx * dx + dy * dy) / 8.0f;
      uint8_t* px = p.At(x, y);
      px[0] = 230, px[1] = 244, px[2] = 255;
      px[3] = static_cast<uint8_t>(255.0f * std::clamp(1.0f - d, 0.0f, 1.0f));
    }
  return p;
}

// Models -----------------------------------------------------------------------------------

// The harbour, in metres: the sea at height 0 (24 by 24), the quay across the back (top at
// 1, front edge at z = 1), two crates on it, a boat moored in front.
tw::PolModel Harbour()
{
  tw::PolModel m;
  m.materials = {Material("water", "water.png"), Material("stone", "stone.png"), Material("wood", "wood.png")};
  tw::PolObject sea = Object("sea", 0);
  AddQuad(sea, {0, 0, 0}, {0, 1, 0}, {12, 0, 0}, {0, 0, 12}, 8, kNoBone);
  tw::PolObject quay = Object("quay", 1);
  AddBox(quay, {-12, -0.5f, 1}, {12, 1, 12}, 4, kNoBone);
  tw::PolObject crates = Object("crates", 2);
  AddBox(crates, {-4.2f, 1, 2.5f}, {-3.2f, 2, 3.5f}, 1, kNoBone);
  AddBox(crates, {-3.0f, 1, 2.8f}, {-2.2f, 1.8f, 3.6f}, 1, kNoBone);
  AddBox(crates, {-3.9f, 2, 2.8f}, {-3.3f, 2.6f, 3.4f}, 1, kNoBone);
  tw::PolObject boat = Object("boat", 2);
  AddBox(boat, {1.5f, -0.2f, -2.4f}, {5.5f, 0.5f, -0.8f}, 2, kNoBone);
  AddBox(boat, {3.4f, 0.5f, -1.7f}, {3.6f, 3.5f, -1.5f}, 1, kNoBone);
  m.objects = {sea, quay, crates, boat};
  return m;
}

constexpr int32_t kRootBone = 10;
constexpr int32_t kArmBone = 11;
// Where the arm turns, in metres from the sailor's feet.
constexpr Vec kShoulder = {0.25f, 1.45f, 0.0f};

// The sailor: body and head on the root bone, the right arm held out sideways on its own
// bone from the shoulder.
tw::PolModel Sailor()
{
  tw::PolModel m;
  m.materials = {Material("cloth", "cloth.png"), Material("skin", "wood.png")};
  tw::PolObject body = Object("body", 0);
  AddBox(body, {-0.25f, 0, -0.15f}, {0.25f, 1.5f, 0.15f}, 1, kRootBone);
  AddBox(body, {-0.45f, 1.3f, -0.08f}, {-0.25f, 1.45f, 0.08f}, 1, kRootBone);
  tw::PolObject head = Object("head", 1);
  AddBox(head, {-0.14f, 1.5f, -0.14f}, {0.14f, 1.8f, 0.14f}, 1, kRootBone);
  tw::PolObject arm = Object("arm", 0);
  AddBox(arm, {kShoulder[0], kShoulder[1] - 0.15f, -0.08f}, {kShoulder[0] + 0.6f, kShoulder[1], 0.08f}, 1, kArmBone);
  m.objects = {body, head, arm};
  m.bones.push_back({"root", uint32_t(kRootBone), 0xFFFFFFFFu, {}, {1, 0, 0, 0}});
  tw::PolBone shoulder{"arm", uint32_t(kArmBone), uint32_t(kRootBone), {}, {1, 0, 0, 0}};
  for (int a = 0; a < 3; ++a) shoulder.translation[a] = kShoulder[size_t(a)] * kMetre;
  m.bones.push_back(shoulder);
  return m;
}

// The wave: the arm swings up and down about the shoulder between 20 and 80 degrees, one
// swing and back over the loop, so the last frame meets the first.
tw::MotFile Wave()
{
  tw::MotFile file;
  file.frameCount = kWaveFrames;
  tw::MotBone root{"root", uint32_t(kRootBone), 0xFFFFFFFFu, {}};
  tw::MotBone arm{"arm", uint32_t(kArmBone), uint32_t(kRootBone), {}};
  for (int f = 0; f < kWaveFrames; ++f) {
    root.frames.push_back(tw::MotFrame{});
    const float phase = 2 * kPi * float(f) / float(kWaveFrames);
    const float angle = (50.0f - 30.0f * std::cos(phase)) * kPi / 180.0f;
    tw::MotFrame frame;
    for (int a = 0; a < 3; ++a) frame.position[a] = kShoulder[size_t(a)] * kMetre;
    frame.rotation[0] = std::cos(angle / 2);
    frame.rotation[3] = std::sin(angle / 2);
    arm.frames.push_back(frame);
  }
  file.bones = {root, arm};
  return file;
}

// The spray: droplets thrown up all through the effect, each falling back over its second
// of life.
std::string Spray()
{
  return common::ToSjis(std::string("ループ開始フレーム = ") + std::to_string(kSprayLoopStart) +
                        "\r\nループ終了フレーム = " + std::to_string(kSprayLoopEnd) +
                        "\r\n"
                        "オブジェクト \"spray\" = {\r\n"
                        "  種類 = ビルボード\r\n"
                        "  テクスチャ = \"drop\"\r\n"
                        "  ブレンドタイプ = 加算\r\n"
                        "  位置リスト = { 0, 0, 0, 0 }, { 120, 0, 0, 0 }\r\n"
                        "  個数 = 160\r\n"
                        "  子フレーム = 30\r\n"
                        "  方向タイプ = 指定方向\r\n"
                        "  方向 = 0, 1, 0\r\n"
                        "  方向角度 = 35\r\n"
                        "  速度 = 3.5, 1\r\n"
                        "  自由落下 = 1\r\n"
                        "  開始サイズ = 0.3, 0.1\r\n"
                        "  終了サイズ = 0.12\r\n"
                        "  アルファフェードアウトフレーム = 8\r\n"
                        "  乱数の種 = 106\r\n"
                        "}\r\n");
}

// The scene's light: the engine's defaults, with every later value left at 0.
std::vector<uint8_t> Light()
{
  auto list = common::CRef<engine3d::data::CLightParamList>::Adopt(new engine3d::data::CLightParamList());
  std::vector<float> values(engine3d::data::litp::kValueCount);
  for (int i = 0; i < engine3d::data::litp::kValueCount; ++i) values[size_t(i)] = list->Get(i);
  return tw::LitpFile(engine3d::data::litp::kVersion, values);
}

// How far the sailor's meshes reach past his bones' origins, in metres: his shadow's sphere
// is the box of those origins (his feet and his shoulder) widened by this much. The raised
// arm reaches furthest: 0.6 m out from the shoulder, about 0.61 m outside the box's own
// sphere at the top of the wave; the head top comes next, about 0.38 m outside. Anything
// outside the sphere is cut from the shadow map.
constexpr float kShadowBoneRadius = 0.65f;

// The sailor's definitions: his shadow bone radius, and the wave's frame range, looped whole.
std::vector<uint8_t> Definitions()
{
  using defs::Node;
  const Node wave(kWave, std::nullopt,
                  {Node(common::ToSjis("モーション名"), defs::Str(kWave)),
                   Node(common::ToSjis("フレーム"), defs::Array({defs::Float(0), defs::Float(kWaveFrames - 1)}))});
  const Node sailor(kSailor, std::nullopt,
                    {Node(common::ToSjis("影ボーン半径"), defs::Float(kShadowBoneRadius)),
                     Node(common::ToSjis("モーション"), std::nullopt, {wave})});
  return defs::BuildDefinitionFile({defs::Record(kSailor, defs::Tree(sailor))});
}

std::string In(const char* folder, const std::string& file) { return std::string(folder) + "\\" + file; }

}  // namespace

std::vector<SArchiveFile> AllFiles()
{
  std::vector<SArchiveFile> files;
  files.push_back({"3DData.ex", Definitions()});
  files.push_back({In(kHarbour, "harbour.pol"), tw::WritePol(Harbour())});
  files.push_back({In(kHarbour, "water.png"), tw::WritePng(Water())});
  files.push_back({In(kHarbour, "stone.png"), tw::WritePng(Stone())});
  files.push_back({In(kHarbour, "wood.png"), tw::WritePng(Wood())});
  files.push_back({In(kSailor, "sailor.pol"), tw::WritePol(Sailor())});
  files.push_back({In(kSailor, std::string(kWave) + ".mot"), tw::WriteMot(Wave())});
  files.push_back({In(kSailor, "cloth.png"), tw::WritePng(Cloth())});
  files.push_back({In(kSailor, "wood.png"), tw::WritePng(Wood())});
  files.push_back({In(kSpray, "spray.3de"), [] {
                     const std::string text = Spray();
                     return std::vector<uint8_t>(text.begin(), text.end());
                   }()});
  files.push_back({In(kSpray, "drop.png"), tw::WritePng(Drop())});
  files.push_back({kLight, Light()});
  return files;
}

std::vector<uint8_t> Archive()
{
  std::vector<tw::OQREntry> entries;
  for (SArchiveFile& file : AllFiles()) entries.push_back({file.name, std::move(file.bytes), 0, {}});
  return tw::OQRArchive(2, entries);
}

}  // namespace demo::scene3d
