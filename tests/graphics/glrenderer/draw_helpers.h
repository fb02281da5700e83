#pragma once
// A full-target textured quad drawn the way the device's own shaders draw: Direct3D clip
// coordinates through ToGlClip, texture stage 0, an explicit level of detail.
#include <gtest/gtest.h>

#include <string>

#include "graphics/glrenderer/buffers.h"
#include "platform/gpu/gl_draw.h"

namespace graphics_test {

class CQuadDrawer {
public:
  explicit CQuadDrawer(glrenderer::CRenderDevice* device, float z = 0.5f) : m_quad(device)
  {
    std::string vs = std::string("#version 330 core\n") + platform::gpu::kClipEpilogue +
                     "layout(location = 0) in vec4 position;\n"
                     "layout(location = 5) in vec2 uv0;\n"
                     "out vec2 uv;\n"
                     "void main() { uv = uv0; gl_Position = ToGlClip(position); }\n";
    const char* fs =
        "#version 330 core\n"
        "uniform sampler2D decale;\n"
        "uniform float lod;\n"
        "in vec2 uv;\n"
        "out vec4 color;\n"
        "void main() { color = textureLod(decale, uv, lod); }\n";
    std::string log;
    m_program = platform::gpu::CreateProgram(vs.c_str(), fs, &log);
    EXPECT_NE(m_program, 0u) << log;
    // Corners top-left, top-right, bottom-left, bottom-right; v = 0 is the top row.
    const float vertices[] = {-1, 1, z, 1, 0, 0, 1, 1, z, 1, 1, 0, -1, -1, z, 1, 0, 1, 1, -1, z, 1, 1, 1};
    const int codes[] = {0, 6};
    EXPECT_TRUE(m_quad.CreateStatic(4, codes, 2, vertices));
  }
  ~CQuadDrawer() { platform::gpu::DeleteProgram(m_program); }

  glrenderer::CVertexBuffer& Quad() { return m_quad; }

  bool Draw(float lod = 0.0f)
  {
    platform::gpu::UseProgram(m_program);
    platform::gpu::SetUniformFloat(m_program, "lod", lod);
    return m_quad.Bind() && m_quad.DrawTriangleStrip();
  }

private:
  glrenderer::CVertexBuffer m_quad;
  uint32_t m_program = 0;
};

}  // namespace graphics_test
