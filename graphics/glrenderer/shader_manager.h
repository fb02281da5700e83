#pragma once
// Supplies the shaders of every 3D draw and of the four screen filters and fills their
// constants. A request's shader record picks the vertex and pixel keys; a request equal
// to the current record keeps the bound program and only refreshes the constants.
//
// Our shaders are GLSL written for this renderer (shader_source_3d.h), linked per (vertex
// key, pixel key) pair on first use and kept for the manager's life. Shader containers
// and development sources of other renderers are not read: their code cannot run here.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "contracts/graphics/render_param.h"
#include "contracts/graphics/shader_param.h"
#include "graphics/glrenderer/buffers.h"
#include "graphics/glrenderer/program_table.h"
#include "graphics/glrenderer/shader_constants_3d.h"
#include "graphics/glrenderer/shader_param.h"

namespace glrenderer {

class CRenderDevice;

class CShaderManager {
public:
  struct Hooks {
    // Makes the program current through the engine's binding cache.
    std::function<bool(uint32_t program)> useProgram;
    // The common message box, UTF-8 text.
    std::function<void(const char* text)> showMessage;
  };

  CShaderManager(CRenderDevice* device, Hooks hooks);
  virtual ~CShaderManager();
  CShaderManager(const CShaderManager&) = delete;
  CShaderManager& operator=(const CShaderManager&) = delete;

  // Makes the six constant buffers; false when one cannot be made.
  bool Init();
  // Lets go of the current shaders, every cached program and the constant buffers.
  void Clear();

  bool Set3DShader(const IRenderParam& render, const IDrawParam& draw, const IShaderParam& shader, int alphaTestMode,
                   float alphaTestReference, float specularPower);
  bool SetBlurShader(bool gauss, bool wide, int taps, bool horizontal, int width, int height);
  bool SetDepthOfFieldShader(float p1, float p2, float p3, float p4, float width, float height);
  bool SetSSAOShader(float fieldOfView, int a, int b, float s1, float s2, float s3, float turns, float inner,
                     float outer, float nearZ, float farZ, int width, int height);
  bool SetBicubicShader(int destinationWidth, int destinationHeight, int sourceWidth, int sourceHeight);
  // The next request selects its shaders again.
  void ResetCurrentShader();

  const CShaderParam& GetCurrentRecord() const { return m_current; }
  uint32_t GetCurrentVertexKey() const { return m_vertexKey; }
  uint32_t GetCurrentPixelKey() const { return m_pixelKey; }
  size_t GetProgramCount() const { return m_programs.Size(); }
  // The program linked before for the pair, or 0: no source is made, compiled or hashed.
  uint32_t FindProgram(uint32_t vertexKey, uint32_t pixelKey) const
  {
    return m_programs.Find(CProgramTable::Pair(vertexKey, pixelKey));
  }

private:
  enum Buffer { kRendererVertex, kRendererPixel, kShadowVertex, kShadowPixel, kFilterVertex, kFilterPixel, kBuffers };

  bool Start(const IShaderParam& shader, int alphaTestMode);
  uint32_t GetProgram(uint32_t vertexKey, uint32_t pixelKey);
  bool StartFilter(const CShaderParam& preset);
  // The first `vertexBytes` of the vertex data (all of it when 0) and all the pixel data.
  bool Upload(Buffer vertex, const void* vertexData, Buffer pixel, const void* pixelData, int vertexBytes = 0);
  void Message(const char* text);

  CRenderDevice* m_device;
  Hooks m_hooks;
  CShaderParam m_current;
  uint32_t m_vertexKey = 0;
  uint32_t m_pixelKey = 0;
  uint32_t m_program = 0;
  CProgramTable m_programs;
  std::unique_ptr<CConstantBuffer> m_buffers[kBuffers];
  // The 3D draws' constant images, kept from draw to draw (the filters make their own).
  std::vector<CConstantImage> m_images;
};

}  // namespace glrenderer
