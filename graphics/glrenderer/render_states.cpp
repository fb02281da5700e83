/*
 * Keeps the blend, sampler, depth and rasterizer settings as small tables and applies one entry at
 * a time to the GL context. Each Select checks its arguments, compares the wanted entry with the
 * one last applied and calls the device only when they differ. That shortcut holds only while
 * nothing else changes the same GL state behind a table's back. Build has to come before Select;
 * after a Release selections fail, apart from the blend default, which needs no table.
 */
#include "graphics/glrenderer/render_states.h"

namespace glrenderer {
namespace {

namespace gpu = platform::gpu;
using F = gpu::BlendFactor;

struct BlendMode {
  bool enable;
  F src;
  F dst;
};
constexpr BlendMode kBlendModes[CBlendStateManager::kModes] = {
    {false, F::One, F::Zero},             // replace
    {true, F::SrcAlpha, F::InvSrcAlpha},  // alpha blend
    {true, F::One, F::One},               // add
    {true, F::SrcAlpha, F::One},          // add weighted by alpha
    {true, F::InvDestColor, F::One},      // screen
    {true, F::Zero, F::SrcColor},         // multiply
    {true, F::InvSrcAlpha, F::Zero},      // darken by inverse alpha
};

struct SamplerFilter {
  gpu::Filter filter;
  float anisotropy;
};
constexpr SamplerFilter kSamplerFilters[CSamplerStateManager::kFilters] = {
    {gpu::Filter::Point, 16.0f},      {gpu::Filter::Linear, 16.0f},      {gpu::Filter::Anisotropic, 4.0f},
    {gpu::Filter::Anisotropic, 8.0f}, {gpu::Filter::Anisotropic, 16.0f},
};

}  // namespace

bool CBlendStateManager::Build()
{
  Release();
  for (bool writes : {false, true}) {
    std::vector<gpu::BlendDesc>& set = writes ? m_setB : m_setA;
    for (const BlendMode& m : kBlendModes) set.push_back({m.enable, m.src, m.dst, writes});
  }
  // What was bound before the tables were made again is unknown here.
  PutDefault();
  return true;
}

void CBlendStateManager::Release()
{
  m_setA.clear();
  m_setB.clear();
  m_current = kDefault;
}

// Applies without comparing, so the device and m_current agree afterwards whatever was bound
// before.
void CBlendStateManager::PutDefault()
{
  gpu::ApplyBlend(gpu::BlendDesc{});
  m_current = kDefault;
}

bool CBlendStateManager::Select(int index, bool colorWrites)
{
  if (index < 0 || index >= kModes) return false;
  int entry = kDefault;
  const gpu::BlendDesc* desc = nullptr;
  // Mode 0 with writes on keeps kDefault and no descriptor, so it works even before Build.
  // Otherwise set A gives entries 0..6 and set B 7..13: mode 3 is entry 3 with writes off and
  // entry 10 with writes on.
  if (index != 0 || !colorWrites) {
    std::vector<gpu::BlendDesc>& set = colorWrites ? m_setB : m_setA;
    if (static_cast<size_t>(index) >= set.size()) return false;
    entry = (colorWrites ? kModes : 0) + index;
    desc = &set[static_cast<size_t>(index)];
  }
  if (entry == m_current) return true;
  gpu::ApplyBlend(desc ? *desc : gpu::BlendDesc{});
  m_current = entry;
  return true;
}

bool CSamplerStateManager::Build()
{
  Release();
  for (bool clamp : {false, true}) {
    std::vector<uint32_t>& set = clamp ? m_clamp : m_wrap;
    for (const SamplerFilter& f : kSamplerFilters) {
      uint32_t id = gpu::CreateSampler(f.filter, f.anisotropy, clamp);
      // The samplers made so far stay in the sets, where the next Build or Release deletes them.
      if (!id) return false;
      set.push_back(id);
    }
  }
  m_current.fill(0);
  return true;
}

void CSamplerStateManager::Release()
{
  for (uint32_t id : m_wrap) gpu::DeleteSampler(id);
  for (uint32_t id : m_clamp) gpu::DeleteSampler(id);
  m_wrap.clear();
  m_clamp.clear();
  // GL may hand out a deleted name again; a remembered one could then equal a new sampler's and
  // its bind would be skipped.
  m_current.fill(0);
}

uint32_t CSamplerStateManager::GetSampler(int filter, bool clamp) const
{
  const std::vector<uint32_t>& set = clamp ? m_clamp : m_wrap;
  if (filter < 0 || static_cast<size_t>(filter) >= set.size()) return 0;
  return set[static_cast<size_t>(filter)];
}

bool CSamplerStateManager::Select(int stage, int filter, bool clamp)
{
  if (stage < 0 || stage >= kStages) return false;
  uint32_t id = GetSampler(filter, clamp);
  if (!id) return false;
  if (m_current[static_cast<size_t>(stage)] == id) return true;
  gpu::BindSampler(stage, id);
  m_current[static_cast<size_t>(stage)] = id;
  return true;
}

bool CDepthStateTable::Select(bool enable, bool write)
{
  if (!m_built) return false;
  int key = Key(enable, write);
  // Keys run 0..3, so the -1 left by Build matches none and the first selection reaches the
  // device. Enable without write gives key 2.
  if (key == m_current) return true;
  gpu::ApplyDepth(enable, write);
  m_current = key;
  return true;
}

void CRasterizerTable::Build(bool multisample)
{
  // The fields are cullBack, frontCounterClockwise and multisample: state 0 culls nothing, 1 and 2
  // cull back faces with opposite front winding.
  m_states = {{false, false, multisample}, {true, true, multisample}, {true, false, multisample}};
  // Start from the device default, which is state 2.
  const CRasterizerState& d = m_states[2];
  gpu::ApplyRaster(d.cullBack, d.frontCounterClockwise, d.multisample);
  m_current = 2;
}

bool CRasterizerTable::Select(int index)
{
  if (index < 0 || static_cast<size_t>(index) >= m_states.size()) return false;
  if (index == m_current) return true;
  const CRasterizerState& s = m_states[static_cast<size_t>(index)];
  gpu::ApplyRaster(s.cullBack, s.frontCounterClockwise, s.multisample);
  m_current = index;
  return true;
}

}  // namespace glrenderer
