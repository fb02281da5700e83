#pragma once
// The two 2D shader families as the engine uses them: the family's container from the
// program's resources, a program per (vertex key, pixel key) made on first use and kept
// for the set's life, and the set's two constant buffers.
#include <cstdint>
#include <map>
#include <memory>

#include "graphics/glrenderer/buffers.h"
#include "graphics/glrenderer/sprite_shader_keys.h"
#include "graphics/shaderarchive/shader_archive.h"

namespace glrenderer {

class CRenderDevice;

class CShaderSet {
public:
  CShaderSet(int32_t resourceId, int vertexBytes, int pixelBytes)
      : m_resourceId(resourceId), m_vertexBytes(vertexBytes), m_pixelBytes(pixelBytes)
  {
  }
  ~CShaderSet() { Release(); }
  CShaderSet(const CShaderSet&) = delete;
  CShaderSet& operator=(const CShaderSet&) = delete;

  // False when the container resource is missing, empty or damaged, or the buffers fail.
  bool Load(CRenderDevice* device);
  void Release();
  bool IsLoaded() const { return m_device != nullptr; }
  // Only the constant buffers go for a reset; the programs live in the context.
  void ReleaseForReset();
  bool RestoreAfterReset();

  // The program of the pair, made when first asked; 0 when a key has no entry or the pair
  // does not build.
  uint32_t GetProgram(uint32_t vertexKey, uint32_t pixelKey);
  bool UploadVertex(const void* data) { return m_vertex && m_vertex->Update(data) && m_vertex->BindToVertexStage(); }
  bool UploadPixel(const void* data) { return m_pixel && m_pixel->Update(data) && m_pixel->BindToPixelStage(); }
  size_t GetProgramCount() const { return m_programs.size(); }

private:
  bool MakeBuffers();

  int32_t m_resourceId;
  shaderarchive::CShaderArchive m_archive;
  int m_vertexBytes;
  int m_pixelBytes;
  CRenderDevice* m_device = nullptr;
  std::unique_ptr<CConstantBuffer> m_vertex;
  std::unique_ptr<CConstantBuffer> m_pixel;
  std::map<uint64_t, uint32_t> m_programs;
};

}  // namespace glrenderer
