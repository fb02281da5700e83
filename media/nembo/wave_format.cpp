/*
 * Holds the arithmetic between play time and byte counts, with fallbacks for zero fields, plus
 * copying, clearing and the playability test.
 */
#include "media/nembo/wave_format.h"

namespace nembo {

uint32_t CWaveFormat::EffectiveBlockAlign() const
{
  if (m_blockAlign != 0) return m_blockAlign;
  const uint32_t bits = m_bitsPerSample * m_channels;
  // 16 bits x 2 channels gives 4 bytes. The result is never 0, so BytesToMs can divide by it.
  return bits >= 8 ? bits / 8 : 4;
}

uint32_t CWaveFormat::EffectiveRate() const { return m_samplesPerSec != 0 ? m_samplesPerSec : 44100; }

uint32_t CWaveFormat::MsToBytes(uint32_t ms) const
{
  // Rounds down to whole frames so the offset never splits one: 10 ms at 22,050 Hz is 220 frames,
  // 880 bytes at align 4.
  const uint64_t frames = uint64_t{ms} * EffectiveRate() / 1000;
  return static_cast<uint32_t>(frames * EffectiveBlockAlign());
}

uint32_t CWaveFormat::BytesToMs(uint32_t bytes) const
{
  if (m_avgBytesPerSec != 0) return static_cast<uint32_t>(uint64_t{bytes} * 1000 / m_avgBytesPerSec);
  const uint64_t align = EffectiveBlockAlign();
  // Without a byte rate a partial frame counts as whole: 5 bytes at align 4 are 2 frames.
  const uint64_t frames = (uint64_t{bytes} + align - 1) / align;
  return static_cast<uint32_t>(frames * 1000 / EffectiveRate());
}

void CWaveFormat::CopyTo(IWaveFormat& other) const
{
  other.SetFormatTag(m_formatTag);
  other.SetChannels(m_channels);
  other.SetSamplesPerSec(m_samplesPerSec);
  other.SetAvgBytesPerSec(m_avgBytesPerSec);
  other.SetBlockAlign(m_blockAlign);
  other.SetBitsPerSample(m_bitsPerSample);
}

void CWaveFormat::Clear()
{
  m_formatTag = m_channels = m_samplesPerSec = m_avgBytesPerSec = m_blockAlign = m_bitsPerSample = 0;
}

bool CWaveFormat::IsPlayable() const
{
  return (m_channels == 1 || m_channels == 2) && (m_bitsPerSample == 8 || m_bitsPerSample == 16) &&
         (m_samplesPerSec == 22050 || m_samplesPerSec == 44100);
}

}  // namespace nembo
