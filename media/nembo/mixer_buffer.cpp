/*
 * Sets up what each mixer buffer shares and bridges the thread's plain function entry to the
 * derived class's virtual RunThread.
 */
#include "media/nembo/mixer_buffer.h"

#include "foundation/common/sjis.h"
#include "media/nembo/sound_texts.h"
#include "services/usernotice/message_boxes.h"

namespace nembo {

CMixerBuffer::CMixerBuffer(const SMixerOutput& output, int32_t passCount)
    : m_passCount(passCount), m_timer(output.timer), m_device(output.device), m_deviceLostShown(output.deviceLostShown)
{
  m_stopEvent.Create();
}

// The raw `this` goes to the thread, so the object must outlive it.
bool CMixerBuffer::StartThread() { return m_thread.Start(&CMixerBuffer::ThreadMain, this); }

unsigned CMixerBuffer::ThreadMain(void* self) { return static_cast<CMixerBuffer*>(self)->RunThread(); }

void CMixerBuffer::ShowDeviceLost()
{
  // exchange returns the earlier value, so even when several threads fail together just one shows
  // the box.
  if (!m_deviceLostShown->exchange(true)) usernotice::ShowMessageBox(common::SJIS(texts::kDeviceLost));
}

}  // namespace nembo
