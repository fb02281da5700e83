#include "media/nembo/output_device.h"

#include "foundation/common/sjis.h"
#include "media/nembo/sound_texts.h"
#include "media/nembo/static_buffer.h"
#include "media/nembo/stream_buffer.h"
#include "platform/audio/audio_device.h"
#include "services/usernotice/message_boxes.h"

namespace nembo {

COutputDevice::~COutputDevice() { ReleaseDevice(); }

void COutputDevice::ReleaseDevice() { m_mixer.reset(); }

bool COutputDevice::Init(uintptr_t window, ITimer* timer)
{
  ReleaseDevice();
  CreateDevice(window);
  m_timer = timer;
  // The silent keep-alive buffer of the original has nothing to keep alive here: the
  // device callback runs whether or not anything plays.
  return true;
}

bool COutputDevice::InitWithMixer(std::shared_ptr<platform::audio::Mixer> mixer, ITimer* timer)
{
  ReleaseDevice();
  m_mixer = std::move(mixer);
  m_timer = timer;
  return true;
}

bool COutputDevice::CreateDevice(uintptr_t window)
{
  ReleaseDevice();
  if (window == 0) return false;
  std::shared_ptr<platform::audio::AudioDevice> device = platform::audio::AudioDevice::Open();
  if (!device) {
    if (!m_initFailureShown) {
      usernotice::ShowMessageBox(common::SJIS(texts::kInitFailed));
      m_initFailureShown = true;
    }
    return false;
  }
  // The mixer lives as long as the device that calls it.
  m_mixer = std::shared_ptr<platform::audio::Mixer>(device, &device->GetMixer());
  return true;
}

ISoundBuffer* COutputDevice::CreateBuffer(bool streaming)
{
  const SMixerOutput output{m_mixer, m_timer, m_deviceLostShown};
  if (streaming) return new CStreamBuffer(output);
  return new CStaticBuffer(output);
}

ISoundBufferFactory* CreateOutputDevice(uintptr_t window, ITimer* timer)
{
  if (!timer) return nullptr;
  auto* factory = new COutputDevice();
  factory->Init(window, timer);
  return factory;
}

}  // namespace nembo
