#include "media/nembo/direct_sound.h"

#include "foundation/common/sjis.h"
#include "media/nembo/direct_music_buffer.h"
#include "media/nembo/direct_sound_buffer.h"
#include "media/nembo/sound_texts.h"
#include "platform/audio/audio_device.h"
#include "shell/usernotice/message_boxes.h"

namespace nembo {

CDirectSound::~CDirectSound() { ReleaseDevice(); }

int CDirectSound::Release()
{
  if (--m_refCount > 0) return m_refCount;
  delete this;
  return 0;
}

void CDirectSound::ReleaseDevice() { m_mixer.reset(); }

bool CDirectSound::Init(uintptr_t window, ITimer* timer)
{
  ReleaseDevice();
  CreateDevice(window);
  m_timer = timer;
  // The silent keep-alive buffer of the original has nothing to keep alive here: the
  // device callback runs whether or not anything plays.
  return true;
}

bool CDirectSound::InitWithMixer(std::shared_ptr<platform::audio::Mixer> mixer, ITimer* timer)
{
  ReleaseDevice();
  m_mixer = std::move(mixer);
  m_timer = timer;
  return true;
}

bool CDirectSound::CreateDevice(uintptr_t window)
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

ISoundBuffer* CDirectSound::CreateBuffer(bool streaming)
{
  if (streaming) return new CDirectMusicBuffer(m_mixer, m_timer, m_deviceLostShown);
  return new CDirectSoundBuffer(m_mixer, m_timer, m_deviceLostShown);
}

ISoundBufferFactory* CreateDirectSoundFactory(uintptr_t window, ITimer* timer)
{
  if (!timer) return nullptr;
  auto* factory = new CDirectSound();
  factory->Init(window, timer);
  return factory;
}

}  // namespace nembo
