/*
 * Filter, clear, state and unbind calls become text in a log owned by someone else, where they
 * interleave with the binds and draws of the graph engine sharing it. That owner must outlive this
 * object. The three filter setters log first and then answer `filters`, so a refused filter still
 * shows as the last thing asked for.
 */
#pragma once
// The post passes' device seam as a recorder writing into a recording graph engine's
// log.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine3d/renderer/post_device.h"
#include "graph_engine_fake.h"

namespace engine3d::renderer::fakes {

class CRecordingPostDevice final : public IPostDevice {
public:
  explicit CRecordingPostDevice(std::vector<std::string>& log) : m_log(log) {}

  bool SetBlurShader(int32_t switch1, int32_t switch2, int32_t taps, int32_t direction, int32_t width,
                     int32_t height) override
  {
    m_log.push_back("blur shader " + std::to_string(switch1) + " " + std::to_string(switch2) + " " +
                    std::to_string(taps) + " " + std::to_string(direction) + " " + std::to_string(width) + "x" +
                    std::to_string(height));
    return filters;
  }
  bool SetDepthOfFieldShader(float farZ, float value1, float value2, float value3, float width, float height) override
  {
    m_log.push_back("dof shader " + Number(farZ) + " " + Number(value1) + " " + Number(value2) + " " +
                    Number(value3) + " " + Number(width) + "x" + Number(height));
    return filters;
  }
  bool SetSSAOShader(const SOcclusionShaderArgs& args) override
  {
    // The log line carries only the name; a test reads the many arguments from this copy, which
    // holds the latest call.
    lastOcclusion = args;
    m_log.push_back("ssao shader");
    return filters;
  }
  bool SetTransformedSpriteColour(bool texture, bool vertexColour, bool vertexAlpha, bool textureAlpha,
                                  uint32_t colour) override
  {
    char text[64];
    // The four switches print as single digits, so true, false, false, true with white gives
    // "transformed 1001 FFFFFFFF".
    std::snprintf(text, sizeof text, "transformed %d%d%d%d %08X", texture, vertexColour, vertexAlpha, textureAlpha,
                  colour);
    m_log.push_back(text);
    return true;
  }
  bool ClearTargetAndDepth(uint32_t argb, float depth) override
  {
    char text[64];
    std::snprintf(text, sizeof text, "clear %08X depth %g", argb, depth);
    m_log.push_back(text);
    return true;
  }
  bool SetAlphaTest(int32_t mode, int32_t reference) override
  {
    m_log.push_back("alpha test " + std::to_string(mode) + " " + std::to_string(reference));
    return true;
  }
  int32_t GetViewWidth() override { return viewWidth; }
  int32_t GetViewHeight() override { return viewHeight; }
  void UnbindStage(int32_t stage) override { m_log.push_back("unbind " + std::to_string(stage)); }
  // Answering false plays a device that lost the buffer's contents, which makes a sprite's Refresh
  // write its quad again.
  bool HasContents(IVertexBuffer&) override { return contentsKept; }

  static std::string Number(float v)
  {
    char text[32];
    // %g drops trailing zeros and rounds to six digits, so 70.0f logs as 70 and 0.05f as 0.05.
    std::snprintf(text, sizeof text, "%g", v);
    return text;
  }

  bool filters = true;
  bool contentsKept = true;
  int32_t viewWidth = 640;
  int32_t viewHeight = 480;
  SOcclusionShaderArgs lastOcclusion;

private:
  std::vector<std::string>& m_log;
};

}  // namespace engine3d::renderer::fakes
