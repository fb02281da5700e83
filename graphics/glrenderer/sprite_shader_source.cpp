/*
 * Loads shader text from the program's resources and links it into GL programs. The keyed path
 * opens a container, fetches the vertex and pixel entries and hands both to LinkShaderProgram,
 * which also ties samplers and constant blocks to fixed slots. Raw resources skip the container:
 * their text can go to LinkShaderProgram directly.
 */
#include "graphics/glrenderer/sprite_shader_source.h"

#include <vector>

#include "graphics/glrenderer/sprite_shader_keys.h"
#include "platform/gpu/gl_draw.h"
#include "platform/system/resource_data.h"

namespace glrenderer {
namespace {

// The container is opened anew for each call and dropped at its end; CShaderSet keeps its own open
// instead.
uint32_t ProgramFromResource(int32_t resourceId, uint32_t vertexKey, uint32_t pixelKey, std::string* log)
{
  shaderarchive::CShaderArchive archive;
  if (!OpenShaderResource(resourceId, archive)) {
    if (log) *log = "no shader container " + std::to_string(resourceId);
    return 0;
  }
  return CreateProgramFromArchive(archive, vertexKey, pixelKey, log);
}

}  // namespace

bool OpenShaderResource(int32_t resourceId, shaderarchive::CShaderArchive& archive)
{
  // Closed first, so a missing resource does not leave the former container open.
  archive.Close();
  std::vector<uint8_t> bytes;
  return platform::system::LoadResourceData(resourceId, "SLK", bytes) && archive.OpenMemory(bytes);
}

std::string ShaderResourceText(int32_t resourceId, const char* type)
{
  std::vector<uint8_t> bytes;
  if (!platform::system::LoadResourceData(resourceId, type, bytes)) return {};
  return std::string(bytes.begin(), bytes.end());
}

uint32_t LinkShaderProgram(const std::string& vertexSource, const std::string& pixelSource, std::string* log)
{
  // ShaderResourceText reports a missing resource as an empty string, so that case ends here
  // before the compiler sees it.
  if (vertexSource.empty() || pixelSource.empty()) {
    if (log) *log = "no shader for the key";
    return 0;
  }
  const uint32_t program = platform::gpu::CreateProgram(vertexSource.c_str(), pixelSource.c_str(), log);
  if (!program) return 0;
  platform::gpu::BindProgramSampler(program, "DecaleMap", 0);
  // Slot 0 shares unit 0 with DecaleMap, slot 1 goes to unit 8 and slot 7 to unit 14, which leaves
  // unit 1 to AlphaClipperMap.
  for (int slot = 0; slot < kMaxSpriteTextureSlots; ++slot) {
    const std::string name = "DecaleMaps[" + std::to_string(slot) + "]";
    platform::gpu::BindProgramSampler(program, name.c_str(), SpriteSlotUnit(slot));
  }
  platform::gpu::BindProgramSampler(program, "AlphaClipperMap", 1);
  platform::gpu::BindProgramBlock(program, "VertexConstants", 0);
  platform::gpu::BindProgramBlock(program, "PixelConstants", 1);
  return program;
}

uint32_t CreateProgramFromArchive(shaderarchive::CShaderArchive& archive, uint32_t vertexKey, uint32_t pixelKey,
                                  std::string* log)
{
  std::vector<uint8_t> vertex, pixel;
  // Both keys index the same container, so vertex and pixel key ranges must not overlap: sprite
  // vertex keys 256..263 sit between the pixel ranges 0..255 and 512..767.
  if (!archive.Get(vertexKey, vertex) || !archive.Get(pixelKey, pixel)) {
    if (log) *log = "no shader for the key";
    return 0;
  }
  return LinkShaderProgram(std::string(vertex.begin(), vertex.end()), std::string(pixel.begin(), pixel.end()), log);
}

uint32_t CreateSpriteProgram(uint32_t vertexKey, uint32_t pixelKey, std::string* log)
{
  return ProgramFromResource(kSpriteShaderResource, vertexKey, pixelKey, log);
}

uint32_t CreateTransformedProgram(uint32_t vertexKey, uint32_t pixelKey, std::string* log)
{
  return ProgramFromResource(kTransformedShaderResource, vertexKey, pixelKey, log);
}

}  // namespace glrenderer
