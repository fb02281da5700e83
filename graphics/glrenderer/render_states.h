#pragma once
// The fixed pipeline-state tables, made once per device and selected by small indexes.
// Every selection compares with what is bound and skips the device call when equal.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/gpu/gl_calls.h"

namespace glrenderer {

// The seven blend modes, once with colour writes off (set A) and once with all channels
// written (set B). Index 0 with writes on is the device default: no state of its own.
class CBlendStateManager {
public:
  static constexpr int kModes = 7;
  bool Build();
  void Release();
  bool Select(int index, bool colorWrites);
  // Binds the device default (no blending, all channels written).
  void PutDefault();

private:
  static constexpr int kDefault = -1;
  std::vector<platform::gpu::BlendDesc> m_setA;
  std::vector<platform::gpu::BlendDesc> m_setB;
  int m_current = kDefault;  // entry number (set A 0..6, set B 7..13), or a marker
};

// Point, linear and anisotropic 4/8/16, each with wrap and with clamp addressing. Textures
// and render textures bind to stages 0..kBindStages - 1; the stages after them hold the
// further pictures of a batched sprite draw.
class CSamplerStateManager {
public:
  static constexpr int kFilters = 5;
  static constexpr int kBindStages = 8;
  static constexpr int kStages = 16;
  bool Build();
  void Release();
  bool Select(int stage, int filter, bool clamp);
  uint32_t GetSampler(int filter, bool clamp) const;

private:
  std::vector<uint32_t> m_wrap;
  std::vector<uint32_t> m_clamp;
  std::array<uint32_t, kStages> m_current{};
};

struct CRasterizerState {
  bool cullBack = false;
  bool frontCounterClockwise = false;
  bool multisample = false;
};

// Depth modes keyed by enable x 2 + write, all LESS_EQUAL without stencil.
class CDepthStateTable {
public:
  static int Key(bool enable, bool write) { return (enable ? 2 : 0) + (write ? 1 : 0); }
  void Build()
  {
    m_built = true;
    m_current = -1;
  }
  void Release()
  {
    m_built = false;
    m_current = -1;
  }
  bool Select(bool enable, bool write);

private:
  bool m_built = false;
  int m_current = -1;  // none known
};

class CRasterizerTable {
public:
  void Build(bool multisample);
  void Release()
  {
    m_states.clear();
    m_current = -1;
  }
  // Index 2 is the device default (cull back, front clockwise), which the table starts in.
  bool Select(int index);
  const std::vector<CRasterizerState>& GetStates() const { return m_states; }

private:
  std::vector<CRasterizerState> m_states;
  int m_current = -1;
};

}  // namespace glrenderer
