#pragma once
// Writes POL model files of every version (0 to 5) for tests, fuzz seeds and benchmarks.
// Each field is written only in the versions that have it and in that version's width:
// weight counts and bone ids as i32 in versions 0-1 and i16 from 2, colours as three
// floats in 0-1 and ARGB words from 2, UV set B from 1, set C and extra bytes from 3,
// alphas from 2, the two-level material tree in 0-3 and the recursive one from 4.
// Overrides build damaged shapes.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testsupport::writers {

struct PolTexture {
  std::string name;
  uint32_t kind = 1;
  float scaleU = 1.0f, scaleV = 1.0f;  // written from version 3
};

struct PolMaterial {
  std::string name;
  bool multi = false;  // versions 0-3: a multi-material without children writes -1 children
  std::vector<PolTexture> textures;
  std::vector<PolMaterial> children;
};

struct PolWeight {
  int32_t bone = 0;
  float weight = 1.0f;
};

struct PolVertex {
  float x = 0, y = 0, z = 0;  // in file units (the reader scales by 0.0254)
  std::vector<PolWeight> weights;
};

struct PolFace {
  int32_t vertices[3] = {0, 1, 2};
  int32_t uv[3][3] = {};  // [set][corner]; sets 2 and 3 written when B / C > 0
  int32_t colours[3] = {};
  int32_t alphas[3] = {};  // written when the alpha table is not empty
  int32_t extras[3] = {};  // written when the extra-byte table is not empty
  float normals[3][3] = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
  int32_t subMaterial = 0;
};

struct PolObject {
  std::string name = "object";
  int32_t material = 0;
  std::vector<PolVertex> vertices;
  std::vector<float> uvA, uvB, uvC;  // u, v pairs
  std::vector<uint32_t> colours;     // ARGB, versions 2-5
  std::vector<float> floatColours;   // r, g, b triples, versions 0-1
  std::vector<uint8_t> alphas;
  std::vector<uint8_t> extras;
  std::vector<PolFace> faces;
  std::vector<PolObject> nested;  // versions 0-1: the nested block after the body
  // Damage.
  std::optional<int32_t> vertexCount, faceCount;
  uint32_t nestedWord = 1;
};

struct PolBone {
  std::string name;
  uint32_t id = 0;
  uint32_t parent = 0xFFFFFFFFu;
  float translation[3] = {};
  float rotation[4] = {1, 0, 0, 0};  // w, x, y, z as stored
};

struct PolModel {
  uint32_t version = 4;
  std::vector<PolMaterial> materials;
  std::vector<std::optional<PolObject>> objects;  // nullopt: an empty slot
  std::vector<PolBone> bones;
  // Damage.
  std::string magic = "POL";
  std::optional<uint32_t> objectMarker;  // written instead of 0 before every body
};

std::vector<uint8_t> WritePol(const PolModel& model);

// A one-material, one-object model with `triangles` separate triangles of a grid, each
// corner with a normal, two UV sets and four weights over eight bones.
PolModel GeneratedPol(int triangles, uint32_t version = 4);

struct SeedPol {
  std::string name;
  std::vector<uint8_t> bytes;
  bool reads;  // what the reader is meant to answer
};

// The fuzz seeds of the POL reader: every version, and damaged shapes.
std::vector<SeedPol> PolSeeds();

}  // namespace testsupport::writers
