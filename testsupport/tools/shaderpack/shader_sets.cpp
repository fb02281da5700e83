#include "testsupport/tools/shaderpack/shader_sets.h"

#include "platform/gpu/gl_draw.h"

namespace shaderpack {
namespace {

// Sprite keys: vertex 256 + 4 x texture slots + 2 x clipper + w flag; pixel 512 x
// texture slots + blend type + 4 x multiply alpha + 8 x texture alpha + 16 x add colour
// + 32 x multiply colour + 64 x clipper + 128 x YUV.
constexpr KeyField kSpriteVertexFields[] = {{"W_FLAG", 0, 1}, {"CLIPPER", 1, 1}, {"SLOTS", 2, 1}};
constexpr KeyField kSpritePixelFields[] = {{"BLEND_TYPE", 0, 2}, {"MUL_ALPHA", 2, 1}, {"TEX_ALPHA", 3, 1},
                                           {"ADD_RGB", 4, 1},    {"MUL_RGB", 5, 1},   {"CLIPPER", 6, 1},
                                           {"YUV", 7, 1},        {"SLOTS", 9, 1}};
constexpr StageKeys kSpriteStages[] = {
    {true, 256, 263, kSpriteVertexFields}, {false, 0, 255, kSpritePixelFields}, {false, 512, 767, kSpritePixelFields}};

// Transformed keys: vertex 32; pixel 16 x texture + 8 x vertex colour + 4 x vertex alpha
// + 2 x texture alpha + multiply colour.
constexpr KeyField kTransformedPixelFields[] = {
    {"MUL_COLOR", 0, 1}, {"TEXTURE_ALPHA", 1, 1}, {"VERTEX_ALPHA", 2, 1}, {"VERTEX_COLOR", 3, 1}, {"TEXTURE", 4, 1}};
constexpr StageKeys kTransformedStages[] = {{true, 32, 32, {}}, {false, 0, 31, kTransformedPixelFields}};

// The bicubic filter has one pixel shader and borrows the transformed vertex shader.
constexpr StageKeys kBicubicStages[] = {{false, 0, 0, {}}};

constexpr ShaderFamily kFamilies[] = {
    {"sprite", kSpriteStages}, {"transformed", kTransformedStages}, {"bicubic", kBicubicStages}};

void Define(std::string& s, const char* name, uint32_t value)
{
  s += "#define ";
  s += name;
  s += ' ';
  s += std::to_string(value);
  s += '\n';
}

}  // namespace

const ShaderFamily* FindFamily(std::string_view name)
{
  for (const ShaderFamily& f : kFamilies)
    if (name == f.name) return &f;
  return nullptr;
}

const StageKeys* FindStage(const ShaderFamily& family, uint32_t key)
{
  for (const StageKeys& s : family.stages)
    if (key >= s.first && key <= s.last) return &s;
  return nullptr;
}

std::string KeySource(const StageKeys& stage, uint32_t key, std::string_view templateText)
{
  std::string s = "#version 330 core\n";
  Define(s, "VERTEX_STAGE", stage.vertex ? 1 : 0);
  Define(s, "PIXEL_STAGE", stage.vertex ? 0 : 1);
  for (const KeyField& f : stage.fields) Define(s, f.name, (key >> f.shift) & ((1u << f.width) - 1));
  if (stage.vertex) s += platform::gpu::kClipEpilogue;
  s += "#line 1\n";
  s += templateText;
  return s;
}

}  // namespace shaderpack
