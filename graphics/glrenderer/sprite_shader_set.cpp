/*
 * Builds GL programs from one shader container on demand and keeps them in a map, next to the two
 * constant buffers their draws read. Load has to succeed before GetProgram yields anything; a
 * non-null m_device is the mark of a loaded set, and it stays set through a reset.
 */
#include "graphics/glrenderer/sprite_shader_set.h"

#include <cstdio>
#include <string>

#include "graphics/glrenderer/sprite_shader_source.h"
#include "platform/gpu/gl_draw.h"

namespace glrenderer {

bool CShaderSet::Load(CRenderDevice* device)
{
  Release();
  if (!device || !OpenShaderResource(m_resourceId, m_archive)) return false;
  // Set before MakeBuffers, which hands it to both buffers; Release clears it again on failure.
  m_device = device;
  if (!MakeBuffers()) {
    Release();
    return false;
  }
  return true;
}

bool CShaderSet::MakeBuffers()
{
  m_vertex = std::make_unique<CConstantBuffer>(m_device);
  m_pixel = std::make_unique<CConstantBuffer>(m_device);
  return m_vertex->Create(m_vertexBytes) && m_pixel->Create(m_pixelBytes);
}

void CShaderSet::Release()
{
  ReleaseForReset();
  for (auto& entry : m_programs) platform::gpu::DeleteProgram(entry.second);
  m_programs.clear();
  m_archive.Close();
  m_device = nullptr;
}

void CShaderSet::ReleaseForReset()
{
  m_vertex.reset();
  m_pixel.reset();
}

bool CShaderSet::RestoreAfterReset() { return m_device && MakeBuffers(); }

uint32_t CShaderSet::GetProgram(uint32_t vertexKey, uint32_t pixelKey)
{
  if (!m_device) return 0;
  // Vertex key in the high half, pixel key in the low: 256 and 13 make 0x000001000000000D.
  const uint64_t key = (uint64_t(vertexKey) << 32) | pixelKey;
  if (auto it = m_programs.find(key); it != m_programs.end()) return it->second;
  std::string log;
  const uint32_t program = CreateProgramFromArchive(m_archive, vertexKey, pixelKey, &log);
  // A failed pair is not stored, so the next request for it tries and reports again.
  if (!program) {
    std::fprintf(stderr, "shader %u/%u: %s\n", vertexKey, pixelKey, log.c_str());
    return 0;
  }
  m_programs.emplace(key, program);
  return program;
}

}  // namespace glrenderer
