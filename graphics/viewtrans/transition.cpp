/*
 * Keeps two render textures, one for the old picture and one for the new, and hands both to the
 * current effect with the caller's progress. Prepare makes the textures, Start creates an effect
 * for their size, and the Begin and End pairs let the caller fill each texture before Draw runs
 * the effect. End drops the effect but keeps the textures, so another Start can follow without a
 * new Prepare.
 */
#include "graphics/viewtrans/transition.h"

namespace viewtrans {
namespace {

constexpr int kFormatRGBA8 = 1;

IRenderTexture* MakeTarget(ITransitionDevice* device, int width, int height)
{
  IRenderTexture* texture = device->CreateRenderTexture();
  if (!texture) return nullptr;
  if (!texture->Create(width, height, 1, kFormatRGBA8, device->GetMultiSampleLevel())) {
    texture->Release();
    return nullptr;
  }
  return texture;
}

}  // namespace

IViewTransitionD3D9* CreateViewTransition() { return new CTransition(); }

CTransition::~CTransition()
{
  End();
  ReleaseTextures();
}

void CTransition::ReleaseTextures()
{
  if (m_source) m_source->Release();
  if (m_destination) m_destination->Release();
  m_source = m_destination = nullptr;
}

bool CTransition::Prepare(ITransitionDevice* device, int width, int height, int option)
{
  // An unchanged size and option returns here before End, so a running effect carries on; any
  // other call stops it.
  if (m_prepared && width == m_width && height == m_height && option == m_option) return true;
  End();
  // Cleared before anything can fail, so Start refuses until a later Prepare has made both
  // textures.
  m_prepared = false;
  m_option = 0;
  if (!device || width <= 0 || height <= 0) return false;
  if (!m_device) m_device = device;
  ReleaseTextures();
  m_source = MakeTarget(device, width, height);
  if (!m_source) return false;
  m_destination = MakeTarget(device, width, height);
  if (!m_destination) return false;
  m_width = width;
  m_height = height;
  m_option = option;
  m_prepared = true;
  return true;
}

bool CTransition::Start(int type)
{
  if (m_started || m_effect || !m_prepared) return false;
  std::unique_ptr<CTransitionType> effect = CreateTransitionType(type);
  if (!effect || !effect->Init(m_device, m_width, m_height)) return false;
  m_effect = std::move(effect);
  m_started = true;
  return true;
}

bool CTransition::End()
{
  if (!m_started) return false;
  // The effect's own result is End's return value, so it is taken before reset destroys the
  // effect.
  const bool released = m_effect->Release();
  m_effect.reset();
  m_started = false;
  return released;
}

bool CTransition::BeginTexture(IRenderTexture* texture, ITransitionDevice* device)
{
  if (!texture->BeginDraw()) return false;
  // The capture starts from zero alpha, whereas Draw clears to opaque black.
  device->ClearTargetAndDepth(0, 1.0f);
  return true;
}

bool CTransition::BeginSource(ITransitionDevice* device)
{
  return m_started && device && BeginTexture(m_source, device);
}

bool CTransition::EndSource() { return m_started && m_source->EndDraw(); }

bool CTransition::BeginDestination(ITransitionDevice* device)
{
  return m_started && device && BeginTexture(m_destination, device);
}

bool CTransition::EndDestination() { return m_started && m_destination->EndDraw(); }

bool CTransition::Draw(ITransitionDevice* device)
{
  if (!m_started || !m_effect || !device) return false;
  device->ClearTargetAndDepth(0xFF000000, 1.0f);
  return m_effect->Draw(device, m_source, m_destination, m_progress);
}

}  // namespace viewtrans
