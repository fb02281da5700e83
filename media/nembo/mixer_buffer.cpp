#include "media/nembo/mixer_buffer.h"

#include "foundation/common/sjis.h"
#include "media/nembo/sound_texts.h"
#include "shell/notices/message_boxes.h"

namespace nembo {

CMixerBuffer::CMixerBuffer(std::shared_ptr<platform::audio::Mixer> device, ITimer* timer,
                           std::shared_ptr<std::atomic<bool>> deviceLostShown, int32_t passCount)
    : m_passCount(passCount), m_timer(timer), m_device(std::move(device)), m_deviceLostShown(std::move(deviceLostShown))
{
  m_stopEvent.Create();
}

bool CMixerBuffer::StartThread() { return m_thread.Start(&CMixerBuffer::ThreadMain, this); }

unsigned CMixerBuffer::ThreadMain(void* self) { return static_cast<CMixerBuffer*>(self)->RunThread(); }

void CMixerBuffer::ShowDeviceLost()
{
  if (!m_deviceLostShown->exchange(true)) usernotice::ShowMessageBox(common::SJIS(texts::kDeviceLost));
}

}  // namespace nembo
