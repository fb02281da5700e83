/*
 * Both fakes write to a log the test owns and passes in, so device calls and draw passes appear in
 * one sequence whose order can be checked. The test sets the answers beforehand through the public
 * fields: caps, pixels, pitch and failPass.
 */
#pragma once
// A view device and a drawable that note what the view's frame asks of them in one log.
#include <string>
#include <vector>

#include "engine3d/renderer/draw_instance.h"
#include "engine3d/renderer/view_frame.h"
#include "graph_engine_fake.h"

namespace engine3d::renderer::fakes {

class CLoggingDevice final : public IViewDevice {
public:
  explicit CLoggingDevice(Log& log) : m_log(log) {}
  SViewCaps QueryCaps() override
  {
    ++capsQueries;
    return caps;
  }
  // Levels up to 4 are accepted and higher ones refused, so a request for 8 meets an unsupported
  // level.
  bool IsMultiSampleSupported(int32_t level) override { return level <= 4; }
  void SetRasterizerState(int32_t state) override { m_log.push_back("rasterizer " + std::to_string(state)); }
  void SetColorWrites(bool on) override { m_log.push_back(on ? "colour on" : "colour off"); }
  bool ReadTarget(IRenderTexture& target, std::vector<uint8_t>& out, int32_t& rowPitch) override
  {
    m_log.push_back("read " + std::to_string(target.GetWidth()) + "x" + std::to_string(target.GetHeight()));
    // The pixels are copied, so repeated reads give the same data; unless the test sets them, the
    // read succeeds with no bytes and a pitch of 0.
    out = pixels;
    rowPitch = pitch;
    return true;
  }
  std::vector<uint8_t> pixels;
  int32_t pitch = 0;
  SViewCaps caps;
  int capsQueries = 0;

private:
  Log& m_log;
};

class CLoggingDrawable final : public CDrawInstance {
public:
  explicit CLoggingDrawable(Log& log) : m_log(log) {}
  bool Draw(int32_t pass, CRenderer*, IGraphEngine*) override
  {
    // The pass is logged before the result is decided, so a failing pass shows in the log too. The
    // default failPass of -1 matches no pass from 0 up.
    m_log.push_back("pass " + std::to_string(pass));
    return pass != failPass;
  }
  bool IsTransparent() const override { return false; }
  float GetDepth() const override { return 0.0f; }
  uint32_t GetSortKey(int32_t) const override { return 0; }
  int32_t failPass = -1;

private:
  Log& m_log;
};

// A device that has every level and effect.
inline SViewCaps AllCaps()
{
  SViewCaps caps;
  caps.shaderLevel2 = caps.shaderLevel3 = caps.shaderLevel4 = caps.caps35 = caps.filterShaders = true;
  caps.caps40 = caps.caps41 = caps.caps42 = caps.caps43 = true;
  return caps;
}

}  // namespace engine3d::renderer::fakes
