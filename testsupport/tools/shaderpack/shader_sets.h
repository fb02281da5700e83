#pragma once
// The shader families the packer knows: per family the key ranges of each stage and the
// key fields that become defines of the family's template.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace shaderpack {

struct KeyField {
  const char* name;
  int shift;
  int width;
};

// A stage's keys first..last; each field is read from the key's own bits.
struct StageKeys {
  bool vertex;
  uint32_t first;
  uint32_t last;
  std::span<const KeyField> fields;
};

struct ShaderFamily {
  const char* name;
  std::span<const StageKeys> stages;
};

// Null for an unknown name.
const ShaderFamily* FindFamily(std::string_view name);

// The stage a key belongs to in the family; null when no stage holds it.
const StageKeys* FindStage(const ShaderFamily& family, uint32_t key);

// The full GLSL 330 source of the key: version line, stage and field defines, the clip
// helper for vertex stages, then the template.
std::string KeySource(const StageKeys& stage, uint32_t key, std::string_view templateText);

}  // namespace shaderpack
